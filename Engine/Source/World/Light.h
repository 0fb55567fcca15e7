// Lights of a world: light styles, dynamic lights, the per-face lightmap the
// driver asks for, vertex lighting and lightmap sampling, plus the engine's
// light-scale and square-root tables.
#pragma once

#include "WorldInternal.h"

// The 64 x 256 light-scale table the engine keeps (row j, entry i = min(255, i j / 62)).
const uint8_t* Light_GetScaleTable(const geEngine* Engine);
double Light_FastSqrt(double X);
char Light_GetStyleChar(const geWorld* World, int32_t Style);
// The first style's texel under a point of the surface; false off the lightmap.
bool Light_SampleLightmap(const Surf_Surface* Surface, const Vec3d* Point, uint8_t Rgb[3]);
// The same sampling for callers that ask for a lightmap colour by this name.
bool Light_GetLightmapRGB(const Surf_Surface* Surface, const Vec3d* Point, uint8_t Rgb[3]);
// Adds fog to the colours of count vertex records (camera and points in world space).
void Light_FogVertices(const geFog* Fog, const Vec3d* CameraPos, const Vec3d* Points,
                       Frustum_Attr* Attr, int Count);

// Intensity of a style whose text was never set: full light, so that faces
// using it show their stored lightmap.
constexpr int32_t LIGHT_UNSET_STYLE_INTENSITY = 256;

// Shadow rays of lights with the cast-shadow flag (the collision module):
// true when the segment is blocked in the current world.
int Trace_ShadowRay(const Vec3d* Start, const Vec3d* End);
