// The game clock against a driven millisecond source, the time helpers, the
// Dutch date texts and life times.
#include "AssertTestSupport.h"
#include "KovoClock.h"
#include "KovoLifeTime.h"

#include <gtest/gtest.h>

#include <climits>
#include <regex>

namespace
{
// The millisecond count that FakeTime hands to the clock; tests move it by hand to drive game time
// forward, backward or across the counter's wrap.
DWORD g_Now = 0;
DWORD FakeTime() { return g_Now; }

class ClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The source installed before it is kept so TearDown can put it back and later tests read
        // the real count again; m_Clock already exists here, and the tests rely on its first
        // GetTime, not its construction, taking the starting count.
        m_OldSource = CKovoClock::SetTimeSource(&FakeTime);
        m_OldHandler = GetNaloAssertHandler();
        SetNaloAssertHandler(kovotest::RecordingHandler);
        // Every clock test starts from a raw count of 5000, so the first GetTime reads 5000.
        g_Now = 5000;
    }
    void TearDown() override
    {
        // Both globals are restored, so nothing installed here leaks into other test files.
        CKovoClock::SetTimeSource(m_OldSource);
        SetNaloAssertHandler(m_OldHandler);
    }

    KovoTimeSourceFunc m_OldSource = nullptr;
    NaloAssertHandlerFunc m_OldHandler = nullptr;
    CKovoClock m_Clock;
};
} // namespace

TEST_F(ClockTest, StartsAtTheSystemCountAndFollowsIt)
{
    EXPECT_EQ(m_Clock.GetTime(), 5000);
    g_Now += 40;
    EXPECT_EQ(m_Clock.GetTime(), 5040);
    EXPECT_EQ(CKovoClock::GetSystemTime(), 5040u);
}

// Each span adds real milliseconds times the speed then in force: 100 at 0.5 gives 5050, 100 at
// 1.0 gives 5150, 1000 at 0 adds nothing, and 10 at 2.0 gives 5170.
TEST_F(ClockTest, SpeedChangesKeepGameTimeContinuous)
{
    EXPECT_EQ(m_Clock.GetTime(), 5000);
    m_Clock.SetClockSpeed(0.5f);
    g_Now += 100;
    EXPECT_EQ(m_Clock.GetTime(), 5050);
    m_Clock.SetClockSpeed(1.0f);
    EXPECT_EQ(m_Clock.GetTime(), 5050);
    g_Now += 100;
    EXPECT_EQ(m_Clock.GetTime(), 5150);

    // Speed 0 stops the clock; the next speed continues from the frozen value.
    m_Clock.SetClockSpeed(0.0f);
    g_Now += 1000;
    EXPECT_EQ(m_Clock.GetTime(), 5150);
    m_Clock.SetClockSpeed(2.0f);
    EXPECT_EQ(m_Clock.GetTime(), 5150);
    g_Now += 10;
    EXPECT_EQ(m_Clock.GetTime(), 5170);
    EXPECT_FLOAT_EQ(m_Clock.GetClockSpeed(), 2.0f);
}

// The first read is the raw count 7000; from it, 201 ms at half speed is 100.5, which reads as
// 7100.
TEST_F(ClockTest, SpeedBeforeTheFirstReadOnlyStoresTheFactor)
{
    m_Clock.SetClockSpeed(0.5f);
    g_Now = 7000;
    EXPECT_EQ(m_Clock.GetTime(), 7000);
    g_Now += 100;
    EXPECT_EQ(m_Clock.GetTime(), 7050);
    // The same factor again changes nothing: still measured from 7000.
    m_Clock.SetClockSpeed(0.5f);
    g_Now += 101;
    EXPECT_EQ(m_Clock.GetTime(), 7100);
}

TEST_F(ClockTest, NegativeSpeedFails)
{
    EXPECT_ASSERTION(m_Clock.SetClockSpeed(-0.1f), "a_ClockSpeed >= 0.0f");
}

// Starting from a raw count near 2^32, game time still lands in 0..2^30, and 0x200 raw
// milliseconds later TimeDiff reports exactly 512 across the wrap; after a 50 ms step back, the
// next 80 ms count in full from the lowered reading.
TEST_F(ClockTest, GameTimeSurvivesTheCounterWrap)
{
    g_Now = 0xFFFFFF00u; // late in the counter's cycle
    const int start = m_Clock.GetTime();
    EXPECT_GE(start, 0);
    EXPECT_LT(start, 1 << 30);
    g_Now += 0x200; // wraps past zero
    const int later = m_Clock.GetTime();
    EXPECT_EQ(CKovoClock::TimeDiff(later, start), 0x200);

    // A source that steps back leaves game time where it was.
    g_Now -= 50;
    EXPECT_EQ(m_Clock.GetTime(), later);
    g_Now += 80;
    EXPECT_EQ(m_Clock.GetTime(), later + 80);
}

// At speed 1000 each step of 0x10000000 ms adds far more than an int holds, so game time must stop
// at INT_MAX rather than turn negative or hit the no-time value.
TEST_F(ClockTest, GameTimeNeverGoesNegativeOrReadsAsNone)
{
    g_Now = (1u << 30) - 1;
    EXPECT_EQ(m_Clock.GetTime(), (1 << 30) - 1);
    m_Clock.SetClockSpeed(1000.0f);
    int previous = m_Clock.GetTime();
    for (int i = 0; i < 40; ++i)
    {
        g_Now += 0x10000000u; // about three days of real time per step
        const int now = m_Clock.GetTime();
        ASSERT_GE(now, previous);
        ASSERT_NE(now, KOVOTIME_NONE);
        previous = now;
    }
    EXPECT_EQ(previous, INT_MAX);
}

// TimeDiff gives 0 when either side is KOVOTIME_NONE; the raw pair wraps: (INT_MIN+4) minus
// (INT_MAX-5) is 10 modulo 2^32. TimeModulo keeps the first operand's sign, so -7 mod 5 is -2.
TEST_F(ClockTest, TimeHelpers)
{
    EXPECT_EQ(CKovoClock::TimeDiff(5, KOVOTIME_NONE), 0);
    EXPECT_EQ(CKovoClock::TimeDiff(KOVOTIME_NONE, 5), 0);
    EXPECT_EQ(CKovoClock::TimeDiff(5, 3), 2);
    EXPECT_ASSERTION(CKovoClock::TimeDiff(3, 5), "a_Now >= a_Then");
    // Two raw counter readings either side of the 2^31 boundary.
    EXPECT_EQ(CKovoClock::TimeDiff(INT_MIN + 4, INT_MAX - 5), 10);

    EXPECT_FLOAT_EQ(CKovoClock::ToSeconds(1500), 1.5f);
    EXPECT_ASSERTION(CKovoClock::ToSeconds(KOVOTIME_NONE), "a_Time != KOVOTIME_NONE");

    EXPECT_EQ(CKovoClock::TimeModulo(750, 500), 250);
    EXPECT_EQ(CKovoClock::TimeModulo(-7, 5), -2);
    EXPECT_ASSERTION(CKovoClock::TimeModulo(KOVOTIME_NONE, 5), "a_Value1 != KOVOTIME_NONE");
    EXPECT_ASSERTION(CKovoClock::TimeModulo(5, KOVOTIME_NONE), "a_Value2 != KOVOTIME_NONE");
    EXPECT_ASSERTION(CKovoClock::TimeModulo(5, 0), "a_Value2 != 0");
}

// The weekday and month names follow tm_wday and tm_mon as set, never recomputed from the date,
// which is why the second case reads zondag; hour:minute and the short date carry no leading zeros
// (9:5, 5-3-2026), while the full time pads to 09:05:07.
TEST(DateTextTest, DutchTextsFromOwnNames)
{
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 2; // March
    time.tm_mday = 5;
    time.tm_wday = 4; // Thursday
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 7;
    EXPECT_EQ(FormatTimeString(time), "09:05:07");
    EXPECT_EQ(FormatHourMinuteString(time), "9:5");
    EXPECT_EQ(FormatDateString(time), "5-3-2026");
    EXPECT_EQ(FormatLongDateString(time), "donderdag 5 maart 2026");
    EXPECT_EQ(FormatDateTimeString(time), "donderdag 5 maart 2026 09:05:07");

    time.tm_wday = 0;
    time.tm_mon = 11;
    time.tm_mday = 31;
    time.tm_hour = 23;
    time.tm_min = 59;
    EXPECT_EQ(FormatLongDateString(time), "zondag 31 december 2026");
    EXPECT_EQ(FormatHourMinuteString(time), "23:59");

    EXPECT_TRUE(std::regex_match(GetCurrentTimeString(), std::regex(R"(\d\d:\d\d:\d\d)")));
    EXPECT_TRUE(std::regex_match(GetCurrentHourMinuteString(), std::regex(R"(\d{1,2}:\d{1,2})")));
    EXPECT_TRUE(std::regex_match(GetCurrentDateString(), std::regex(R"(\d{1,2}-\d{1,2}-\d{4})")));
    EXPECT_TRUE(std::regex_match(GetCurrentLongDateString(),
                                 std::regex(R"([a-z]+dag \d{1,2} [a-z]+ \d{4})")));
    EXPECT_TRUE(std::regex_match(GetCurrentDateTimeString(),
                                 std::regex(R"([a-z]+dag \d{1,2} [a-z]+ \d{4} \d\d:\d\d:\d\d)")));
}

// The span starts at the first Update: 5000+1000 ends at 6000, and at 5750 the fraction left is
// (6000-5750)/1000 = 0.25; the end time itself still counts as running, one millisecond later does
// not.
TEST_F(ClockTest, LifeTimeCountsDownFromItsFirstUpdate)
{
    CKovoLifeTime life(1000);
    EXPECT_TRUE(life.Update(5000));
    EXPECT_EQ(life.GetEndTime(), 6000);
    EXPECT_FLOAT_EQ(life.GetFraction(), 1.0f);
    EXPECT_TRUE(life.Update(5750));
    EXPECT_FLOAT_EQ(life.GetFraction(), 0.25f);
    EXPECT_TRUE(life.Update(6000));
    EXPECT_FLOAT_EQ(life.GetFraction(), 0.0f);
    EXPECT_TRUE(life.IsRunning());
    EXPECT_FALSE(life.Update(6001));
    EXPECT_FALSE(life.IsRunning());
    EXPECT_FLOAT_EQ(life.GetFraction(), 0.0f);
}

// A zero span reads 1 on its starting update and 0 at the same time again, and it ends one
// millisecond later; an unlimited span never ends.
TEST_F(ClockTest, LifeTimeOfZeroAndUnlimited)
{
    CKovoLifeTime zero(0);
    EXPECT_TRUE(zero.Update(100));
    EXPECT_FLOAT_EQ(zero.GetFraction(), 1.0f);
    EXPECT_TRUE(zero.Update(100));
    EXPECT_FLOAT_EQ(zero.GetFraction(), 0.0f);
    EXPECT_FALSE(zero.Update(101));

    CKovoLifeTime unlimited(KOVOTIME_NONE);
    for (int now : {0, 1000, INT_MAX})
    {
        EXPECT_TRUE(unlimited.Update(now));
        EXPECT_FLOAT_EQ(unlimited.GetFraction(), 1.0f);
    }

    // A span started near the largest time ends there instead of wrapping.
    CKovoLifeTime late(1000);
    // INT_MAX-10 plus 1000 would overflow, so the end is held at INT_MAX.
    EXPECT_TRUE(late.Update(INT_MAX - 10));
    EXPECT_EQ(late.GetEndTime(), INT_MAX);
    EXPECT_TRUE(late.Update(INT_MAX));

    // Only KOVOTIME_NONE or a value of zero and up passes the check, so -2 fails it.
    EXPECT_ASSERTION(CKovoLifeTime(-2), "(a_LifeTime == KOVOTIME_NONE ) || ( a_LifeTime >= 0 )");
}
