// Transforms of the engine: a 3x3 matrix stored row after row and a
// translation; points are column vectors (p' = M*p + t). Column 0 points
// right, column 1 up and column 2 backwards, so forward is minus column 2.
#pragma once

#include "Vec3d.h"

struct Xform
{
    float M[9]; // m0 m1 m2 / m3 m4 m5 / m6 m7 m8
    Vec3d Translation;
};

int Xform_IsValid(const Xform* a_X);
void Xform_SetIdentity(Xform* a_X);
void Xform_SetXRotation(Xform* a_X, float a_Angle);
void Xform_SetYRotation(Xform* a_X, float a_Angle);
void Xform_SetZRotation(Xform* a_X, float a_Angle);
void Xform_SetTranslation(Xform* a_X, float a_X0, float a_Y0, float a_Z0);
void Xform_SetScaling(Xform* a_X, float a_SX, float a_SY, float a_SZ);
// Apply a rotation about an outer axis after the existing transform.
void Xform_RotateX(Xform* a_X, float a_Angle);
void Xform_RotateY(Xform* a_X, float a_Angle);
void Xform_RotateZ(Xform* a_X, float a_Angle);
void Xform_Translate(Xform* a_X, float a_TX, float a_TY, float a_TZ);
void Xform_Scale(Xform* a_X, float a_SX, float a_SY, float a_SZ);
// a_Result = a_A * a_B (a_B is applied first).
Xform* Xform_Multiply(const Xform* a_A, const Xform* a_B, Xform* a_Result);
Vec3d* Xform_Transform(const Xform* a_X, const Vec3d* a_Point, Vec3d* a_Result);
void Xform_TransformArray(const Xform* a_X, const Vec3d* a_Points, Vec3d* a_Results, int a_Count);
Vec3d* Xform_Rotate(const Xform* a_X, const Vec3d* a_V, Vec3d* a_Result);
// Inverse of a rigid transform applied to a point: M^T * (p - t).
Vec3d* Xform_InverseTransform(const Xform* a_X, const Vec3d* a_Point, Vec3d* a_Result);
void Xform_GetRigidInverse(const Xform* a_X, Xform* a_Result);
void Xform_Copy(const Xform* a_X, Xform* a_Result);
void Xform_GetLeft(const Xform* a_X, Vec3d* a_Left);
void Xform_GetUp(const Xform* a_X, Vec3d* a_Up);
void Xform_GetForward(const Xform* a_X, Vec3d* a_Forward);
// Write one column: column 0 = -left, column 1 = up, column 2 = -forward;
// the rest stays as it is.
void Xform_SetLeft(Xform* a_X, const Vec3d* a_Left);
void Xform_SetUp(Xform* a_X, const Vec3d* a_Up);
void Xform_SetForward(Xform* a_X, const Vec3d* a_Forward);
void Xform_SetFromLeftUpForward(Xform* a_X, const Vec3d* a_Left, const Vec3d* a_Up,
                                const Vec3d* a_Forward);
// Rx(angles.x) * Ry(angles.y) * Rz(angles.z), no translation.
void Xform_SetEulerAngles(Xform* a_X, const Vec3d* a_Angles);
void Xform_GetEulerAngles(const Xform* a_X, Vec3d* a_Angles);
void Xform_Orthonormalize(Xform* a_X);
int Xform_IsOrthonormal(const Xform* a_X);
int Xform_IsOrthogonal(const Xform* a_X);
// Reflection of a transform in the plane of points p with p . normal = distance.
void Xform_Mirror(const Xform* a_X, const Vec3d* a_Normal, float a_Distance, Xform* a_Result);
