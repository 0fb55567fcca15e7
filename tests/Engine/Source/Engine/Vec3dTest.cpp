// Vector functions against hand-computed values.
#include "Vec3d.h"

#include <gtest/gtest.h>

TEST(Vec3d, ArithmeticTable)
{
    const Vec3d a = {1, 2, 3}, b = {4, -5, 6};
    Vec3d r;
    Vec3d_Add(&a, &b, &r);
    EXPECT_EQ(r.x, 5);
    EXPECT_EQ(r.y, -3);
    EXPECT_EQ(r.z, 9);
    Vec3d_Subtract(&a, &b, &r);
    EXPECT_EQ(r.x, -3);
    EXPECT_EQ(r.y, 7);
    EXPECT_EQ(r.z, -3);
    // 1*4 + 2*(-5) + 3*6 = 12.
    EXPECT_EQ(Vec3d_DotProduct(&a, &b), 4 - 10 + 18);
    // (2*6 - 3*-5, 3*4 - 1*6, 1*-5 - 2*4)
    Vec3d_CrossProduct(&a, &b, &r);
    EXPECT_EQ(r.x, 27);
    EXPECT_EQ(r.y, 6);
    EXPECT_EQ(r.z, -13);
    // AddScaled returns the result pointer. a + 2b = (1+8, 2-10, 3+12).
    EXPECT_EQ(Vec3d_AddScaled(&a, 2, &b, &r), &r);
    EXPECT_EQ(r.x, 9);
    EXPECT_EQ(r.y, -8);
    EXPECT_EQ(r.z, 15);
    Vec3d_Scale(&a, -2, &r);
    EXPECT_EQ(r.z, -6);
    // 1 + 4 + 9 = 14.
    EXPECT_EQ(Vec3d_LengthSquared(&a), 14);
    const Vec3d c = {4, 6, 3};
    // a - c = (-3, -4, 0), whose length is 5.
    EXPECT_FLOAT_EQ(Vec3d_Distance(&a, &c), 5.0f);
}

TEST(Vec3d, ResultMayAliasInput)
{
    Vec3d a = {1, 2, 3};
    const Vec3d b = {0, 0, 1};
    // The output is also the first input, so both inputs must be read before any component is
    // written: (2*1 - 3*0, 3*0 - 1*1, 0).
    Vec3d_CrossProduct(&a, &b, &a); // (2, -1, 0)
    EXPECT_EQ(a.x, 2);
    EXPECT_EQ(a.y, -1);
    EXPECT_EQ(a.z, 0);
}

TEST(Vec3d, Normalize)
{
    Vec3d zero = {0, 0, 0};
    // A zero vector returns length 0 and keeps zero components rather than NaN.
    EXPECT_EQ(Vec3d_Normalize(&zero), 0.0f);
    EXPECT_EQ(zero.x, 0.0f);
    Vec3d v = {3, 0, 4};
    EXPECT_FLOAT_EQ(Vec3d_Normalize(&v), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    EXPECT_EQ(Vec3d_IsNormalized(&v), 1);
}

TEST(Vec3d, IsNormalizedBoundsAreInclusive)
{
    struct Case
    {
        float Length;
        int Expected;
    } cases[] = {{0.9995f, 1}, {1.0005f, 1}, {0.999f, 0}, {1.001f, 0}, {1.0f, 1}};
    for (const Case& c : cases)
    {
        const Vec3d v = {c.Length, 0, 0};
        EXPECT_EQ(Vec3d_IsNormalized(&v), c.Expected) << c.Length;
    }
}

TEST(Vec3d, CompareAndValidity)
{
    const Vec3d a = {1, 1, 1}, b = {1.1f, 0.95f, 1};
    // The differences are 0.1 in x and 0.05 in y. Both are within 0.2, but x is outside 0.05.
    EXPECT_EQ(Vec3d_Compare(&a, &b, 0.2f), 1);
    EXPECT_EQ(Vec3d_Compare(&a, &b, 0.05f), 0);
    EXPECT_EQ(Vec3d_IsValid(nullptr), 0);
    EXPECT_EQ(Vec3d_IsValid(&a), 1);
}
