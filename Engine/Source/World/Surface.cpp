// Surfaces: built once per world from the faces, then drawn face by face as
// the tree walk reaches them.
#include "Surface.h"

#include "Camera.h"
#include "DriverInterface.h"
#include "Engine.h"
#include "Engine/ErrorLog.h"
#include "Engine/Mem.h"
#include "EngineInternal.h"
#include "Bitmap.h"
#include "Light.h"
#include "WBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Transparent faces that Face_Draw sets aside as projected screen polygons. Only the first
// g_NumDeferredFaces entries are live, and a slot counts only after World_AddDeferred accepts it.
// Face_ClearDeferred resets the count only at view level 0, so faces from mirrored levels join the
// same list.
World_DeferredFace g_DeferredFaces[WORLD_MAX_DEFERRED_FACES];
int32_t g_NumDeferredFaces = 0;
// One shared texture record. TextureRecordOf overwrites it on each call, so the pointer given to
// the driver holds one face's values until the next face is drawn.
DRV_TextureRecord g_TexRecord;

// Sky polygons of the current view level, in camera space.
constexpr int c_MaxSkyPolys = 6;
// One sky box side, rotated and clipped to a view level's frustum and kept in camera space. Face
// indexes the sky's six textures, and NumVerts can exceed 4 after clipping.
struct SkyPoly
{
    int32_t Face;
    int32_t NumVerts;
    Vec3d Verts[FRUSTUM_MAX_CLIP_VERTS];
    Frustum_Attr Attr[FRUSTUM_MAX_CLIP_VERTS];
};
// Kept per view level so that a mirror's nested pass, one level deeper, does not overwrite the sky
// sides its parent level is still drawing through. The six slots match the six box sides that
// Sky_PrepareView visits.
SkyPoly g_SkyPolys[WORLD_MAX_VIEW_LEVELS][c_MaxSkyPolys];
int32_t g_NumSkyPolys[WORLD_MAX_VIEW_LEVELS];

// Falls back to 1 for zero, tiny or non-finite lengths so the fixed-point step divisions in
// Surface_Create never divide by zero or produce infinities.
float AxisLength(const Vec3d& a_V)
{
    const float l = Vec3d_Length(&a_V);
    return l > 1e-6f && std::isfinite(l) ? l : 1.0f;
}

// Takes the face's plane and negates both normal and distance when the face lies on the plane's
// back side. For example, normal (0,0,1) with distance 8 and PlaneSide set gives (0,0,-1) and -8.
void FaceNormal(const GBSP_BSPData& a_Data, const GBSP_Face& a_Face, Vec3d* a_Normal, float* a_Dist)
{
    const GBSP_Plane& p = a_Data.Planes[a_Face.PlaneNum];
    *a_Normal = p.Normal;
    *a_Dist = p.Dist;
    if (a_Face.PlaneSide)
    {
        Vec3d_Negate(a_Normal);
        *a_Dist = -*a_Dist;
    }
}

// Builds the map from lightmap texel coordinates to world points on the face. nt is the unit
// normal of the two texture axes, turned toward the face normal, and c is its cosine with that
// normal. Each step[a] is axis a pushed into the face plane along nt and divided by its squared
// length. As a result, step[a] has no component along the normal and raises texture coordinate a
// by exactly one unit. The return value is always true.
bool SetupLightmapMapping(Surf_Surface& a_Surf, const GBSP_BSPData& a_Data, const GBSP_Face& a_Face,
                          const GBSP_TexInfo& a_Ti)
{
    Vec3d normal;
    float dist;
    FaceNormal(a_Data, a_Face, &normal, &dist);
    Vec3d nt;
    Vec3d_CrossProduct(&a_Ti.Vecs[0], &a_Ti.Vecs[1], &nt);
    Vec3d_Normalize(&nt);
    if (Vec3d_DotProduct(&nt, &normal) < 0.0f)
        Vec3d_Negate(&nt);
    const float c = Vec3d_DotProduct(&nt, &normal);
    if (std::fabs(c) < 1e-6f)
        return true; // axes along the face: no usable mapping, texel positions stay 0
    Vec3d step[2];
    for (int a = 0; a < 2; ++a)
    {
        const Vec3d& axis = a_Ti.Vecs[a];
        const float lenSq = Vec3d_LengthSquared(&axis);
        Vec3d v;
        // Because nt is perpendicular to both axes, subtracting along nt leaves the dot product
        // with the axis unchanged but cancels the component along the normal.
        Vec3d_AddScaled(&axis, -Vec3d_DotProduct(&axis, &normal) / c, &nt, &v);
        Vec3d_Scale(&v, lenSq > 0.0f ? 1.0f / lenSq : 0.0f, &step[a]);
    }
    Vec3d origin{0.0f, 0.0f, 0.0f};
    // The .z components of the two axes are subtracted as multiples of the steps.
    Vec3d_AddScaled(&origin, -a_Ti.Vecs[0].z, &step[0], &origin);
    Vec3d_AddScaled(&origin, -a_Ti.Vecs[1].z, &step[1], &origin);
    const float d = Vec3d_DotProduct(&origin, &normal) - dist;
    // Moving along nt by (1 - d) / c changes the distance from the plane by exactly 1 - d, so the
    // origin ends one unit in front of the face.
    Vec3d_AddScaled(&origin, (1.0f - d) / c, &nt, &origin);
    // MinS and MinT are in texture units and are multiples of 16. For example, MinS = -48 moves
    // the origin back 48 steps, which is three lightmap texels.
    Vec3d_AddScaled(&origin, static_cast<float>(a_Surf.Request.MinS), &step[0], &origin);
    Vec3d_AddScaled(&origin, static_cast<float>(a_Surf.Request.MinT), &step[1], &origin);
    a_Surf.T2WOrigin = origin;
    // Each lightmap texel covers 16 texture units, so the stored steps advance one texel each.
    Vec3d_Scale(&step[0], 16.0f, &a_Surf.T2WStepS);
    Vec3d_Scale(&step[1], 16.0f, &a_Surf.T2WStepT);
    return true;
}

// Fills the engine's shared drawing record with the face's texture axes, shifts, lightmap origin
// and size in texture units, and its plane. The plane normal is also given in camera space, and it
// is rotated only because it is a direction. Callers run this just before RenderWorldPoly so that
// the record describes the face being sent.
void PublishFace(const GBSP_BSPData& a_Data, const GBSP_Face& a_Face, const GBSP_TexInfo& a_Ti,
                 const Surf_Surface& a_Surf, const geCamera* a_Camera)
{
    DRV_DrawingRecord* r = Engine_GetDrawingRecord();
    r->FaceUAxis[0] = a_Ti.Vecs[0].x;
    r->FaceUAxis[1] = a_Ti.Vecs[0].y;
    r->FaceUAxis[2] = a_Ti.Vecs[0].z;
    r->FaceVAxis[0] = a_Ti.Vecs[1].x;
    r->FaceVAxis[1] = a_Ti.Vecs[1].y;
    r->FaceVAxis[2] = a_Ti.Vecs[1].z;
    r->UShift = a_Ti.Shift[0];
    r->VShift = a_Ti.Shift[1];
    r->LightmapMinS = a_Surf.Request.MinS;
    r->LightmapMinT = a_Surf.Request.MinT;
    r->LightmapWidth16 = a_Surf.Request.Width * 16;
    r->LightmapHeight16 = a_Surf.Request.Height * 16;
    Vec3d normal;
    float dist;
    FaceNormal(a_Data, a_Face, &normal, &dist);
    r->PlaneNormal[0] = normal.x;
    r->PlaneNormal[1] = normal.y;
    r->PlaneNormal[2] = normal.z;
    r->PlaneDist = dist;
    Vec3d rotated;
    Xform_Rotate(Camera_GetCameraSpaceXForm(a_Camera), &normal, &rotated);
    r->PlaneNormalInCamera[0] = rotated.x;
    r->PlaneNormalInCamera[1] = rotated.y;
    r->PlaneNormalInCamera[2] = rotated.z;
}

DRV_TextureRecord* TextureRecordOf(const Surf_Surface& a_Surf, const GBSP_TexInfo& a_Ti)
{
    g_TexRecord.UOffset = a_Surf.UOffset;
    g_TexRecord.VOffset = a_Surf.VOffset;
    g_TexRecord.UScale = a_Ti.DrawScale[0];
    g_TexRecord.VScale = a_Ti.DrawScale[1];
    return &g_TexRecord;
}

// Draws, through one sky face's polygon, every sky side prepared for this view level. Each side is
// copied into local buffers before clipping so that the stored sides stay whole for the next sky
// face. Vertices are set to full white so the sky texture is drawn unlit.
bool DrawSkyThroughFace(World_RenderState& a_S, const Frustum_Info& a_FaceFrustum)
{
    DriverInterface* driver = a_S.Engine->DriverInfo;
    const World_Sky& sky = a_S.World->Sky;
    const int level = a_S.ViewLevel;
    for (int i = 0; i < g_NumSkyPolys[level]; ++i)
    {
        const SkyPoly& poly = g_SkyPolys[level][i];
        Vec3d points[FRUSTUM_MAX_CLIP_VERTS];
        Frustum_Attr attr[FRUSTUM_MAX_CLIP_VERTS];
        int n = poly.NumVerts;
        std::memcpy(points, poly.Verts, sizeof(Vec3d) * static_cast<size_t>(n));
        std::memcpy(attr, poly.Attr, sizeof(Frustum_Attr) * static_cast<size_t>(n));
        // 0xFFFFFFFF enables every frustum plane. Clips that leave two or fewer vertices are
        // skipped.
        if (!Frustum_ClipToPlanes(&a_FaceFrustum, 0xFFFFFFFFu, points, attr, &n, CLIP_UV) || n <= 2)
            continue;
        geBitmap* bitmap = WBitmap_GetBitmap(a_S.BSP->WBitmaps, sky.Textures[poly.Face]);
        if (bitmap == nullptr || driver == nullptr || driver->RenderTexturedPoly == nullptr)
            continue;
        ScreenVertex verts[FRUSTUM_MAX_CLIP_VERTS];
        for (int k = 0; k < n; ++k)
            attr[k].r = attr[k].g = attr[k].b = 255.0f;
        Frustum_Project(a_S.Camera, points, attr, n, verts, true, 255.0f);
        driver->RenderTexturedPoly(verts, n, geBitmap_GetDriverHandle(bitmap), sky.DrawScale <= 1.0f ? 18u : 2u);
    }
    return true;
}

// Renders what a mirror face reflects. A frustum is built from the mirror polygon in camera space,
// and the polygon's own plane is added to it. The camera is mirrored across the face plane, and
// the world is rendered one view level deeper. Winding is reversed on odd levels because each
// reflection flips handedness. With the two limits, at most 31 planes result after the added one.
// Any failure returns false, and Face_Draw then does not draw the mirror face.
bool DrawMirror(World_RenderState& a_S, const GBSP_BSPData& a_Data, const GBSP_Face& a_Face,
                const Vec3d* a_CameraPoints, int a_Count)
{
    if (a_Count > 31)
        return false;
    Frustum_Info frustum;
    const int flip = a_S.ViewLevel & 1;
    if (!Frustum_SetFromPolygon(&frustum, a_CameraPoints, a_Count, flip) || frustum.NumPlanes > 30)
        return false;
    GFX_Plane& p = frustum.Planes[frustum.NumPlanes++];
    if (flip)
        Plane_FromPoints(&p, &a_CameraPoints[2], &a_CameraPoints[1], &a_CameraPoints[0]);
    else
        Plane_FromPoints(&p, &a_CameraPoints[0], &a_CameraPoints[1], &a_CameraPoints[2]);
    Frustum_SetCornerSelectors(&frustum);

    Vec3d normal;
    float dist;
    FaceNormal(a_Data, a_Face, &normal, &dist);
    geCamera* camera = a_S.Camera;
    // The camera transform is copied before mirroring. Both it and ViewLevel must be restored
    // after the nested render, or the rest of the current level would be drawn from the mirrored
    // view.
    const Xform saved = *geCamera_GetWorldSpaceXForm(camera);
    Xform mirrored;
    Xform_Mirror(&saved, &normal, dist, &mirrored);
    geCamera_SetWorldSpaceXForm(camera, &mirrored);
    Camera_PublishForDriver(camera);
    ++a_S.ViewLevel;
    ++*geEngine_GetMirrorCount();
    Engine_CallBeginFrameCallback();
    ++a_S.Engine->Stats.Mirrors;
    World_RenderViewLevel(&frustum);
    --a_S.ViewLevel;
    geCamera_SetWorldSpaceXForm(camera, &saved);
    Camera_PublishForDriver(camera);
    return true;
}
} // namespace

int Surface_Start(void)
{
    return 1;
}

// Clears the world module's engine, world and BSP pointers; it always returns 0.
int Surface_Stop(void)
{
    World_SetEngine(nullptr);
    World_SetWorld(nullptr);
    World_SetBSP(nullptr);
    return 0;
}

// Returns null for a missing world or BSP, or for a face index outside 0 to NumFaces - 1.
Surf_Surface* Surface_Get(geWorld* World, int32_t Face)
{
    if (World == nullptr || World->CurrentBSP == nullptr || Face < 0 || Face >= World->CurrentBSP->BSPData.NumFaces)
        return nullptr;
    return &World->CurrentBSP->Surfaces[Face];
}

int32_t Surface_DeferredFaceCount(void)
{
    return g_NumDeferredFaces;
}

// Allocates cleared per-face surfaces and per-face-vertex texture attributes, with at least one
// element even for an empty BSP. The first pass fills each face vertex's u and v (its dot products
// with the texture axes) and its stored colour. The second pass uses them for texture offsets, the
// lightmap grid, bounds and the lightmap mapping. It returns false on allocation failure or on any
// face whose lightmap cannot be placed.
bool Surface_Create(geWorld* World)
{
    World_BSP* bsp = World->CurrentBSP;
    const GBSP_BSPData& d = bsp->BSPData;
    const int32_t faces = d.NumFaces > 0 ? d.NumFaces : 1;
    const int32_t faceVerts = d.NumFaceVerts > 0 ? d.NumFaceVerts : 1;
    bsp->Surfaces = static_cast<Surf_Surface*>(
        Mem_AllocateClear(static_cast<uint32_t>(sizeof(Surf_Surface)) * static_cast<uint32_t>(faces)));
    bsp->TexVerts = static_cast<Frustum_Attr*>(
        Mem_AllocateClear(static_cast<uint32_t>(sizeof(Frustum_Attr)) * static_cast<uint32_t>(faceVerts)));
    if (bsp->Surfaces == nullptr || bsp->TexVerts == nullptr)
    {
        ERRORLOG_ADD(WORLD_ERR_MEMORY);
        return false;
    }
    for (int32_t f = 0; f < d.NumFaces; ++f)
    {
        const GBSP_Face& face = d.Faces[f];
        const GBSP_TexInfo& ti = d.TexInfos[face.TexInfo];
        for (int32_t k = 0; k < face.NumVerts; ++k)
        {
            const int32_t e = face.FirstVert + k;
            const Vec3d& v = d.Verts[d.FaceVerts[e]];
            Frustum_Attr& a = bsp->TexVerts[e];
            a.u = Vec3d_DotProduct(&v, &ti.Vecs[0]);
            a.v = Vec3d_DotProduct(&v, &ti.Vecs[1]);
            a.r = d.VertColors[e].x;
            a.g = d.VertColors[e].y;
            a.b = d.VertColors[e].z;
            a.a = 0.0f;
        }
    }
    for (int32_t f = 0; f < d.NumFaces; ++f)
    {
        const GBSP_Face& face = d.Faces[f];
        const GBSP_TexInfo& ti = d.TexInfos[face.TexInfo];
        Surf_Surface& s = bsp->Surfaces[f];
        s.Request.FaceIndex = f;
        s.TexInfo = face.TexInfo;
        s.VisFrame = -1;
        s.DLightFrame = -1;
        // A face with any non-zero light style is flagged animated.
        for (int k = 0; k < BSP_FaceStyleCount(&face); ++k)
            if (face.LTypes[k] != 0)
                s.Flags |= SURF_ANIMATED;
        if (ti.Flags & TEXINFO_TRANS)
            s.Flags |= SURF_TRANSPARENT;
        const float lu = AxisLength(ti.Vecs[0]);
        const float lv = AxisLength(ti.Vecs[1]);
        // Fixed-point steps with 1024 as one unit. For example, an axis of length 2 gives XStep
        // 512 and XStep16 8192.
        s.XStep16 = World_ToInt(16.0f * 1024.0f / lu);
        s.YStep16 = World_ToInt(16.0f * 1024.0f / lv);
        s.XStep = World_ToInt(1024.0f / lu);
        s.YStep = World_ToInt(1024.0f / lv);

        float minU = 1e30f, minV = 1e30f, maxU = -1e30f, maxV = -1e30f;
        s.Mins = {1e30f, 1e30f, 1e30f};
        s.Maxs = {-1e30f, -1e30f, -1e30f};
        for (int32_t k = 0; k < face.NumVerts; ++k)
        {
            const Frustum_Attr& a = bsp->TexVerts[face.FirstVert + k];
            minU = std::min(minU, a.u);
            maxU = std::max(maxU, a.u);
            minV = std::min(minV, a.v);
            maxV = std::max(maxV, a.v);
            const Vec3d& p = d.Verts[d.FaceVerts[face.FirstVert + k]];
            s.Mins = {std::min(s.Mins.x, p.x), std::min(s.Mins.y, p.y), std::min(s.Mins.z, p.z)};
            s.Maxs = {std::max(s.Maxs.x, p.x), std::max(s.Maxs.y, p.y), std::max(s.Maxs.z, p.z)};
        }
        if (ti.Texture >= 0 && ti.Texture < d.NumTextures)
        {
            const GBSP_Texture& tex = d.Textures[ti.Texture];
            const float su = ti.DrawScale[0] != 0.0f ? ti.DrawScale[0] : 1.0f;
            const float sv = ti.DrawScale[1] != 0.0f ? ti.DrawScale[1] : 1.0f;
            const float w = static_cast<float>(tex.Width);
            const float h = static_cast<float>(tex.Height);
            // Removes whole texture widths from the shift. For w = 64, su = 1, shift 0 and minU =
            // 200, trunc(200 / 64) = 3 gives UOffset = -192. The face's smallest u then lands at
            // 8, within one texture width.
            s.UOffset = ti.Shift[0] - w * std::trunc((minU / su + ti.Shift[0]) / w);
            s.VOffset = ti.Shift[1] - h * std::trunc((minV / sv + ti.Shift[1]) / h);
        }
        if (!(ti.Flags & TEXINFO_NO_LIGHTMAP))
        {
            // Lightmap texels are 16 texture units. For minU = -40 and maxU = 100, fu = -3 and
            // ceil(6.25) = 7 give extentU = 11, and MinS = -48.
            const float fu = std::floor(minU / 16.0f);
            const float fv = std::floor(minV / 16.0f);
            const float extentU = std::ceil(maxU / 16.0f) - fu + 1.0f;
            const float extentV = std::ceil(maxV / 16.0f) - fv + 1.0f;
            // The stored size is what the lighting loops over: it must fit the
            // fixed lightmap buffers as well as the computed extent does.
            // Coordinates that are not finite or far outside any world
            // cannot place a lightmap either.
            if (!std::isfinite(fu) || !std::isfinite(fv) || std::fabs(fu) > 1e6f || std::fabs(fv) > 1e6f ||
                !(extentU < 19.0f) || !(extentV < 19.0f) || face.LWidth < 1 || face.LHeight < 1 ||
                face.LWidth > BSP_MAX_LIGHTMAP_SIZE || face.LHeight > BSP_MAX_LIGHTMAP_SIZE)
            {
                ErrorLog_Add(WORLD_ERR_LIGHTMAP, "Surface", __FILE__, __LINE__, "a face's lightmap is too large",
                             nullptr);
                return false;
            }
            s.Request.Width = static_cast<int16_t>(face.LWidth);
            s.Request.Height = static_cast<int16_t>(face.LHeight);
            s.Request.MinS = static_cast<int32_t>(fu) * 16;
            s.Request.MinT = static_cast<int32_t>(fv) * 16;
            s.Flags |= SURF_LIGHTMAP;
        }
        SetupLightmapMapping(s, d, face, ti);
    }
    // Only the leaves of model 0 are checked. Those whose contents have bit 0x10 set flag all
    // their faces SURF_WAVES, and Face_Draw then offsets the vertices of those faces by the
    // engine's wave table.
    if (d.NumModels > 0)
    {
        const GBSP_Model& world = d.Models[0];
        for (int32_t i = 0; i < world.NumLeaves; ++i)
        {
            const GBSP_Leaf& leaf = d.Leaves[world.FirstLeaf + i];
            if (!(leaf.Contents & 0x10))
                continue;
            for (int32_t k = 0; k < leaf.NumFaces; ++k)
                bsp->Surfaces[d.LeafFaces[leaf.FirstFace + k]].Flags |= SURF_WAVES;
        }
    }
    return true;
}

// Frees both arrays and nulls the pointers so the BSP keeps no stale references.
void Surface_Destroy(geWorld* World)
{
    World_BSP* bsp = World->CurrentBSP;
    Mem_Free(bsp->Surfaces);
    Mem_Free(bsp->TexVerts);
    bsp->Surfaces = nullptr;
    bsp->TexVerts = nullptr;
}

void Face_ClearDeferred(int32_t ViewLevel)
{
    if (ViewLevel == 0)
        g_NumDeferredFaces = 0;
}

// Sends one visible face to the driver, defers it as transparent, or uses it as a window for sky
// or a mirror. It returns false only when there is no driver. Every other case, including faces
// culled or skipped, returns true.
bool Face_Draw(int32_t FaceIndex, uint32_t ActivePlanes)
{
    World_RenderState& S = *World_GetRenderState();
    World_BSP* bsp = S.BSP;
    const GBSP_BSPData& d = bsp->BSPData;
    const GBSP_Face& face = d.Faces[FaceIndex];
    const GBSP_TexInfo& ti = d.TexInfos[face.TexInfo];
    Surf_Surface& surf = bsp->Surfaces[FaceIndex];
    DriverInterface* driver = S.Engine->DriverInfo;
    if (driver == nullptr)
        return false;

    // Transparent faces with alpha below 10 are dropped unless they are mirrors.
    if ((surf.Flags & SURF_TRANSPARENT) && !(ti.Flags & TEXINFO_MIRROR) && ti.Alpha < 10.0f)
        return true;

    Vec3d points[FRUSTUM_MAX_CLIP_VERTS];
    Frustum_Attr attr[FRUSTUM_MAX_CLIP_VERTS];
    int n = face.NumVerts;
    const int16_t* wave = S.Engine->WaveTable.Values;
    for (int k = 0; k < n; ++k)
    {
        const int32_t index = d.FaceVerts[face.FirstVert + k];
        points[k] = d.Verts[index];
        attr[k] = bsp->TexVerts[face.FirstVert + k];
        if (surf.Flags & SURF_WAVES)
        {
            // Integer division truncates the offset. A wave value of 125 gives w = 50, moving x by
            // 2 and z by 2, while values between 51 and 99 move neither axis.
            const int w = wave[index % 16] - 75;
            points[k].x += static_cast<float>(w / 25);
            points[k].z += static_cast<float>(w / 20);
        }
    }
    if (n < 3)
        return true;

    const bool vertexLit = (EngineRenderFlags & GE_RENDER_VERTEX_LIGHTING) != 0;
    const bool colors = vertexLit || (ti.Flags & TEXINFO_GOURAUD) != 0;
    // Vertex lighting replaces the vertex attributes with lit colours and skips frustum clipping
    // entirely. Clipping interpolates RGB only when colours will be used.
    if (vertexLit)
    {
        Vec3d normal;
        float dist;
        FaceNormal(d, face, &normal, &dist);
        Frustum_Attr lit[FRUSTUM_MAX_CLIP_VERTS];
        Light_LightVertices(&normal, points, attr, lit, n);
        std::memcpy(attr, lit, sizeof(Frustum_Attr) * static_cast<size_t>(n));
    }
    else if (!Frustum_ClipToPlanes(&S.WorldFrustum, ActivePlanes, points, attr, &n,
                                   colors ? (CLIP_UV | CLIP_RGB) : CLIP_UV))
    {
        return true;
    }

    if (ti.Texture >= 0)
        WBitmap_SetVisFrame(bsp->WBitmaps, ti.Texture, S.World->CurFrame);
    for (int k = 0; k < n; ++k)
        Camera_TransformToCamera(S.Camera, &points[k], &points[k]);

    // Sky faces are never drawn themselves. Their camera-space polygon becomes the frustum through
    // which the prepared sky sides are drawn.
    if (ti.Flags & TEXINFO_SKY)
    {
        Frustum_Info frustum;
        if (Frustum_SetFromPolygon(&frustum, points, n, S.ViewLevel & 1))
            DrawSkyThroughFace(S, frustum);
        return true;
    }

    ScreenVertex verts[FRUSTUM_MAX_CLIP_VERTS];
    Frustum_Project(S.Camera, points, attr, n, verts, colors, 255.0f);

    // The reflection is rendered before the mirror surface itself. The surface is then drawn over
    // it with the face's alpha and mode 3.
    if ((ti.Flags & TEXINFO_MIRROR) && S.CanDoTransparency && S.ViewLevel == 0 && !vertexLit)
    {
        if (!DrawMirror(S, d, face, points, n))
            return true;
    }

    uint32_t flags = 0;
    float alpha = 255.0f;
    if (!(surf.Flags & SURF_TRANSPARENT) || (ti.Flags & TEXINFO_MIRROR))
    {
        if ((ti.Flags & TEXINFO_MIRROR) && S.CanDoTransparency)
        {
            alpha = ti.Alpha;
            flags = 3;
        }
    }
    else
    {
        // When the list is full or the polygon has too many vertices, the transparent face is
        // dropped without being drawn.
        if (g_NumDeferredFaces < WORLD_MAX_DEFERRED_FACES && n <= WORLD_MAX_DEFERRED_FACE_VERTS)
        {
            World_DeferredFace& df = g_DeferredFaces[g_NumDeferredFaces];
            df.FaceIndex = FaceIndex;
            df.NumVerts = n;
            std::memcpy(df.Verts, verts, sizeof(ScreenVertex) * static_cast<size_t>(n));
            if (World_AddDeferred(0, &df))
                ++g_NumDeferredFaces;
        }
        return true;
    }
    for (int k = 0; k < n; ++k)
        verts[k].a = alpha;

    geBitmap* bitmap = WBitmap_GetBitmap(bsp->WBitmaps, ti.Texture);
    DRV_TextureRecord* record = TextureRecordOf(surf, ti);
    PublishFace(d, face, ti, surf, S.Camera);
    DRV_LightmapRequest* lightmap = nullptr;
    // Unlightmapped faces need GE_RENDER_UNLIGHTMAPPED_FACES and lightmapped faces need
    // GE_RENDER_LIGHTMAPPED_FACES. Vertex-lit faces are drawn without a lightmap request.
    if (ti.Flags & TEXINFO_NO_LIGHTMAP)
    {
        if (!(EngineRenderFlags & GE_RENDER_UNLIGHTMAPPED_FACES))
            return true;
    }
    else
    {
        if (!(EngineRenderFlags & GE_RENDER_LIGHTMAPPED_FACES))
            return true;
        if (!vertexLit)
            lightmap = &surf.Request;
    }
    // Only polygons actually sent to the driver are counted.
    ++S.Engine->Stats.WorldPolysT;
    driver->RenderWorldPoly(verts, n, bitmap != nullptr ? geBitmap_GetDriverHandle(bitmap) : nullptr, record,
                            lightmap, flags);
    return true;
}

// Draws a polygon stored by Face_Draw, already in screen space, with mode 3. Only the first
// vertex's alpha is set from the face. The face's lightmap request is passed whenever the texture
// info has a lightmap.
void Face_DrawDeferred(geCamera* Camera, World_DeferredFace* Face)
{
    World_RenderState& S = *World_GetRenderState();
    const GBSP_BSPData& d = S.BSP->BSPData;
    const GBSP_Face& face = d.Faces[Face->FaceIndex];
    const GBSP_TexInfo& ti = d.TexInfos[face.TexInfo];
    Surf_Surface& surf = S.BSP->Surfaces[Face->FaceIndex];
    DriverInterface* driver = S.Engine->DriverInfo;
    if (driver == nullptr || Face->NumVerts < 3)
        return;
    Face->Verts[0].a = ti.Alpha;
    geBitmap* bitmap = WBitmap_GetBitmap(S.BSP->WBitmaps, ti.Texture);
    DRV_TextureRecord* record = TextureRecordOf(surf, ti);
    PublishFace(d, face, ti, surf, Camera);
    DRV_LightmapRequest* lightmap = (ti.Flags & TEXINFO_NO_LIGHTMAP) ? nullptr : &surf.Request;
    driver->RenderWorldPoly(Face->Verts, Face->NumVerts, bitmap != nullptr ? geBitmap_GetDriverHandle(bitmap) : nullptr,
                            record, lightmap, 3);
}

// Prepares the sky sides for the current view level. Each textured side's four corners are rotated
// by minus the world's sky angle about the sky axis and placed around the camera position. They
// are then moved into camera space and clipped to the frustum. Because the box moves with the
// camera, it never comes closer. Sides left with fewer than three vertices are not stored.
bool Sky_PrepareView(World_Sky* Sky, geCamera* Camera, const Frustum_Info* Frustum)
{
    World_RenderState& S = *World_GetRenderState();
    // Levels deeper than the table share its last slot.
    const int level = S.ViewLevel < WORLD_MAX_VIEW_LEVELS ? S.ViewLevel : WORLD_MAX_VIEW_LEVELS - 1;
    g_NumSkyPolys[level] = 0;
    // Rotation by -angle about the sky's axis (Rodrigues).
    Vec3d axis = Sky->Axis;
    Vec3d_Normalize(&axis);
    const float angle = -S.World->SkyAngle;
    const float c = std::cos(angle);
    const float sn = std::sin(angle);
    const Vec3d* position = Camera_GetPosition(Camera);
    for (int f = 0; f < 6; ++f)
    {
        if (Sky->Textures[f] < 0)
            continue;
        // The slot is taken before clipping, but it is filled and counted only if the side
        // survives, so a rejected side's slot is reused.
        SkyPoly& poly = g_SkyPolys[level][g_NumSkyPolys[level]];
        Vec3d points[FRUSTUM_MAX_CLIP_VERTS];
        Frustum_Attr attr[FRUSTUM_MAX_CLIP_VERTS];
        for (int k = 0; k < 4; ++k)
        {
            const Vec3d& p = Sky->Points[f][k];
            Vec3d cross;
            Vec3d_CrossProduct(&axis, &p, &cross);
            const float dot = Vec3d_DotProduct(&axis, &p);
            Vec3d r;
            Vec3d_Scale(&p, c, &r);
            Vec3d_AddScaled(&r, sn, &cross, &r);
            // This follows Rodrigues' form: p cos θ + (axis × p) sin θ + axis (axis · p)(1 − cos
            // θ).
            Vec3d_AddScaled(&r, dot * (1.0f - c), &axis, &r);
            Vec3d_Add(&r, position, &r);
            Camera_TransformToCamera(Camera, &r, &points[k]);
            attr[k] = Sky->Attr[f][k];
        }
        int n = 4;
        if (!Frustum_ClipToPlanes(Frustum, 0xFFFFFFFFu, points, attr, &n, CLIP_UV) || n < 3)
            continue;
        poly.Face = f;
        poly.NumVerts = n;
        std::memcpy(poly.Verts, points, sizeof(Vec3d) * static_cast<size_t>(n));
        std::memcpy(poly.Attr, attr, sizeof(Frustum_Attr) * static_cast<size_t>(n));
        ++g_NumSkyPolys[level];
    }
    return true;
}
