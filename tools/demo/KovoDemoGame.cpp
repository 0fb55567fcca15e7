// The smallest game.
#include "KovoDemoGame.h"

#include "KovoGameState_GS_GAME.h"
#include "KovoScriptMethods.h"
#include "KovoSubLevelSettings.h"

#include "NaloTrace.h"

namespace
{
// The play state, counting its frames.
class CCountingPlayState : public CKovoGameState_GS_GAME
{
public:
    CCountingPlayState(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name, int& a_Frames)
        : CKovoGameState_GS_GAME(a_Game, a_State, a_Name), m_Frames(a_Frames)
    {
    }
    void DoHandle(bool a_FirstFrame) override
    {
        ++m_Frames;
        CKovoGameState_GS_GAME::DoHandle(a_FirstFrame);
    }

private:
    int& m_Frames;
};

// The script environment of a level: the game objects' methods.
void DeclareDemoScriptEnv(CKovoGame&, CNSLinkTable& a_Env)
{
    DeclareKovoScriptMethods(a_Env);
}
} // namespace

CKovoDemoGame::CKovoDemoGame() : m_PreviousDeclarer(SetScriptEnvDeclarer(DeclareDemoScriptEnv)) {}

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
        return std::make_unique<CCountingPlayState>(a_Game, a_State, a_Name, m_GameFrames);
    return CreateFrameworkGameState(a_Game, a_State, a_Name);
}
