// Vector arithmetic in single precision.
#include "Vec3d.h"

#include <cmath>

// Checks only that the pointer is non-null; the components are not examined.
int Vec3d_IsValid(const Vec3d* a_V)
{
    return a_V != nullptr ? 1 : 0;
}

void Vec3d_Set(Vec3d* a_V, float a_X, float a_Y, float a_Z)
{
    a_V->x = a_X;
    a_V->y = a_Y;
    a_V->z = a_Z;
}

void Vec3d_Get(const Vec3d* a_V, float* a_X, float* a_Y, float* a_Z)
{
    *a_X = a_V->x;
    *a_Y = a_V->y;
    *a_Z = a_V->z;
}

void Vec3d_Clear(Vec3d* a_V)
{
    a_V->x = a_V->y = a_V->z = 0.0f;
}

void Vec3d_Copy(const Vec3d* a_V, Vec3d* a_Result)
{
    *a_Result = *a_V;
}

void Vec3d_Negate(Vec3d* a_V)
{
    a_V->x = -a_V->x;
    a_V->y = -a_V->y;
    a_V->z = -a_V->z;
}

float Vec3d_DotProduct(const Vec3d* a_A, const Vec3d* a_B)
{
    return a_A->x * a_B->x + a_A->y * a_B->y + a_A->z * a_B->z;
}

// The result is built in a local first so that a_Result may alias a_A or a_B. For example, (1,0,0)
// × (0,1,0) gives (0,0,1).
Vec3d* Vec3d_CrossProduct(const Vec3d* a_A, const Vec3d* a_B, Vec3d* a_Result)
{
    const Vec3d r = {a_A->y * a_B->z - a_A->z * a_B->y, a_A->z * a_B->x - a_A->x * a_B->z,
                     a_A->x * a_B->y - a_A->y * a_B->x};
    *a_Result = r;
    return a_Result;
}

Vec3d* Vec3d_Add(const Vec3d* a_A, const Vec3d* a_B, Vec3d* a_Result)
{
    const Vec3d r = {a_A->x + a_B->x, a_A->y + a_B->y, a_A->z + a_B->z};
    *a_Result = r;
    return a_Result;
}

Vec3d* Vec3d_Subtract(const Vec3d* a_A, const Vec3d* a_B, Vec3d* a_Result)
{
    const Vec3d r = {a_A->x - a_B->x, a_A->y - a_B->y, a_A->z - a_B->z};
    *a_Result = r;
    return a_Result;
}

void Vec3d_Scale(const Vec3d* a_V, float a_Scale, Vec3d* a_Result)
{
    const Vec3d r = {a_V->x * a_Scale, a_V->y * a_Scale, a_V->z * a_Scale};
    *a_Result = r;
}

Vec3d* Vec3d_AddScaled(const Vec3d* a_A, float a_Scale, const Vec3d* a_B, Vec3d* a_Result)
{
    const Vec3d r = {a_A->x + a_Scale * a_B->x, a_A->y + a_Scale * a_B->y,
                     a_A->z + a_Scale * a_B->z};
    *a_Result = r;
    return a_Result;
}

// Same result as Vec3d_AddScaled, without returning the pointer.
void Vec3d_MultiplyAdd(const Vec3d* a_A, float a_Scale, const Vec3d* a_B, Vec3d* a_Result)
{
    Vec3d_AddScaled(a_A, a_Scale, a_B, a_Result);
}

float Vec3d_LengthSquared(const Vec3d* a_V)
{
    return Vec3d_DotProduct(a_V, a_V);
}

float Vec3d_Length(const Vec3d* a_V)
{
    return std::sqrt(Vec3d_LengthSquared(a_V));
}

float Vec3d_Distance(const Vec3d* a_A, const Vec3d* a_B)
{
    Vec3d d;
    Vec3d_Subtract(a_A, a_B, &d);
    return Vec3d_Length(&d);
}

// The squares are summed in double to keep rounding and overflow down for large components. For
// example, (3,0,4) returns 5 and becomes (0.6,0,0.8).
float Vec3d_Normalize(Vec3d* a_V)
{
    const float length = static_cast<float>(
        std::sqrt(static_cast<double>(a_V->x) * a_V->x + static_cast<double>(a_V->y) * a_V->y +
                  static_cast<double>(a_V->z) * a_V->z));
    if (length == 0.0f)
        return 0.0f;
    const float inverse = 1.0f / length;
    a_V->x *= inverse;
    a_V->y *= inverse;
    a_V->z *= inverse;
    return length;
}

// The band of ±0.0005 is applied to the length itself, not to its square.
int Vec3d_IsNormalized(const Vec3d* a_V)
{
    const float length = Vec3d_Length(a_V);
    return (length >= 0.9995f && length <= 1.0005f) ? 1 : 0;
}

// Each component is checked separately by absolute difference, so a_Tolerance bounds every axis
// rather than the distance between the vectors.
int Vec3d_Compare(const Vec3d* a_A, const Vec3d* a_B, float a_Tolerance)
{
    if (std::fabs(a_B->x - a_A->x) > a_Tolerance)
        return 0;
    if (std::fabs(a_B->y - a_A->y) > a_Tolerance)
        return 0;
    if (std::fabs(a_B->z - a_A->z) > a_Tolerance)
        return 0;
    return 1;
}
