// Axis-aligned boxes (minimum corner, maximum corner) and tests on them.
#pragma once

#include "Vec3d.h"

struct ExtentBox
{
    Vec3d Min;
    Vec3d Max;
};

int ExtentBox_IsValid(const ExtentBox* a_B);
// Orders each axis itself: the smaller coordinate becomes the minimum.
void ExtentBox_Set(ExtentBox* a_B, float a_X1, float a_Y1, float a_Z1, float a_X2, float a_Y2,
                   float a_Z2);
void ExtentBox_SetToPoint(ExtentBox* a_B, const Vec3d* a_Point);
void ExtentBox_ExtendToEnclose(ExtentBox* a_B, const Vec3d* a_Point);
int ExtentBox_Overlaps(const ExtentBox* a_A, const ExtentBox* a_B);
int ExtentBox_Intersection(const ExtentBox* a_A, const ExtentBox* a_B, ExtentBox* a_Result);
void ExtentBox_Union(const ExtentBox* a_A, const ExtentBox* a_B, ExtentBox* a_Result);
int ExtentBox_ContainsPoint(const ExtentBox* a_B, const Vec3d* a_Point);
void ExtentBox_GetCenter(const ExtentBox* a_B, Vec3d* a_Center);
void ExtentBox_GetSize(const ExtentBox* a_B, Vec3d* a_Size);
void ExtentBox_Translate(ExtentBox* a_B, float a_DX, float a_DY, float a_DZ);
void ExtentBox_SetTranslation(ExtentBox* a_B, const Vec3d* a_Center);
void ExtentBox_Scale(ExtentBox* a_B, float a_SX, float a_SY, float a_SZ);
void ExtentBox_SetSize(ExtentBox* a_B, const Vec3d* a_Size);
// The box given relative to a point that moves from a_Start to a_End.
void ExtentBox_LinearSweep(const ExtentBox* a_Box, const Vec3d* a_Start, const Vec3d* a_End,
                           ExtentBox* a_Result);
// Segment against box: the first face hit in the order x, y, z decides.
// a_Fraction and a_Normal may be null; nothing is written on a miss.
int ExtentBox_RayCollision(const ExtentBox* a_B, const Vec3d* a_Start, const Vec3d* a_End,
                           float* a_Fraction, Vec3d* a_Normal);
