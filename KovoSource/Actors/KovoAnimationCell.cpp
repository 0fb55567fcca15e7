// Animation cells: when a cell acts, and when it counts as finished.
#include "KovoAnimationCell.h"

#include "KovoClock.h"
#include "KovoGameObject.h"

#include "NaloAssert.h"

CKovoAnimationCell::CKovoAnimationCell(int32_t a_StartTime)
    : m_StartTime(a_StartTime), m_Life(KOVOTIME_NONE)
{
}

void CKovoAnimationCell::SetTiming(int32_t a_RepeatDelay, int32_t a_LifeTime)
{
    m_RepeatDelay = a_RepeatDelay;
    m_LifeTime = a_LifeTime;
}

bool CKovoAnimationCell::UpdateLife(int32_t a_Time)
{
    return m_Life.Update(a_Time);
}

// The cell does nothing before its start time. The first call at or after the start time opens the
// life window and always acts. Later calls act only while the window is alive and, when a repeat
// delay is set, only once enough step time has accumulated.
void CKovoAnimationCell::OnFrameCall(int32_t a_Time, int32_t a_Step, CKovoGO* a_Context)
{
    if (a_Time < m_StartTime)
        return;
    const bool firstCall = !m_Started;
    if (firstCall)
    {
        m_Started = true;
        m_AccumulatedTime = 0;
        // The window's length counts the start time once more.
        const int64_t length = m_LifeTime == KOVOTIME_NONE
                                   ? KOVOTIME_NONE
                                   : static_cast<int64_t>(m_StartTime) + m_LifeTime;
        // The window length is computed in 64 bits and clamped to INT32_MAX; for example, a start
        // of 200 with a life time of 1000 gives 1200.
        const int32_t clamped = length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
        m_Life = CKovoLifeTime(clamped);
    }
    if (!UpdateLife(a_Time))
        return;
    if (!firstCall && m_RepeatDelay != -1)
    {
        // With a delay of 100 and steps of 40, the sums are 40 and 80 (wait), then 120, which acts
        // and keeps 20.
        m_AccumulatedTime += a_Step;
        if (m_AccumulatedTime < m_RepeatDelay)
            return;
        // The remainder is kept so the repeats do not drift later.
        m_AccumulatedTime -= m_RepeatDelay;
    }
    DoOnFrameCall(a_Time, a_Step, firstCall, a_Context);
}

// Not finished before starting. Once started, it is finished when its window is over, or while the
// window is alive when CanEndWhileAlive agrees, which it does by default.
bool CKovoAnimationCell::IsFinished(int32_t a_Time)
{
    if (!m_Started)
        return false;
    if (!UpdateLife(a_Time))
        return true;
    return CanEndWhileAlive(a_Time);
}

// Only m_Started is cleared; the life window and accumulated time are set again on the next first
// call.
void CKovoAnimationCell::Reset()
{
    m_Started = false;
    DoOnReset();
}

void CKovoAnimationCell::DoOnFrameCall(int32_t, int32_t, bool, CKovoGO*)
{
}

bool CKovoAnimationCell::CanEndWhileAlive(int32_t)
{
    return true;
}

bool CKovoAnimationCell::CheckTarget(CKovoGO* a_Context, const std::string& a_TargetName, const char* a_Check)
{
    // The return value depends only on a non-null context, so a mismatched name still returns true
    // whenever the assert does not stop execution.
    NALO_ASSERT_TEXT(a_Context != nullptr && a_Context->GetName() == a_TargetName, a_Check, std::string());
    return a_Context != nullptr;
}
