// The in-game state's frame timings.
#include "KovoFrameInfo.h"

#include "KovoClock.h"

void CKovoFrameInfo::Update()
{
    const int32_t now = static_cast<int32_t>(CKovoClock::GetSystemTime());
    m_FrameEnd = now;
    m_UpdateTime = now;
    m_RenderTime = CKovoClock::TimeDiff(now, m_RenderStart);
    m_FrameTime = CKovoClock::TimeDiff(now, m_FrameStart);
    // The first Update only starts the measuring window; that frame is not counted.
    if (m_FpsStart == -1)
    {
        m_FpsStart = now;
        return;
    }
    ++m_FpsFrames;
    const float seconds = CKovoClock::ToSeconds(CKovoClock::TimeDiff(now, m_FpsStart));
    // The rate only changes once at least m_FpsInterval seconds have passed.
    if (seconds >= static_cast<float>(m_FpsInterval))
    {
        // For example, 200 frames in 3.2 seconds gives 62.5; the window then restarts from now.
        m_Fps = static_cast<float>(m_FpsFrames) / seconds;
        m_FpsStart = now;
        m_FpsFrames = 0;
    }
}
