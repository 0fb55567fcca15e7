// The smallest game.
#include "KovoDemoGame.h"

#include "KovoGameState_GS_GAME.h"
#include "KovoScriptMethods.h"
#include "KovoSubLevelSettings.h"

#include "KovoCamera.h"
#include "KovoClock.h"
#include "KovoEngine.h"

#include "Entities/Entity.h"
#include "Entities/EntitySet.h"
#include "World/World.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "NaloTrace.h"

namespace
{
// Without a player the level camera looks from the world's player start
// (its origin, and its heading in degrees about the up axis), as a level
// viewer would; false when the world has no usable one.
bool LookFromPlayerStart(CKovoSubLevel& a_SubLevel)
{
    geWorld* world = a_SubLevel.GetEngineWorld();
    geEntitySet* set = world != nullptr ? geWorld_GetEntitySet(world, "PlayerStart") : nullptr;
    geEntity* start = set != nullptr ? geEntitySet_GetNextEntity(set, nullptr) : nullptr;
    const char* origin = start != nullptr ? geEntity_GetValue(start, "Origin") : nullptr;
    Vec3d position{};
    if (origin == nullptr || std::sscanf(origin, "%f %f %f", &position.x, &position.y, &position.z) != 3 ||
        !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return false;
    const char* heading = geEntity_GetValue(start, "Heading");
    const float yaw = heading != nullptr ? std::strtof(heading, nullptr) : 0.0f;
    const CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
    if (camera.IsNull() || !std::isfinite(yaw))
        return false;
    camera->SetPosition(position);
    camera->SetRotation(Vec3d{0.0f, yaw * 3.14159265f / 180.0f, 0.0f});
    return camera->UpdateTransform();
}

// The play state, counting its frames.
class CCountingPlayState : public CKovoGameState_GS_GAME
{
public:
    CCountingPlayState(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name, int& a_Frames,
                       uint32_t a_MadeAt)
        : CKovoGameState_GS_GAME(a_Game, a_State, a_Name), m_Frames(a_Frames), m_MadeAt(a_MadeAt)
    {
    }
    void DoHandle(bool a_FirstFrame) override
    {
        if (m_Frames++ == 0)
        {
            NaloTrace("First frame of play %u ms after the start",
                      static_cast<unsigned>(CKovoClock::GetSystemTime() - m_MadeAt));
            const CNaloRCPointer<CKovoSubLevel> subLevel = CKovoGame::Get().GetCurrentSubLevel();
            if (subLevel.IsNotNull() && subLevel->GetPlayer() == nullptr && LookFromPlayerStart(*subLevel))
                NaloTrace("No player: the camera looks from the player start");
        }
        CKovoGameState_GS_GAME::DoHandle(a_FirstFrame);
    }

private:
    int& m_Frames;
    uint32_t m_MadeAt;
};

uint32_t g_StartTime = 0;
bool g_StartTimeSet = false;

// The script environment of a level: the game objects' methods.
void DeclareDemoScriptEnv(CKovoGame&, CNSLinkTable& a_Env)
{
    DeclareKovoScriptMethods(a_Env);
}
} // namespace

CKovoDemoGame::CKovoDemoGame()
    : m_PreviousDeclarer(SetScriptEnvDeclarer(DeclareDemoScriptEnv)),
      m_MadeAt(g_StartTimeSet ? g_StartTime : static_cast<uint32_t>(CKovoClock::GetSystemTime()))
{
}

void CKovoDemoGame::SetStartTime(uint32_t a_Time)
{
    g_StartTime = a_Time;
    g_StartTimeSet = true;
}

CKovoDemoGame::~CKovoDemoGame()
{
    NaloTrace("The game ends after %d frames of play", m_GameFrames);
    SetScriptEnvDeclarer(m_PreviousDeclarer);
}

void CKovoDemoGame::DoAddPreloadActorFiles(std::vector<std::string>&) {}

CKovoGO* CKovoDemoGame::DoCreatePlayer()
{
    // The player comes with the game layer; without the world's player
    // mechanisms no sub-level asks for one.
    return nullptr;
}

std::unique_ptr<CKovoSubLevelSettings> CKovoDemoGame::DoCreateSubLevelSettings(const std::string& a_SectionName)
{
    return std::make_unique<CKovoSubLevelSettings>(a_SectionName);
}

std::unique_ptr<CKovoGameState> CKovoDemoGame::DoCreateGameState(CKovoStatesGameLink& a_Game, int a_State,
                                                                  const std::string& a_Name)
{
    if (a_State == GS_GAME)
        return std::make_unique<CCountingPlayState>(a_Game, a_State, a_Name, m_GameFrames, m_MadeAt);
    return CreateFrameworkGameState(a_Game, a_State, a_Name);
}
