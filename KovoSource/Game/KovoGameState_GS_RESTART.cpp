// The restart state's step sequence.
#include "KovoGameState_GS_RESTART.h"

#include "IKovoProgramHook.h"
#include "KovoGameState_GS_PAUSE.h"

#include "KovoEngine.h"

CKovoGameState_GS_RESTART::CKovoGameState_GS_RESTART(CKovoStatesGameLink& a_Game, int a_State,
                                                     const std::string& a_Name)
    : CKovoGameState(a_Game, a_State, a_Name)
{
}

bool CKovoGameState_GS_RESTART::IsFinished()
{
    const bool cancelled = m_Cancelled;
    m_Cancelled = false;
    return cancelled;
}

void CKovoGameState_GS_RESTART::DoHandle(bool a_FirstFrame)
{
    if (a_FirstFrame)
    {
        PrepareTexts();
        CreateImages();
    }
    DoUpdate();
    // The program's hooks see each frame of the question as a pass, as the
    // run loop's, so a key script answers it too. A quit they ask for (the
    // quit key, a stop signal) ends the game as the answer No does: the run
    // loop does not run again while the question is open.
    if (KovoProgramHooksMessagePass())
    {
        m_ModalCode = 0;
        m_Cancelled = true;
    }
    PollInput();
    BeginFrameOver(m_UnderlyingState);
    CKovoEngine& engine = CKovoEngine::Instance();
    DoDraw();
    DrawTexts();
    engine.EndFrame();
}

void CKovoGameState_GS_RESTART::PrepareTexts()
{
    CKovoGameState_GS_PAUSE::PreparePauseText(GetGame(), m_Text, m_TextX, m_TextY);
}

void CKovoGameState_GS_RESTART::DrawTexts()
{
    CKovoGameState_GS_PAUSE::DrawPauseText(GetGame(), m_Text, m_TextX, m_TextY);
}

void CKovoGameState_GS_RESTART::DoDraw()
{
    CKovoGameState_GS_PAUSE::DrawBlackScreen(GetGame());
}

void CKovoGameState_GS_RESTART::PollInput()
{
    if (CKovoGameState_GS_PAUSE::PollPauseKey())
        m_Cancelled = true;
}
