// Paths: one transform animated over time by a rotation channel of
// quaternion keys and a translation channel of vector keys. Reference
// counted: creation gives 0 extra references, destroy drops one while any
// are held and frees the path at 0.
#pragma once

#include "Engine/Quat.h"
#include "Engine/Vec3d.h"
#include "Engine/Xform.h"

#include <cstdint>

struct geVFile;
struct gePath;

// Channel selectors of the key operations.
constexpr int GE_PATH_ROTATION_CHANNEL = 1;
constexpr int GE_PATH_TRANSLATION_CHANNEL = 2;
constexpr int GE_PATH_ALL_CHANNELS = 3;

// Interpolation kinds of gePath_Create.
constexpr int GE_PATH_INTERPOLATE_LINEAR = 0;       // translation or rotation
constexpr int GE_PATH_INTERPOLATE_HERMITE = 1;      // translation, tangents from neighbours
constexpr int GE_PATH_INTERPOLATE_SLERP = 2;        // rotation
constexpr int GE_PATH_INTERPOLATE_SQUAD = 3;        // rotation
constexpr int GE_PATH_INTERPOLATE_HERMITE_ZERO_DERIV = 7; // translation, zero tangents

// Translation kinds 0, 1, 7; rotation kinds 0, 2, 3 (others are refused).
gePath* gePath_Create(int a_TranslationKind, int a_RotationKind, int a_Looped);
gePath* gePath_CreateCopy(const gePath* a_Path);
void gePath_CreateRef(gePath* a_Path);
void gePath_Destroy(gePath** a_Path);

// a_Channels: GE_PATH_ROTATION_CHANNEL and/or GE_PATH_TRANSLATION_CHANNEL.
int gePath_AddKey(gePath* a_Path, int a_Channels, float a_Time, const Xform* a_Xform);
int gePath_RemoveKey(gePath* a_Path, int32_t a_Index, int a_Channels);
int gePath_ReplaceKey(gePath* a_Path, int32_t a_Index, int a_Channels, const Xform* a_Xform);
// a_Channel is one channel: rotation keys come back as a rotation matrix
// with zero translation, translation keys with the identity rotation.
int gePath_GetKey(const gePath* a_Path, int32_t a_Index, int a_Channel, float* a_Time, Xform* a_Xform);
int32_t gePath_GetKeyCount(const gePath* a_Path, int a_Channel);
// The key at the time, or the last key before it within 0.00001; else -1.
int32_t gePath_FindKey(const gePath* a_Path, int a_Channel, float a_Time);

void gePath_Sample(gePath* a_Path, float a_Time, Xform* a_Xform);
void gePath_SampleChannels(gePath* a_Path, float a_Time, Quat* a_Rotation, Vec3d* a_Translation);
int gePath_GetTimeExtents(const gePath* a_Path, float* a_Start, float* a_End);

// Reads the binary form (header word 0x1001....) or the text form ("PATH").
gePath* gePath_CreateFromFile(geVFile* a_File);
int gePath_WriteToFile(gePath* a_Path, geVFile* a_File);
int gePath_WriteToBinaryFile(gePath* a_Path, geVFile* a_File);
