// Quaternion key frames: time-keyed arrays of rotations with linear,
// spherical or spline interpolation, their derived data and file forms.
#pragma once

#include "Engine/Quat.h"
#include "TKArray.h"

// Key kinds as the files number them.
constexpr int QKFRAME_LINEAR = 0;
constexpr int QKFRAME_SLERP = 1;
constexpr int QKFRAME_SQUAD = 2;

// Empty arrays of 20-, 20- and 36-byte keys.
TKArray* QKFrame_CreateLinear(void);
TKArray* QKFrame_CreateSlerp(void);
TKArray* QKFrame_CreateSquad(void);

int QKFrame_Insert(TKArray** a_Array, float a_Time, const Quat* a_Quat, int32_t* a_Index);
void QKFrame_Query(const TKArray* a_Array, int32_t a_Index, float* a_Time, Quat* a_Quat);
void QKFrame_Modify(TKArray* a_Array, int32_t a_Index, const Quat* a_Quat);

// Interpolation between two keys of an array (the same key gives its value);
// a_Result is a Quat.
void QKFrame_LinearInterpolation(const void* a_KeyA, const void* a_KeyB, float a_T, void* a_Result);
void QKFrame_SlerpInterpolation(const void* a_KeyA, const void* a_KeyB, float a_T, void* a_Result);
void QKFrame_SquadInterpolation(const void* a_KeyA, const void* a_KeyB, float a_T, void* a_Result);

// The hemisphere pass: negates each key that lies on the far side of the one before.
void QKFrame_SlerpRecompute(TKArray* a_Array);
// Hemisphere pass, then the spline control quaternions.
void QKFrame_SquadRecompute(int a_Looped, TKArray* a_Array);
// Every key has an axis equal to key 0's within a_Tolerance per component.
int QKFrame_HasCommonAxis(const TKArray* a_Array, float a_Tolerance);

// Text form ("Keys ..." lines) and binary form; the readers return the kind
// and looped flag they read and run the kind's derived-data step.
int QKFrame_WriteToFile(geVFile* a_File, const TKArray* a_Array, int a_Kind, int a_Looped);
TKArray* QKFrame_CreateFromFile(geVFile* a_File, int* a_Kind, int* a_Looped);
int QKFrame_WriteToBinaryFile(geVFile* a_File, const TKArray* a_Array, int a_Kind, int a_Looped);
TKArray* QKFrame_CreateFromBinaryFile(geVFile* a_File, int* a_Kind, int* a_Looped);
