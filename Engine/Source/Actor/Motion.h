// Motions: a leaf motion animates bones with one path per bone name plus
// optional events; a compound motion plays sub-motions with their own time
// scale and offset, faded in and out by blend paths. Reference counted:
// creation gives 0 extra references, destroy drops one while any are held
// and frees the motion at 0.
#pragma once

#include "Engine/Quat.h"
#include "Engine/Vec3d.h"
#include "Engine/Xform.h"

#include <cstdint>

struct geVFile;
struct geMotion;
struct gePath;

// Motion types.
constexpr int32_t GE_MOTION_EMPTY = 0;
constexpr int32_t GE_MOTION_COMPOUND = 1;
constexpr int32_t GE_MOTION_LEAF = 2;

geMotion* geMotion_Create(int a_MaintainNames);
void geMotion_Destroy(geMotion** a_Motion);
int geMotion_IsValid(const geMotion* a_Motion);

int geMotion_SetName(geMotion* a_Motion, const char* a_Name);
const char* geMotion_GetName(const geMotion* a_Motion);
int geMotion_HasNames(const geMotion* a_Motion);
// Refused for a referenced or compound motion.
int geMotion_RemoveNames(geMotion* a_Motion);

// Leaf motions. The path gets one reference; a null name is kept as "".
int geMotion_AddPath(geMotion* a_Motion, gePath* a_Path, const char* a_Name, int32_t* a_Index);
gePath* geMotion_GetPath(const geMotion* a_Motion, int32_t a_Index);
int32_t geMotion_GetPathCount(const geMotion* a_Motion);
const char* geMotion_GetNameOfPath(const geMotion* a_Motion, int32_t a_Index);
gePath* geMotion_GetPathNamed(const geMotion* a_Motion, const char* a_Name);
// Leaf: the checksum of the path names; compound: the sub-motions' common
// checksum, else 0; empty: 0.
int32_t geMotion_GetNameChecksum(const geMotion* a_Motion);

// Sampling one bone, by path index or by bone name. A sub-motion after the
// first is blended over the result by its blend amount.
int geMotion_SampleChannelsByIndex(geMotion* a_Motion, int32_t a_Index, float a_Time, Quat* a_Rotation,
                                   Vec3d* a_Translation);
int geMotion_SampleByIndex(geMotion* a_Motion, int32_t a_Index, float a_Time, Xform* a_Xform);
int geMotion_SampleChannels(geMotion* a_Motion, const char* a_Name, float a_Time, Quat* a_Rotation,
                            Vec3d* a_Translation);
int geMotion_Sample(geMotion* a_Motion, const char* a_Name, float a_Time, Xform* a_Xform);
// The base transform of a compound motion at a time (a leaf has none).
int geMotion_SampleBaseTransform(geMotion* a_Motion, float a_Time, Xform* a_Xform);
int geMotion_GetTimeExtents(const geMotion* a_Motion, float* a_Start, float* a_End);
// Whether a_Motion is a_Other or holds it at any depth.
int geMotion_Contains(const geMotion* a_Motion, const geMotion* a_Other);

// Compound motions. The sub-motion gets one reference; its blend path has
// translation x a_Key1Amount at a_Key1Time and a_Key2Amount at a_Key2Time.
int geMotion_AppendSubMotion(geMotion* a_Motion, geMotion* a_SubMotion, float a_TimeScale, float a_TimeOffset,
                             float a_Key1Time, float a_Key1Amount, float a_Key2Time, float a_Key2Amount,
                             const Xform* a_BaseTransform, int32_t* a_Index);
int geMotion_DropSubMotion(geMotion* a_Motion, int32_t a_Index);
int32_t geMotion_GetSubMotionCount(const geMotion* a_Motion);
geMotion* geMotion_GetSubMotion(const geMotion* a_Motion, int32_t a_Index);
geMotion* geMotion_GetSubMotionNamed(const geMotion* a_Motion, const char* a_Name);
float geMotion_GetTimeScale(const geMotion* a_Motion, int32_t a_Index);
int geMotion_SetTimeScale(geMotion* a_Motion, int32_t a_Index, float a_TimeScale);
float geMotion_GetTimeOffset(const geMotion* a_Motion, int32_t a_Index);
int geMotion_SetTimeOffset(geMotion* a_Motion, int32_t a_Index, float a_TimeOffset);
gePath* geMotion_GetBlendPath(const geMotion* a_Motion, int32_t a_Index);
// Keeps a copy of the path.
int geMotion_SetBlendPath(geMotion* a_Motion, int32_t a_Index, const gePath* a_Path);
float geMotion_GetBlendAmount(geMotion* a_Motion, int32_t a_Index, float a_Time);
const Xform* geMotion_GetBaseTransform(const geMotion* a_Motion, int32_t a_Index);
int geMotion_SetBaseTransform(geMotion* a_Motion, int32_t a_Index, const Xform* a_Xform);

// Events of leaf motions; iteration also walks a compound motion's sub-motions
// (times in the sub-motion's own time).
int geMotion_InsertEvent(geMotion* a_Motion, float a_Time, const char* a_Text);
int geMotion_DeleteEvent(geMotion* a_Motion, float a_Time);
int geMotion_GetEventExtents(const geMotion* a_Motion, float* a_First, float* a_Last);
void geMotion_SetupEventIterator(geMotion* a_Motion, float a_StartTime, float a_EndTime);
int geMotion_GetNextEvent(geMotion* a_Motion, float* a_Time, const char** a_Text);

// Reads the text ("MOTN") or binary ("MTNB") form; only leaf and empty
// motions can be stored.
geMotion* geMotion_CreateFromFile(geVFile* a_File);
int geMotion_WriteToFile(geMotion* a_Motion, geVFile* a_File);
int geMotion_WriteToBinaryFile(geMotion* a_Motion, geVFile* a_File);
