// The communicator's pop-up: the per-frame state machine that slides the
// panel in and out, and its drawing.
#include "KovoCommunicator.h"

#include "IKovoTextScreen.h"
#include "KovoClock.h"
#include "KovoCommMessage.h"
#include "KovoCommPortrait.h"
#include "KovoEngine.h"
#include "KovoGameResources.h"
#include "KovoSoundSystem.h"

#include "NaloAssert.h"
#include "NaloTraceScope.h"

// The share done is state time divided by the popup speed taken as whole milliseconds, e.g. speed
// 500 after 250 ms gives 0.5. A speed of 0.9 truncates to 0 and gives 1.
float CKovoCommunicator::SlideRatio() const
{
    NALO_ASSERT_TEXT(m_StateTime != KOVOTIME_NONE, "a_Time != KOVOTIME_NONE", std::string());
    const int duration = static_cast<int>(m_PopupSpeed);
    // No slide time (POPUP_SPEED below 1, also a missing HUD.ini): the panel
    // is at once where it is going.
    if (duration < 1)
        return 1.0f;
    return static_cast<float>(m_StateTime) / static_cast<float>(duration);
}

void CKovoCommunicator::PlayRequestorSound(bool a_Open)
{
    CKovoSoundSystem* system = GetSoundSystem();
    NALO_ASSERT_TEXT(system != nullptr, "m_SoundSystem", std::string());
    system->PlaySoundFile(a_Open ? g_SoundOpenRequestor : g_SoundCloseRequestor, false, 2.0f, 0.0f, 0.0f);
}

// Each frame advances the pop-up by at most one state. The START and DONE states last a single
// frame each; OPENING and CLOSING run until the slide completes. The first call also sets
// m_Initialized, which closes preloading.
void CKovoCommunicator::DoOnFrameCall(int a_Now, int a_Step)
{
    CNaloTraceScope scope(__FILE__, __LINE__);
    m_Initialized = true;
    switch (m_State)
    {
    case CCS_NONE:
        NALO_ASSERT_TEXT(false, "false", "Communicator is in an illegal state.");
        break;
    case CCS_OPEN_START:
        // The panel starts fully hidden, m_Bottom below its place, and the portrait starts
        // transparent.
        m_PopupOffset = -m_Bottom;
        m_StateTime = 0;
        PlayRequestorSound(true);
        m_Visible = true;
        NALO_ASSERT(m_CurrentPortraitIndex >= 0 && m_CurrentPortraitIndex < GetPortraitCount());
        m_Portraits[static_cast<size_t>(m_CurrentPortraitIndex)]->SetAlpha(0.0f);
        m_State = CCS_OPENING;
        break;
    case CCS_OPENING:
        // With m_Bottom 100 and ratio 0.5 the offset is -50; it reaches 0 at ratio 1. Time is
        // added after the offset is computed, so the first frame uses 0.
        m_PopupOffset = SlideRatio() * m_Bottom - m_Bottom;
        if (m_PopupOffset >= 0.0f)
        {
            m_PopupOffset = 0.0f;
            m_State = CCS_OPEN_DONE;
        }
        else
            m_StateTime += a_Step;
        break;
    case CCS_OPEN_DONE:
        m_PopupOffset = 0.0f;
        m_StateTime = 0;
        m_State = CCS_OPEN;
        break;
    case CCS_OPEN:
        // The flag is cleared once the panel is open, so opening again after a close needs a new
        // Activate.
        m_Active = false;
        // The panel stays open until RequestClose.
        if (m_CloseRequested)
            m_State = CCS_CLOSE_START;
        m_StateTime += a_Step;
        break;
    case CCS_CLOSE_START:
        m_PopupOffset = 0.0f;
        m_StateTime = 0;
        PlayRequestorSound(false);
        // Queued messages and their locks are dropped at the start of closing.
        m_Animator->Reset();
        ResetLocks();
        m_State = CCS_CLOSING;
        break;
    case CCS_CLOSING:
        // The mirror of opening: from 0 down to -m_Bottom.
        m_PopupOffset = -(SlideRatio() * m_Bottom);
        if (m_PopupOffset <= -m_Bottom)
        {
            m_PopupOffset = -m_Bottom;
            m_State = CCS_CLOSE_DONE;
        }
        else
            m_StateTime += a_Step;
        break;
    case CCS_CLOSE_DONE:
        m_PopupOffset = -m_Bottom;
        m_StateTime = 0;
        StopVoice();
        m_Visible = false;
        m_State = CCS_CLOSED;
        break;
    case CCS_CLOSED:
        // A close request made while closed is dropped.
        m_CloseRequested = false;
        if (m_Active)
        {
            // The panel opens only if the animator's timeline still has something left at a_Now;
            // otherwise the activation is dropped.
            if (m_Animator->GetAnimation().IsFinished(a_Now))
                m_Active = false;
            else
                m_State = CCS_OPEN_START;
        }
        break;
    default:
        break;
    }
    // The animator is stepped every frame after the state change, in any state.
    m_Animator->DoOnFrameCall(a_Now, a_Step);
}

void CKovoCommunicator::Draw(CKovoEngine& a_Engine)
{
    if (!m_Visible)
        return;
    for (const CKovoCommAsset& asset : m_Assets)
    {
        const geRect source{asset.m_UVRect[0], asset.m_UVRect[1], asset.m_UVRect[2], asset.m_UVRect[3]};
        // Each panel piece is cut from the one bitmap and shifted down by the popup offset in
        // 640x480 units.
        a_Engine.DrawBitmapScaled640x480(m_Bitmap, asset.m_ScreenRect[0], asset.m_ScreenRect[1],
                                         asset.m_ScreenRect[2] + m_PopupOffset,
                                         asset.m_ScreenRect[3] + m_PopupOffset, &source, 255.0f, nullptr);
    }
    // Text is drawn only while the panel is fully open.
    if (m_State == CCS_OPEN && m_TextPrinter != nullptr)
    {
        NALO_ASSERT(m_CurrentIndex >= 0 && m_CurrentIndex < GetMessageCount());
        m_Messages[static_cast<size_t>(m_CurrentIndex)]->Draw(IKovoTextScreen::Get(), *m_TextPrinter, m_TextRect[0],
                                                              m_TextRect[1], m_TextRect[2], m_TextRect[3]);
    }
    NALO_ASSERT(m_CurrentPortraitIndex >= 0 && m_CurrentPortraitIndex < GetPortraitCount());
    // The pixel offset divided by 480 becomes a share of the screen height, which is how the
    // portrait rect is shifted.
    const float offset = m_PopupOffset / 480.0f;
    m_Portraits[static_cast<size_t>(m_CurrentPortraitIndex)]->Draw(a_Engine, m_PortraitRect[0], m_PortraitRect[1],
                                                                   m_PortraitRect[2] + offset,
                                                                   m_PortraitRect[3] + offset);
}
