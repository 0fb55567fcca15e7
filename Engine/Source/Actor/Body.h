// Bodies: the static model of an actor definition. A skeleton of named
// bones, a skin of vertices bound to bones, normals, up to four levels of
// detail of triangles and named materials; read from and written to body
// files (a packed file holding "Geometry" and the directory "Bitmaps").
#pragma once

#include "Engine/Vec3d.h"
#include "Engine/Xform.h"

#include <cstdint>

struct geBody;
struct geBitmap;
struct geVFile;

constexpr int GE_BODY_NUMBER_OF_LOD = 4;
// Bone index of the whole-body box.
constexpr int GE_BODY_ROOT = -1;
// Counts and indices are 16-bit; nothing may grow past this.
constexpr int GE_BODY_MAX_COUNT = 32767;

geBody* geBody_Create(void);
void geBody_Destroy(geBody** a_Body);
int geBody_IsValid(const geBody* a_Body);

int geBody_GetBoneCount(const geBody* a_Body);
// Fails (logged) for an index out of range.
int geBody_GetBone(const geBody* a_Body, int a_Index, const char** a_Name, Xform* a_Attachment, int* a_Parent);
int geBody_GetBoneByName(const geBody* a_Body, const char* a_Name, int* a_Index, Xform* a_Attachment,
                         int* a_Parent);
int32_t geBody_GetBoneNameChecksum(const geBody* a_Body);
// a_Index -1: the whole-body box (always there); else the bone's box, absent
// while the bone has no vertex.
int geBody_GetBoundingBox(const geBody* a_Body, int a_Index, Vec3d* a_Min, Vec3d* a_Max);
int geBody_SetBoundingBox(geBody* a_Body, int a_Index, const Vec3d* a_Min, const Vec3d* a_Max);
int geBody_GetGeometryStats(const geBody* a_Body, int a_Level, int* a_Vertices, int* a_Faces, int* a_Normals);

int geBody_GetMaterialCount(const geBody* a_Body);
int geBody_GetMaterial(const geBody* a_Body, int a_Index, const char** a_Name, geBitmap** a_Bitmap, float* a_R,
                       float* a_G, float* a_B);
// The new bitmap gets a reference, the previous one is released.
int geBody_SetMaterial(geBody* a_Body, int a_Index, geBitmap* a_Bitmap, float a_R, float a_G, float a_B);
// Refused for a null, empty or already used name.
int geBody_AddMaterial(geBody* a_Body, const char* a_Name, geBitmap* a_Bitmap, float a_R, float a_G, float a_B,
                       int* a_Index);

// The parent is -1 (the root joint) or an earlier bone.
int geBody_AddBone(geBody* a_Body, int a_Parent, const char* a_Name, const Xform* a_Attachment, int* a_Index);
// One triangle of level 0: corners reuse a vertex and a normal of the same
// bone within 0.001; faces stay sorted by material and vertices by bone.
// The material is -1 (the one before) or an existing material.
int geBody_AddFace(geBody* a_Body, const Vec3d* a_Vertex1, const Vec3d* a_Normal1, float a_U1, float a_V1,
                   int a_Bone1, const Vec3d* a_Vertex2, const Vec3d* a_Normal2, float a_U2, float a_V2,
                   int a_Bone2, const Vec3d* a_Vertex3, const Vec3d* a_Normal3, float a_U3, float a_V3,
                   int a_Bone3, int a_Material);
void geBody_ResetLevelsOfDetail(geBody* a_Body);

// Every index in a body read from a file is checked once here, so later
// users can trust them.
geBody* geBody_CreateFromFile(geVFile* a_File);
int geBody_WriteToFile(const geBody* a_Body, geVFile* a_File);
