// Three-component vectors of the engine (world units, +y up) and the plain
// functions over them. Results come last and may alias an input.
#pragma once

struct Vec3d
{
    float x, y, z;
};

int Vec3d_IsValid(const Vec3d* a_V);
void Vec3d_Set(Vec3d* a_V, float a_X, float a_Y, float a_Z);
void Vec3d_Get(const Vec3d* a_V, float* a_X, float* a_Y, float* a_Z);
void Vec3d_Clear(Vec3d* a_V);
void Vec3d_Copy(const Vec3d* a_V, Vec3d* a_Result);
void Vec3d_Negate(Vec3d* a_V);
float Vec3d_DotProduct(const Vec3d* a_A, const Vec3d* a_B);
Vec3d* Vec3d_CrossProduct(const Vec3d* a_A, const Vec3d* a_B, Vec3d* a_Result);
Vec3d* Vec3d_Add(const Vec3d* a_A, const Vec3d* a_B, Vec3d* a_Result);
Vec3d* Vec3d_Subtract(const Vec3d* a_A, const Vec3d* a_B, Vec3d* a_Result);
void Vec3d_Scale(const Vec3d* a_V, float a_Scale, Vec3d* a_Result);
// a_Result = a_A + a_Scale * a_B
Vec3d* Vec3d_AddScaled(const Vec3d* a_A, float a_Scale, const Vec3d* a_B, Vec3d* a_Result);
void Vec3d_MultiplyAdd(const Vec3d* a_A, float a_Scale, const Vec3d* a_B, Vec3d* a_Result);
float Vec3d_LengthSquared(const Vec3d* a_V);
float Vec3d_Length(const Vec3d* a_V);
float Vec3d_Distance(const Vec3d* a_A, const Vec3d* a_B);
// Scales a_V to unit length and returns its former length; a zero vector
// stays unchanged and gives 0.
float Vec3d_Normalize(Vec3d* a_V);
int Vec3d_IsNormalized(const Vec3d* a_V);
// 1 when every component of a_B lies within a_Tolerance of a_A's.
int Vec3d_Compare(const Vec3d* a_A, const Vec3d* a_B, float a_Tolerance);
