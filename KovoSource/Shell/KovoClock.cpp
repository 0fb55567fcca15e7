// The game clock and the time helpers.
#include "KovoClock.h"


#include "NaloAssert.h"
#include "Runtime/PlatformTime.h"

#include <limits>

CKovoClock MODULE_Clock;

namespace
{
KovoTimeSourceFunc g_TimeSource = &timeGetTime;

// Game time starts at the system count of the first read; a count taken
// late in the counter's cycle is folded down so game time has at least
// 2^30 ms (12 days) to run before it reaches the 32-bit limit.
constexpr DWORD START_TIME_MASK = (DWORD(1) << 30) - 1;
} // namespace

CKovoClock::CKovoClock() = default;

KovoTimeSourceFunc CKovoClock::SetTimeSource(KovoTimeSourceFunc a_Source)
{
    const KovoTimeSourceFunc old = g_TimeSource;
    g_TimeSource = a_Source != nullptr ? a_Source : &timeGetTime;
    return old;
}

DWORD CKovoClock::GetSystemTime()
{
    return g_TimeSource();
}

int64_t CKovoClock::ReadRealTime()
{
    const DWORD now = GetSystemTime();
    if (!m_Started)
    {
        m_Started = true;
        m_LastSystemTime = now;
        m_RealTime = 0;
        m_RealTimeAtChange = 0;
        m_GameTimeAtChange = static_cast<int64_t>(now & START_TIME_MASK);
        return m_RealTime;
    }
    // Unsigned difference: correct across the counter's wrap. A step of more
    // than 2^31 ms can only be a source that went back (a replaced source):
    // real time then stands still rather than leaping weeks ahead.
    const DWORD step = now - m_LastSystemTime;
    if (step < (DWORD(1) << 31))
        m_RealTime += step;
    m_LastSystemTime = now;
    return m_RealTime;
}

int CKovoClock::ComputeGameTime(int64_t a_RealTime) const
{
    const double game = static_cast<double>(a_RealTime - m_RealTimeAtChange) * m_Speed +
                        static_cast<double>(m_GameTimeAtChange);
    constexpr int largest = std::numeric_limits<int>::max();
    if (!(game < static_cast<double>(largest)))
        return largest; // stands still rather than wrapping to negative times
    return static_cast<int>(game);
}

int CKovoClock::GetTime()
{
    return ComputeGameTime(ReadRealTime());
}

void CKovoClock::SetClockSpeed(float a_ClockSpeed)
{
    NALO_ASSERT(a_ClockSpeed >= 0.0f);
    if (a_ClockSpeed == m_Speed)
        return;
    if (m_Started)
    {
        const int64_t real = ReadRealTime();
        m_GameTimeAtChange = ComputeGameTime(real);
        m_RealTimeAtChange = real;
    }
    m_Speed = a_ClockSpeed;
}

int CKovoClock::TimeDiff(int a_Now, int a_Then)
{
    if (a_Now == KOVOTIME_NONE || a_Then == KOVOTIME_NONE)
        return 0;
    const int diff = static_cast<int>(static_cast<uint32_t>(a_Now) - static_cast<uint32_t>(a_Then));
    NALO_ASSERT_TEXT(diff >= 0, "a_Now >= a_Then", std::string());
    return diff;
}

float CKovoClock::ToSeconds(int a_Time)
{
    NALO_ASSERT(a_Time != KOVOTIME_NONE);
    return static_cast<float>(a_Time * static_cast<double>(0.001f));
}

int CKovoClock::FromSeconds(float a_Seconds)
{
    if (!(a_Seconds > 0.0f))
        return 0;
    const double ms = static_cast<double>(a_Seconds) * 1000.0;
    constexpr int largest = std::numeric_limits<int>::max();
    return ms >= static_cast<double>(largest) ? largest : static_cast<int>(ms);
}

int CKovoClock::TimeModulo(int a_Value1, int a_Value2)
{
    NALO_ASSERT(a_Value1 != KOVOTIME_NONE);
    NALO_ASSERT(a_Value2 != KOVOTIME_NONE);
    NALO_ASSERT(a_Value2 != 0);
    return a_Value1 % a_Value2;
}
