// Transform functions against hand-computed values.
#include "Xform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Pi to float precision, used for quarter turns.
constexpr float kPi = 3.14159265358979f;

// Checks each component within a_Tol, 1e-5 unless given.
void ExpectVec(const Vec3d& a_V, float a_X, float a_Y, float a_Z, float a_Tol = 1e-5f)
{
    EXPECT_NEAR(a_V.x, a_X, a_Tol);
    EXPECT_NEAR(a_V.y, a_Y, a_Tol);
    EXPECT_NEAR(a_V.z, a_Z, a_Tol);
}

// Compares the nine entries M[0] to M[8] and then the translation.
void ExpectSame(const Xform& a_A, const Xform& a_B, float a_Tol = 1e-5f)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a_A.M[i], a_B.M[i], a_Tol) << "m" << i;
    ExpectVec(a_A.Translation, a_B.Translation.x, a_B.Translation.y, a_B.Translation.z, a_Tol);
}
} // namespace

TEST(Xform, RotationsTurnAxesTheRightWay)
{
    // Each case pairs a rotation setter with a vector and its expected image after a quarter turn:
    // y goes to z, z to x, and x to y.
    struct Case
    {
        void (*Set)(Xform*, float);
        Vec3d In;
        Vec3d Out;
    } cases[] = {
        {Xform_SetXRotation, {0, 1, 0}, {0, 0, 1}},
        {Xform_SetYRotation, {0, 0, 1}, {1, 0, 0}},
        {Xform_SetZRotation, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        Xform x;
        c.Set(&x, kPi / 2);
        Vec3d r;
        Xform_Transform(&x, &c.In, &r);
        ExpectVec(r, c.Out.x, c.Out.y, c.Out.z);
    }
}

TEST(Xform, DirectionsOfIdentity)
{
    Xform x;
    Xform_SetIdentity(&x);
    Vec3d v;
    Xform_GetForward(&x, &v);
    // In the identity, forward is -z, left is -x and up is +y.
    ExpectVec(v, 0, 0, -1);
    Xform_GetLeft(&x, &v);
    ExpectVec(v, -1, 0, 0);
    Xform_GetUp(&x, &v);
    ExpectVec(v, 0, 1, 0);
}

TEST(Xform, MultiplyAppliesRightOperandFirstAndMayAlias)
{
    Xform rotate, translate, r;
    Xform_SetZRotation(&rotate, kPi / 2);
    Xform_SetTranslation(&translate, 1, 0, 0);
    // rotate * translate: translate first, then rotate: (0,0,0) -> (1,0,0) -> (0,1,0)
    Xform_Multiply(&rotate, &translate, &r);
    const Vec3d origin = {0, 0, 0};
    Vec3d p;
    Xform_Transform(&r, &origin, &p);
    ExpectVec(p, 0, 1, 0);

    Xform a = rotate, b = translate;
    // First the output is the left operand, then the right one; both results must equal r.
    Xform_Multiply(&a, &b, &a);
    ExpectSame(a, r);
    a = rotate;
    Xform_Multiply(&a, &b, &b);
    ExpectSame(b, r);
}

TEST(Xform, RotateAndTranslateActAfterTheTransform)
{
    Xform x;
    Xform_SetTranslation(&x, 1, 0, 0);
    Xform_RotateZ(&x, kPi / 2); // the translation turns with it
    ExpectVec(x.Translation, 0, 1, 0);
    // Translate adds (0, 0, 2) to the translation without turning it.
    Xform_Translate(&x, 0, 0, 2);
    ExpectVec(x.Translation, 0, 1, 2);
    // Scale also multiplies the translation: (0*2, 1*3, 2*4) = (0, 3, 8).
    Xform_Scale(&x, 2, 3, 4);
    ExpectVec(x.Translation, 0, 3, 8);
    Xform s;
    Xform_SetScaling(&s, 2, 3, 4);
    // SetScaling puts the factors on the diagonal, M[0], M[4] and M[8]; off-diagonal entries such
    // as M[1] stay 0.
    EXPECT_EQ(s.M[0], 2);
    EXPECT_EQ(s.M[4], 3);
    EXPECT_EQ(s.M[8], 4);
    EXPECT_EQ(s.M[1], 0);
}

TEST(Xform, InverseOfRigidTransform)
{
    Xform x, inverse, product;
    Xform_SetYRotation(&x, 0.7f);
    Xform_RotateX(&x, -0.3f);
    Xform_Translate(&x, 5, -2, 3);
    // Only rotation and translation went into x, so its rigid inverse times x gives the identity.
    Xform_GetRigidInverse(&x, &inverse);
    Xform_Multiply(&inverse, &x, &product);
    Xform identity;
    Xform_SetIdentity(&identity);
    ExpectSame(product, identity);

    const Vec3d p = {1, 2, 3};
    Vec3d q, back;
    Xform_Transform(&x, &p, &q);
    // InverseTransform undoes Transform, bringing q back to p.
    Xform_InverseTransform(&x, &q, &back);
    ExpectVec(back, 1, 2, 3);
    Xform_Rotate(&x, &p, &q); // no translation
    // Rotating keeps the vector's length.
    EXPECT_NEAR(Vec3d_Length(&q), Vec3d_Length(&p), 1e-5f);
}

TEST(Xform, TransformArray)
{
    Xform x;
    Xform_SetTranslation(&x, 1, 2, 3);
    const Vec3d in[2] = {{0, 0, 0}, {1, 1, 1}};
    Vec3d out[2] = {{9, 9, 9}, {9, 9, 9}};
    // A count of 0 leaves the 9s in out untouched.
    Xform_TransformArray(&x, in, out, 0);
    EXPECT_EQ(out[0].x, 9);
    Xform_TransformArray(&x, in, out, 2);
    // (1, 1, 1) + (1, 2, 3).
    ExpectVec(out[1], 2, 3, 4);
}

TEST(Xform, EulerAnglesRoundTrip)
{
    const Vec3d cases[] = {{0.3f, 0.4f, -0.5f}, {-2.5f, 1.2f, 3.0f}, {1.0f, -1.5f, 0.1f}};
    for (const Vec3d& angles : cases)
    {
        Xform x;
        Xform_SetEulerAngles(&x, &angles);
        Vec3d back;
        Xform_GetEulerAngles(&x, &back);
        // Each set of angles must come back within 1e-4.
        ExpectVec(back, angles.x, angles.y, angles.z, 1e-4f);
    }
}

TEST(Xform, EulerAnglesClampRoundedSine)
{
    Xform x;
    Xform_SetIdentity(&x);
    // An entry slightly above 1 must still give a number, pi/2, and not NaN.
    x.M[2] = 1.0000001f;
    x.M[0] = 0;
    x.M[8] = 0;
    Vec3d angles;
    Xform_GetEulerAngles(&x, &angles);
    EXPECT_FALSE(std::isnan(angles.y));
    EXPECT_NEAR(angles.y, kPi / 2, 1e-6f);
}

TEST(Xform, LeftUpForwardAndOrthonormal)
{
    // Left, up and forward are passed as the three axes, and the getters below must return them
    // unchanged.
    const Vec3d left = {0, 0, 1}, up = {0, 1, 0}, forward = {-1, 0, 0};
    Xform x;
    Xform_SetFromLeftUpForward(&x, &left, &up, &forward);
    Vec3d v;
    Xform_GetLeft(&x, &v);
    ExpectVec(v, 0, 0, 1);
    Xform_GetForward(&x, &v);
    ExpectVec(v, -1, 0, 0);
    EXPECT_EQ(Xform_IsOrthonormal(&x), 1);

    Xform scaled;
    // diag(2, 2, 1) has orthogonal columns, but two of them are not of unit length.
    Xform_SetScaling(&scaled, 2, 2, 1);
    EXPECT_EQ(Xform_IsOrthonormal(&scaled), 0);
    EXPECT_EQ(Xform_IsOrthogonal(&scaled), 1);
    // Orthonormalizing gives unit columns; M[8] was already 1 and stays 1.
    Xform_Orthonormalize(&scaled);
    EXPECT_EQ(Xform_IsOrthonormal(&scaled), 1);
    EXPECT_FLOAT_EQ(scaled.M[8], 1.0f);

    Xform shear;
    Xform_SetIdentity(&shear);
    shear.M[1] = 1; // column 1 leans towards column 0
    EXPECT_EQ(Xform_IsOrthogonal(&shear), 1); // column 0 x column 1 still along column 2
    // M[5] tilts column 2 to (0, 1, 1), so the product of columns 0 and 1, (0, 0, 1), no longer
    // lies along it.
    shear.M[5] = 1;
    EXPECT_EQ(Xform_IsOrthogonal(&shear), 0);
}

TEST(Xform, SettingOneColumnKeepsTheRest)
{
    Xform x;
    // The translation is set first so the end can show that setting columns leaves it alone.
    Xform_SetTranslation(&x, 1, 2, 3);
    const Vec3d v = {0.5f, 0.25f, 2};
    // Left is stored negated in column 0, entries M[0], M[3] and M[6].
    Xform_SetLeft(&x, &v);
    EXPECT_EQ(x.M[0], -0.5f);
    EXPECT_EQ(x.M[3], -0.25f);
    EXPECT_EQ(x.M[6], -2.0f);
    // Up is stored as given in column 1, so M[4] is 0.25.
    Xform_SetUp(&x, &v);
    EXPECT_EQ(x.M[4], 0.25f);
    // Forward is stored negated in column 2, so GetForward gives v back.
    Xform_SetForward(&x, &v);
    EXPECT_EQ(x.M[8], -2.0f);
    Vec3d back;
    Xform_GetForward(&x, &back);
    ExpectVec(back, 0.5f, 0.25f, 2);
    ExpectVec(x.Translation, 1, 2, 3);
}

TEST(Xform, MirrorInFloorPlane)
{
    Xform x;
    Xform_SetTranslation(&x, 1, 3, 2);
    const Vec3d normal = {0, 1, 0};
    Xform r;
    // For the plane y = 1 with normal (0, 1, 0), y = 3 maps to 2*1 - 3 = -1. Up flips to -y, and
    // forward (-z), lying in the plane, is unchanged.
    Xform_Mirror(&x, &normal, 1.0f, &r); // plane y = 1
    ExpectVec(r.Translation, 1, -1, 2);
    Vec3d v;
    Xform_GetUp(&r, &v);
    ExpectVec(v, 0, -1, 0);
    Xform_GetForward(&r, &v);
    ExpectVec(v, 0, 0, -1);
}
