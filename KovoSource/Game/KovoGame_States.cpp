// The game's state changes: carried out at once with modal fades, the intro
// and results runs, and the modal pause and restart question over play.
#include "KovoGame.h"

#include "KovoGameMenu.h"
#include "KovoGameState_GS_PAUSE.h"
#include "KovoGameState_GS_RESTART.h"
#include "KovoStatesApplicationLink.h"

#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoSoundSystem.h"

#include "NaloApplicationHooks.h"
#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloTrace.h"

namespace
{
bool TraceStates()
{
    return GET_GLOBAL_SETTING_DebugGameState().GetInt() != 0;
}

// True only while a fade is under way. FS_SHOWN and FS_FADED_OUT both count as not fading.
bool IsFading(CKovoGameState& a_State)
{
    const int fade = a_State.GetFadeState();
    return fade == CKovoGameState::FS_FADING_IN || fade == CKovoGameState::FS_FADING_OUT;
}
} // namespace

// Checks the id range, that the slot is filled, and that the state reports the same id it is
// stored under. The returned pointer stays owned by m_States.
CKovoGameState* CKovoGame::GetGameState(int a_State)
{
    NALO_ASSERT(a_State >= 0 && a_State < GS_NR_STATES);
    NALO_ASSERT_TEXT(m_States[a_State] != nullptr, "m_States[ a_State ] != 0", std::string());
    NALO_ASSERT(m_States[ a_State ]->GetState()==a_State);
    return m_States[a_State].get();
}

// A request for the state that is already pending is ignored. Otherwise no other change may be
// pending, and the change is carried out at once by HandleCurrentState, which also handles one
// frame of the new state.
void CKovoGame::SetCurrentState(int a_State)
{
    if (TraceStates())
        NaloTrace("SetCurrentState() : must change from %s to %s", GetGameState(m_CurrentState)->GetName().c_str(),
                  GetGameState(a_State)->GetName().c_str());
    if (a_State == m_NextState)
        return;
    NALO_ASSERT(m_NextState == m_CurrentState);
    // A bad id fails here, before the old state is faded out and left, so a
    // failed request leaves the game as it was.
    GetGameState(a_State);
    m_NextState = a_State;
    HandleCurrentState();
}

// On a pending change, fades the old state out, leaves it, records it as previous, enters the new
// state and fades it in; each fade runs frames until it completes. It then handles the current
// state once and updates positioned sounds, which requires the engine's sound system to be a
// CKovoSoundSystem.
void CKovoGame::HandleCurrentState()
{
    if (m_NextState != m_CurrentState)
    {
        if (TraceStates())
            NaloTrace("HandleCurrentState() : about to change from %s to %s",
                      GetGameState(m_CurrentState)->GetName().c_str(), GetGameState(m_NextState)->GetName().c_str());
        FadeOutCurrentState();
        GetGameState(m_CurrentState)->Leave();
        CKovoGameState* next = GetGameState(m_NextState);
        m_PreviousState = m_CurrentState;
        m_CurrentState = m_NextState;
        next->Enter();
        FadeInCurrentState();
    }
    GetGameState(m_CurrentState)->Handle();
    auto* sound = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
    NALO_ASSERT_TEXT(sound != nullptr, "m_SoundSystem", std::string());
    sound->UpdatePositionedSounds();
}

// A state without fades is set straight to a_End. Otherwise the state is put in a_Running and
// handled frame by frame, with application messages processed in between, until its own handling
// reaches a_End. The loop lasts as long as that takes.
void CKovoGame::FadeCurrentState(int a_Running, int a_End, const char* a_Trace)
{
    CKovoGameState* state = GetGameState(m_CurrentState);
    if (TraceStates())
        NaloTrace(a_Trace, state->GetName().c_str());
    if (!state->UsesFade())
    {
        state->SetFadeState(a_End);
        return;
    }
    while (state->GetFadeState() != a_End)
    {
        // Set only when not already running, so a fade that is under way is not set again on every
        // frame.
        if (state->GetFadeState() != a_Running)
            state->SetFadeState(a_Running);
        state->Handle();
        CKovoStatesApplicationLink::Get().ProcessMessages(false);
    }
}

void CKovoGame::FadeOutCurrentState()
{
    FadeCurrentState(CKovoGameState::FS_FADING_OUT, CKovoGameState::FS_FADED_OUT,
                     "FadeOutCurrentState() : must fade out %s");
}

void CKovoGame::FadeInCurrentState()
{
    FadeCurrentState(CKovoGameState::FS_FADING_IN, CKovoGameState::FS_SHOWN, "FadeInCurrentState() : must fade in %s");
}

// Switches to a_State and handles it until IsFinished returns true. a_StateName and a_Line feed
// only the trace and the assert text. A change of current state during the loop fails the assert.
void CKovoGame::RunUntilFinished(int a_State, const char* a_StateName, int a_Line)
{
    if (TraceStates())
        NaloTrace("%s (%d) : SetCurrentState( %s )", __FILE__, a_Line, a_StateName);
    SetCurrentState(a_State);
    CKovoGameState* state = GetGameState(a_State);
    while (!state->IsFinished())
    {
        if (GetCurrentState() != a_State)
            NaloAssertFailed(NaloFormat("GetCurrentState()==%s", a_StateName).c_str(), __FILE__, __LINE__,
                             std::string());
        HandleCurrentState();
    }
}

void CKovoGame::RunIntro()
{
    RunUntilFinished(GS_INTRO, "GS_INTRO", __LINE__);
}

// Unlike the intro, the results state is faded out after it finishes, before control returns to
// the caller.
void CKovoGame::RunResults()
{
    RunUntilFinished(GS_RESULTS, "GS_RESULTS", __LINE__);
    FadeOutCurrentState();
}

// Runs a_State modally on top of GS_GAME without changing m_CurrentState. The game becomes the
// modal state's underlying state, and the modal state is entered, handled until finished, then
// left, with no fades. Returns false with an error when play is not the current state or is
// fading.
bool CKovoGame::RunModalOverGame(int a_State, const char* a_Caller)
{
    if (m_CurrentState != GS_GAME)
    {
        NaloError(__FILE__, __LINE__, NaloFormat("CKovoGame::%s(): %s can only be invoked during GS_GAME", a_Caller,
                                                 a_Caller));
        return false;
    }
    CKovoGameState* game = GetGameState(GS_GAME);
    if (IsFading(*game))
    {
        NaloError(__FILE__, __LINE__,
                  NaloFormat("CKovoGame::%s(): %s cannot be invoked while GS_GAME fades", a_Caller, a_Caller));
        return false;
    }
    CKovoGameState* state = GetGameState(a_State);
    auto* pause = dynamic_cast<CKovoGameState_GS_PAUSE*>(state);
    auto* restart = dynamic_cast<CKovoGameState_GS_RESTART*>(state);
    NALO_ASSERT_TEXT(a_State == GS_PAUSE ? pause != nullptr : restart != nullptr, "pState!=0", std::string());
    // The assert above guarantees that the cast matching a_State is non-null, so this setter has a
    // state to call.
    const auto setUnderlying = [&](CKovoGameState* a_Underlying) {
        if (pause != nullptr)
            pause->SetUnderlyingState(a_Underlying);
        else
            restart->SetUnderlyingState(a_Underlying);
    };
    setUnderlying(game);
    try
    {
        state->Enter();
        do
            state->Handle();
        while (!state->IsFinished());
        state->Leave();
    }
    catch (...)
    {
        // A quit during the modal run leaves no dangling underlying state.
        setUnderlying(nullptr);
        throw;
    }
    setUnderlying(nullptr);
    return true;
}

void CKovoGame::Pause()
{
    RunModalOverGame(GS_PAUSE, "Pause");
}

// Asks the retry question and acts on the answer: 0 fades play out and sets the quit flag, and 1
// asks for a restart through m_SubLevelChangeRequest. m_RestartRequested stays set when the
// question could not be asked.
void CKovoGame::Restart()
{
    if (!RunModalOverGame(GS_RESTART, "Restart"))
        return;
    auto* restart = dynamic_cast<CKovoGameState_GS_RESTART*>(GetGameState(GS_RESTART));
    const int answer = restart->GetModalCode();
    NaloTrace("The retry question is answered %d (%s)", answer,
              answer == 0 ? "end the game" : answer == 1 ? "try the sub-level again" : "unknown");
    switch (answer)
    {
    case 0:
        FadeOutCurrentState();
        NaloSetQuit(1);
        break;
    case 1:
        // This is the same word that ChangeToSubLevel accepts to reload the current sub-level.
        m_SubLevelChangeRequest = "restart";
        break;
    default:
        NALO_ASSERT_TEXT(false, "false", NaloFormat("Unknown Modal Code %i", answer));
    }
    m_RestartRequested = false;
}

void CKovoGame::DisplayMenu()
{
    CKovoGameMenu::DisplayMenu();
}
