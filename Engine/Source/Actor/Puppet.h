// Puppets: draw one actor in one world. A puppet holds the actor's
// materials, opacity, lighting options and shadow settings, and a body
// instance that moves the skin with the pose. Every vertex is lit on the
// processor (ambient, a directional fill light and the nearest dynamic
// lights) and the triangles go through the screen-space clipper.
//
// What the puppet needs from its world (the world's bitmap list, its
// dynamic lights and the light of the floor) comes through hooks that the
// world module installs; without them a puppet keeps its bitmaps to itself,
// sees no dynamic lights and takes its fixed ambient colour. What it needs
// from the camera and the engine comes with each draw in a view record.
#pragma once

#include "Engine/ExtentBox.h"
#include "Engine/Vec3d.h"
#include "Engine/Xform.h"

#include <cstdint>

struct gePuppet;
struct gePose;
struct geBody;
struct geBitmap;
struct geWorld;
struct DriverInterface;

constexpr int GE_PUPPET_DYNAMIC_LIGHT_SLOTS = 32;

// Floor light answers of the world hook.
enum gePuppet_FloorLight
{
    GE_PUPPET_FLOOR_NONE = 0,      // in solid, or nothing below: the fixed ambient colour
    GE_PUPPET_FLOOR_LIT = 1,       // the lightmap's colour (0..255) at the point below
    GE_PUPPET_FLOOR_UNLIT = 2,     // a floor without lightmap: black
    GE_PUPPET_FLOOR_NO_SAMPLE = 3, // a floor, but no face of it could be sampled
};

struct gePuppet_WorldHooks
{
    int (*AddBitmap)(geWorld* a_World, geBitmap* a_Bitmap);
    int (*RemoveBitmap)(geWorld* a_World, geBitmap* a_Bitmap);
    // Slot 0..31: 1 when the light is on, with its position, colour (0..255) and radius.
    int (*GetDynamicLight)(geWorld* a_World, int a_Slot, Vec3d* a_Position, float* a_R, float* a_G, float* a_B,
                           float* a_Radius);
    // Traces down from the point through the world's models (30000 units).
    int (*SampleFloorLight)(geWorld* a_World, const Vec3d* a_Point, float* a_R, float* a_G, float* a_B);
    // The world's collision ray for shadows: 1 on a hit, with the impact
    // point and the normal of the plane hit.
    int (*TraceShadowRay)(geWorld* a_World, const Vec3d* a_From, const Vec3d* a_To, Vec3d* a_Impact,
                          Vec3d* a_Normal);
};

// Null removes the hooks.
void gePuppet_SetWorldHooks(const gePuppet_WorldHooks* a_Hooks);

// One draw's camera and engine: the camera's clipping rectangle, its
// world-to-camera transform and projection (to screen x, y and depth), its
// far plane, the engine's render flags and statistics counters.
struct gePuppet_View
{
    DriverInterface* Driver;
    float Left, Right, Top, Bottom;
    Xform CameraSpace;
    const void* Camera;
    Vec3d* (*Project)(const void* a_Camera, const Vec3d* a_Point, Vec3d* a_Result);
    // The clamped projection of the frustum path; null: Project.
    Vec3d* (*ProjectClamped)(const void* a_Camera, const Vec3d* a_Point, Vec3d* a_Result);
    Vec3d CameraPosition; // world space
    int32_t FarClipEnabled;
    float FarClipZ;
    uint32_t RenderFlags;       // 2: draw actor triangles; 64: draw actor shadows
    int32_t* ActorsDrawn;       // may be null
    int32_t* ActorPolysDrawn;   // may be null
};

gePuppet* gePuppet_Create(const geBody* a_Body, geWorld* a_World);
void gePuppet_Destroy(gePuppet** a_Puppet);

int gePuppet_GetMaterialCount(const gePuppet* a_Puppet);
int gePuppet_GetMaterial(const gePuppet* a_Puppet, int a_Index, geBitmap** a_Bitmap, float* a_R, float* a_G,
                         float* a_B);
int gePuppet_SetMaterial(gePuppet* a_Puppet, int a_Index, geBitmap* a_Bitmap, float a_R, float a_G, float a_B);

// Colours 0..255 in both directions.
void gePuppet_FetchLightingOptions(const gePuppet* a_Puppet, int* a_UseFillLight, Vec3d* a_FillLightNormal,
                                   float* a_FillR, float* a_FillG, float* a_FillB, float* a_AmbientR,
                                   float* a_AmbientG, float* a_AmbientB, int* a_AmbientFromFloor,
                                   int* a_MaxDynamicLights, int* a_ReferenceBone, int* a_PerBoneLighting);
void gePuppet_StoreLightingOptions(gePuppet* a_Puppet, int a_UseFillLight, const Vec3d* a_FillLightNormal,
                                   float a_FillR, float a_FillG, float a_FillB, float a_AmbientR, float a_AmbientG,
                                   float a_AmbientB, int a_AmbientFromFloor, int a_MaxDynamicLights,
                                   int a_ReferenceBone, int a_PerBoneLighting);

float gePuppet_GetAlpha(const gePuppet* a_Puppet);
void gePuppet_SetAlpha(gePuppet* a_Puppet, float a_Alpha);
float gePuppet_GetColorScale(const gePuppet* a_Puppet);
void gePuppet_SetColorScale(gePuppet* a_Puppet, float a_Scale);
// The previous shadow bitmap is released; the new one gets a reference.
void gePuppet_ConfigureShadow(gePuppet* a_Puppet, int a_On, float a_Radius, geBitmap* a_Bitmap, int a_Bone);

// A frustum plane in world space: the kept side has normal . p >= Dist.
struct gePuppet_Plane
{
    Vec3d Normal;
    float Dist;
};

constexpr int GE_PUPPET_MAX_FRUSTUM_PLANES = 16;

// Lights the skin of the pose and draws it through the clipper; a hint box
// (world space) that falls outside the view costs no skin transform.
// Drawing nothing counts as success.
int gePuppet_Draw(gePuppet* a_Puppet, gePose* a_Pose, geWorld* a_World, const gePuppet_View* a_View,
                  const ExtentBox* a_HintBox);

// The frustum path (mirror views): a_Box is the world box around all bone
// boxes; faces turned to the camera are clipped in world space against the
// planes the box crosses, then projected and drawn.
int gePuppet_DrawClipped(gePuppet* a_Puppet, gePose* a_Pose, const ExtentBox* a_Box, geWorld* a_World,
                         const gePuppet_View* a_View, const gePuppet_Plane* a_Planes, int a_PlaneCount);
