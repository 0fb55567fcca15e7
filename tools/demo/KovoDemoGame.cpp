// The demo's game.
#include "KovoDemoGame.h"

#include "KovoDemoItem.h"
#include "KovoDemoPlayer.h"
#include "KovoDemoShots.h"

#include "KovoGOFactoryTemplate.h"
#include "KovoGameState_GS_GAME.h"
#include "KovoSubLevelSettings.h"
#include "IKovoStateCommunicator.h"
#include "KovoModelMechanismsLink.h"

#include "KovoCommandTimer.h"
#include "KovoEffectLiquid.h"
#include "KovoAnyActor.h"
#include "KovoLight.h"
#include "KovoTextureBitmapScrollAnimator.h"
#include "KovoTextureTextScrollAnimator.h"

#include "KovoDecal.h"
#include "KovoEffectBeam.h"
#include "KovoEffectBolt.h"
#include "KovoEffectCorona.h"
#include "KovoEffectDripOoze.h"
#include "KovoEffectFog.h"
#include "KovoEffectMusic.h"
#include "KovoEffectPlanetoid.h"
#include "KovoEffectSound.h"
#include "KovoEffectSpark.h"
#include "KovoEffectWeather.h"

#include "KovoCommunicator.h"
#include "KovoMissions.h"
#include "KovoWayPointSystem.h"
#include "KovoWorld.h"

#include "KovoCamera.h"
#include "KovoClock.h"
#include "KovoEngine.h"

#include "Entities/Entity.h"
#include "Entities/EntitySet.h"
#include "World/World.h"

#include <cmath>
#include <cxxabi.h>
#include <map>
#include <typeinfo>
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
    // Each step yields null when the step before it failed, so a missing world, PlayerStart set,
    // entity or Origin ends in false.
    geWorld* world = a_SubLevel.GetEngineWorld();
    geEntitySet* set = world != nullptr ? geWorld_GetEntitySet(world, "PlayerStart") : nullptr;
    geEntity* start = set != nullptr ? geEntitySet_GetNextEntity(set, nullptr) : nullptr;
    const char* origin = start != nullptr ? geEntity_GetValue(start, "Origin") : nullptr;
    Vec3d position{};
    // Origin must hold three finite numbers, such as "64 0 -128"; two numbers or a non-finite
    // value return false before the camera is touched.
    if (origin == nullptr || std::sscanf(origin, "%f %f %f", &position.x, &position.y, &position.z) != 3 ||
        !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return false;
    const char* heading = geEntity_GetValue(start, "Heading");
    // A missing Heading counts as 0, and so does text that strtof cannot read.
    const float yaw = heading != nullptr ? std::strtof(heading, nullptr) : 0.0f;
    const CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
    if (camera.IsNull() || !std::isfinite(yaw))
        return false;
    camera->SetPosition(position);
    // Converts degrees to radians about the up axis: a heading of 90 gives a yaw of about 1.5708.
    camera->SetRotation(Vec3d{0.0f, yaw * 3.14159265f / 180.0f, 0.0f});
    // The result is whether the camera took the new transform.
    return camera->UpdateTransform();
}

// The game objects of the sub-level by class, in the order of their names:
// "The sub-level holds N game objects", then a line "  CKovoDecal: 1" a class.
void TraceGameObjects(const CKovoSubLevel& a_SubLevel)
{
    // std::map keeps the class names sorted, so the lines come out in name order.
    std::map<std::string, int> classes;
    int count = 0;
    for (CKovoGOListIterator it = a_SubLevel.GetGameObjectList(); it.IsValid(); it.Next())
    {
        const CKovoGO& object = *it.Get();
        const char* mangled = typeid(object).name();
        int status = 0;
        // When demangling fails, the mangled name is counted instead; calling free on a null
        // result does nothing.
        char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        ++classes[status == 0 && name != nullptr ? name : mangled];
        std::free(name);
        ++count;
    }
    NaloTrace("The sub-level holds %d game objects", count);
    for (const auto& [name, number] : classes)
        NaloTrace("  %s: %d", name.c_str(), number);
}

// The play state, counting its frames.
class CCountingPlayState : public CKovoGameState_GS_GAME
{
public:
    // The frame count and the report are references into the game that makes this state, so the
    // game must outlive the state; the game reads both again in its destructor.
    CCountingPlayState(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name, int& a_Frames,
                       uint32_t a_MadeAt, KovoDemoPlayerReport& a_Report)
        : CKovoGameState_GS_GAME(a_Game, a_State, a_Name), m_Frames(a_Frames), m_MadeAt(a_MadeAt), m_Report(a_Report)
    {
    }
    void DoHandle(bool a_FirstFrame) override
    {
        // The picture on show now is the one the last frame drew.
        KovoDemoTakeShots(m_Frames);
        // The shots above see the count from before this frame; the post-increment makes this
        // block run on the first call only.
        if (m_Frames++ == 0)
        {
            NaloTrace("First frame of play %u ms after the start",
                      static_cast<unsigned>(CKovoClock::GetSystemTime() - m_MadeAt));
            const CNaloRCPointer<CKovoSubLevel> subLevel = CKovoGame::Get().GetCurrentSubLevel();
            // The camera moves to the player start only when the sub-level has no player and the
            // start is usable.
            if (subLevel.IsNotNull() && subLevel->GetPlayer() == nullptr && LookFromPlayerStart(*subLevel))
                NaloTrace("No player: the camera looks from the player start");
            if (subLevel.IsNotNull())
            {
                TraceGameObjects(*subLevel);
                const CKovoWayPointSystem* wayPoints = subLevel->GetWayPointSystem();
                NaloTrace("The way-point graph holds %d way points",
                          wayPoints != nullptr ? wayPoints->GetNrWayPoints() : 0);
            }
        }
        // The framework's own frame runs after the first-frame traces and before the report reads
        // the player's new state.
        CKovoGameState_GS_GAME::DoHandle(a_FirstFrame);
        // Only a CKovoDemoPlayer is reported; with any other current player the report keeps
        // whatever it last held.
        if (auto* player = dynamic_cast<CKovoDemoPlayer*>(CKovoPlayerMechanismsLink::GetCurrentPlayer()))
        {
            m_Report.m_Seen = true;
            m_Report.m_Position = player->GetPosition();
            m_Report.m_MovedFrames = player->GetMovedFrames();
            m_Report.m_Health = player->GetGameProperties()->GetHealth();
            m_Report.m_KeyItems = player->GetGameProperties()->GetKeyItemCount();
            m_Report.m_ItemsTaken = player->GetItemsTaken();
            const CNaloRCPointer<CKovoSubLevel> subLevel = CKovoGame::Get().GetCurrentSubLevel();
            if (auto* missions = subLevel.IsNotNull() ? dynamic_cast<CKovoMissions*>(subLevel->GetMissions())
                                                      : nullptr)
            {
                m_Report.m_Missions = missions->GetCount();
                // Recounted from 0 on every frame, so the report holds this frame's count alone: 3
                // missions with one done give 3 and 1.
                m_Report.m_MissionsDone = 0;
                for (int i = 0; i < missions->GetCount(); ++i)
                    m_Report.m_MissionsDone += missions->GetMission(i).GetDone() ? 1 : 0;
            }
            // m_Frames has already been counted up, so this trace falls on frames 25, 50, 75 and
            // so on.
            if (m_Frames % PLAYER_TRACE_FRAMES == 0)
                NaloTrace("Frame %d of play: the player is at %.2f %.2f %.2f", m_Frames, m_Report.m_Position.x,
                          m_Report.m_Position.y, m_Report.m_Position.z);
        }
    }

private:
    static constexpr int PLAYER_TRACE_FRAMES = 25;
    int& m_Frames;
    uint32_t m_MadeAt;
    KovoDemoPlayerReport& m_Report;
};

// Read once, when a game is built; calling SetStartTime after that does not change a game already
// made.
uint32_t g_StartTime = 0;
bool g_StartTimeSet = false;

// The play state's communicator: the current player's, drawn when it is one
// of the framework's.
class CDemoStateCommunicator : public IKovoStateCommunicator
{
public:
    // Draws nothing when there is no current player or when its communicator is not a
    // CKovoCommunicator.
    void Draw(CKovoEngine& a_Engine) override
    {
        CKovoPlayer* player = CKovoPlayerMechanismsLink::GetCurrentPlayer();
        if (auto* communicator = player != nullptr ? dynamic_cast<CKovoCommunicator*>(player->GetCommunicator())
                                                   : nullptr)
            communicator->Draw(a_Engine);
    }
};

// Null for game objects that are not players, which makes the three player getters below return
// null for them.
CKovoPlayer* PlayerOf(CKovoGO& a_Player)
{
    return dynamic_cast<CKovoPlayer*>(&a_Player);
}

// Level actors of the framework's own class.
class CAnyActorFactory : public CKovoGOFactory
{
public:
    CAnyActorFactory() : CKovoGOFactory(CKovoAnyActor::GetEntityName()) {}
    // Hands the raw entity to CKovoAnyActor's own entity reader, with CKovoAnyActor::Create as the
    // maker, instead of using the generic factory template.
    CKovoGO* CreateFromEntity(CKovoWayPointSystem*, void* a_Entity) override
    {
        return CKovoAnyActor::CreateFromEntity(static_cast<KovoAnyActorEntity*>(a_Entity), CKovoAnyActor::Create);
    }
};

// Registers a factory for entities of the class named by T::GetEntityName(), building a T from
// entity data of type E.
template <class T, class E>
void AddFactory(CKovoGame& a_Game)
{
    a_Game.AddGOFactory(CNaloRCPointer<CKovoGOFactory>(new CKovoGOFactoryTemplate<T, E>(T::GetEntityName())));
}
} // namespace

// The framework's start-up step installs the script environment, the
// player's links, the effects' hooks and the cell makers for this game.
CKovoDemoGame::CKovoDemoGame()
    : m_MadeAt(g_StartTimeSet ? g_StartTime : static_cast<uint32_t>(CKovoClock::GetSystemTime())),
      m_Communicator(std::make_unique<CDemoStateCommunicator>())
{
}

// Call this before the game is built, because the constructor copies the time into m_MadeAt.
void CKovoDemoGame::SetStartTime(uint32_t a_Time)
{
    g_StartTime = a_Time;
    g_StartTimeSet = true;
}

CKovoDemoGame::~CKovoDemoGame()
{
    // m_GameFrames is the count that CCountingPlayState kept up through its reference.
    NaloTrace("The game ends after %d frames of play", m_GameFrames);
    // m_Seen is set only when some frame of play found a CKovoDemoPlayer current, so without one
    // both report lines are left out.
    if (m_PlayerReport.m_Seen)
        NaloTrace("The player ends at %.2f %.2f %.2f, moved in %d frames, health %.0f, %d key items, %d items taken",
                  m_PlayerReport.m_Position.x, m_PlayerReport.m_Position.y, m_PlayerReport.m_Position.z,
                  m_PlayerReport.m_MovedFrames, m_PlayerReport.m_Health, m_PlayerReport.m_KeyItems,
                  m_PlayerReport.m_ItemsTaken);
    if (m_PlayerReport.m_Seen)
        NaloTrace("The sub-level holds %d missions, %d of them done", m_PlayerReport.m_Missions,
                  m_PlayerReport.m_MissionsDone);
    // The sub-levels go while the links they free their parts through are
    // in: the framework's start-up step takes them away after the game.
    ReleaseLevels();
}

IKovoPlayerGameProperties* CKovoDemoGame::GetPlayerGameProperties(CKovoGO& a_Player)
{
    CKovoPlayer* player = PlayerOf(a_Player);
    return player != nullptr ? player->GetGameProperties() : nullptr;
}

IKovoHUD* CKovoDemoGame::GetPlayerHUD(CKovoGO& a_Player)
{
    CKovoPlayer* player = PlayerOf(a_Player);
    return player != nullptr ? player->GetHUD() : nullptr;
}

IKovoStateCommunicator* CKovoDemoGame::GetPlayerCommunicator(CKovoGO& a_Player)
{
    // Every player shares the one communicator this game owns; objects that are not players get
    // null.
    return PlayerOf(a_Player) != nullptr ? m_Communicator.get() : nullptr;
}

void CKovoDemoGame::DoRegisterGOFactories()
{
    // Each entity class gets one factory, and the mechanism factories are added last.
    AddFactory<CKovoWorld, KovoWorldEntity>(*this);
    AddFactory<CKovoLight, KovoDynamicLightEntity>(*this);
    AddFactory<CKovoCommandTimer, KovoTimerEntity>(*this);
    AddFactory<CKovoEffectLiquid, KovoEffectLiquidEntity>(*this);
    AddFactory<CKovoTextureBitmapScrollAnimator, KovoTextureBitmapScrollerEntity>(*this);
    AddFactory<CKovoTextureTextScrollAnimator, KovoTextureTextScrollerEntity>(*this);
    AddFactory<CKovoDecal, KovoEffectDecalEntity>(*this);
    AddFactory<CKovoEffectBolt, KovoEffectBoltEntity>(*this);
    AddFactory<CKovoEffectCorona, KovoEffectCoronaEntity>(*this);
    AddFactory<CKovoEffectDripOoze, KovoDripOozeEntity>(*this);
    AddFactory<CKovoEffectFog, KovoEffectFogEntity>(*this);
    AddFactory<CKovoEffectMusic, KovoEffectMusicEntity>(*this);
    AddFactory<CKovoEffectPlanetoid, KovoEffectPlanetoidEntity>(*this);
    AddFactory<CKovoEffectSound, KovoEffectSoundEntity>(*this);
    AddFactory<CKovoEffectSpark, KovoEffectSparkEntity>(*this);
    AddFactory<CKovoEffectWeather, KovoEffectWeatherEntity>(*this);
    AddFactory<CKovoEffectBeam, KovoEffectBeamEntity>(*this);
    AddGOFactory(CNaloRCPointer<CKovoGOFactory>(new CAnyActorFactory));
    AddFactory<CKovoDemoItem, KovoDemoItemEntity>(*this);
    // Doors, elevators, buttons, triggers and model controllers.
    for (const CNaloRCPointer<CKovoGOFactory>& factory : CKovoModelMechanismsLink::CreateFactories())
        AddGOFactory(factory);
}

// Adds no files, so no actor files are preloaded.
void CKovoDemoGame::DoAddPreloadActorFiles(std::vector<std::string>&) {}

CKovoGO* CKovoDemoGame::DoCreatePlayer()
{
    // Each call builds a new CKovoDemoPlayer.
    return new CKovoDemoPlayer();
}

std::unique_ptr<CKovoSubLevelSettings> CKovoDemoGame::DoCreateSubLevelSettings(const std::string& a_SectionName)
{
    return std::make_unique<CKovoSubLevelSettings>(a_SectionName);
}

std::unique_ptr<CKovoGameState> CKovoDemoGame::DoCreateGameState(CKovoStatesGameLink& a_Game, int a_State,
                                                                  const std::string& a_Name)
{
    // Only the play state is replaced, with one that writes into this game's frame count and
    // report; every other state comes from the framework.
    if (a_State == GS_GAME)
        return std::make_unique<CCountingPlayState>(a_Game, a_State, a_Name, m_GameFrames, m_MadeAt, m_PlayerReport);
    return CreateFrameworkGameState(a_Game, a_State, a_Name);
}
