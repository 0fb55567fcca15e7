// Body instances: the skin of one body moved by one pose. Every used skin
// vertex is taken to world space by its bone's world transform and the pose
// scale (and, for a view, projected to the screen), every normal is turned
// by its bone, and the faces of one level of detail are laid out for drawing.
#pragma once

#include "Engine/Vec3d.h"
#include "Engine/Xform.h"

#include <cstdint>

struct geBody;
struct geBodyInst;
struct XFArray;

struct geBodyInst_SkinVertex
{
    float X, Y, Z; // world, or screen x, y and depth
    float U, V;
    int32_t ReferenceBoneIndex;
};

// Per face four pairs of int16: (0, MaterialIndex), then (VertexIndex,
// NormalIndex) for each corner.
constexpr int GE_BODYINST_FACE_SHORTS = 8;

struct geBodyInst_Geometry
{
    int32_t SkinVertexCount;
    geBodyInst_SkinVertex* SkinVertices;
    int32_t NormalCount;
    Vec3d* Normals; // world space
    int32_t FaceCount;
    int32_t FaceListSize; // bytes
    int16_t* FaceList;
    Vec3d Maxs, Mins; // box of the transformed vertices
};

// What a view gives the skin transform: the world-to-camera transform and
// the projection of camera-space points to screen x, y and depth. The render
// pass fills it from its camera.
struct geBodyInst_View
{
    Xform CameraSpace;
    const void* Camera;
    Vec3d* (*Project)(const void* a_Camera, const Vec3d* a_Point, Vec3d* a_Result);
};

geBodyInst* geBodyInst_Create(const geBody* a_Body);
void geBodyInst_Destroy(geBodyInst** a_Instance);
// a_Transforms holds one world transform per bone; a_View null keeps world
// space. Null (logged) for a transform count other than the bone count, a
// level outside 0..3 or no memory.
const geBodyInst_Geometry* geBodyInst_GetGeometry(geBodyInst* a_Instance, const Vec3d* a_Scale,
                                                  const XFArray* a_Transforms, int a_Level,
                                                  const geBodyInst_View* a_View);
