// Vector key frames: time-keyed arrays of points with linear or Hermite
// interpolation, the Hermite tangents and the file forms of the keys.
#pragma once

#include "Engine/Vec3d.h"
#include "TKArray.h"

// Key kinds as the files number them.
constexpr int VKFRAME_LINEAR = 0;
constexpr int VKFRAME_HERMITE = 1;              // tangents computed from the neighbours
constexpr int VKFRAME_HERMITE_ZERO_TANGENTS = 2;

// Empty arrays of 16- and 40-byte keys.
TKArray* VKFrame_CreateLinear(void);
TKArray* VKFrame_CreateHermite(void);

int VKFrame_Insert(TKArray** a_Array, float a_Time, const Vec3d* a_Vector, int32_t* a_Index);
void VKFrame_Query(const TKArray* a_Array, int32_t a_Index, float* a_Time, Vec3d* a_Vector);
void VKFrame_Modify(TKArray* a_Array, int32_t a_Index, const Vec3d* a_Vector);

// Interpolation between two keys of an array (the same key gives its value);
// a_Result is a Vec3d.
void VKFrame_LinearInterpolation(const void* a_KeyA, const void* a_KeyB, float a_T, void* a_Result);
void VKFrame_HermiteInterpolation(const void* a_KeyA, const void* a_KeyB, float a_T, void* a_Result);

// Tangents of a Hermite array: zero, or from the neighbouring keys (looped
// only with 3 or more keys).
void VKFrame_HermiteRecompute(int a_Looped, int a_ZeroTangents, TKArray* a_Array);

// Text form ("Keys ..." lines) and binary form; the readers return the kind
// and looped flag they read and compute the kind's tangents.
int VKFrame_WriteToFile(geVFile* a_File, const TKArray* a_Array, int a_Kind, int a_Looped);
TKArray* VKFrame_CreateFromFile(geVFile* a_File, int* a_Kind, int* a_Looped);
int VKFrame_WriteToBinaryFile(geVFile* a_File, const TKArray* a_Array, int a_Kind, int a_Looped);
TKArray* VKFrame_CreateFromBinaryFile(geVFile* a_File, int* a_Kind, int* a_Looped);
