// User polygons: kept per leaf, handed to the render pass's deferred list
// when their leaf is reached, clipped, projected and drawn by kind.
#include "User.h"

#include "Bitmap.h"
#include "Camera.h"
#include "DriverInterface.h"
#include "Engine.h"
#include "Engine/ErrorLog.h"
#include "Engine/Mem.h"
#include "EngineInternal.h"
#include "EngineWorld.h"
#include "WorldInternal.h"

#include <algorithm>
#include <cstring>

// Holds up to USER_MAX_VERTS vertices. The polygon is linked into the leaf holding Verts[0]
// through Prev and Next, and into the world's frame list through NextInFrame when it was added for
// one frame.
struct geUserPoly
{
    geWorld* World;
    geUserPolyVertex Verts[USER_MAX_VERTS];
    World_Leaf* Leaf;
    // Camera-space z of Verts[0], set only while depth-sorted polygons are collected.
    float SortKey;
    int32_t NumVerts;
    geBitmap* Bitmap;
    geUserPoly_Type Type;
    uint32_t RenderFlags;
    float Scale;
    geUserPoly* Prev;
    geUserPoly* Next;
    geUserPoly* NextInFrame;
};

namespace
{
// Per-draw state set by User_PrepareDraw. Every draw function reads it, so that call must come
// first each frame.
struct UserState
{
    geWorld* World;
    geEngine* Engine;
    geCamera* Camera;
    // The frustum already moved to world space, since vertices are clipped in world coordinates
    // before the camera transform.
    Frustum_Info Frustum;
};
UserState g_User;
// Scratch for one leaf's depth-sorted polygons; because it is shared, leaf drawing is not
// reentrant.
geUserPoly* g_Sorted[USER_MAX_SORTED];

// Pushes the polygon at the head of the leaf that contains its first vertex; the other vertices
// play no part in choosing the leaf.
void Link(geUserPoly* a_Poly)
{
    World_BSP* bsp = a_Poly->World->CurrentBSP;
    int32_t leaf = 0;
    const Vec3d p{a_Poly->Verts[0].X, a_Poly->Verts[0].Y, a_Poly->Verts[0].Z};
    geWorld_FindLeaf(a_Poly->World, &p, &leaf);
    World_Leaf* l = &bsp->Leaves[leaf];
    a_Poly->Leaf = l;
    a_Poly->Prev = nullptr;
    a_Poly->Next = l->PolyList;
    if (l->PolyList != nullptr)
        l->PolyList->Prev = a_Poly;
    l->PolyList = a_Poly;
}

// With no Prev the polygon is the head, so the leaf list restarts at Next. A polygon that is not
// linked has null links and is left unchanged.
void Unlink(geUserPoly* a_Poly)
{
    if (a_Poly->Prev != nullptr)
        a_Poly->Prev->Next = a_Poly->Next;
    else if (a_Poly->Leaf != nullptr)
        a_Poly->Leaf->PolyList = a_Poly->Next;
    if (a_Poly->Next != nullptr)
        a_Poly->Next->Prev = a_Poly->Prev;
    a_Poly->Prev = a_Poly->Next = nullptr;
    a_Poly->Leaf = nullptr;
}

geUserPoly* Create(geWorld* a_World, const geUserPolyVertex* a_Verts, int32_t a_NumVerts, geBitmap* a_Bitmap,
                   geUserPoly_Type a_Type, uint32_t a_Flags, float a_Scale)
{
    if (a_World == nullptr || a_Verts == nullptr || a_NumVerts < 1 || a_NumVerts > USER_MAX_VERTS)
        return nullptr;
    // Zeroed memory keeps NextInFrame, Prev and SortKey at zero until they are set.
    auto* poly = static_cast<geUserPoly*>(Mem_AllocateClear(sizeof(geUserPoly)));
    if (poly == nullptr)
        return nullptr;
    poly->World = a_World;
    std::memcpy(poly->Verts, a_Verts, sizeof(geUserPolyVertex) * static_cast<size_t>(a_NumVerts));
    poly->NumVerts = a_NumVerts;
    poly->Bitmap = a_Bitmap;
    poly->Type = a_Type;
    poly->RenderFlags = a_Flags;
    poly->Scale = a_Scale;
    // Linking needs World and Verts set first, because the leaf is found from Verts[0].
    Link(poly);
    ++a_World->NumUserPolys;
    return poly;
}

// Maps render flags to driver flag bits. A first-vertex alpha other than 255 also marks the
// polygon as translucent.
uint32_t DriverFlags(const geUserPoly* a_Poly)
{
    uint32_t flags = 0;
    if (a_Poly->RenderFlags & GE_RENDER_DO_NOT_OCCLUDE_OTHERS)
        flags |= 8;
    if (a_Poly->RenderFlags & GE_RENDER_DO_NOT_OCCLUDE_SELF)
        flags |= 4;
    if (a_Poly->RenderFlags & GE_RENDER_DEPTH_SORT_BF)
        flags |= 2;
    if (a_Poly->RenderFlags & GE_RENDER_CLAMP_UV)
        flags |= 16;
    if (a_Poly->Verts[0].a != 255.0f)
        flags |= 1;
    return flags;
}

// Clips in world space with UV and colour carried along, then moves the surviving points to camera
// space and projects them. A polygon clipped away, or one with no bitmap, draws nothing.
void DrawTextured(DriverInterface* a_Driver, const geUserPolyVertex* a_Verts, int a_Count, geBitmap* a_Bitmap,
                  uint32_t a_Flags)
{
    Vec3d points[FRUSTUM_MAX_CLIP_VERTS];
    Frustum_Attr attr[FRUSTUM_MAX_CLIP_VERTS];
    for (int i = 0; i < a_Count; ++i)
    {
        points[i] = {a_Verts[i].X, a_Verts[i].Y, a_Verts[i].Z};
        attr[i] = {a_Verts[i].u, a_Verts[i].v, a_Verts[i].r, a_Verts[i].g, a_Verts[i].b, a_Verts[i].a};
    }
    int n = a_Count;
    if (!Frustum_ClipToPlanes(&g_User.Frustum, 0xFFFFFFFFu, points, attr, &n, CLIP_UV | CLIP_RGB))
        return;
    for (int i = 0; i < n; ++i)
        Camera_TransformToCamera(g_User.Camera, &points[i], &points[i]);
    ScreenVertex verts[FRUSTUM_MAX_CLIP_VERTS];
    Frustum_Project(g_User.Camera, points, attr, n, verts, true, a_Verts[0].a);
    if (a_Driver->RenderTexturedPoly != nullptr && a_Bitmap != nullptr)
        a_Driver->RenderTexturedPoly(verts, n, geBitmap_GetDriverHandle(a_Bitmap), a_Flags);
}

void DrawGouraud(DriverInterface* a_Driver, const geUserPoly* a_Poly)
{
    Vec3d points[FRUSTUM_MAX_CLIP_VERTS];
    Frustum_Attr attr[FRUSTUM_MAX_CLIP_VERTS];
    for (int i = 0; i < a_Poly->NumVerts; ++i)
    {
        const geUserPolyVertex& v = a_Poly->Verts[i];
        points[i] = {v.X, v.Y, v.Z};
        // Colour only: the UVs are zero and only colour is carried through clipping.
        attr[i] = {0.0f, 0.0f, v.r, v.g, v.b, v.a};
    }
    int n = a_Poly->NumVerts;
    // The far plane does not cut gouraud polygons.
    if (!Frustum_ClipToPlanes(&g_User.Frustum, 0xFu, points, attr, &n, CLIP_RGB))
        return;
    for (int i = 0; i < n; ++i)
        Camera_TransformToCamera(g_User.Camera, &points[i], &points[i]);
    ScreenVertex verts[FRUSTUM_MAX_CLIP_VERTS];
    Frustum_Project(g_User.Camera, points, attr, n, verts, true, a_Poly->Verts[0].a);
    if (a_Driver->RenderColoredPoly != nullptr)
        a_Driver->RenderColoredPoly(verts, n, a_Poly->Verts[0].a != 255.0f ? 1u : 0u);
}

// Draws one bitmap-sized sprite centred on Verts[0] and scaled by Scale; without a bitmap nothing
// is drawn.
void DrawSprite(DriverInterface* a_Driver, const geUserPoly* a_Poly)
{
    if (a_Poly->Bitmap == nullptr)
        return;
    const geUserPolyVertex& v = a_Poly->Verts[0];
    const float bw = static_cast<float>(geBitmap_Width(a_Poly->Bitmap));
    const float bh = static_cast<float>(geBitmap_Height(a_Poly->Bitmap));
    World_RenderState* state = World_GetRenderState();
    // Above view level 0 the sprite becomes a world-space quad built from the camera's left and up
    // axes, and is drawn as a textured polygon so it is clipped and projected like one.
    if (state->ViewLevel > 0)
    {
        Vec3d left;
        Vec3d up;
        const Xform* toWorld = geCamera_GetWorldSpaceXForm(g_User.Camera);
        Xform_GetLeft(toWorld, &left);
        Xform_GetUp(toWorld, &up);
        // Half extents: Scale 1 and a bitmap 64 pixels wide put the left and right edges 32 units
        // from the centre.
        Vec3d_Scale(&left, a_Poly->Scale * bw * 0.5f, &left);
        Vec3d_Scale(&up, a_Poly->Scale * bh * 0.5f, &up);
        geUserPolyVertex quad[4];
        const float signs[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i)
        {
            quad[i] = v;
            quad[i].X = v.X + signs[i][0] * left.x + signs[i][1] * up.x;
            quad[i].Y = v.Y + signs[i][0] * left.y + signs[i][1] * up.y;
            quad[i].Z = v.Z + signs[i][0] * left.z + signs[i][1] * up.z;
            quad[i].u = uv[i][0];
            quad[i].v = uv[i][1];
        }
        DrawTextured(a_Driver, quad, 4, a_Poly->Bitmap, DriverFlags(a_Poly));
        return;
    }
    Vec3d p{v.X, v.Y, v.Z};
    Camera_TransformToCamera(g_User.Camera, &p, &p);
    // Depth is -z in camera space. Sprites at depth under 1 are skipped, which also keeps the
    // divide below away from zero.
    const float depth = -p.z;
    if (depth < 1.0f)
        return;
    Vec3d s;
    geCamera_Project(g_User.Camera, &p, &s);
    // Screen size shrinks with depth: camera scale 400, depth 200 and Scale 1 give k 2, so a
    // 64-pixel bitmap spans 128 pixels.
    const float k = Camera_GetScale(g_User.Camera) / depth * a_Poly->Scale;
    const float w = bw * k;
    const float h = bh * k;
    float x0 = s.x - w * 0.5f, x1 = s.x + w * 0.5f;
    float y0 = s.y - h * 0.5f, y1 = s.y + h * 0.5f;
    // The texture spans one full unit from the first vertex's u and v.
    float u0 = v.u, u1 = v.u + 1.0f, v0 = v.v, v1 = v.v + 1.0f;
    geRect clip;
    geCamera_GetClippingRect(g_User.Camera, &clip);
    const float l = static_cast<float>(clip.Left), r = static_cast<float>(clip.Right);
    const float t = static_cast<float>(clip.Top), b = static_cast<float>(clip.Bottom);
    if (x1 < l || x0 > r || y1 < t || y0 > b || w <= 0.0f || h <= 0.0f)
        return;
    // Each edge past the clipping rectangle is moved in, and its texture coordinate moves by the
    // same fraction: x0 -20, left edge 0 and w 128 add 0.15625 to u0.
    if (x0 < l)
    {
        u0 += (l - x0) / w;
        x0 = l;
    }
    if (x1 > r)
    {
        u1 -= (x1 - r) / w;
        x1 = r;
    }
    if (y0 < t)
    {
        v0 += (t - y0) / h;
        y0 = t;
    }
    if (y1 > b)
    {
        v1 -= (y1 - b) / h;
        y1 = b;
    }
    ScreenVertex verts[4] = {
        {x0, y0, s.z, u0, v0, v.r, v.g, v.b, v.a},
        {x1, y0, s.z, u1, v0, v.r, v.g, v.b, v.a},
        {x1, y1, s.z, u1, v1, v.r, v.g, v.b, v.a},
        {x0, y1, s.z, u0, v1, v.r, v.g, v.b, v.a},
    };
    if (a_Driver->RenderTexturedPoly != nullptr)
        a_Driver->RenderTexturedPoly(verts, 4, geBitmap_GetDriverHandle(a_Poly->Bitmap), DriverFlags(a_Poly));
}

void DrawOne(geUserPoly* a_Poly)
{
    // Skipped unless user polygons are enabled and an engine with a driver is set.
    if (!(EngineRenderFlags & GE_RENDER_USER_POLYS) || g_User.Engine == nullptr)
        return;
    DriverInterface* driver = g_User.Engine->DriverInfo;
    if (driver == nullptr)
        return;
    // Counted before the type switch, so an unknown type still counts but draws nothing.
    if (g_User.World != nullptr)
        ++g_User.World->Stats[WORLD_STAT_USER_POLYS];
    switch (a_Poly->Type)
    {
    case GE_TEXTURED_POLY:
        DrawTextured(driver, a_Poly->Verts, a_Poly->NumVerts, a_Poly->Bitmap, DriverFlags(a_Poly));
        break;
    case GE_GOURAUD_POLY:
        DrawGouraud(driver, a_Poly);
        break;
    case GE_TEXTURED_POINT:
        DrawSprite(driver, a_Poly);
        break;
    }
}
} // namespace

geUserPoly* geWorld_CreateUserPoly(geWorld* World, const geUserPolyVertex* Verts, int32_t NumVerts, geBitmap* Bitmap,
                                   geUserPoly_Type Type, uint32_t RenderFlags, float Scale)
{
    return Create(World, Verts, NumVerts, Bitmap, Type, RenderFlags, Scale);
}

geUserPoly* geWorld_AddUserPolyForFrame(geWorld* World, const geUserPolyVertex* Verts, int32_t NumVerts,
                                        geBitmap* Bitmap, geUserPoly_Type Type, uint32_t RenderFlags, float Scale)
{
    geUserPoly* poly = Create(World, Verts, NumVerts, Bitmap, Type, RenderFlags, Scale);
    if (poly != nullptr)
    {
        // Also pushed on the world's frame list, which User_DestroyFrameList empties.
        poly->NextInFrame = World->FramePolys;
        World->FramePolys = poly;
    }
    return poly;
}

void geWorld_RemoveUserPoly(geWorld* World, geUserPoly* Poly)
{
    // Only the owning world may remove a polygon. It comes off the frame list, its leaf list and
    // the count, and is then freed.
    if (World == nullptr || Poly == nullptr || Poly->World != World)
        return;
    // A per-frame polygon leaves the frame list too.
    for (geUserPoly** p = &World->FramePolys; *p != nullptr; p = &(*p)->NextInFrame)
        if (*p == Poly)
        {
            *p = Poly->NextInFrame;
            break;
        }
    Unlink(Poly);
    --World->NumUserPolys;
    Mem_Free(Poly);
}

int geUserPoly_GetVertex(const geUserPoly* Poly, int32_t Index, geUserPolyVertex* Vertex)
{
    if (Poly == nullptr || Vertex == nullptr || Index < 0 || Index >= Poly->NumVerts)
        return 0;
    *Vertex = Poly->Verts[Index];
    return 1;
}

int geUserPoly_SetVertex(geUserPoly* Poly, int32_t Index, const geUserPolyVertex* Vertex)
{
    if (Poly == nullptr || Vertex == nullptr || Index < 0 || Index >= Poly->NumVerts)
        return 0;
    // Any vertex change relinks the polygon, because its leaf depends on Verts[0].
    Poly->Verts[Index] = *Vertex;
    Unlink(Poly);
    Link(Poly);
    return 1;
}

int32_t geWorld_GetUserPolyCount(const geWorld* World)
{
    return World != nullptr ? World->NumUserPolys : 0;
}

void User_PrepareDraw(geEngine* Engine, geWorld* World, geCamera* Camera, const Frustum_Info* Frustum)
{
    g_User.Engine = Engine;
    g_User.World = World;
    g_User.Camera = Camera;
    // Converts the frustum once here for every clip that follows in this frame.
    Frustum_TransformToWorld(Frustum, Camera, &g_User.Frustum);
}

void User_DrawLeafPolys(geEngine* /*Engine*/, geUserPoly* List)
{
    // Depth-sorted polygons are collected and drawn after the rest of this leaf. Once
    // USER_MAX_SORTED are held, further ones are drawn at once in list order.
    int sorted = 0;
    for (geUserPoly* p = List; p != nullptr; p = p->Next)
    {
        if ((p->RenderFlags & GE_RENDER_DEPTH_SORT_BF) && sorted < USER_MAX_SORTED)
        {
            Vec3d v{p->Verts[0].X, p->Verts[0].Y, p->Verts[0].Z};
            Camera_TransformToCamera(g_User.Camera, &v, &v);
            p->SortKey = v.z;
            g_Sorted[sorted++] = p;
        }
        else
        {
            DrawOne(p);
        }
    }
    // Ascending camera z, with depth being -z, draws the farthest first; stable_sort keeps list
    // order among equal keys.
    std::stable_sort(g_Sorted, g_Sorted + sorted,
                     [](const geUserPoly* a, const geUserPoly* b) { return a->SortKey < b->SortKey; });
    for (int i = 0; i < sorted; ++i)
        DrawOne(g_Sorted[i]);
}

void User_DestroyFrameList(geWorld* World)
{
    // Each pass removes the current head, so the loop ends once the list is empty.
    while (World->FramePolys != nullptr)
        geWorld_RemoveUserPoly(World, World->FramePolys);
}

void User_DestroyLeafPolys(geWorld* World)
{
    World_BSP* bsp = World->CurrentBSP;
    if (bsp == nullptr || bsp->Leaves == nullptr)
        return;
    // Frees every linked polygon leaf by leaf, then resets the count to 0.
    for (int32_t i = 0; i < bsp->BSPData.NumLeaves; ++i)
        while (bsp->Leaves[i].PolyList != nullptr)
        {
            geUserPoly* p = bsp->Leaves[i].PolyList;
            Unlink(p);
            Mem_Free(p);
        }
    World->NumUserPolys = 0;
}

int User_EngineInit(geEngine* Engine)
{
    // The engine's own list head.
    Engine->UserPolyData = Mem_AllocateClear(sizeof(void*));
    if (Engine->UserPolyData == nullptr)
    {
        ErrorLog_Add(WORLD_ERR_MEMORY, "User", __FILE__, __LINE__, "", nullptr);
        return 0;
    }
    return 1;
}

void User_EngineShutdown(geEngine* Engine)
{
    if (Engine == nullptr)
        return;
    Mem_Free(Engine->UserPolyData);
    // Nulled after freeing so the engine keeps no dangling pointer.
    Engine->UserPolyData = nullptr;
}

int User_FillRect(geEngine* Engine, const geRect* Rect, const geRGBA* Color)
{
    // Fills a screen rectangle with one colour through the running driver. It returns 0 with null
    // input, no driver or no coloured-polygon entry, and otherwise the driver's result.
    if (Engine == nullptr || Rect == nullptr || Color == nullptr)
        return 0;
    DriverInterface* driver = Engine_RunningDriver(Engine);
    if (driver == nullptr || driver->RenderColoredPoly == nullptr)
        return 0;
    const float x1 = static_cast<float>(Rect->Left), x2 = static_cast<float>(Rect->Right);
    const float y1 = static_cast<float>(Rect->Top), y2 = static_cast<float>(Rect->Bottom);
    ScreenVertex v[4] = {
        {x1, y1, 0.5f, 0, 0, Color->r, Color->g, Color->b, Color->a},
        {x2, y1, 0.5f, 0, 0, Color->r, Color->g, Color->b, Color->a},
        {x2, y2, 0.5f, 0, 0, Color->r, Color->g, Color->b, Color->a},
        {x1, y2, 0.5f, 0, 0, Color->r, Color->g, Color->b, Color->a},
    };
    // The flag value depends on whether the colour is opaque, that is, alpha 255.
    return driver->RenderColoredPoly(v, 4, Color->a == 255.0f ? 3u : 2u);
}
