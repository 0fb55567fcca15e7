// Quaternion functions against hand-computed values.
#include "Quat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979f;

// Compares all four components within a_Tol, in W, X, Y, Z order; the braced Quat values in these
// tests use the same order, since {0, 1, 0, 0} stands for i.
void ExpectQuat(const Quat& a_Q, float a_W, float a_X, float a_Y, float a_Z, float a_Tol = 1e-5f)
{
    EXPECT_NEAR(a_Q.W, a_W, a_Tol);
    EXPECT_NEAR(a_Q.X, a_X, a_Tol);
    EXPECT_NEAR(a_Q.Y, a_Y, a_Tol);
    EXPECT_NEAR(a_Q.Z, a_Z, a_Tol);
}
} // namespace

TEST(Quat, HamiltonProduct)
{
    // i and j as pure quaternions, so their product must give k and the reversed product must give
    // -k, showing the product does not commute.
    const Quat i = {0, 1, 0, 0}, j = {0, 0, 1, 0};
    Quat r;
    Quat_Multiply(&i, &j, &r);
    ExpectQuat(r, 0, 0, 0, 1); // i j = k
    Quat_Multiply(&j, &i, &r);
    ExpectQuat(r, 0, 0, 0, -1);
    const Quat a = {1, 2, 3, 4}, b = {5, 6, 7, 8};
    Quat_Multiply(&a, &b, &r);
    // Worked: W = 1*5 - (2*6 + 3*7 + 4*8) = -60; X = 1*6 + 2*5 + (3*8 - 4*7) = 12; Y = 1*7 + 3*5 +
    // (4*6 - 2*8) = 30; Z = 1*8 + 4*5 + (2*7 - 3*6) = 24.
    ExpectQuat(r, -60, 12, 30, 24);
}

TEST(Quat, AxisAngleAndRotate)
{
    const Vec3d axis = {0, 0, 1};
    Quat q;
    Quat_SetFromAxisAngle(&q, &axis, kPi / 2);
    // A quarter turn about z uses the half angle pi/4, so W = cos(pi/4) and Z = sin(pi/4), and
    // both equal sqrt(0.5).
    ExpectQuat(q, std::sqrt(0.5f), 0, 0, std::sqrt(0.5f));
    const Vec3d x = {1, 0, 0};
    Vec3d r;
    // Turning x a quarter turn about z gives y, so r.x must be 0 and r.y must be 1.
    Quat_Rotate(&q, &x, &r);
    EXPECT_NEAR(r.x, 0, 1e-6f);
    EXPECT_NEAR(r.y, 1, 1e-6f);
    Vec3d back;
    float angle;
    // For a real rotation the call returns 1 and gives back the angle pi/2 and the axis z.
    EXPECT_EQ(Quat_GetAxisAngle(&q, &back, &angle), 1);
    EXPECT_NEAR(angle, kPi / 2, 1e-5f);
    EXPECT_NEAR(back.z, 1, 1e-5f);
    Quat identity;
    Quat_SetIdentity(&identity);
    // The identity has no axis, so the call returns 0 and sets the angle and the axis to zero
    // instead of leaving them unset.
    EXPECT_EQ(Quat_GetAxisAngle(&identity, &back, &angle), 0);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(back.x, 0);
}

TEST(Quat, MatrixConversionsAgreeWithTransforms)
{
    struct Case
    {
        // Set fills an Xform with a rotation by the given angle about one fixed axis; each case
        // pairs it with the same axis and angle for Quat_SetFromAxisAngle.
        void (*Set)(Xform*, float);
        Vec3d Axis;
        // 3.0 and 3.1 lie near a half turn, where W = cos(angle/2) is close to zero.
        float Angle;
    } cases[] = {
        {Xform_SetXRotation, {1, 0, 0}, 0.6f},   {Xform_SetYRotation, {0, 1, 0}, -1.1f},
        {Xform_SetZRotation, {0, 0, 1}, 2.9f},   {Xform_SetXRotation, {1, 0, 0}, 3.0f},
        {Xform_SetYRotation, {0, 1, 0}, 3.1f},
    };
    for (const Case& c : cases)
    {
        Xform expected, fromQuat;
        c.Set(&expected, c.Angle);
        Quat q, back;
        Quat_SetFromAxisAngle(&q, &c.Axis, c.Angle);
        Quat_ToMatrix(&q, &fromQuat);
        // Only the first nine entries of M are compared, which hold the rotation part.
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(fromQuat.M[i], expected.M[i], 1e-5f) << c.Angle << " m" << i;
        Quat_FromMatrix(&expected, &back);
        // Compare counts q and -q as equal, so either sign may come back from Quat_FromMatrix.
        EXPECT_EQ(Quat_Compare(&q, &back, 1e-4f), 1) << c.Angle;
    }
}

TEST(Quat, FromMatrixHalfTurnAboutY)
{
    Xform x;
    Xform_SetYRotation(&x, kPi);
    // Filled with 9s first, so the test fails unless Quat_FromMatrix writes every component.
    Quat q = {9, 9, 9, 9};
    Quat_FromMatrix(&x, &q);
    // A half turn about Y gives W = cos(pi/2) = 0 and Y = sin(pi/2) = 1.
    ExpectQuat(q, 0, 0, 1, 0, 1e-6f);
}

TEST(Quat, UnitAndNormalize)
{
    EXPECT_EQ(Quat_IsUnit(&(const Quat&)Quat{1, 0, 0, 0}), 1);
    // The squared magnitude here is 0.999, which Quat_IsUnit rejects, so its tolerance is tighter
    // than 0.001.
    const Quat low = {std::sqrt(0.999f), 0, 0, 0};
    EXPECT_EQ(Quat_IsUnit(&low), 0);
    Quat q = {0, 3, 0, 4};
    // Returns the magnitude before scaling, sqrt(9 + 16) = 5, and divides by it to get (0, 0.6, 0,
    // 0.8).
    EXPECT_FLOAT_EQ(Quat_Normalize(&q), 5);
    ExpectQuat(q, 0, 0.6f, 0, 0.8f);
    Quat tiny = {0.000001f, 0, 0, 0};
    // A magnitude of 1e-6 counts as too small: the call returns 0 and leaves the quaternion
    // unchanged.
    EXPECT_EQ(Quat_Normalize(&tiny), 0);
    EXPECT_EQ(tiny.W, 0.000001f);
}

TEST(Quat, SlerpTable)
{
    const Vec3d axis = {0, 1, 0};
    Quat a, b, expected, r;
    // a is the identity, so slerping towards b at t must match a rotation by 1.2 * t about Y.
    Quat_SetFromAxisAngle(&a, &axis, 0.0f);
    Quat_SetFromAxisAngle(&b, &axis, 1.2f);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
    {
        Quat_SetFromAxisAngle(&expected, &axis, 1.2f * t);
        Quat_Slerp(&a, &b, t, &r);
        ExpectQuat(r, expected.W, expected.X, expected.Y, expected.Z);
        Quat_SlerpShortest(&a, &b, t, &r);
        ExpectQuat(r, expected.W, expected.X, expected.Y, expected.Z);
    }
    // The other way round the sphere: -b is the same rotation; only the
    // shortest form takes the short arc.
    Quat negB;
    // negB has every component negated; plain Slerp towards it would take the long arc.
    Quat_Scale(&b, -1, &negB);
    // At t = 0.5 the short arc gives half of 1.2, so the expected rotation is 0.6 about Y.
    Quat_SlerpShortest(&a, &negB, 0.5f, &r);
    Quat_SetFromAxisAngle(&expected, &axis, 0.6f);
    ExpectQuat(r, expected.W, expected.X, expected.Y, expected.Z);
}

TEST(Quat, SlerpBetweenOppositeQuaternions)
{
    const Vec3d axis = {1, 0, 0};
    Quat q, neg, r;
    Quat_SetFromAxisAngle(&q, &axis, 0.8f);
    Quat_Scale(&q, -1, &neg);
    for (float t : {0.0f, 0.3f, 1.0f})
    {
        // q and -q are the same rotation, so the shortest form must return q at every t.
        Quat_SlerpShortest(&q, &neg, t, &r);
        ExpectQuat(r, q.W, q.X, q.Y, q.Z);
    }
    // Through the perpendicular quaternion (q.Z, -q.Y, q.X, -q.W): at t = 1 it is reached.
    Quat_Slerp(&q, &neg, 1.0f, &r);
    ExpectQuat(r, q.Z, -q.Y, q.X, -q.W);
    Quat_Slerp(&q, &neg, 0.5f, &r);
    // Halfway along that arc the result must still have unit length.
    EXPECT_NEAR(Quat_MagnitudeSquared(&r), 1.0f, 1e-5f);
}

TEST(Quat, LnAndExpAreInverse)
{
    const Vec3d axis = {0.6f, 0, 0.8f};
    Quat q, ln, back;
    Quat_SetFromAxisAngle(&q, &axis, 1.4f);
    Quat_Ln(&q, &ln);
    // The log of a unit quaternion is (0, axis * angle / 2); with angle 1.4 that is (0, 0.6 * 0.7,
    // 0, 0.8 * 0.7).
    ExpectQuat(ln, 0, 0.6f * 0.7f, 0, 0.8f * 0.7f);
    Quat_Exp(&ln, &back);
    ExpectQuat(back, q.W, q.X, q.Y, q.Z);
    Quat neg;
    Quat_Scale(&q, -1, &neg);
    // The log of -q equals the log of q, so Ln gives both signs one result.
    Quat_Ln(&neg, &back);
    ExpectQuat(back, ln.W, ln.X, ln.Y, ln.Z);
}

TEST(Quat, CompareCountsNegatedAsEqual)
{
    const Quat q = {0.5f, 0.5f, -0.5f, 0.5f}, neg = {-0.5f, -0.5f, 0.5f, -0.5f};
    // Even a tolerance of 0 matches the exact negation, so negation is tested for directly and not
    // through the tolerance.
    EXPECT_EQ(Quat_Compare(&q, &neg, 0), 1);
    const Quat other = {0.5f, 0.5f, 0.5f, 0.5f};
    // other differs from q by 1.0 in Y and Z, which is far outside 0.1.
    EXPECT_EQ(Quat_Compare(&q, &other, 0.1f), 0);
    Quat c;
    Quat_Conjugate(&q, &c);
    // The conjugate keeps W and negates X, Y and Z.
    ExpectQuat(c, 0.5f, -0.5f, 0.5f, -0.5f);
}
