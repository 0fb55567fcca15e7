// Internal to the actor modules: the body's records, read by body
// instances and the puppet.
#pragma once

#include "Body.h"

#include <cstdint>

struct StrBlock;

struct geBody_SkinVertex
{
    Vec3d Position; // bone space
    float U, V;
    int16_t Used;
    int16_t BoneIndex;
};

struct geBody_Normal
{
    Vec3d Normal; // bone space, unit length
    int16_t Used;
    int16_t BoneIndex;
};

struct geBody_Bone
{
    Vec3d BoxMin, BoxMax; // bone space; empty (9e9 / -9e9) without vertices
    Xform AttachmentTransform; // relative to the parent bone
    int16_t ParentIndex; // -1: the root joint; else an earlier bone
};

struct geBody_Material
{
    geBitmap* Bitmap;
    float Red, Green, Blue; // 0..255
};

struct geBody_Face
{
    int16_t VertexIndex[3];
    int16_t NormalIndex[3];
    int16_t MaterialIndex; // -1 or a material
};

struct geBody_FaceList
{
    int16_t FaceCount;
    geBody_Face* FaceArray;
};

struct geBody
{
    Vec3d BoundingBoxMin, BoundingBoxMax;
    int16_t SkinVertexCount;
    geBody_SkinVertex* SkinVertexArray;
    int16_t NormalCount;
    geBody_Normal* NormalArray;
    int16_t BoneCount;
    geBody_Bone* BoneArray;
    StrBlock* BoneNames;
    int16_t MaterialCount;
    geBody_Material* MaterialArray;
    StrBlock* MaterialNames;
    int32_t LevelsOfDetail;
    geBody_FaceList SkinFaces[GE_BODY_NUMBER_OF_LOD];
    geBody* Self;
};
