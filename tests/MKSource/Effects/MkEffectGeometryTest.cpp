// The effects' shared geometry: camera-facing axes and quads, the facing
// rotation, streaks and the colour cycle.
#include "MkCycleColor.h"
#include "MkEffectGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
void ExpectVec(const Vec3d& a_Actual, float a_X, float a_Y, float a_Z, float a_Tolerance = 1e-4f)
{
    EXPECT_NEAR(a_Actual.x, a_X, a_Tolerance);
    EXPECT_NEAR(a_Actual.y, a_Y, a_Tolerance);
    EXPECT_NEAR(a_Actual.z, a_Z, a_Tolerance);
}

float Length(const Vec3d& a_V) { return std::sqrt(a_V.x * a_V.x + a_V.y * a_V.y + a_V.z * a_V.z); }
float Dot(const Vec3d& a_A, const Vec3d& a_B) { return a_A.x * a_B.x + a_A.y * a_B.y + a_A.z * a_B.z; }
} // namespace

TEST(MkBillboardAxes, AreUnitVectorsAcrossTheViewForEveryDirection)
{
    // A camera straight above far away (the view far longer than 1) must get
    // full axes, as one close by does.
    const Vec3d views[] = {{1.0f, 0.0f, 0.0f},  {0.0f, 500.0f, 0.0f}, {0.0f, -900.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
                           {30.0f, 2.0f, -7.0f}, {0.0f, 0.0f, -3.0f}, {0.01f, 800.0f, 0.02f}};
    for (const Vec3d& view : views)
    {
        Vec3d axis1, axis2;
        MakeBillboardAxes(view, axis1, axis2);
        SCOPED_TRACE(::testing::Message() << view.x << " " << view.y << " " << view.z);
        EXPECT_NEAR(Length(axis1), 1.0f, 1e-4f);
        EXPECT_NEAR(Length(axis2), 1.0f, 1e-4f);
        EXPECT_NEAR(Dot(axis1, view), 0.0f, 1e-3f * Length(view));
        EXPECT_NEAR(Dot(axis2, view), 0.0f, 1e-3f * Length(view));
        EXPECT_NEAR(Dot(axis1, axis2), 0.0f, 1e-4f);
    }
    Vec3d axis1, axis2;
    MakeBillboardAxes(Vec3d{1.0f, 0.0f, 0.0f}, axis1, axis2);
    ExpectVec(axis1, 0.0f, 0.0f, 1.0f);
    ExpectVec(axis2, 0.0f, -1.0f, 0.0f);
    MakeBillboardAxes(Vec3d{0.0f, 0.0f, 0.0f}, axis1, axis2);
    ExpectVec(axis1, 0.0f, 0.0f, 0.0f);
}

TEST(MkBillboardQuad, FacesTheCameraWithCornerOffsetsAndTextureCorners)
{
    geUserPolyVertex quad[4] = {};
    for (geUserPolyVertex& vertex : quad)
        vertex.r = 7.0f;
    // Camera on +z at the same height: axis1 = view x up = (-1, 0, 0)·w.
    MakeBillboardQuad(quad, Vec3d{10.0f, 20.0f, 0.0f}, Vec3d{10.0f, 20.0f, 100.0f}, false, 5.0f, 3.0f);
    const float expected[4][5] = {{15.0f - 0.5f, 20.0f - 3.0f + 0.5f, 0.0f, 1.0f},
                                  {5.0f + 0.5f, 20.0f - 3.0f + 0.5f, 1.0f, 1.0f},
                                  {5.0f + 0.5f, 20.0f + 3.0f - 0.5f, 1.0f, 0.0f},
                                  {15.0f - 0.5f, 20.0f + 3.0f - 0.5f, 0.0f, 0.0f}};
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_NEAR(quad[k].X, expected[k][0], 1e-4f);
        EXPECT_NEAR(quad[k].Y, expected[k][1], 1e-4f);
        EXPECT_NEAR(quad[k].Z, 0.0f, 1e-4f);
        EXPECT_EQ(quad[k].u, expected[k][2]);
        EXPECT_EQ(quad[k].v, expected[k][3]);
        EXPECT_EQ(quad[k].r, 7.0f);
    }
    // Seen from straight above, far away: a full quad, not the offsets' square.
    MakeBillboardQuad(quad, Vec3d{0.0f, 0.0f, 0.0f}, Vec3d{0.0f, 2000.0f, 0.0f}, false, 40.0f, 40.0f);
    EXPECT_GT(std::abs(quad[1].X - quad[0].X) + std::abs(quad[1].Z - quad[0].Z), 70.0f);
}

TEST(MkGetPitch, IsTheElevationWithAGuardForZeroLength)
{
    EXPECT_NEAR(GetPitch(Vec3d{1.0f, 1.0f, 0.0f}), std::numbers::pi_v<float> / 4.0f, 1e-5f);
    EXPECT_NEAR(GetPitch(Vec3d{0.0f, -3.0f, 0.0f}), -std::numbers::pi_v<float> / 2.0f, 1e-5f);
    EXPECT_NEAR(GetPitch(Vec3d{0.0f, 0.0f, 0.0f}), std::numbers::pi_v<float> / 2.0f, 1e-5f);
}

TEST(MkFacing, TurnsTheSpritePlaneToTheCamera)
{
    const struct
    {
        Vec3d point;
    } cases[] = {{{0.0f, 0.0f, -100.0f}}, {{0.0f, 100.0f, -100.0f}}, {{0.0f, -50.0f, -100.0f}}};
    const Vec3d camera = {0.0f, 0.0f, 0.0f};
    for (const auto& c : cases)
    {
        const CMkFacing facing = MakeFacing(c.point, camera);
        const Vec3d right = PlaceFacingCorner(c.point, facing, 0.0f, Vec3d{1.0f, 0.0f, 0.0f});
        const Vec3d up = PlaceFacingCorner(c.point, facing, 0.0f, Vec3d{0.0f, 1.0f, 0.0f});
        const Vec3d d = {c.point.x - camera.x, c.point.y - camera.y, c.point.z - camera.z};
        const Vec3d r = {right.x - c.point.x, right.y - c.point.y, right.z - c.point.z};
        const Vec3d u = {up.x - c.point.x, up.y - c.point.y, up.z - c.point.z};
        SCOPED_TRACE(c.point.y);
        EXPECT_NEAR(Dot(r, d), 0.0f, 1e-3f);
        EXPECT_NEAR(Dot(u, d), 0.0f, 1e-3f);
        EXPECT_NEAR(Length(r), 1.0f, 1e-4f);
    }
    // A quarter spin turns the corner (1, 0) into (0, 1) of the sprite.
    const CMkFacing facing = MakeFacing(Vec3d{0.0f, 0.0f, -100.0f}, camera);
    ExpectVec(PlaceFacingCorner(Vec3d{0.0f, 0.0f, -100.0f}, facing, std::numbers::pi_v<float> / 2.0f,
                                Vec3d{1.0f, 0.0f, 0.0f}),
              0.0f, 1.0f, -100.0f);
}

TEST(MkStreakQuad, SpansHeadToTailAcrossTheReference)
{
    Vec3d corners[4];
    // The camera on +z sees a streak along x: its width runs along y.
    MakeStreakQuad(corners, Vec3d{0.0f, 0.0f, 0.0f}, Vec3d{100.0f, 0.0f, 0.0f}, Vec3d{50.0f, 0.0f, 100.0f}, 10.0f,
                   2.5f);
    const float w = corners[1].y > 0.0f ? 1.0f : -1.0f;
    ExpectVec(corners[0], 100.0f, -10.0f * w, 0.0f, 1e-3f);
    ExpectVec(corners[1], 100.0f, 10.0f * w, 0.0f, 1e-3f);
    ExpectVec(corners[2], 0.0f, 2.5f * w, 0.0f, 1e-3f);
    ExpectVec(corners[3], 0.0f, -2.5f * w, 0.0f, 1e-3f);
    // Raised above the head, the reference lays the streak flat (the tail a
    // little below the head, as the sparkle's ribbons are).
    MakeStreakQuad(corners, Vec3d{0.0f, 0.0f, 0.0f}, Vec3d{0.0f, -0.1f, 30.0f}, Vec3d{0.0f, 100.0f, 0.0f}, 10.0f,
                   2.5f);
    EXPECT_NEAR(corners[0].y, -0.1f, 1e-3f);
    EXPECT_NEAR(std::abs(corners[0].x), 10.0f, 1e-3f);
    // A reference on the streak's own line gives no width.
    MakeStreakQuad(corners, Vec3d{0.0f, 0.0f, 0.0f}, Vec3d{100.0f, 0.0f, 0.0f}, Vec3d{100.0f, 0.0f, 0.0f}, 10.0f,
                   2.5f);
    ExpectVec(corners[0], 100.0f, 0.0f, 0.0f);
}

TEST(MkStepColor, MovesClampsAndFlipsAtTheBounds)
{
    const struct
    {
        float start;
        bool rising;
        int stepMs;
        float value;
        bool bound;
        bool risingAfter;
    } cases[] = {
        {250.0f, true, 1000, 255.0f, true, false},  // a 1 s step from 250 ends at 255, not 950
        {100.0f, true, 100, 170.0f, false, true},   {100.0f, false, 100, 30.0f, false, false},
        {25.0f, false, 100, 20.0f, true, true},     {20.0f, true, 0, 20.0f, false, true},
        {254.0f, true, 1, 254.7f, false, true},
    };
    for (const auto& c : cases)
    {
        float value = c.start;
        bool rising = c.rising;
        SCOPED_TRACE(c.start);
        EXPECT_EQ(StepColor(value, rising, 700.0f, c.stepMs), c.bound);
        EXPECT_NEAR(value, c.value, 1e-3f);
        EXPECT_EQ(rising, c.risingAfter);
    }
}

TEST(MkCycleColor, WalksTheWheelOneChannelAtATime)
{
    CMkCycleColor color;
    color.m_Color[0] = 250.0f;
    color.Step(700.0f, 1000);
    EXPECT_EQ(color.m_Color[0], 255.0f);
    EXPECT_EQ(color.m_Channel, 1);
    EXPECT_FALSE(color.m_Rising);
    // A leg of 235 at 700 per second takes about 336 ms.
    CMkCycleColor fresh;
    int elapsed = 0;
    while (fresh.m_Channel == 0 && elapsed < 2000)
    {
        fresh.Step(700.0f, 16);
        elapsed += 16;
    }
    EXPECT_GE(elapsed, 336);
    EXPECT_LE(elapsed, 352);
    EXPECT_EQ(fresh.m_Color[0], 255.0f);
}
