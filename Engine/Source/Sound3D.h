// Positioned sounds: volume, pan and frequency of a sound at a world
// position for a listener at a camera transform.
#pragma once

#include <cstdint>

struct geWorld;
struct Vec3d;
struct Xform;

// What the 3-D sound asks of the world. The world module installs these;
// until it does, no leaf can be found and geSound3D_GetConfig writes nothing.
struct geSound3D_WorldQueries
{
    // Non-zero with the leaf that holds the point.
    int (*FindLeaf)(geWorld* a_World, const Vec3d* a_Point, int32_t* a_Leaf);
    // Non-zero when the leaf a_To may be seen from the leaf a_From.
    int (*LeafCanSeeLeaf)(geWorld* a_World, int32_t a_From, int32_t a_To);
    // Non-zero when the segment hits the world (contents mask and test flags
    // as for world collision).
    int (*Collision)(geWorld* a_World, const Vec3d* a_Start, const Vec3d* a_End,
                     uint32_t a_ContentsMask, uint32_t a_Flags);
};

// Copies the queries (null removes them).
void geSound3D_SetWorldQueries(const geSound3D_WorldQueries* a_Queries);

// The listener is a_CameraXform's translation. Writes volume (0..1,
// logarithmic), pan and frequency factor, or nothing when either position
// lies in no world leaf. A blocked line of sight makes the distance 1.5
// times as long.
void geSound3D_GetConfig(geWorld* a_World, const Xform* a_CameraXform, const Vec3d* a_Position,
                         float a_MinDistance, float a_Speed, float* a_Volume, float* a_Pan,
                         float* a_Frequency);
// The same without the line-of-sight test.
void Sound3D_GetConfigNoOcclusion(geWorld* a_World, const Xform* a_CameraXform,
                                  const Vec3d* a_Position, float a_MinDistance, float a_Speed,
                                  float* a_Volume, float* a_Pan, float* a_Frequency);

// Volume reaches 0 at the minimum distance times this factor (10 at start).
void geSound3D_SetMaxDistanceFactor(float a_Factor);
float geSound3D_GetMaxDistanceFactor(void);
