// The game clock: integer milliseconds that follow the system's millisecond
// counter scaled by a speed factor, the small time helpers every caller uses,
// and the current local date and time as Dutch texts.
//
// Real time is counted in 64 bits from the clock's first read, by adding the
// unsigned step of the 32-bit counter at every read, so the counter's wrap
// after 49.7 days neither stops nor reverses game time. Game time starts at
// the counter's value of the first read (folded below 2^30 so that days of
// headroom remain) and stays at its last value when it would pass the
// largest 32-bit number: it never goes negative and never reads as
// KOVOTIME_NONE.
#pragma once

#include "Runtime/PlatformTypes.h"

#include <cstdint>
#include <ctime>
#include <string>

// No time at all: an unset time, an unlimited life time.
constexpr int KOVOTIME_NONE = -1;

// The millisecond source of the clock: the system's timeGetTime unless a
// test installs its own.
using KovoTimeSourceFunc = DWORD (*)();

class CKovoClock
{
public:
    CKovoClock();

    // Game time in ms; the first read starts the clock.
    int GetTime();

    // Game milliseconds per real millisecond; game time stays continuous
    // across a change and a factor of 0 stops it. Asserts "a_ClockSpeed >= 0.0f".
    void SetClockSpeed(float a_ClockSpeed);
    float GetClockSpeed() const { return m_Speed; }

    // a_Now - a_Then; 0 when either is KOVOTIME_NONE. The difference is taken
    // modulo 2^32, so two readings of the system counter on either side of
    // its wrap still give the elapsed time. Asserts "a_Now >= a_Then" when
    // a_Then lies after a_Now.
    static int TimeDiff(int a_Now, int a_Then);
    // Seconds as a float; asserts "a_Time != KOVOTIME_NONE".
    static float ToSeconds(int a_Time);
    // Seconds (from level data, say) as whole ms, truncated: 0 for anything
    // not above 0 (NaN too), the largest time for more than it can hold.
    static int FromSeconds(float a_Seconds);
    // Remainder of truncating division; asserts neither is KOVOTIME_NONE and
    // that the divisor is not 0.
    static int TimeModulo(int a_Value1, int a_Value2);

    // The one source of milliseconds for the game clock (and for callers that
    // time on the wall clock and want tests to drive them): timeGetTime by
    // default. Returns the previous source; null restores timeGetTime.
    static KovoTimeSourceFunc SetTimeSource(KovoTimeSourceFunc a_Source);
    static DWORD GetSystemTime();

private:
    // Real ms since the first read, in 64 bits; starts the clock when needed.
    int64_t ReadRealTime();
    int ComputeGameTime(int64_t a_RealTime) const;

    bool m_Started = false;
    DWORD m_LastSystemTime = 0;
    int64_t m_RealTime = 0;
    int64_t m_GameTimeAtChange = KOVOTIME_NONE;
    int64_t m_RealTimeAtChange = KOVOTIME_NONE;
    float m_Speed = 1.0f;
};

// The game's one clock, built before the program's entry runs.
extern CKovoClock MODULE_Clock;

// The current local date and time in Dutch, from the project's own day and
// month names (no installed locale needed).
std::string GetCurrentDateTimeString();   // "zaterdag 12 december 2026 21:05:09"
std::string GetCurrentTimeString();       // "21:05:09"
std::string GetCurrentHourMinuteString(); // "21:5": no leading zeros
std::string GetCurrentDateString();       // "12-12-2026"
std::string GetCurrentLongDateString();   // "zaterdag 12 december 2026"

// The same texts for a given broken-down time.
std::string FormatDateTimeString(const std::tm& a_Time);
std::string FormatTimeString(const std::tm& a_Time);
std::string FormatHourMinuteString(const std::tm& a_Time);
std::string FormatDateString(const std::tm& a_Time);
std::string FormatLongDateString(const std::tm& a_Time);
