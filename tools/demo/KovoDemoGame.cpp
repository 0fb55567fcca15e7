// The smallest game: states and their changes, levels and the empty
// sub-level, and the script environment.
#include "KovoDemoGame.h"

#include "KovoApplication.h"
#include "KovoGameState_GS_GAME.h"
#include "KovoGameState_GS_INTRO.h"
#include "KovoGameState_GS_LOADING.h"
#include "KovoGameState_GS_NONE.h"
#include "KovoScriptMethods.h"

#include "KovoDebugSwitches.h"
#include "KovoEngine.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloTrace.h"

CKovoDemoGame::CKovoDemoGame() : m_StatesLink(*this), m_ScriptEnv(std::make_unique<CNSLinkTable>())
{
    m_States[GS_NONE] = std::make_unique<CKovoGameState_GS_NONE>(m_StatesLink, GS_NONE, GetGameStateName(GS_NONE));
    m_States[GS_LOADING] =
        std::make_unique<CKovoGameState_GS_LOADING>(m_StatesLink, GS_LOADING, GetGameStateName(GS_LOADING));
    m_States[GS_INTRO] = std::make_unique<CKovoGameState_GS_INTRO>(m_StatesLink, GS_INTRO, GetGameStateName(GS_INTRO));
    m_States[GS_GAME] = std::make_unique<CKovoGameState_GS_GAME>(m_StatesLink, GS_GAME, GetGameStateName(GS_GAME));
    m_PreviousGame = CKovoGameLink::Install(this);
    m_PreviousStatesGame = CKovoStatesGameLink::Install(&m_StatesLink);
    m_PreviousTexts = CKovoStatesTextLink::Install(&m_Texts);
}

CKovoDemoGame::~CKovoDemoGame()
{
    NaloTrace("The game ends after %d frames of play", m_GameFrames);
    // The states hold sub-levels; they go first, then every sub-level leaves
    // its world, and the levels write what they keep.
    for (auto& state : m_States)
        state.reset();
    for (const CNaloRCPointer<CKovoLevel>& level : m_Levels)
        for (int i = 0; i < level->GetNrOfSubLevels(); ++i)
            level->GetSubLevel(i)->Exit();
    if (m_EmptySubLevel.IsNotNull())
        m_EmptySubLevel->Exit();
    m_CurrentSubLevel.Release();
    m_CurrentLevel.Release();
    m_EmptySubLevel.Release();
    m_Levels.clear();
    CKovoStatesTextLink::Install(m_PreviousTexts);
    CKovoStatesGameLink::Install(m_PreviousStatesGame);
    CKovoGameLink::Install(m_PreviousGame);
}

void CKovoDemoGame::Init()
{
    DeclareScriptBindings();
}

void CKovoDemoGame::DeclareScriptBindings()
{
    m_ScriptEnv = std::make_unique<CNSLinkTable>();
    DeclareKovoScriptMethods(*m_ScriptEnv);
}

CNSLinkTable& CKovoDemoGame::GetScriptEnv()
{
    NALO_ASSERT_TEXT(m_ScriptEnv != nullptr, "m_ScriptEnv!=0", std::string());
    return *m_ScriptEnv;
}

CKovoGameState* CKovoDemoGame::GetGameState(int a_State)
{
    NALO_ASSERT(a_State >= 0 && a_State < GS_NR_STATES);
    NALO_ASSERT(m_States[ a_State ] != 0);
    NALO_ASSERT(m_States[ a_State ]->GetState()==a_State);
    return m_States[a_State].get();
}

void CKovoDemoGame::Fade(int a_Running, int a_Until)
{
    CKovoGameState& state = *GetGameState(m_CurrentState);
    if (!state.UsesFade())
    {
        state.SetFadeState(a_Until);
        return;
    }
    while (state.GetFadeState() != a_Until)
    {
        if (state.GetFadeState() != a_Running)
            state.SetFadeState(a_Running);
        state.Handle();
        CKovoApplication::Instance().ProcessMessages(false);
    }
}

void CKovoDemoGame::SetCurrentState(int a_State)
{
    if (a_State == m_NextState)
        return;
    NALO_ASSERT(m_NextState == m_CurrentState);
    m_NextState = a_State;
    HandleCurrentState();
}

void CKovoDemoGame::HandleCurrentState()
{
    if (m_NextState != m_CurrentState)
    {
        if (GET_GLOBAL_SETTING_DebugGameState().GetInt() != 0)
            NaloTrace("HandleCurrentState() : about to change from %s to %s", GetGameStateName(m_CurrentState),
                      GetGameStateName(m_NextState));
        Fade(CKovoGameState::FS_FADING_OUT, CKovoGameState::FS_FADED_OUT);
        GetGameState(m_CurrentState)->Leave();
        m_CurrentState = m_NextState;
        GetGameState(m_CurrentState)->Enter();
        Fade(CKovoGameState::FS_FADING_IN, CKovoGameState::FS_SHOWN);
    }
    GetGameState(m_CurrentState)->Handle();
    if (m_CurrentState == GS_GAME)
        ++m_GameFrames;
}

void CKovoDemoGame::RunIntro()
{
    SetCurrentState(GS_INTRO);
    while (!GetGameState(GS_INTRO)->IsFinished())
    {
        NALO_ASSERT(GetCurrentState()==GS_INTRO);
        HandleCurrentState();
    }
}

void CKovoDemoGame::DisplayMenu()
{
    NaloTrace("The menu comes with the game layer");
}

void CKovoDemoGame::Pause()
{
    NaloTrace("Pause comes with the game layer");
}

void CKovoDemoGame::ChangeToSubLevel(const std::string& a_Name)
{
    NaloError(__FILE__, __LINE__, NaloFormat("Sub-level changes come with the game layer ('%s')", a_Name.c_str()));
}

void CKovoDemoGame::AddFadeBitmap(CKovoSubLevel& a_SubLevel)
{
    CKovoGameState::AddFadeBitmap(CNaloRCPointer<IKovoEngineSubLevel>(&a_SubLevel));
}

void CKovoDemoGame::AddLevel(const CNaloRCPointer<CKovoLevel>& a_Level)
{
    for (const CNaloRCPointer<CKovoLevel>& level : m_Levels)
        NALO_ASSERT_MSG(level->GetName() != a_Level->GetName(), a_Level->GetName());
    m_Levels.push_back(a_Level);
}

void CKovoDemoGame::AddAdHocSubLevel(CNaloRCPointer<CKovoLevel>& a_Level, CNaloRCPointer<CKovoSubLevel>& a_SubLevel,
                                     const std::string& a_WorldFileName)
{
    CNaloRCPointer<CKovoLevel> level(new CKovoLevel("AdHocLevel"));
    CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("AdHocSubLevel"));
    subLevel->SetWorldFileName(a_WorldFileName);
    level->AddSubLevel(subLevel);
    AddLevel(level);
    a_Level = level;
    a_SubLevel = subLevel;
}

CNaloRCPointer<CKovoSubLevel> CKovoDemoGame::GetEmptySubLevel()
{
    if (m_EmptySubLevel.IsNull())
    {
        m_EmptySubLevel = CNaloRCPointer<CKovoSubLevel>(new CKovoSubLevel("EmptySubLevel"));
        m_EmptySubLevel->CreateEmptyWorld();
    }
    return m_EmptySubLevel;
}

CNaloRCPointer<IKovoEngineSubLevel> CKovoDemoGame::CStatesLink::GetEmptySubLevel()
{
    return CNaloRCPointer<IKovoEngineSubLevel>(m_Game.GetEmptySubLevel().Get());
}

CNaloRCPointer<IKovoEngineSubLevel> CKovoDemoGame::CStatesLink::GetEngineSubLevel(
    const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    return CNaloRCPointer<IKovoEngineSubLevel>(a_SubLevel.Get());
}
