// Life times of game objects.
#include "KovoLifeTime.h"

#include "NaloAssert.h"

#include <limits>

CKovoLifeTime::CKovoLifeTime(int a_LifeTime)
    : m_LifeTime(a_LifeTime)
{
    NALO_ASSERT_TEXT(a_LifeTime == KOVOTIME_NONE || a_LifeTime >= 0,
                     "(a_LifeTime == KOVOTIME_NONE ) || ( a_LifeTime >= 0 )", std::string());
}

bool CKovoLifeTime::Update(int a_Now)
{
    // Each call marks the span running; only the expiry branch below clears the flag.
    m_Running = true;
    if (m_LifeTime == KOVOTIME_NONE)
        return true;
    // On the first update the end is fixed here, and the call reports running with a full
    // fraction.
    if (m_EndTime == KOVOTIME_NONE)
    {
        // An end beyond the largest time is kept at it, so the sum never wraps.
        const long long end = static_cast<long long>(a_Now) + m_LifeTime;
        constexpr int largest = std::numeric_limits<int>::max();
        m_EndTime = end > largest ? largest : static_cast<int>(end);
        m_Fraction = 1.0f;
        return true;
    }
    // Strictly greater: when a_Now equals the end time, the span still runs, with fraction 0.
    if (a_Now > m_EndTime)
    {
        m_Fraction = 0.0f;
        m_Running = false;
        return false;
    }
    // A life of 1000, an end of 5000 and a_Now of 4750 give 250 / 1000 = 0.25; a zero life time
    // skips the division.
    m_Fraction = m_LifeTime > 0
                     ? static_cast<float>(static_cast<long long>(m_EndTime) - a_Now) /
                           static_cast<float>(m_LifeTime)
                     : 0.0f;
    return true;
}
