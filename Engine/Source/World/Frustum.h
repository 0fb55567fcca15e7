// Frustums of planes, plane distances and the polygon clippers that faces,
// sky, user polygons and actors use before they project to the screen.
#pragma once

#include "Engine/Vec3d.h"

#include <cstdint>

struct geCamera;
struct GBSP_Face;
struct GBSP_Plane;
struct ScreenVertex;

constexpr int FRUSTUM_MAX_PLANES = 32;
// Largest polygon a clipper handles: a face's 64 points plus one per plane.
constexpr int FRUSTUM_MAX_CLIP_VERTS = 128;

// A plane keeps the side where Normal . p >= Dist; type 6 is general.
struct GFX_Plane
{
    Vec3d Normal;
    float Dist;
    int32_t Type;
};

struct Frustum_Info
{
    int32_t NumPlanes;
    GFX_Plane Planes[FRUSTUM_MAX_PLANES];
    // Per plane, indices into a box given as (min x, y, z, max x, y, z): the
    // corner farthest along the normal and the nearest one.
    int32_t FrontCorner[FRUSTUM_MAX_PLANES][3];
    int32_t BackCorner[FRUSTUM_MAX_PLANES][3];
};

// The six floats that ride along with a clipped point: u, v, red, green,
// blue and a sixth value.
struct Frustum_Attr
{
    float u, v, r, g, b, a;
};

// A polygon vertex of nine floats: camera-space position and the six
// attributes of Frustum_Attr.
struct Frustum_Vertex
{
    float x, y, z, u, v, r, g, b, a;
};

// Largest polygon of full vertices the frustum clip leaves.
constexpr int FRUSTUM_MAX_FULL_VERTS = 30;

// Attributes a clipper interpolates.
constexpr uint32_t CLIP_UV = 1;
constexpr uint32_t CLIP_RGB = 2;
constexpr uint32_t CLIP_A = 4;

float Plane_Distance(const GBSP_Plane* Plane, const Vec3d* Point);
// The distance from a face's plane of the current BSP (World_SetBSP),
// negated when the face lies on the plane's back side; 0 without a BSP or
// for a face whose plane is not in it.
float Plane_DistanceSided(const GBSP_Face* Face, const Vec3d* Point);
float Plane_DistanceGeneral(const GFX_Plane* Plane, const Vec3d* Point);
void Plane_FromPoints(GFX_Plane* Plane, const Vec3d* A, const Vec3d* B, const Vec3d* C);
int Plane_CountInFront(const Vec3d* Points, const GFX_Plane* Plane, int Count, int32_t* Counter);

void Frustum_SetFromCamera(Frustum_Info* Frustum, const geCamera* Camera);
// False when the polygon has more than 31 points.
bool Frustum_SetFromPolygon(Frustum_Info* Frustum, const Vec3d* Points, int Count, int Flip);
void Frustum_TransformToWorld(const Frustum_Info* In, const geCamera* Camera, Frustum_Info* Out);
void Frustum_RotateToWorld(const Frustum_Info* In, const geCamera* Camera, Frustum_Info* Out);
void Frustum_SetCornerSelectors(Frustum_Info* Frustum);
bool Frustum_SphereInside(const Frustum_Info* Frustum, const Vec3d* Center, float Radius);
// Is any part of the box in front of every plane?
bool Frustum_BoxInside(const Frustum_Info* Frustum, const Vec3d* Mins, const Vec3d* Maxs);

// Clips a polygon against one plane (Sutherland-Hodgman); In/Out attribute
// arrays may be null when no attribute is carried. Kept vertices copy only
// the carried attributes. False when 2 or fewer vertices remain. Out holds
// room for FRUSTUM_MAX_CLIP_VERTS; the input must be smaller than that.
bool Frustum_ClipToPlane(const GFX_Plane* Plane, const Vec3d* In, const Frustum_Attr* InAttr,
                         int InCount, Vec3d* Out, Frustum_Attr* OutAttr, int* OutCount,
                         uint32_t Carried);
// The same against the planes of a frustum whose bit is set in Mask.
bool Frustum_ClipToPlanes(const Frustum_Info* Frustum, uint32_t Mask, Vec3d* Points,
                          Frustum_Attr* Attr, int* Count, uint32_t Carried);

// The clippers that classify every vertex first: false at once when no
// vertex is on the kept side, the polygon copied unchanged (attribute records
// whole) when every vertex is, otherwise clipped as Frustum_ClipToPlane does
// (positions only, or u, v, r, g and b).
bool Frustum_ClipToPlaneClassified(const GFX_Plane* Plane, const Vec3d* In, int InCount, Vec3d* Out,
                                   int* OutCount);
bool Frustum_ClipToPlaneClassifiedUVRGB(const GFX_Plane* Plane, const Vec3d* In, const Frustum_Attr* InAttr,
                                        int InCount, Vec3d* Out, Frustum_Attr* OutAttr, int* OutCount);
// Clips a polygon of full vertices against one plane, all nine floats
// interpolated; the limits are those of Frustum_ClipToPlane.
bool Frustum_ClipVertsToPlane(const GFX_Plane* Plane, const Frustum_Vertex* In, int InCount,
                              Frustum_Vertex* Out, int* OutCount);
// Clips a polygon of full vertices (the array holds FRUSTUM_MAX_FULL_VERTS)
// against the frustum planes whose bit is set in Mask, in place; false when
// a clip fails or leaves fewer than 3 or more than FRUSTUM_MAX_FULL_VERTS.
bool Frustum_ClipVertsToPlanes(const Frustum_Info* Frustum, uint32_t Mask, Frustum_Vertex* Verts, int* Count);

// Camera-space points with their attributes to screen vertices; the
// projection is clamped unless vertex lighting is on (render flag 128).
void Frustum_Project(const geCamera* Camera, const Vec3d* Points, const Frustum_Attr* Attr,
                     int Count, ScreenVertex* Out, bool UseColors, float Alpha);
// The same through the plain camera projection (geCamera_Project), whatever
// the render flags.
void Frustum_ProjectPlain(const geCamera* Camera, const Vec3d* Points, const Frustum_Attr* Attr,
                          int Count, ScreenVertex* Out, bool UseColors, float Alpha);
