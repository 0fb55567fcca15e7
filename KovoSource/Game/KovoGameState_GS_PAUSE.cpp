// The pause state's frame and the pause steps the restart state shares.
#include "KovoGameState_GS_PAUSE.h"

#include "IKovoStateFont.h"
#include "KovoStatesApplicationLink.h"
#include "KovoStatesGameLink.h"
#include "KovoStatesTextLink.h"

#include "KovoEngine.h"


namespace
{
// Text id of "Pause".
constexpr int TEXT_ID_PAUSE = 45;
} // namespace

CKovoGameState_GS_PAUSE::CKovoGameState_GS_PAUSE(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name)
    : CKovoGameState(a_Game, a_State, a_Name)
{
}

bool CKovoGameState_GS_PAUSE::IsFinished()
{
    const bool done = m_Done;
    m_Done = false;
    return done;
}

void CKovoGameState_GS_PAUSE::PreparePauseText(CKovoStatesGameLink& a_Game, std::string& a_Text, float& a_X,
                                               float& a_Y)
{
    a_Text = CKovoStatesTextLink::Get().GetText(TEXT_ID_PAUSE);
    // Without the game's text font (DebugSkipFonts) nothing is printed, so
    // there is nothing to centre either: the state still works by keys.
    const CNaloRCPointer<IKovoStateFont> font = a_Game.GetTextFont();
    if (font.IsNull())
        return;
    a_X = (1.0f - font->GetTextWidth(a_Text)) * 0.5f;
    a_Y = (1.0f - font->GetTextHeight(a_Text)) * 0.5f;
}

bool CKovoGameState_GS_PAUSE::PollPauseKey()
{
    CKovoStatesApplicationLink& application = CKovoStatesApplicationLink::Get();
    bool pressed = false;
    for (;;)
    {
        application.UpdateMouse();
        MSG message{};
        if (!application.ProcessMessage(message))
            break;
        if (application.IsPausePressed(ESCAPE_KEY))
            pressed = true;
    }
    return pressed;
}

void CKovoGameState_GS_PAUSE::DrawBlackScreen(CKovoStatesGameLink& a_Game)
{
    const CNaloRCPointer<CKovoBitmap> black = a_Game.GetBlackBitmap();
    if (black.IsNull())
        return;
    const geRect source{0, black->GetWidth(), 0, black->GetHeight()};
    CKovoEngine::Instance().DrawBitmapScaled(black, 0.0f, 1.0f, 0.0f, 1.0f, &source, 255.0f, nullptr);
}

void CKovoGameState_GS_PAUSE::DrawPauseText(CKovoStatesGameLink& a_Game, const std::string& a_Text, float a_X,
                                            float a_Y)
{
    const CNaloRCPointer<IKovoStateFont> font = a_Game.GetTextFont();
    if (font.IsNotNull())
        font->PrintOutlinedText(a_Text, a_X, a_Y, 255.0f, 255.0f, 255.0f, 255.0f, true);
}

void CKovoGameState_GS_PAUSE::DoHandle(bool a_FirstFrame)
{
    if (a_FirstFrame)
        PreparePauseText(GetGame(), m_Text, m_TextX, m_TextY);
    CKovoStatesApplicationLink& application = CKovoStatesApplicationLink::Get();
    // The picture stands still: after the first frame each frame waits for
    // a key, and draws nothing new when none came.
    const bool idle = !a_FirstFrame && !application.WaitForMessage();
    // A quit (F12, a stop signal) ends the pause and the run.
    if (application.TakeModalPass() || PollPauseKey())
        m_Done = true;
    if (idle)
        return;

    BeginFrameOver(m_UnderlyingState);
    CKovoEngine& engine = CKovoEngine::Instance();
    DrawBlackScreen(GetGame());
    DrawPauseText(GetGame(), m_Text, m_TextX, m_TextY);
    engine.EndFrame();
}
