// The camera range test: measurement on every 14th active call, the range
// boundary, the low-end range, inactive objects and a missing camera.
#include "NaloCameraRange.h"

#include "NaloAssert.h"
#include "NaloException.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Globals, because the camera hook is a plain function pointer and CameraPosition cannot reach the
// fixture.
Vec3d g_Camera;
bool g_HasCamera;

bool CameraPosition(Vec3d* a_Position)
{
    if (!g_HasCamera)
        return false;
    *a_Position = g_Camera;
    return true;
}

class NaloCameraRangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Camera = {100, 50, -20};
        g_HasCamera = true;
        // Keeps the earlier hook so that TearDown can put it back.
        m_OldHook = SetNaloCameraPositionHook(CameraPosition);
    }
    void TearDown() override { SetNaloCameraPositionHook(m_OldHook); }

    // One call with the object at a_Position (counting position requests).
    bool Call(CNaloCameraRange& a_Range, bool a_Active, const Vec3d& a_Position)
    {
        // The lambda counts how often the position is asked for, which shows when a measurement
        // actually takes place.
        return a_Range.IsInCameraRange(a_Active, [&]() {
            ++m_PositionCalls;
            return a_Position;
        });
    }

    // Offsets along x only, so the distance from the camera equals a_Distance.
    Vec3d At(float a_Distance) const { return {g_Camera.x + a_Distance, g_Camera.y, g_Camera.z}; }

    NaloCameraPositionHook m_OldHook = nullptr;
    int m_PositionCalls = 0;
};

TEST_F(NaloCameraRangeTest, MeasuresOnTheFourteenthCall)
{
    CNaloCameraRange range(false);
    EXPECT_FALSE(range.GetInRange());
    EXPECT_EQ(range.GetCounter(), 0);
    // 2560000 is 1600 squared; the range is compared squared.
    EXPECT_EQ(range.GetRangeSquared(), 2560000.0f);
    for (int i = 1; i <= 13; ++i)
    {
        EXPECT_FALSE(Call(range, true, At(10))) << i;
        EXPECT_EQ(range.GetCounter(), i);
    }
    EXPECT_EQ(m_PositionCalls, 0);
    // The 14th active call measures: the position is asked for once, the counter goes back to 0,
    // and the answer becomes true.
    EXPECT_TRUE(Call(range, true, At(10)));
    EXPECT_EQ(m_PositionCalls, 1);
    EXPECT_EQ(range.GetCounter(), 0);

    // Leaving the range: the old answer holds until the next measurement.
    for (int i = 1; i <= 13; ++i)
        EXPECT_TRUE(Call(range, true, At(5000))) << i;
    // The first 13 calls at 5000 still return the stored true, and only the next measurement turns
    // it false.
    EXPECT_FALSE(Call(range, true, At(5000)));
    EXPECT_EQ(m_PositionCalls, 2);
}

TEST_F(NaloCameraRangeTest, RangeBoundaryAndLowEndComputers)
{
    const struct
    {
        bool LowEnd;
        float Distance;
        bool In;
    } cases[] = {
        {false, 1600, true}, {false, 1601, false}, {true, 1000, true}, {true, 1001, false},
        {false, 1200, true}, {true, 1200, false},  {false, 0, true},
    };
    for (const auto& c : cases)
    {
        CNaloCameraRange range(c.LowEnd);
        bool answer = false;
        // Enough calls that the last of them measures.
        for (int i = 0; i < CNaloCameraRange::MEASURE_PERIOD; ++i)
            answer = Call(range, true, At(c.Distance));
        EXPECT_EQ(answer, c.In) << c.Distance << (c.LowEnd ? " low end" : "");
        EXPECT_EQ(range.GetInRange(), c.In);
    }
    EXPECT_EQ(CNaloCameraRange(true).GetRangeSquared(), 1000000.0f);
}

TEST_F(NaloCameraRangeTest, InactiveObjectsAnswerFalseAndStopCounting)
{
    CNaloCameraRange range(false);
    for (int i = 0; i < 14; ++i)
        Call(range, true, At(10));
    ASSERT_TRUE(range.GetInRange());
    for (int i = 0; i < 5; ++i)
        Call(range, true, At(10));
    // 14 calls measured and reset the counter, and 5 more leave it at 5.
    ASSERT_EQ(range.GetCounter(), 5);

    // Inactive calls answer false but keep both the counter and the stored answer.
    for (int i = 0; i < 30; ++i)
        EXPECT_FALSE(Call(range, false, At(10)));
    EXPECT_EQ(range.GetCounter(), 5);
    EXPECT_TRUE(range.GetInRange());

    // Active again: it goes on from 5 with the last measurement's answer,
    // so the next measurement falls on the 9th call.
    for (int i = 6; i <= 13; ++i)
        EXPECT_TRUE(Call(range, true, At(5000))) << i;
    // The 9th active call is the 14th count, so it measures 5000 and answers false.
    EXPECT_FALSE(Call(range, true, At(5000)));
}

TEST_F(NaloCameraRangeTest, NoCurrentCameraFailsTheCheckAfterTheCounterReset)
{
    // Static, because a captureless lambda is needed to convert to the handler's function pointer.
    static std::string s_Failed;
    const NaloAssertHandlerFunc old = GetNaloAssertHandler();
    SetNaloAssertHandler([](const char* a_Expression, const char*, int, const std::string&) {
        s_Failed = a_Expression;
        throw CNaloException(a_Expression);
    });
    CNaloCameraRange range(false);
    for (int i = 0; i < 14; ++i)
        Call(range, true, At(10));
    ASSERT_TRUE(range.GetInRange());
    for (int i = 0; i < 13; ++i)
        Call(range, true, At(10));
    g_HasCamera = false;
    // The 14th call measures, and with no camera the check on "m_Pointer" fails and throws.
    EXPECT_THROW(Call(range, true, At(5000)), CNaloException);
    // The old handler is restored before the expectations, so their own failures go through the
    // usual handler.
    SetNaloAssertHandler(old);
    EXPECT_EQ(s_Failed, "m_Pointer");
    // The counter has already been reset before the failed check, while the stored answer stays
    // true.
    EXPECT_EQ(range.GetCounter(), 0);
    EXPECT_TRUE(range.GetInRange());
}

} // namespace
