// User polygons: textured polygons, gouraud polygons and sprites that game
// effects put into a world, drawn back to front with the leaves they lie in.
#pragma once

#include <cstdint>

struct geWorld;
struct geBitmap;
struct geUserPoly;

struct geUserPolyVertex
{
    float X, Y, Z;
    float u, v;
    float r, g, b, a; // 0..255
};
static_assert(sizeof(geUserPolyVertex) == 36);

enum geUserPoly_Type : int32_t
{
    GE_TEXTURED_POLY = 0,
    GE_GOURAUD_POLY = 1,
    GE_TEXTURED_POINT = 2
};

// Render flags of user polygons.
constexpr uint32_t GE_RENDER_DO_NOT_OCCLUDE_OTHERS = 1; // driver 8
constexpr uint32_t GE_RENDER_DO_NOT_OCCLUDE_SELF = 2;   // driver 4
constexpr uint32_t GE_RENDER_BACKFACED = 4;
constexpr uint32_t GE_RENDER_DEPTH_SORT_BF = 8;         // driver 2; sorted by depth
constexpr uint32_t GE_RENDER_CLAMP_UV = 16;             // driver 16

constexpr int USER_MAX_VERTS = 4;
constexpr int USER_MAX_SORTED = 1024;

// A polygon that stays until removed; null for more than 4 vertices (or
// fewer than 1), a missing world, or when memory runs out.
geUserPoly* geWorld_CreateUserPoly(geWorld* World, const geUserPolyVertex* Verts, int32_t NumVerts,
                                   geBitmap* Bitmap, geUserPoly_Type Type, uint32_t RenderFlags, float Scale);
// The same, destroyed at the end of the world's next render.
geUserPoly* geWorld_AddUserPolyForFrame(geWorld* World, const geUserPolyVertex* Verts, int32_t NumVerts,
                                        geBitmap* Bitmap, geUserPoly_Type Type, uint32_t RenderFlags,
                                        float Scale);
void geWorld_RemoveUserPoly(geWorld* World, geUserPoly* Poly);
int geUserPoly_GetVertex(const geUserPoly* Poly, int32_t Index, geUserPolyVertex* Vertex);
int geUserPoly_SetVertex(geUserPoly* Poly, int32_t Index, const geUserPolyVertex* Vertex);
int32_t geWorld_GetUserPolyCount(const geWorld* World);
