// The sun search: strength by range kind, line of sight, and the choice of
// the strongest sun with the earlier one kept on a tie.
#include "FindSunResult.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// MakeSun puts the sun on the x axis, so its distance from kOrigin is exactly a_X. Every field it
// does not set stays zero from the value-initialised struct.
KovoSunEntity MakeSun(float a_X, int a_Kind, float a_Range, float a_Inner, int a_Brightness = 1)
{
    KovoSunEntity sun{};
    sun.Origin = {a_X, 0.0f, 0.0f};
    sun.Color = {1.0f, 1.0f, 1.0f, 1.0f};
    sun.Brightness = a_Brightness;
    sun.RangeKind = a_Kind;
    sun.Range = a_Range;
    sun.InnerRange = a_Inner;
    return sun;
}

// kOrigin is the point whose light is measured, shared by all three tests.
const Vec3d kOrigin = {0.0f, 0.0f, 0.0f};
// AlwaysFree is a line-of-sight callback that reports every path as open, so only range decides
// the result.
bool AlwaysFree(const Vec3d&, const Vec3d&)
{
    return true;
}
} // namespace

TEST(FindSun, StrengthFollowsTheRangeKind)
{
    struct Case
    {
        int kind;
        float range, inner, distance;
        bool inRange;
        float factor;
    };
    // Worked kind 2 cases: with range 100 and inner 40, distance 70 gives (100 - 70) / (100 - 40)
    // = 30 / 60 = 0.5. With inner 0, distance 25 gives (100 - 25) / 100 = 0.75. The inner range
    // itself gives 1 and the range edge gives 0. Just past the edge, at 100.5, the sun is out of
    // range.
    const Case cases[] = {
        {0, 10.0f, 0.0f, 5000.0f, true, 1.0f}, // everywhere
        {1, 100.0f, 40.0f, 90.0f, true, 1.0f}, {1, 100.0f, 40.0f, 101.0f, false, 0.0f},
        {2, 100.0f, 40.0f, 40.0f, true, 1.0f}, {2, 100.0f, 40.0f, 70.0f, true, 0.5f},
        {2, 100.0f, 40.0f, 100.0f, true, 0.0f}, {2, 100.0f, 40.0f, 100.5f, false, 0.0f},
        // Without a usable inner range the fall-off runs from the origin.
        {2, 100.0f, 0.0f, 25.0f, true, 0.75f}, {3, 100.0f, 150.0f, 25.0f, true, 1.0f},
        {2, 100.0f, -5.0f, 50.0f, true, 0.5f},
        // A zero range holds only its origin, at full strength (no 0 / 0).
        {2, 0.0f, -1.0f, 0.0f, true, 1.0f},
    };
    for (const Case& c : cases)
    {
        const KovoSunEntity sun = MakeSun(c.distance, c.kind, c.range, c.inner);
        // factor starts at -1 so that a call that answers true without writing the factor fails
        // the EXPECT_NEAR below.
        float factor = -1.0f;
        EXPECT_EQ(CFindSunResult::SunFactor(sun, kOrigin, factor), c.inRange) << c.kind << " " << c.distance;
        if (c.inRange)
        {
            EXPECT_NEAR(factor, c.factor, 1e-5f) << c.kind << " " << c.distance;
        }
    }
}

TEST(FindSun, TheStrongestVisibleSunWinsAndTheEarlierOneKeepsATie)
{
    // Every sun here has kind 0 and is therefore in range at factor 1, so only brightness and line
    // of sight decide the winner.
    KovoSunEntity weak = MakeSun(10.0f, 0, 0.0f, 0.0f, 1);
    KovoSunEntity first = MakeSun(20.0f, 0, 0.0f, 0.0f, 5);
    KovoSunEntity tie = MakeSun(30.0f, 0, 0.0f, 0.0f, 5);
    KovoSunEntity hidden = MakeSun(40.0f, 0, 0.0f, 0.0f, 50);
    KovoSunEntity* suns[] = {&weak, &first, &tie, &hidden};
    CFindSunResult result;
    // The callback blocks any path whose first point has hidden's x. That shuts out the
    // brightness-50 sun and leaves first and tie, both at 5, as the strongest. first comes earlier
    // and keeps index 1.
    const bool found = result.FindAmong(kOrigin, suns, 4, [&](const Vec3d& a_From, const Vec3d&) {
        return a_From.x != hidden.Origin.x;
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(result.m_Sun, &first);
    EXPECT_EQ(result.m_Index, 1);
    EXPECT_FLOAT_EQ(result.m_Factor, 1.0f);
    EXPECT_FLOAT_EQ(result.m_Score, 15.0f);
}

TEST(FindSun, NoSunInRangeLeavesTheResultCleared)
{
    KovoSunEntity far = MakeSun(500.0f, 1, 100.0f, 0.0f);
    // far sits at 500 with a kind 1 range of 100, so it is out of range. The null entry must be
    // passed over without stopping the search.
    KovoSunEntity* suns[] = {&far, nullptr};
    CFindSunResult result;
    // m_Index is preset to 7 so the test can see that a failed search resets it to -1 rather than
    // leaving it alone.
    result.m_Index = 7;
    EXPECT_FALSE(result.FindAmong(kOrigin, suns, 2, AlwaysFree));
    EXPECT_EQ(result.m_Sun, nullptr);
    EXPECT_EQ(result.m_Index, -1);
    EXPECT_EQ(result.m_Score, 0.0f);
    // A null list with a count of zero also finds nothing.
    EXPECT_FALSE(result.FindAmong(kOrigin, nullptr, 0, AlwaysFree));
}
