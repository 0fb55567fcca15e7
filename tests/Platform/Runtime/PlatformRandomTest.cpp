#include "Runtime/PlatformRandom.h"

#include <gtest/gtest.h>

// Values of the Windows runtime's sequence, computed by hand from its
// recurrence; the game seeds 4238 at start-up, and 1 is the unseeded start.
TEST(PlatformRandom, FollowsTheWindowsSequence)
{
    PlatformSRand(1);
    EXPECT_EQ(PlatformRand(), 41);
    EXPECT_EQ(PlatformRand(), 18467);
    EXPECT_EQ(PlatformRand(), 6334);

    PlatformSRand(4238);
    uint32_t state = 4238;
    for (int i = 0; i < 1000; ++i)
    {
        state = state * 214013u + 2531011u;
        const int value = PlatformRand();
        ASSERT_EQ(value, static_cast<int>((state >> 16) & 0x7FFF)) << "call " << i;
        ASSERT_LE(value, PLATFORM_RAND_MAX);
    }
}
