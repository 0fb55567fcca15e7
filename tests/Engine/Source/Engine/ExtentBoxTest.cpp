// Extent-box functions against hand-computed values.
#include "ExtentBox.h"

#include <gtest/gtest.h>

namespace
{
// Builds a box through ExtentBox_Set, so each axis's two values may be given in either order.
ExtentBox Box(float a_X1, float a_Y1, float a_Z1, float a_X2, float a_Y2, float a_Z2)
{
    ExtentBox b;
    ExtentBox_Set(&b, a_X1, a_Y1, a_Z1, a_X2, a_Y2, a_Z2);
    return b;
}

// Compares all six corner coordinates with float tolerance.
void ExpectBox(const ExtentBox& a_B, float a_X1, float a_Y1, float a_Z1, float a_X2, float a_Y2,
               float a_Z2)
{
    EXPECT_FLOAT_EQ(a_B.Min.x, a_X1);
    EXPECT_FLOAT_EQ(a_B.Min.y, a_Y1);
    EXPECT_FLOAT_EQ(a_B.Min.z, a_Z1);
    EXPECT_FLOAT_EQ(a_B.Max.x, a_X2);
    EXPECT_FLOAT_EQ(a_B.Max.y, a_Y2);
    EXPECT_FLOAT_EQ(a_B.Max.z, a_Z2);
}
} // namespace

TEST(ExtentBox, SetOrdersEachAxis)
{
    // x arrives as 1 then -1 and is swapped; the equal z values stay as they are.
    ExpectBox(Box(1, 0, 5, -1, 2, 5), -1, 0, 5, 1, 2, 5);
    EXPECT_EQ(ExtentBox_IsValid(nullptr), 0);
    ExtentBox bad = Box(0, 0, 0, 1, 1, 1);
    // Pushing Min above Max on one axis by hand must make the box invalid.
    bad.Min.y = 2;
    EXPECT_EQ(ExtentBox_IsValid(&bad), 0);
}

TEST(ExtentBox, OverlapIntersectionUnion)
{
    const ExtentBox a = Box(0, 0, 0, 2, 2, 2);
    struct Case
    {
        ExtentBox B;
        int Overlaps;
    } cases[] = {
        {Box(1, 1, 1, 3, 3, 3), 1},
        {Box(2, 0, 0, 3, 2, 2), 1}, // touching
        {Box(2.01f, 0, 0, 3, 2, 2), 0},
        {Box(0, -3, 0, 2, -0.5f, 2), 0},
    };
    // Touching faces count as overlap, while a 0.01 gap or a box lying wholly below y=0 does not.
    for (const Case& c : cases)
        EXPECT_EQ(ExtentBox_Overlaps(&a, &c.B), c.Overlaps);
    ExtentBox r;
    EXPECT_EQ(ExtentBox_Intersection(&a, &cases[0].B, &r), 1);
    ExpectBox(r, 1, 1, 1, 2, 2, 2);
    // The result pointer may be null when only the yes/no answer is wanted.
    EXPECT_EQ(ExtentBox_Intersection(&a, &cases[0].B, nullptr), 1);
    ExtentBox_Union(&a, &cases[3].B, &r);
    ExpectBox(r, 0, -3, 0, 2, 2, 2);
}

TEST(ExtentBox, PointsCentreSizeAndMoves)
{
    ExtentBox b;
    const Vec3d p = {1, 1, 1}, q = {-1, 3, 2};
    ExtentBox_SetToPoint(&b, &p);
    // Growing from one point widens each axis only as needed: x down to -1, y up to 3, z up to 2.
    ExtentBox_ExtendToEnclose(&b, &q);
    ExpectBox(b, -1, 1, 1, 1, 3, 2);
    EXPECT_EQ(ExtentBox_ContainsPoint(&b, &q), 1); // bounds included
    const Vec3d outside = {0, 0.99f, 1};
    EXPECT_EQ(ExtentBox_ContainsPoint(&b, &outside), 0);
    Vec3d v;
    ExtentBox_GetCenter(&b, &v);
    EXPECT_FLOAT_EQ(v.y, 2);
    ExtentBox_GetSize(&b, &v);
    EXPECT_FLOAT_EQ(v.x, 2);
    ExtentBox_Translate(&b, 1, 0, -1);
    ExpectBox(b, 0, 1, 0, 2, 3, 1);
    const Vec3d centre = {10, 10, 10};
    ExtentBox_SetTranslation(&b, &centre);
    // SetTranslation keeps the size 2,2,1 and moves the centre to 10,10,10, so z spans 9.5 to
    // 10.5.
    ExpectBox(b, 9, 9, 9.5f, 11, 11, 10.5f);
    ExtentBox_Scale(&b, 2, 1, 0);
    // Scaling works about the centre: the x half-width 1 doubles to 2, y is unchanged, and factor
    // 0 collapses z to 10.
    ExpectBox(b, 8, 9, 10, 12, 11, 10);
    const Vec3d size = {1, 1, 1};
    ExtentBox_SetSize(&b, &size);
    ExpectBox(b, 9.5f, 9.5f, 9.5f, 10.5f, 10.5f, 10.5f);
}

TEST(ExtentBox, LinearSweep)
{
    const ExtentBox box = Box(-1, 0, -1, 1, 2, 1);
    const Vec3d start = {5, 0, 0}, end = {0, 3, -2};
    ExtentBox r;
    ExtentBox_LinearSweep(&box, &start, &end, &r);
    // The result is the union of the box moved to start and to end. At start, x spans 4..6; at
    // end, y spans 3..5 and z spans -3..-1. Together they give x -1..6, y 0..5, z -3..1.
    ExpectBox(r, -1, 0, -3, 6, 5, 1);
}

TEST(ExtentBox, RayCollisionTable)
{
    const ExtentBox b = Box(0, 0, 0, 2, 2, 2);
    struct Case
    {
        Vec3d Start, End;
        int Hit;
        float Fraction;
        Vec3d Normal;
    } cases[] = {
        {{-2, 1, 1}, {2, 1, 1}, 1, 0.5f, {-1, 0, 0}},
        {{4, 1, 1}, {0, 1, 1}, 1, 0.5f, {1, 0, 0}},
        {{1, 5, 1}, {1, 1, 1}, 1, 0.75f, {0, 1, 0}},
        {{1, 1, -1}, {1, 1, 1}, 1, 0.5f, {0, 0, -1}},
        {{-1, 2, 1}, {1, 2, 1}, 1, 0.5f, {-1, 0, 0}}, // along the top face: bounds count
        {{-2, 3, 1}, {2, 3, 1}, 0, 0, {0, 0, 0}},     // passes above
        {{1, 1, 1}, {5, 1, 1}, 0, 0, {0, 0, 0}},      // starts inside
        {{-1, 1, 1}, {-1, 1, 1}, 0, 0, {0, 0, 0}},    // no movement
        {{-2, 1, 1}, {-1, 1, 1}, 0, 0, {0, 0, 0}},    // stops short
    };
    // The fraction is the share of the path travelled before the hit. For example, from y=5 to y=1
    // the top face y=2 is reached after 3 of 4 units, giving 0.75.
    for (const Case& c : cases)
    {
        // Sentinel values that show whether the call wrote its outputs.
        float fraction = -7;
        Vec3d normal = {9, 9, 9};
        EXPECT_EQ(ExtentBox_RayCollision(&b, &c.Start, &c.End, &fraction, &normal), c.Hit);
        if (c.Hit)
        {
            EXPECT_FLOAT_EQ(fraction, c.Fraction);
            EXPECT_EQ(normal.x, c.Normal.x);
            EXPECT_EQ(normal.y, c.Normal.y);
            EXPECT_EQ(normal.z, c.Normal.z);
        }
        else
        {
            EXPECT_EQ(fraction, -7); // nothing written on a miss
        }
    }
    // Both outputs may be null; the hit result is still returned.
    EXPECT_EQ(ExtentBox_RayCollision(&b, &cases[0].Start, &cases[0].End, nullptr, nullptr), 1);
}
