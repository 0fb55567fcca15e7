// The restart state's step sequence.
#include "KovoGameState_GS_RESTART.h"

#include "KovoGameState_GS_PAUSE.h"
#include "KovoStatesApplicationLink.h"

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
    CKovoStatesApplicationLink& application = CKovoStatesApplicationLink::Get();
    // The question stands still: after the first frame each frame waits for
    // a key, and draws nothing new when the choice stayed.
    const bool idle = !a_FirstFrame && !application.WaitForMessage();
    const int32_t shown = m_ModalCode;
    // A quit (F12, a stop signal, the window's close) ends the game as the
    // answer No does; the program's hooks see each frame of the question as
    // a pass, so a key script answers it too.
    if (application.TakeModalPass())
    {
        m_ModalCode = 0;
        m_Cancelled = true;
    }
    else
        PollInput();
    if (idle && (m_Cancelled || m_ModalCode == shown))
        return;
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
