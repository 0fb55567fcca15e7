// Interpolators: letters to values over time for the four kinds.
#include "AssertTestSupport.h"
#include "KovoInterpolator.h"
#include "KovoInterpolatorLinear.h"
#include "KovoInterpolatorRandom.h"
#include "KovoInterpolatorRound.h"
#include "KovoInterpolatorStep.h"
#include "Runtime/PlatformRandom.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace
{
// The value an interpolator of a_Kind gives at a_Position of its cycle.
float ValueAt(int a_Kind, const std::string& a_Function, int a_Time, int a_Position)
{
    // CreateInterpolator takes its time in seconds and keeps it in milliseconds (0.25 becomes 250
    // in CreateChoosesTheKindAndTime), so the test's milliseconds are divided by 1000 here.
    std::unique_ptr<CKovoInterpolator> interpolator(
        CreateInterpolator(a_Kind, a_Function, static_cast<float>(a_Time) / 1000.0f));
    // GetValueAndAdvance returns the value at the current position and only then moves on, so the
    // first call just moves to a_Position.
    interpolator->GetValueAndAdvance(a_Position);
    // Advancing by 0 reads the value at a_Position without moving any further.
    return interpolator->GetValueAndAdvance(0);
}
} // namespace

// With "az" each letter holds half of the 1000 ms cycle, 'a' being 0 and 'z' being 1.
TEST(InterpolatorTest, AzOverOneSecond)
{
    struct Case
    {
        int position;
        float step, linear;
    };
    // For linear, 250 is halfway from 'a' to 'z' (0.5) and 499 gives 499/500 = 0.998. At 750 the
    // value is halfway from 'z' back to 'a' (0.5), because the cycle wraps to its first letter.
    const Case cases[] = {
        {0, 0.0f, 0.0f},
        {250, 0.0f, 0.5f},
        {499, 0.0f, 0.998f},
        {500, 1.0f, 1.0f},
        {750, 1.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        // Tags any failure in this loop with the case's position.
        SCOPED_TRACE(c.position);
        EXPECT_FLOAT_EQ(ValueAt(0, "az", 1000, c.position), c.step);
        // The linear value comes from a float division, so it is compared within a tolerance.
        EXPECT_NEAR(ValueAt(1, "az", 1000, c.position), c.linear, 1e-6);
    }
    // Round eases the linear value: ~0 where it is 0, ~1 where 1, 0.5 at 0.5.
    EXPECT_NEAR(ValueAt(2, "az", 1000, 0), 0.0f, 1e-6);
    EXPECT_NEAR(ValueAt(2, "az", 1000, 500), 1.0f, 1e-6);
    // At the quarter points the eased value lands near 0.5 only to a looser tolerance than at the
    // ends.
    EXPECT_NEAR(ValueAt(2, "az", 1000, 250), 0.5f, 1e-4);
    EXPECT_NEAR(ValueAt(2, "az", 1000, 750), 0.5f, 1e-4);
}

TEST(InterpolatorTest, LettersAndValues)
{
    // MakeFunctionValues lowercases letters and drops everything else, so "AzZ9" gives "azz". When
    // no letter is left, as with digits, spaces, punctuation, a non-ASCII byte or an empty string,
    // it gives "p".
    EXPECT_EQ(CKovoInterpolator::MakeFunctionValues("AzZ9"), "azz");
    EXPECT_EQ(CKovoInterpolator::MakeFunctionValues("123 ,\xe9"), "p");
    EXPECT_EQ(CKovoInterpolator::MakeFunctionValues(""), "p");

    // 'm' is letter 12 of 0 to 25, and 12/25 = 0.48.
    EXPECT_FLOAT_EQ(ValueAt(0, "m", 1000, 0), 0.48f);
    // An empty function becomes "p", which is 15/25 = 0.6, and with one letter the value never
    // changes however far it advances.
    CKovoInterpolatorStep empty("", 1000);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(empty.GetValueAndAdvance(300), 0.6f);

    CKovoInterpolatorStep three("abc", 1000);
    EXPECT_EQ(three.GetNumFunctionValues(), 3);
}

TEST(InterpolatorTest, ValueBelongsToThePositionBeforeTheStep)
{
    // "za" starts on 'z'; the call returns its 1.0 and only then moves to 600, which is inside the
    // half that belongs to 'a'.
    CKovoInterpolatorStep step("za", 1000);
    EXPECT_FLOAT_EQ(step.GetValueAndAdvance(600), 1.0f);
    EXPECT_EQ(step.GetLastTime(), 600);
    // Advancing by the full 1000 ms cycle leaves the position at 600, so the value read is that of
    // 'a' at 600.
    EXPECT_FLOAT_EQ(step.GetValueAndAdvance(1000), 0.0f); // a whole cycle: same place
    EXPECT_EQ(step.GetLastTime(), 600);
    // 600 + 500 wraps past the 1000 ms cycle to 100.
    step.GetValueAndAdvance(500);
    EXPECT_EQ(step.GetLastTime(), 100);

    CKovoInterpolatorStep between("az", 1000);
    // Moves onto 'z', whose value is 1.
    between.GetValueAndAdvance(500);
    // A value of 1 selects the second end, which is 20 for numbers and the second vector for
    // vectors.
    EXPECT_FLOAT_EQ(between.GetValueBetween(0, 10.0f, 20.0f), 20.0f);
    const Vec3d v = between.GetVectorBetween(0, Vec3d{0, 1, 2}, Vec3d{4, 5, 6});
    EXPECT_FLOAT_EQ(v.x, 4.0f);
    EXPECT_FLOAT_EQ(v.y, 5.0f);
    EXPECT_FLOAT_EQ(v.z, 6.0f);
}

TEST(InterpolatorTest, RandomStridesAverageTheStep)
{
    // A random interpolator asked to advance by 0 never moves.
    CKovoInterpolatorRandom still("az", 1000);
    for (int i = 0; i < 10; ++i)
        still.GetValueAndAdvance(0);
    EXPECT_EQ(still.GetLastTime(), 0);

    // A fixed seed makes the random strides the same on every run.
    PlatformSRand(4238);
    // A 1000000 ms cycle is far longer than the roughly 100000 ms that 1000 strides of about 100
    // cover, so GetLastTime never wraps and each difference is a whole stride.
    CKovoInterpolatorRandom random("az", 1000000);
    long long total = 0;
    int previous = 0;
    for (int i = 0; i < 1000; ++i)
    {
        random.GetValueAndAdvance(100);
        const int stride = random.GetLastTime() - previous;
        ASSERT_GE(stride, 0);
        // Each stride stays between 0 and twice the requested 100.
        ASSERT_LE(stride, 200);
        total += stride;
        previous = random.GetLastTime();
    }
    // Over 1000 strides the average comes within 10 of the requested 100.
    EXPECT_NEAR(total / 1000.0, 100.0, 10.0);
}

TEST(InterpolatorTest, CreateChoosesTheKindAndTime)
{
    struct Case
    {
        int kind;
        const std::type_info& type;
    };
    // Kinds outside 1 to 3, such as 4 and -1, give the step interpolator, as 0 does.
    const Case cases[] = {{0, typeid(CKovoInterpolatorStep)},   {4, typeid(CKovoInterpolatorStep)},
                          {-1, typeid(CKovoInterpolatorStep)},  {1, typeid(CKovoInterpolatorLinear)},
                          {2, typeid(CKovoInterpolatorRound)},  {3, typeid(CKovoInterpolatorRandom)}};
    for (const Case& c : cases)
    {
        std::unique_ptr<CKovoInterpolator> interpolator(CreateInterpolator(c.kind, "abc", 0.25f));
        // typeid on a reference to this polymorphic class yields the dynamic type that was
        // actually made.
        const CKovoInterpolator& made = *interpolator;
        EXPECT_TRUE(typeid(made) == c.type) << c.kind;
        EXPECT_EQ(interpolator->GetInterpolateTime(), 250);
    }
}

TEST(InterpolatorTest, OwnersBreakingTheLimitsGetNoCrash)
{
    // A time of 0, and fewer milliseconds than letters, still give values.
    CKovoInterpolatorLinear none("az", 0);
    // With a time of 0, linear still answers with the value of 'a' and does not fail.
    EXPECT_FLOAT_EQ(none.GetValueAndAdvance(16), 0.0f);
    EXPECT_FLOAT_EQ(none.GetValueAndAdvance(16), 0.0f);
    // Eight letters over only 3 ms leave less than one millisecond per letter, yet the eased
    // values stay within 0 to 1.
    CKovoInterpolatorRound tight("abcdefgh", 3);
    for (int i = 0; i < 10; ++i)
    {
        const float v = tight.GetValueAndAdvance(1);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}
