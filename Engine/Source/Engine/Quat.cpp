// Quaternion arithmetic, conversions to and from rotation matrices, and
// spherical interpolation.
#include "Quat.h"

#include <cmath>

namespace
{
// π/2, the arc used when the two ends of a slerp are opposite.
constexpr float kHalfPi = 1.57079632679489661923f;

// The four-component dot product. For unit quaternions it is the cosine of half the angle between
// the rotations they stand for.
float Dot4(const Quat* a_A, const Quat* a_B)
{
    return a_A->W * a_B->W + a_A->X * a_B->X + a_A->Y * a_B->Y + a_A->Z * a_B->Z;
}

// Computes a_WA * a_A + a_WB * a_B in a temporary first, so a_Result may be the same object as
// either input.
void Blend(const Quat& a_A, float a_WA, const Quat& a_B, float a_WB, Quat* a_Result)
{
    const Quat r = {a_WA * a_A.W + a_WB * a_B.W, a_WA * a_A.X + a_WB * a_B.X,
                    a_WA * a_A.Y + a_WB * a_B.Y, a_WA * a_A.Z + a_WB * a_B.Z};
    *a_Result = r;
}

// True when the absolute value of every component is at most a_Tolerance.
bool Within(const Quat& a_Q, float a_Tolerance)
{
    return std::fabs(a_Q.W) <= a_Tolerance && std::fabs(a_Q.X) <= a_Tolerance &&
           std::fabs(a_Q.Y) <= a_Tolerance && std::fabs(a_Q.Z) <= a_Tolerance;
}
} // namespace

// Checks only that the pointer is not null; the components are not examined.
int Quat_IsValid(const Quat* a_Q)
{
    return a_Q != nullptr ? 1 : 0;
}

void Quat_Set(Quat* a_Q, float a_W, float a_X, float a_Y, float a_Z)
{
    a_Q->W = a_W;
    a_Q->X = a_X;
    a_Q->Y = a_Y;
    a_Q->Z = a_Z;
}

void Quat_Get(const Quat* a_Q, float* a_W, float* a_X, float* a_Y, float* a_Z)
{
    *a_W = a_Q->W;
    *a_X = a_Q->X;
    *a_Y = a_Q->Y;
    *a_Z = a_Q->Z;
}

void Quat_SetVec3dW(Quat* a_Q, const Vec3d* a_V, float a_W)
{
    Quat_Set(a_Q, a_W, a_V->x, a_V->y, a_V->z);
}

void Quat_GetVec3dW(const Quat* a_Q, float* a_W, Vec3d* a_V)
{
    *a_W = a_Q->W;
    Vec3d_Set(a_V, a_Q->X, a_Q->Y, a_Q->Z);
}

void Quat_SetIdentity(Quat* a_Q)
{
    Quat_Set(a_Q, 1.0f, 0.0f, 0.0f, 0.0f);
}

void Quat_Copy(const Quat* a_Q, Quat* a_Result)
{
    *a_Result = *a_Q;
}

void Quat_Conjugate(const Quat* a_Q, Quat* a_Result)
{
    Quat_Set(a_Result, a_Q->W, -a_Q->X, -a_Q->Y, -a_Q->Z);
}

Quat* Quat_Add(const Quat* a_A, const Quat* a_B, Quat* a_Result)
{
    Quat_Set(a_Result, a_A->W + a_B->W, a_A->X + a_B->X, a_A->Y + a_B->Y, a_A->Z + a_B->Z);
    return a_Result;
}

Quat* Quat_Subtract(const Quat* a_A, const Quat* a_B, Quat* a_Result)
{
    Quat_Set(a_Result, a_A->W - a_B->W, a_A->X - a_B->X, a_A->Y - a_B->Y, a_A->Z - a_B->Z);
    return a_Result;
}

void Quat_Scale(const Quat* a_Q, float a_Scale, Quat* a_Result)
{
    Quat_Set(a_Result, a_Q->W * a_Scale, a_Q->X * a_Scale, a_Q->Y * a_Scale, a_Q->Z * a_Scale);
}

float Quat_MagnitudeSquared(const Quat* a_Q)
{
    return Dot4(a_Q, a_Q);
}

int Quat_IsUnit(const Quat* a_Q)
{
    const float m = Quat_MagnitudeSquared(a_Q);
    // Tests the squared length against the range 0.999 to 1.001, which avoids a square root. For
    // example, (0.6, 0.8, 0, 0) gives 0.36 + 0.64 = 1.0 and passes.
    return (m > 0.999f && m < 1.001f) ? 1 : 0;
}

float Quat_Normalize(Quat* a_Q)
{
    const float m = std::sqrt(Quat_MagnitudeSquared(a_Q));
    // Lengths below 0.00001 are left as they are rather than divided by.
    if (m > -0.00001f && m < 0.00001f)
        return 0.0f;
    a_Q->W /= m;
    a_Q->X /= m;
    a_Q->Y /= m;
    a_Q->Z /= m;
    return m;
}

Quat* Quat_Multiply(const Quat* a_A, const Quat* a_B, Quat* a_Result)
{
    // Both inputs are copied first, so a_Result may be a_A or a_B. Quat_Rotate relies on this when
    // it multiplies into t in place.
    const Quat a = *a_A, b = *a_B;
    a_Result->W = a.W * b.W - a.X * b.X - a.Y * b.Y - a.Z * b.Z;
    a_Result->X = a.W * b.X + a.X * b.W + a.Y * b.Z - a.Z * b.Y;
    a_Result->Y = a.W * b.Y - a.X * b.Z + a.Y * b.W + a.Z * b.X;
    a_Result->Z = a.W * b.Z + a.X * b.Y - a.Y * b.X + a.Z * b.W;
    return a_Result;
}

void Quat_Rotate(const Quat* a_Q, const Vec3d* a_V, Vec3d* a_Result)
{
    // Computes q v q* with v as a pure quaternion. The result is a rotation of a_V only when a_Q
    // has unit length.
    const Quat v = {0.0f, a_V->x, a_V->y, a_V->z};
    Quat conjugate, t;
    Quat_Conjugate(a_Q, &conjugate);
    Quat_Multiply(a_Q, &v, &t);
    Quat_Multiply(&t, &conjugate, &t);
    Vec3d_Set(a_Result, t.X, t.Y, t.Z);
}

void Quat_SetFromAxisAngle(Quat* a_Q, const Vec3d* a_Axis, float a_Angle)
{
    // Uses the half-angle form; a unit axis gives a unit quaternion. Axis (0, 0, 1) with angle π/2
    // gives W = Z = 0.7071.
    const float s = std::sin(a_Angle * 0.5f);
    Quat_Set(a_Q, std::cos(a_Angle * 0.5f), s * a_Axis->x, s * a_Axis->y, s * a_Axis->z);
}

int Quat_GetAxisAngle(const Quat* a_Q, Vec3d* a_Axis, float* a_Angle)
{
    // Rounding can push W a hair past 1; acos would then give NaN.
    const float w = std::fmax(-1.0f, std::fmin(1.0f, a_Q->W));
    // h is half the rotation angle. W = 0.7071 gives h = π/4 and an angle of π/2, and dividing X,
    // Y and Z by sin h = 0.7071 recovers the unit axis.
    const float h = std::acos(w);
    // Near W = ±1 the rotation is the identity and has no defined axis, so the function gives a
    // zero axis, a zero angle and a result of 0.
    if (h > 0.00001f)
    {
        const float s = std::sin(h);
        Vec3d_Set(a_Axis, a_Q->X / s, a_Q->Y / s, a_Q->Z / s);
        *a_Angle = 2.0f * h;
        return 1;
    }
    Vec3d_Clear(a_Axis);
    *a_Angle = 0.0f;
    return 0;
}

void Quat_ToMatrix(const Quat* a_Q, Xform* a_X)
{
    // Writes the usual rotation matrix of a unit quaternion with m[3 * row + col]. The identity
    // (1, 0, 0, 0) gives 1 in m[0], m[4] and m[8] and 0 elsewhere. The translation is cleared.
    const float W = a_Q->W, X = a_Q->X, Y = a_Q->Y, Z = a_Q->Z;
    float* m = a_X->M;
    m[0] = 1 - 2 * Y * Y - 2 * Z * Z;
    m[1] = 2 * X * Y - 2 * W * Z;
    m[2] = 2 * X * Z + 2 * W * Y;
    m[3] = 2 * X * Y + 2 * W * Z;
    m[4] = 1 - 2 * X * X - 2 * Z * Z;
    m[5] = 2 * Y * Z - 2 * W * X;
    m[6] = 2 * X * Z - 2 * W * Y;
    m[7] = 2 * Y * Z + 2 * W * X;
    m[8] = 1 - 2 * X * X - 2 * Y * Y;
    Vec3d_Clear(&a_X->Translation);
}

void Quat_FromMatrix(const Xform* a_X, Quat* a_Q)
{
    const float* m = a_X->M;
    const float trace = m[0] + m[4] + m[8];
    // For a rotation, trace + 1 equals 4W², so r is 2|W| and f is 1 / (2r). The identity gives
    // trace 3, r = 2 and W = 1.
    if (trace > 0.0f)
    {
        const float r = std::sqrt(trace + 1.0f);
        const float f = 0.5f / r;
        Quat_Set(a_Q, 0.5f * r, (m[7] - m[5]) * f, (m[2] - m[6]) * f, (m[3] - m[1]) * f);
        return;
    }
    // Otherwise the diagonal entries decide which of X, Y and Z is recovered first from its own
    // square root, with the other two as fallbacks. A root of 0.1 or less would make f = 0.5 / r
    // too large, so that axis is skipped.
    char order[3];
    if (m[8] > m[0])
        order[0] = 'Z', order[1] = 'X', order[2] = 'Y';
    else if (m[0] > m[4])
        order[0] = 'X', order[1] = 'Z', order[2] = 'Y';
    else
        order[0] = 'Y', order[1] = 'Z', order[2] = 'X';
    for (char axis : order)
    {
        float r;
        if (axis == 'X')
            r = std::sqrt(m[0] - (m[4] + m[8]) + 1.0f);
        else if (axis == 'Y')
            r = std::sqrt(m[4] - (m[0] + m[8]) + 1.0f);
        else
            r = std::sqrt(m[8] - (m[0] + m[4]) + 1.0f);
        if (!(r > 0.1f))
            continue;
        const float f = 0.5f / r;
        if (axis == 'X')
            Quat_Set(a_Q, (m[7] - m[5]) * f, 0.5f * r, (m[3] + m[1]) * f, (m[6] + m[2]) * f);
        else if (axis == 'Y')
            Quat_Set(a_Q, (m[2] - m[6]) * f, (m[3] + m[1]) * f, 0.5f * r, (m[7] + m[5]) * f);
        else
            Quat_Set(a_Q, (m[3] - m[1]) * f, (m[6] + m[2]) * f, (m[7] + m[5]) * f, 0.5f * r);
        return;
    }
}

void Quat_Slerp(const Quat* a_A, const Quat* a_B, float a_T, Quat* a_Result)
{
    const Quat a = *a_A;
    Quat b = *a_B;
    const float k = Dot4(&a, &b);
    float wa = 1.0f - a_T, wb = a_T;
    if (k + 1.0f > 0.00001f)
    {
        // When the inputs nearly coincide, or sin θ is tiny, the plain linear weights 1 - a_T and
        // a_T are kept.
        if (1.0f - k > 0.00001f)
        {
            const float theta = std::acos(k);
            const float s = std::sin(theta);
            if (s >= 0.00001f)
            {
                // The standard slerp weights: at a_T = 0, wa = sin θ / sin θ = 1 and wb = 0.
                wa = std::sin((1.0f - a_T) * theta) / s;
                wb = std::sin(a_T * theta) / s;
            }
        }
    }
    else
    {
        // When a_B is nearly -a_A the arc between them is undefined. A quaternion perpendicular to
        // a_A, whose dot product with it is WZ - XY + YX - ZW = 0, replaces a_B, and the blend
        // runs over a quarter turn.
        Quat_Set(&b, a.Z, -a.Y, a.X, -a.W);
        wa = std::sin((1.0f - a_T) * kHalfPi);
        wb = std::sin(a_T * kHalfPi);
    }
    Blend(a, wa, b, wb, a_Result);
}

void Quat_SlerpShortest(const Quat* a_A, const Quat* a_B, float a_T, Quat* a_Result)
{
    const Quat a = *a_A;
    Quat b = *a_B;
    float k = Dot4(&a, &b);
    // q and -q are the same rotation, so negating b when the dot product is negative takes the
    // shorter arc. With k ≥ 0, θ inside the branch is above zero and sin θ is not zero.
    if (k < 0.0f)
    {
        Quat_Scale(&b, -1.0f, &b);
        k = -k;
    }
    float wa = 1.0f - a_T, wb = a_T;
    if (1.0f - k > 0.00001f)
    {
        const float theta = std::acos(k);
        const float s = std::sin(theta);
        wa = std::sin((1.0f - a_T) * theta) / s;
        wb = std::sin(a_T * theta) / s;
    }
    Blend(a, wa, b, wb, a_Result);
}

void Quat_Ln(const Quat* a_Q, Quat* a_Result)
{
    Quat q = *a_Q;
    // Picks the representative with non-negative W; fmin keeps a W rounded past 1 inside the
    // domain of acos.
    if (q.W < 0.0f)
        Quat_Scale(&q, -1.0f, &q);
    const float theta = std::acos(std::fmin(1.0f, q.W));
    float k = 1.0f;
    // As θ tends to 0, θ / sin θ tends to 1, so 1 is used directly. For example, (cos 0.5, sin
    // 0.5, 0, 0) gives (0, 0.5, 0, 0).
    if (theta >= 0.0001f)
        k = theta / std::sin(theta);
    Quat_Set(a_Result, 0.0f, q.X * k, q.Y * k, q.Z * k);
}

void Quat_Exp(const Quat* a_Q, Quat* a_Result)
{
    const Quat q = *a_Q;
    // Undoes Quat_Ln: (0, 0.5, 0, 0) gives (cos 0.5, sin 0.5, 0, 0). The input's W is ignored.
    const float theta = std::sqrt(q.X * q.X + q.Y * q.Y + q.Z * q.Z);
    float k = 1.0f;
    if (theta > 0.0001f)
        k = std::sin(theta) / theta;
    Quat_Set(a_Result, std::cos(theta), k * q.X, k * q.Y, k * q.Z);
}

int Quat_Compare(const Quat* a_A, const Quat* a_B, float a_Tolerance)
{
    // A near-zero sum catches a_B close to -a_A, and a near-zero difference catches a_B close to
    // a_A.
    Quat sum, difference;
    Quat_Add(a_A, a_B, &sum);
    Quat_Subtract(a_A, a_B, &difference);
    return (Within(sum, a_Tolerance) || Within(difference, a_Tolerance)) ? 1 : 0;
}
