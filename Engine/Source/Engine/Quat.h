// Quaternions (W first) for rotations and their interpolation.
#pragma once

#include "Vec3d.h"
#include "Xform.h"

struct Quat
{
    float W, X, Y, Z;
};

int Quat_IsValid(const Quat* a_Q);
void Quat_Set(Quat* a_Q, float a_W, float a_X, float a_Y, float a_Z);
void Quat_Get(const Quat* a_Q, float* a_W, float* a_X, float* a_Y, float* a_Z);
void Quat_SetVec3dW(Quat* a_Q, const Vec3d* a_V, float a_W);
void Quat_GetVec3dW(const Quat* a_Q, float* a_W, Vec3d* a_V);
void Quat_SetIdentity(Quat* a_Q);
void Quat_Copy(const Quat* a_Q, Quat* a_Result);
void Quat_Conjugate(const Quat* a_Q, Quat* a_Result);
Quat* Quat_Add(const Quat* a_A, const Quat* a_B, Quat* a_Result);
Quat* Quat_Subtract(const Quat* a_A, const Quat* a_B, Quat* a_Result);
void Quat_Scale(const Quat* a_Q, float a_Scale, Quat* a_Result);
float Quat_MagnitudeSquared(const Quat* a_Q);
int Quat_IsUnit(const Quat* a_Q);
// Returns the former magnitude; a near-zero quaternion stays unchanged and gives 0.
float Quat_Normalize(Quat* a_Q);
// Hamilton product a_A * a_B.
Quat* Quat_Multiply(const Quat* a_A, const Quat* a_B, Quat* a_Result);
void Quat_Rotate(const Quat* a_Q, const Vec3d* a_V, Vec3d* a_Result);
void Quat_SetFromAxisAngle(Quat* a_Q, const Vec3d* a_Axis, float a_Angle);
int Quat_GetAxisAngle(const Quat* a_Q, Vec3d* a_Axis, float* a_Angle);
void Quat_ToMatrix(const Quat* a_Q, Xform* a_X);
void Quat_FromMatrix(const Xform* a_X, Quat* a_Q);
// Spherical interpolation; a_T = 0 gives a_A.
void Quat_Slerp(const Quat* a_A, const Quat* a_B, float a_T, Quat* a_Result);
void Quat_SlerpShortest(const Quat* a_A, const Quat* a_B, float a_T, Quat* a_Result);
void Quat_Ln(const Quat* a_Q, Quat* a_Result);
void Quat_Exp(const Quat* a_Q, Quat* a_Result);
// 1 when a_A and a_B are equal within a_Tolerance, q and -q counting as equal.
int Quat_Compare(const Quat* a_A, const Quat* a_B, float a_Tolerance);
