// Actor definitions: the shared, read-only model of skeletal actors, one
// body and a list of named motions, read from and written to actor files
// (a packed file holding "Header", "Body" and the directory "Motions").
// Reference counted: creation gives 0 extra references, each holder (every
// actor made from it) adds one, destroy drops one while any are held and
// frees the definition at 0.
#pragma once

#include <cstdint>

struct geActorDef;
struct geBody;
struct geMotion;
struct geVFile;

// A definition holds at most this many motions.
constexpr int32_t GE_ACTORDEF_MAX_MOTIONS = 0xFFFF;

geActorDef* geActorDef_Create(void);
// Null (logged) on any fault of the file.
geActorDef* geActorDef_CreateFromFile(geVFile* a_File);
int geActorDef_WriteToFile(const geActorDef* a_Def, geVFile* a_File);
int geActorDef_IsValid(const geActorDef* a_Def);
int geActorDef_AddRef(geActorDef* a_Def);
// 1 when the definition was freed (and the handle cleared).
int geActorDef_Destroy(geActorDef** a_Def);

// Refused while the definition is referenced; the previous body is destroyed.
int geActorDef_SetBody(geActorDef* a_Def, geBody* a_Body);
// The definition takes the motion over; a_Count receives the new motion count.
int geActorDef_AddMotion(geActorDef* a_Def, geMotion* a_Motion, int* a_Count);

geBody* geActorDef_GetBody(const geActorDef* a_Def);
int geActorDef_GetMotionCount(const geActorDef* a_Def);
// Null for an index out of range.
geMotion* geActorDef_GetMotionByIndex(const geActorDef* a_Def, int a_Index);
const char* geActorDef_GetMotionName(const geActorDef* a_Def, int a_Index);
geMotion* geActorDef_GetMotionByName(const geActorDef* a_Def, const char* a_Name);
int geActorDef_HasBone(const geActorDef* a_Def, const char* a_Name);
