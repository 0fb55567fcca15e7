// Transform arithmetic; every function reads all inputs before it writes,
// so results may alias inputs.
#include "Xform.h"

#include <cmath>
#include <cstring>

namespace
{
// Writes the nine entries row by row and zeroes the translation, so every Set* function built on
// it yields a transform with no offset unless it sets one afterwards.
void SetRows(Xform* a_X, float a0, float a1, float a2, float a3, float a4, float a5, float a6,
             float a7, float a8)
{
    const float m[9] = {a0, a1, a2, a3, a4, a5, a6, a7, a8};
    std::memcpy(a_X->M, m, sizeof m);
    Vec3d_Clear(&a_X->Translation);
}

// Column a_Index of a row-major matrix sits at indices a_Index, 3 + a_Index and 6 + a_Index, so
// a_Index must be 0 to 2.
void Column(const Xform* a_X, int a_Index, Vec3d* a_V)
{
    Vec3d_Set(a_V, a_X->M[a_Index], a_X->M[3 + a_Index], a_X->M[6 + a_Index]);
}

void SetColumn(Xform* a_X, int a_Index, const Vec3d* a_V)
{
    a_X->M[a_Index] = a_V->x;
    a_X->M[3 + a_Index] = a_V->y;
    a_X->M[6 + a_Index] = a_V->z;
}
} // namespace

int Xform_IsValid(const Xform* a_X)
{
    // Only the pointer is checked; the matrix contents are not examined.
    return a_X != nullptr ? 1 : 0;
}

void Xform_SetIdentity(Xform* a_X)
{
    SetRows(a_X, 1, 0, 0, 0, 1, 0, 0, 0, 1);
}

void Xform_SetXRotation(Xform* a_X, float a_Angle)
{
    const float c = std::cos(a_Angle), s = std::sin(a_Angle);
    // Right-handed rotation about X: for a_Angle = pi/2 the point (0,1,0) goes to (0,0,1).
    SetRows(a_X, 1, 0, 0, 0, c, -s, 0, s, c);
}

void Xform_SetYRotation(Xform* a_X, float a_Angle)
{
    const float c = std::cos(a_Angle), s = std::sin(a_Angle);
    // The sine sits at m2 and minus the sine at m6, the reverse of the X and Z cases, so that a
    // positive angle still turns Z towards X.
    SetRows(a_X, c, 0, s, 0, 1, 0, -s, 0, c);
}

void Xform_SetZRotation(Xform* a_X, float a_Angle)
{
    const float c = std::cos(a_Angle), s = std::sin(a_Angle);
    SetRows(a_X, c, -s, 0, s, c, 0, 0, 0, 1);
}

void Xform_SetTranslation(Xform* a_X, float a_X0, float a_Y0, float a_Z0)
{
    // Identity first, because SetRows zeroes the translation that the next line then sets.
    Xform_SetIdentity(a_X);
    Vec3d_Set(&a_X->Translation, a_X0, a_Y0, a_Z0);
}

void Xform_SetScaling(Xform* a_X, float a_SX, float a_SY, float a_SZ)
{
    SetRows(a_X, a_SX, 0, 0, 0, a_SY, 0, 0, 0, a_SZ);
}

void Xform_RotateX(Xform* a_X, float a_Angle)
{
    Xform r;
    Xform_SetXRotation(&r, a_Angle);
    // The rotation goes on the left, so it acts after a_X and also turns a_X's translation about
    // the origin.
    Xform_Multiply(&r, a_X, a_X);
}

void Xform_RotateY(Xform* a_X, float a_Angle)
{
    Xform r;
    Xform_SetYRotation(&r, a_Angle);
    Xform_Multiply(&r, a_X, a_X);
}

void Xform_RotateZ(Xform* a_X, float a_Angle)
{
    Xform r;
    Xform_SetZRotation(&r, a_Angle);
    Xform_Multiply(&r, a_X, a_X);
}

void Xform_Translate(Xform* a_X, float a_TX, float a_TY, float a_TZ)
{
    // Adds in the outer frame, after the matrix, so the offset is not turned by the rotation.
    a_X->Translation.x += a_TX;
    a_X->Translation.y += a_TY;
    a_X->Translation.z += a_TZ;
}

void Xform_Scale(Xform* a_X, float a_SX, float a_SY, float a_SZ)
{
    Xform s;
    Xform_SetScaling(&s, a_SX, a_SY, a_SZ);
    // The scaling goes on the left, so a_X's translation is scaled as well.
    Xform_Multiply(&s, a_X, a_X);
}

Xform* Xform_Multiply(const Xform* a_A, const Xform* a_B, Xform* a_Result)
{
    const float* a = a_A->M;
    const float* b = a_B->M;
    // The product is built in a local and copied at the end, so a_Result may be a_A or a_B.
    Xform r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.M[row * 3 + col] = a[row * 3 + 0] * b[0 + col] + a[row * 3 + 1] * b[3 + col] +
                                 a[row * 3 + 2] * b[6 + col];
    // The translation of A*B is A.M * B.t + A.t, which is B's offset carried through A.
    Xform_Rotate(a_A, &a_B->Translation, &r.Translation);
    Vec3d_Add(&r.Translation, &a_A->Translation, &r.Translation);
    *a_Result = r;
    return a_Result;
}

Vec3d* Xform_Transform(const Xform* a_X, const Vec3d* a_Point, Vec3d* a_Result)
{
    // The rotated point goes to a local first, so a_Result may be a_Point.
    Vec3d r;
    Xform_Rotate(a_X, a_Point, &r);
    Vec3d_Add(&r, &a_X->Translation, a_Result);
    return a_Result;
}

void Xform_TransformArray(const Xform* a_X, const Vec3d* a_Points, Vec3d* a_Results, int a_Count)
{
    // Nothing happens for an a_Count of zero or less.
    for (int i = 0; i < a_Count; ++i)
        Xform_Transform(a_X, &a_Points[i], &a_Results[i]);
}

Vec3d* Xform_Rotate(const Xform* a_X, const Vec3d* a_V, Vec3d* a_Result)
{
    const float* m = a_X->M;
    // All three products are formed before the store, so a_Result may be a_V.
    const Vec3d r = {m[0] * a_V->x + m[1] * a_V->y + m[2] * a_V->z,
                     m[3] * a_V->x + m[4] * a_V->y + m[5] * a_V->z,
                     m[6] * a_V->x + m[7] * a_V->y + m[8] * a_V->z};
    *a_Result = r;
    return a_Result;
}

Vec3d* Xform_InverseTransform(const Xform* a_X, const Vec3d* a_Point, Vec3d* a_Result)
{
    const float* m = a_X->M;
    Vec3d d;
    Vec3d_Subtract(a_Point, &a_X->Translation, &d);
    // Multiplies by the transpose, using the columns as rows; this undoes the matrix only when the
    // matrix is a pure rotation.
    const Vec3d r = {m[0] * d.x + m[3] * d.y + m[6] * d.z, m[1] * d.x + m[4] * d.y + m[7] * d.z,
                     m[2] * d.x + m[5] * d.y + m[8] * d.z};
    *a_Result = r;
    return a_Result;
}

void Xform_GetRigidInverse(const Xform* a_X, Xform* a_Result)
{
    const float* m = a_X->M;
    Xform transposed;
    // The transpose of the matrix, with a zero translation.
    SetRows(&transposed, m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]);
    Xform translate;
    Xform_SetTranslation(&translate, -a_X->Translation.x, -a_X->Translation.y,
                         -a_X->Translation.z);
    // The transpose times translate(-t) gives M^T*(p - t), with translation M^T*(-t); as with
    // Xform_InverseTransform, this is the inverse only for a rotation matrix.
    Xform_Multiply(&transposed, &translate, a_Result);
}

void Xform_Copy(const Xform* a_X, Xform* a_Result)
{
    // memmove is used, so overlapping or identical pointers are allowed.
    std::memmove(a_Result, a_X, sizeof(Xform));
}

void Xform_GetLeft(const Xform* a_X, Vec3d* a_Left)
{
    // Left is the negated column 0, since column 0 points right.
    Vec3d_Set(a_Left, -a_X->M[0], -a_X->M[3], -a_X->M[6]);
}

void Xform_GetUp(const Xform* a_X, Vec3d* a_Up)
{
    Vec3d_Set(a_Up, a_X->M[1], a_X->M[4], a_X->M[7]);
}

void Xform_GetForward(const Xform* a_X, Vec3d* a_Forward)
{
    // Forward is the negated column 2, because column 2 points backwards.
    Vec3d_Set(a_Forward, -a_X->M[2], -a_X->M[5], -a_X->M[8]);
}

void Xform_SetLeft(Xform* a_X, const Vec3d* a_Left)
{
    // Column 0 stores the opposite of left; the translation and the other columns are left
    // untouched.
    const Vec3d column = {-a_Left->x, -a_Left->y, -a_Left->z};
    SetColumn(a_X, 0, &column);
}

void Xform_SetUp(Xform* a_X, const Vec3d* a_Up)
{
    const Vec3d column = *a_Up;
    SetColumn(a_X, 1, &column);
}

void Xform_SetForward(Xform* a_X, const Vec3d* a_Forward)
{
    const Vec3d column = {-a_Forward->x, -a_Forward->y, -a_Forward->z};
    SetColumn(a_X, 2, &column);
}

void Xform_SetFromLeftUpForward(Xform* a_X, const Vec3d* a_Left, const Vec3d* a_Up,
                                const Vec3d* a_Forward)
{
    // The inputs are copied before writing, so they may point into a_X; SetRows also zeroes the
    // translation.
    const Vec3d left = *a_Left, up = *a_Up, forward = *a_Forward;
    SetRows(a_X, -left.x, up.x, -forward.x, -left.y, up.y, -forward.y, -left.z, up.z, -forward.z);
}

void Xform_SetEulerAngles(Xform* a_X, const Vec3d* a_Angles)
{
    const Vec3d angles = *a_Angles;
    Xform rx, ry, rz;
    Xform_SetXRotation(&rx, angles.x);
    Xform_SetYRotation(&ry, angles.y);
    Xform_SetZRotation(&rz, angles.z);
    // Rx*Ry is formed first, then that product times Rz, so Rz acts on points first; the
    // translation ends at zero because none of the three has one.
    Xform_Multiply(&rx, &ry, a_X);
    Xform_Multiply(a_X, &rz, a_X);
}

void Xform_GetEulerAngles(const Xform* a_X, Vec3d* a_Angles)
{
    const float* m = a_X->M;
    // For Rx*Ry*Rz, m2 = sin(y), m1 = -cos(y)sin(z), m0 = cos(y)cos(z), m5 = -sin(x)cos(y) and m8
    // = cos(x)cos(y). Clamping keeps asin in its domain when rounding gives, for example,
    // 1.0000001.
    float s = m[2];
    if (s > 1.0f)
        s = 1.0f;
    if (s < -1.0f)
        s = -1.0f;
    Vec3d r;
    r.y = std::asin(s);
    // Taken only when the cosine is exactly zero; then x comes from m3 and m4, and z is fixed at
    // 0.
    if (std::cos(r.y) == 0.0f)
    {
        r.x = -std::atan2(m[3], m[4]);
        r.z = 0.0f;
    }
    else
    {
        r.x = -std::atan2(m[5], m[8]);
        // Negated because m1 holds -cos(y)sin(z): for z = 0.3 and cos(y) > 0, atan2 yields -0.3,
        // so the result is 0.3.
        r.z = -std::atan2(m[1], m[0]);
    }
    *a_Angles = r;
}

void Xform_Orthonormalize(Xform* a_X)
{
    Vec3d c0, c1, c2;
    Column(a_X, 0, &c0);
    Column(a_X, 1, &c1);
    // Columns 0 and 1 are only scaled to unit length, not made perpendicular to each other; column
    // 2 is replaced by their cross product.
    Vec3d_Normalize(&c0);
    Vec3d_Normalize(&c1);
    Vec3d_CrossProduct(&c0, &c1, &c2);
    SetColumn(a_X, 0, &c0);
    SetColumn(a_X, 1, &c1);
    SetColumn(a_X, 2, &c2);
}

namespace
{
// Returns 1 when column0 × column1 equals column 2 or its negation within 0.001, as Vec3d_Compare
// judges. With a_Normalize, both sides are first scaled to unit length, so only directions are
// compared.
int CrossMatchesColumn2(const Xform* a_X, bool a_Normalize)
{
    Vec3d c0, c1, c2, k;
    Column(a_X, 0, &c0);
    Column(a_X, 1, &c1);
    Column(a_X, 2, &c2);
    Vec3d_CrossProduct(&c0, &c1, &k);
    if (a_Normalize)
    {
        Vec3d_Normalize(&k);
        Vec3d_Normalize(&c2);
    }
    if (Vec3d_Compare(&k, &c2, 0.001f))
        return 1;
    Vec3d_Negate(&c2);
    return Vec3d_Compare(&k, &c2, 0.001f);
}
} // namespace

int Xform_IsOrthonormal(const Xform* a_X)
{
    // Compares lengths as well as directions, since nothing is normalized.
    return CrossMatchesColumn2(a_X, false);
}

int Xform_IsOrthogonal(const Xform* a_X)
{
    return CrossMatchesColumn2(a_X, true);
}

void Xform_Mirror(const Xform* a_X, const Vec3d* a_Normal, float a_Distance, Xform* a_Result)
{
    const Vec3d normal = *a_Normal;
    auto reflect = [&](const Vec3d& p) {
        Vec3d r;
        // Computes p - 2(p·n - d)n. With n = (0,1,0), d = 2 and p = (0,5,0), the bracket is 5 - 2
        // = 3, so r = (0,-1,0).
        Vec3d_AddScaled(&p, -2.0f * (Vec3d_DotProduct(&p, &normal) - a_Distance), &normal, &r);
        return r;
    };
    const Vec3d origin = reflect(a_X->Translation);
    Vec3d dirs[3];
    Xform_GetLeft(a_X, &dirs[0]);
    Xform_GetUp(a_X, &dirs[1]);
    Xform_GetForward(a_X, &dirs[2]);
    // Each axis becomes a point one unit from the origin, is reflected, and is measured again from
    // the reflected origin, so the plane's offset does not enter the directions.
    for (Vec3d& dir : dirs)
    {
        Vec3d end;
        Vec3d_Add(&a_X->Translation, &dir, &end);
        end = reflect(end);
        Vec3d_Subtract(&end, &origin, &dir);
        Vec3d_Normalize(&dir);
    }
    // The translation is set afterwards, because SetFromLeftUpForward zeroes it.
    Xform_SetFromLeftUpForward(a_Result, &dirs[0], &dirs[1], &dirs[2]);
    a_Result->Translation = origin;
}
