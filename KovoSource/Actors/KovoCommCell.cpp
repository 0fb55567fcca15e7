// The communicator cells' show cycle.
#include "KovoCommCell.h"

#include "IKovoCommunicator.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

CKovoCommCell::CKovoCommCell(int a_LockID, int32_t a_StartTime, int32_t a_FadeTime, int32_t a_DisplayTime,
                             IKovoCommunicator* a_Communicator)
    : CKovoAnimationCell(a_StartTime), m_FadeTime(a_FadeTime), m_DisplayTime(a_DisplayTime),
      m_Communicator(a_Communicator), m_LockID(a_LockID)
{
    NALO_ASSERT(m_Communicator != 0);
}

CKovoCommCell::~CKovoCommCell()
{
    // This runs on deletion too, so a cell removed before finishing its cycle still hands its lock
    // back.
    if (m_Communicator != nullptr)
        m_Communicator->ReleaseLock(m_LockID);
}

void CKovoCommCell::DoOnCommFrame(int32_t, int32_t, bool, CKovoGO*)
{
}

void CKovoCommCell::DoOnFrameCall(int32_t a_Time, int32_t a_Step, bool, CKovoGO* a_Context)
{
    // An inactive cell waits for its lock to become current. In that frame it enters
    // CFS_WAIT_FOR_OPEN, tells its kind it was activated, and takes no step.
    if (!m_Active)
    {
        if (m_Communicator->GetCurrentLockID() == m_LockID)
        {
            m_Active = true;
            m_Fraction = 0.0f;
            m_State = CFS_WAIT_FOR_OPEN;
            DoOnCommFrame(a_Time, a_Step, true, a_Context);
        }
        return;
    }
    const float fadeSeconds = static_cast<float>(m_FadeTime) * 0.001f;
    DoOnCommFrame(a_Time, a_Step, false, a_Context);
    switch (m_State)
    {
    case CFS_NONE:
        NALO_ASSERT_TEXT(false, "false", "Invalid state: 'CFS_NONE'");
        break;
    case CFS_WAIT_FOR_OPEN:
        m_Fraction = 0.0f;
        if (m_Communicator->GetState() == IKovoCommunicator::STATE_OPEN)
            m_State = CFS_FADE_IN;
        break;
    // The fraction grows by step over fade time; for example, a 500 ms fade and 20 ms steps add
    // 0.04 per frame, so it takes 25 frames. A fade of 0 jumps straight to 1.
    case CFS_FADE_IN:
        if (fadeSeconds > 0.0f)
            m_Fraction += (static_cast<float>(a_Step) * 0.001f) / fadeSeconds;
        else
            m_Fraction = 1.0f;
        if (m_Fraction >= 1.0f)
        {
            m_Fraction = 1.0f;
            m_State = CFS_FADED_IN;
        }
        break;
    case CFS_FADED_IN:
        m_Fraction = 1.0f;
        m_State = CFS_SHOWING;
        break;
    // Showing time counts from the first showing frame. Closing needs both the display time to
    // have passed and the voice to have finished, and the fade out begins one frame after m_Close
    // is set.
    case CFS_SHOWING:
        if (m_ShowStart == -1)
            m_ShowStart = a_Time;
        if (m_Close)
            m_State = CFS_START_FADE_OUT;
        else if (m_DisplayTime < a_Time - m_ShowStart && m_Communicator->IsVoiceFinished())
            m_Close = true;
        break;
    case CFS_START_FADE_OUT:
        m_Fraction = 1.0f;
        m_State = CFS_FADE_OUT;
        break;
    case CFS_FADE_OUT:
        if (fadeSeconds > 0.0f)
            m_Fraction -= (static_cast<float>(a_Step) * 0.001f) / fadeSeconds;
        else
            m_Fraction = 0.0f;
        if (m_Fraction <= 0.0f)
        {
            m_Fraction = 0.0f;
            m_State = CFS_FADED_OUT;
        }
        break;
    // The lock is handed back here; a life of 0 lets the animation remove the cell, and m_Done
    // makes CanEndWhileAlive report it finished.
    case CFS_FADED_OUT:
    {
        m_Fraction = 0.0f;
        m_Communicator->ReleaseLock(m_LockID);
        // Dies one frame later.
        CKovoLifeTime life(0);
        SetLife(life);
        m_Done = true;
        m_State = CFS_DONE;
        break;
    }
    case CFS_DONE:
        break;
    default:
        NALO_ASSERT_TEXT(false, "false", NaloFormat("Unknown state: %d", m_State));
        break;
    }
}
