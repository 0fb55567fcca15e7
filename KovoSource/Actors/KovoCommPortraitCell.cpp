// Portrait cells.
#include "KovoCommPortraitCell.h"

#include "IKovoCommunicator.h"
#include "KovoClock.h"
#include "KovoCommPortrait.h"

#include "NaloAssert.h"

CKovoCommPortraitCell::CKovoCommPortraitCell(int a_LockID, int32_t a_StartTime, int32_t a_FadeTime,
                                             int32_t a_DisplayTime, IKovoCommunicator* a_Communicator,
                                             CKovoCommPortrait* a_Portrait, bool a_FadeIn)
    : CKovoCommCell(a_LockID, a_StartTime, a_FadeTime, a_DisplayTime, a_Communicator), m_Portrait(a_Portrait),
      m_FadeIn(a_FadeIn)
{
    NALO_ASSERT(m_Portrait != 0);
}

bool CKovoCommPortraitCell::SetFadeOut(bool a_FadeOut)
{
    // Once the fade out has begun, the request is refused, which tells the animator to fade the
    // next portrait in.
    if (m_State == CFS_START_FADE_OUT || m_State == CFS_FADE_OUT || m_State == CFS_FADED_OUT)
        return false;
    m_FadeOut = a_FadeOut;
    return true;
}

void CKovoCommPortraitCell::DoOnCommFrame(int32_t, int32_t a_Step, bool a_Activated, CKovoGO*)
{
    NALO_ASSERT(m_Portrait != 0);
    if (a_Activated)
        m_Communicator->SetCurrentPortrait(m_LockID, m_Portrait->GetName());
    const bool fadingOut = m_State == CFS_START_FADE_OUT || m_State == CFS_FADE_OUT || m_State == CFS_FADED_OUT;
    // Without fade in, the portrait is fully opaque before showing; with fade out switched off, it
    // stays fully opaque through the fade-out states.
    const bool keepShown = (!m_FadeIn && m_State < CFS_SHOWING) || (!m_FadeOut && fadingOut);
    m_Portrait->SetAlpha(keepShown ? 255.0f : m_Fraction * 255.0f);
    // The portrait animation restarts from its first frame while waiting for the open pop-up and
    // when the fade out starts.
    if (m_State == CFS_WAIT_FOR_OPEN || m_State == CFS_START_FADE_OUT)
    {
        m_FrameTime = 0;
        m_Portrait->SetAnimIndex(0);
    }
    if (m_State != CFS_SHOWING)
        return;
    const float seconds = m_Portrait->GetFrameTime();
    const int32_t frameTime = static_cast<int32_t>(seconds * 1000.0f);
    NALO_ASSERT_TEXT(frameTime != KOVOTIME_NONE, "a_Time != KOVOTIME_NONE", std::string());
    if (frameTime <= 0 || m_Portrait->GetBitmapCount() <= 1 || m_Portrait->GetAnimType() == CPAT_NONE)
        return;
    // Steps pile up until they exceed the frame time, then the animation advances once per frame
    // time. For example, frame time 100 and 250 piled up give two updates; the remainder is
    // dropped and the count restarts at 0.
    if (m_FrameTime > frameTime)
    {
        int32_t rest = m_FrameTime;
        do
        {
            m_Portrait->UpdateAnimation();
            rest -= frameTime;
        } while (rest > frameTime && m_Portrait->GetAnimType() != CPAT_NONE);
        m_FrameTime = 0;
    }
    else
        m_FrameTime += a_Step;
}
