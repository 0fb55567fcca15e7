// Puppets: materials registered with the world, vertex lighting from an
// ambient colour, a fill light and the nearest dynamic lights, and the
// screen-space drawing path through the triangle clipper.
//
// Each draw starts from the fixed ambient colour and the first material,
// so nothing of an earlier actor's draw carries over into this one.
#include "Puppet.h"

#include "ActorFileIO.h"
#include "Bitmap/Bitmap.h"
#include "Bitmap/DriverInterface.h"
#include "BodyInst.h"
#include "BodyInternal.h"
#include "Engine/Mem.h"
#include "Pose.h"
#include "TClip.h"
#include "XFArray.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns 0..255 colours into the fractions that the ambient, fill and dynamic light values are kept
// in, and back again in gePuppet_FetchLightingOptions.
constexpr float kToFraction = 0.003921569f; // 1 / 255
// Cap on each channel of a floor-sampled ambient, as a fraction: a floor colour of 200 gives
// 200/255 = 0.78, which is cut to 0.3.
constexpr float kFloorLimit = 0.3f;
// Screen depth used as the near limit, both for culling by projected bounds and as the near edge
// handed to the clipper.
constexpr float kNearZ = 1.0f;
// RenderFlags bit that lets lit actor triangles reach the clipper or driver; without it faces are
// still lit and counted.
constexpr uint32_t kRenderActors = 2;
// RenderFlags bit for shadows; gePuppet_Draw also needs the puppet's ShadowOn.
constexpr uint32_t kRenderShadows = 64;
// How far below the shadow bone the shadow ray is traced.
constexpr float kTraceDepth = 30000.0f;
// Alpha given to every shadow vertex, on the same 0..255 scale as the puppet's Alpha.
constexpr float kShadowAlpha = 160.0f;

// One material as the puppet draws it; its colour multiplies the lit fraction of each vertex, and
// a non-null Bitmap carries a reference held by this puppet.
struct PuppetMaterial
{
    float Red, Green, Blue; // 0..255
    int32_t UseTexture;
    // UseTexture above is kept equal to whether this is non-null by gePuppet_Create and
    // gePuppet_SetMaterial.
    geBitmap* Bitmap;
};

struct LightEntry
{
    // Once GatherDynamicLights has finished, this is a unit vector from the point towards the
    // light, or zero when the light sits on the point.
    Vec3d Direction;
    // Finished entries hold the colour already multiplied by the distance fade and by 1/255, so
    // LightVertex can add it straight to a fraction.
    float R, G, B;
    float Distance; // squared until the entry is finished
    float Radius;
};

// The dynamic lights seen from one point, nearest first; after gathering, Count is at most the
// puppet's MaxDynamicLights.
struct LightSet
{
    LightEntry Entries[GE_PUPPET_DYNAMIC_LIGHT_SLOTS];
    int32_t Count;
};

// Shared by every puppet; each null member turns off only the feature it serves.
gePuppet_WorldHooks g_Hooks = {};
// Number of puppets alive; the last gePuppet_Destroy frees the shared bone light cache.
int g_LivePuppets = 0;
// One LightSet per joint, shared by all puppets; SetupLighting refills the sets for the current
// pose before any vertex of a draw is lit.
LightSet* g_BoneLights = nullptr;
// Number of LightSet entries g_BoneLights has room for; it only grows until the cache is freed.
int32_t g_BoneLightCount = 0;
} // namespace

struct gePuppet
{
    geBodyInst* BodyInstance;
    const geBody* Body;
    // Entries of Materials that are filled in; gePuppet_Create raises it one entry at a time so
    // gePuppet_Destroy releases only those.
    int32_t MaterialCount;
    PuppetMaterial* Materials;
    // Nearest dynamic lights used per point; below 1 turns off dynamic lights and with them
    // per-bone lighting.
    int32_t MaxDynamicLights;
    // Joint whose world position is where the ambient is sampled and, without per-bone lighting,
    // where lights are gathered; an invalid joint falls back to the root.
    int32_t LightReferenceBone;
    // Dotted with each vertex normal; gePuppet_Create normalizes its default,
    // gePuppet_StoreLightingOptions stores whatever it is given.
    Vec3d FillLightNormal;
    // Fractions (0..1 for 0..255) added per unit of facing.
    float FillLightColor[3];
    int32_t UseFillLight;
    // Fractions; ComputeAmbient may replace them per draw when AmbientFromFloor is set.
    float AmbientColor[3];
    int32_t AmbientFromFloor;
    int32_t PerBoneLighting;
    int32_t ShadowOn;
    float ShadowRadius;
    geBitmap* ShadowBitmap;
    int32_t ShadowBone;
    // Copied unchanged into the alpha of every drawn vertex.
    float Alpha;
    // Multiplies lit colours only when positive; gePuppet_Create sets -1, which turns it off.
    float ColorScale;
    // Handed to the bitmap hooks so materials are registered with the world the puppet was created
    // for.
    geWorld* World;
};

namespace
{
// One draw's lighting state.
struct Lighting
{
    // Fractions every vertex of this draw starts from.
    float Ambient[3];
    // Light set for the whole actor, and the fallback for bones outside the cache.
    LightSet Single;
    bool PerBone;
};

// A missing hook counts as success; a failure only clears *a_Ok, so several calls can share one
// flag.
void AddToWorld(gePuppet* a_Puppet, geBitmap* a_Bitmap, bool* a_Ok)
{
    if (g_Hooks.AddBitmap != nullptr && !g_Hooks.AddBitmap(a_Puppet->World, a_Bitmap))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "bitmap not added to the world");
        *a_Ok = false;
    }
}

// The hook's answer is ignored because the bitmap is released whatever it says.
void RemoveFromWorld(gePuppet* a_Puppet, geBitmap* a_Bitmap)
{
    if (g_Hooks.RemoveBitmap != nullptr)
        g_Hooks.RemoveBitmap(a_Puppet->World, a_Bitmap);
}

void GatherDynamicLights(const gePuppet* a_Puppet, geWorld* a_World, const Vec3d& a_Point, LightSet* a_Set)
{
    // Cleared first so each early return leaves an empty set, not an earlier point's lights.
    a_Set->Count = 0;
    if (a_Puppet->MaxDynamicLights < 1 || g_Hooks.GetDynamicLight == nullptr)
        return;
    // Each slot is read once, so Count never exceeds the 32 entries of the array.
    for (int slot = 0; slot < GE_PUPPET_DYNAMIC_LIGHT_SLOTS; ++slot)
    {
        Vec3d position;
        float r, g, b, radius;
        if (!g_Hooks.GetDynamicLight(a_World, slot, &position, &r, &g, &b, &radius))
            continue;
        LightEntry entry;
        Vec3d_Subtract(&position, &a_Point, &entry.Direction);
        entry.Distance = Vec3d_LengthSquared(&entry.Direction);
        // A light at or beyond its radius is skipped; the negated comparison also skips a NaN
        // distance.
        if (!(entry.Distance < radius * radius))
            continue;
        entry.R = r;
        entry.G = g;
        entry.B = b;
        entry.Radius = radius;
        a_Set->Entries[a_Set->Count++] = entry;
    }
    // Sorting by squared distance saves the square root on lights that are trimmed; the stable
    // sort keeps slot order among equal distances.
    std::stable_sort(a_Set->Entries, a_Set->Entries + a_Set->Count,
                     [](const LightEntry& a_A, const LightEntry& a_B) { return a_A.Distance < a_B.Distance; });
    // Trimmed only after sorting, so the nearest lights are the ones kept.
    a_Set->Count = std::min(a_Set->Count, a_Puppet->MaxDynamicLights);
    for (int i = 0; i < a_Set->Count; ++i)
    {
        LightEntry& entry = a_Set->Entries[i];
        float distance = std::sqrt(entry.Distance);
        // A light at the point itself has a zero direction, which stays zero after the scale below
        // and so adds nothing.
        if (distance < 1.0f)
            distance = 1.0f; // no division by a small number
        Vec3d_Scale(&entry.Direction, 1.0f / distance, &entry.Direction);
        // Example: radius 200, distance 100, red 255 gives fade (1 - 0.5) / 255, so R becomes 0.5,
        // half of full red for a normal facing the light.
        const float fade = (1.0f - distance / entry.Radius) * kToFraction;
        entry.R *= fade;
        entry.G *= fade;
        entry.B *= fade;
        entry.Distance = distance;
    }
}

void ComputeAmbient(const gePuppet* a_Puppet, geWorld* a_World, const Vec3d& a_Point, float* a_Ambient)
{
    // Starts from the fixed colour, which stays when the floor is not used or the hook is missing.
    for (int c = 0; c < 3; ++c)
        a_Ambient[c] = a_Puppet->AmbientColor[c];
    if (!a_Puppet->AmbientFromFloor || g_Hooks.SampleFloorLight == nullptr)
        return;
    float rgb[3];
    switch (g_Hooks.SampleFloorLight(a_World, &a_Point, &rgb[0], &rgb[1], &rgb[2]))
    {
    case GE_PUPPET_FLOOR_LIT:
        for (int c = 0; c < 3; ++c)
            a_Ambient[c] = std::min(rgb[c] * kToFraction, kFloorLimit);
        break;
    case GE_PUPPET_FLOOR_UNLIT:
        a_Ambient[0] = a_Ambient[1] = a_Ambient[2] = 0.0f;
        break;
    // GE_PUPPET_FLOOR_NONE, GE_PUPPET_FLOOR_NO_SAMPLE and any other answer keep the fixed colour.
    default:
        break;
    }
}

// Never shrinks; on failure g_BoneLights and g_BoneLightCount are left as they were and false is
// returned.
bool GrowBoneLights(int32_t a_Bones)
{
    if (a_Bones <= g_BoneLightCount)
        return true;
    LightSet* grown = static_cast<LightSet*>(
        Mem_Realloc(g_BoneLights, static_cast<uint32_t>(a_Bones) * static_cast<uint32_t>(sizeof(LightSet))));
    if (grown == nullptr)
        return false;
    g_BoneLights = grown;
    g_BoneLightCount = a_Bones;
    return true;
}

bool SetupLighting(const gePuppet* a_Puppet, gePose* a_Pose, geWorld* a_World, Lighting* a_Lighting)
{
    Xform reference;
    // An invalid reference bone is not an error: the root transform is used instead.
    if (!gePose_GetJointTransform(a_Pose, a_Puppet->LightReferenceBone, &reference))
        gePose_GetJointTransform(a_Pose, GE_POSE_ROOT_JOINT, &reference);
    // Per-bone sets are only worth filling when at least one dynamic light can be used.
    a_Lighting->PerBone = a_Puppet->PerBoneLighting && a_Puppet->MaxDynamicLights >= 1;
    // Cleared so that in per-bone mode a bone outside the cache gets no dynamic light in
    // LightVertex.
    a_Lighting->Single.Count = 0;
    if (a_Lighting->PerBone)
    {
        int32_t bones;
        // One world transform per joint; their count decides how many cache sets are needed.
        const Xform* worlds = XFArray_GetElements(gePose_GetAllJointTransforms(a_Pose), &bones);
        if (!GrowBoneLights(bones))
        {
            ACTOR_ERROR(ACTOR_ERR_MEMORY, "Failed to allocate space for bone lighting info cache");
            return false;
        }
        // Each joint gets its own nearest lights, gathered at its world position.
        for (int32_t b = 0; b < bones; ++b)
            GatherDynamicLights(a_Puppet, a_World, worlds[b].Translation, &g_BoneLights[b]);
    }
    else
        GatherDynamicLights(a_Puppet, a_World, reference.Translation, &a_Lighting->Single);
    // The ambient is sampled once at the reference point, even in per-bone mode.
    ComputeAmbient(a_Puppet, a_World, reference.Translation, a_Lighting->Ambient);
    return true;
}

// Adds ambient, fill and dynamic light as fractions, then scales by the 0..255 material; example:
// ambient 0.1 plus fill 0.25 at k 0.8 is 0.3, times material 200 gives 60, and ColorScale 2 makes
// 120.
void LightVertex(const gePuppet* a_Puppet, const Lighting& a_Lighting, const PuppetMaterial& a_Material,
                 const Vec3d& a_Normal, int a_Bone, ScreenVertex* a_Vertex)
{
    float rgb[3] = {a_Lighting.Ambient[0], a_Lighting.Ambient[1], a_Lighting.Ambient[2]};
    if (a_Puppet->UseFillLight)
    {
        const float k = Vec3d_DotProduct(&a_Normal, &a_Puppet->FillLightNormal);
        // Only the side of the normal facing the fill light is brightened; no light is taken away.
        if (k > 0.0f)
            for (int c = 0; c < 3; ++c)
                rgb[c] += k * a_Puppet->FillLightColor[c];
    }
    // A bone index outside the cache falls back to the single set, which is empty in per-bone
    // mode.
    const LightSet& set = a_Lighting.PerBone && a_Bone >= 0 && a_Bone < g_BoneLightCount ? g_BoneLights[a_Bone]
                                                                                      : a_Lighting.Single;
    for (int i = 0; i < set.Count; ++i)
    {
        const LightEntry& entry = set.Entries[i];
        const float k = Vec3d_DotProduct(&a_Normal, &entry.Direction);
        if (k <= 0.0f)
            continue;
        rgb[0] += k * entry.R;
        rgb[1] += k * entry.G;
        rgb[2] += k * entry.B;
    }
    const float material[3] = {a_Material.Red, a_Material.Green, a_Material.Blue};
    for (int c = 0; c < 3; ++c)
    {
        rgb[c] *= material[c];
        if (a_Puppet->ColorScale > 0.0f)
            rgb[c] *= a_Puppet->ColorScale;
        // Clamped after the scale, so a large ColorScale saturates at 255 rather than overflowing.
        rgb[c] = std::clamp(rgb[c], 0.0f, 255.0f);
    }
    a_Vertex->r = rgb[0];
    a_Vertex->g = rgb[1];
    a_Vertex->b = rgb[2];
    a_Vertex->a = a_Puppet->Alpha;
}

// Whether the box, projected, lies wholly outside the view.
bool HintBoxHidden(const gePuppet_View* a_View, const ExtentBox& a_Box)
{
    // Starts the projected bounds from far outside so the first corner sets both.
    Vec3d min = {1e30f, 1e30f, 1e30f}, max = {-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i)
    {
        // The bits of i pick min or max per axis: i = 5 (binary 101) gives Max.x, Min.y, Max.z.
        const Vec3d corner = {(i & 1) ? a_Box.Max.x : a_Box.Min.x, (i & 2) ? a_Box.Max.y : a_Box.Min.y,
                              (i & 4) ? a_Box.Max.z : a_Box.Min.z};
        Vec3d camera, screen;
        Xform_Transform(&a_View->CameraSpace, &corner, &camera);
        a_View->Project(a_View->Camera, &camera, &screen);
        min = {std::min(min.x, screen.x), std::min(min.y, screen.y), std::min(min.z, screen.z)};
        max = {std::max(max.x, screen.x), std::max(max.y, screen.y), std::max(max.z, screen.z)};
    }
    // Hidden when the projected bounds lie fully beyond one side of the rectangle or every corner
    // is nearer than kNearZ.
    if (max.x < a_View->Left || min.x > a_View->Right || max.y < a_View->Top || min.y > a_View->Bottom ||
        max.z < kNearZ)
        return true;
    // The far plane counts only when enabled and every corner lies past it.
    return a_View->FarClipEnabled && min.z > a_View->FarClipZ;
}

// A square of ShadowRadius on the floor below the shadow bone, turned to
// the floor's slope, drawn black and half see-through through the clipper.
void DrawShadow(const gePuppet* a_Puppet, gePose* a_Pose, geWorld* a_World, const gePuppet_View* a_View)
{
    if (g_Hooks.TraceShadowRay == nullptr)
        return;
    Xform bone;
    // ShadowBone may be -1, the root joint; any other invalid joint draws no shadow.
    if (!gePose_GetJointTransform(a_Pose, a_Puppet->ShadowBone, &bone))
        return;
    const Vec3d p = bone.Translation;
    const Vec3d below = {p.x, p.y - kTraceDepth, p.z};
    Vec3d impact, normal;
    if (!g_Hooks.TraceShadowRay(a_World, &p, &below, &impact, &normal))
        return;
    // Raised one unit so the square sits just above the surface it was traced to.
    impact.y += 1.0f;
    Vec3d d, u, v;
    Vec3d_Subtract(&impact, &p, &d);
    Vec3d_Normalize(&d);
    // On a slope u runs along the level line; when the normal is parallel to d, as on a level
    // floor, the cross product is zero and the bone's left vector is used instead.
    Vec3d_CrossProduct(&normal, &d, &u);
    const Vec3d zero = {0.0f, 0.0f, 0.0f};
    if (Vec3d_Compare(&u, &zero, 0.001f))
        Xform_GetLeft(&bone, &u);
    // v lies in the floor plane at right angles to u; both are scaled to ShadowRadius after being
    // normalized.
    Vec3d_CrossProduct(&u, &normal, &v);
    Vec3d_Normalize(&u);
    Vec3d_Normalize(&v);
    Vec3d_Scale(&u, a_Puppet->ShadowRadius, &u);
    Vec3d_Scale(&v, a_Puppet->ShadowRadius, &v);
    // Corners go round the square as +u-v, -u-v, -u+v, +u+v, so triangles 0,1,2 and 0,2,3 cover it
    // and the texture spans 0..1 both ways.
    const float signs[4][2] = {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ScreenVertex corners[4];
    for (int i = 0; i < 4; ++i)
    {
        // Every corner takes the impact height, so only x and z follow u and v.
        const Vec3d world = {p.x + signs[i][0] * u.x + signs[i][1] * v.x, impact.y,
                             p.z + signs[i][0] * u.z + signs[i][1] * v.z};
        Vec3d camera, screen;
        Xform_Transform(&a_View->CameraSpace, &world, &camera);
        a_View->Project(a_View->Camera, &camera, &screen);
        // Black vertices with kShadowAlpha; the texture coordinates come from uvs.
        corners[i] = {screen.x, screen.y, screen.z, uvs[i][0], uvs[i][1], 0.0f, 0.0f, 0.0f, kShadowAlpha};
    }
    geClip_SetBitmap(a_Puppet->ShadowBitmap);
    const ScreenVertex first[3] = {corners[0], corners[1], corners[2]};
    const ScreenVertex second[3] = {corners[0], corners[2], corners[3]};
    geClip_Triangle(first);
    geClip_Triangle(second);
}
// A world-space vertex of the frustum path with its six attributes.
struct ClipVertex
{
    Vec3d P;
    float U, V, R, G, B, A;
};

// Clipping a convex polygon by one plane adds at most one vertex, so a triangle clipped by 16
// planes needs at most 19.
constexpr int kMaxClipVertices = 3 + GE_PUPPET_MAX_FRUSTUM_PLANES;

// Sutherland-Hodgman against one plane; false when fewer than 3 vertices remain.
bool ClipAgainstPlane(const gePuppet_Plane& a_Plane, const ClipVertex* a_In, int a_Count, ClipVertex* a_Out,
                      int* a_OutCount)
{
    // For each edge a to b, a is kept when inside and the crossing point is added when the edge
    // crosses; every attribute uses the same t as the position.
    int out = 0;
    for (int i = 0; i < a_Count; ++i)
    {
        const ClipVertex& a = a_In[i];
        const ClipVertex& b = a_In[(i + 1) % a_Count];
        const float da = Vec3d_DotProduct(&a_Plane.Normal, &a.P);
        const float db = Vec3d_DotProduct(&a_Plane.Normal, &b.P);
        const bool aIn = da >= a_Plane.Dist;
        const bool bIn = db >= a_Plane.Dist;
        if (aIn)
            a_Out[out++] = a;
        // The bound keeps the crossing point from being written past the buffer.
        if (aIn != bIn && out < kMaxClipVertices)
        {
            // Example: da 2, db 6, Dist 4 gives t 0.5; the ends differ in side here, so da and db
            // differ and the division is never by zero.
            const float t = (a_Plane.Dist - da) / (db - da);
            ClipVertex& n = a_Out[out++];
            n.P = {a.P.x + t * (b.P.x - a.P.x), a.P.y + t * (b.P.y - a.P.y), a.P.z + t * (b.P.z - a.P.z)};
            n.U = a.U + t * (b.U - a.U);
            n.V = a.V + t * (b.V - a.V);
            n.R = a.R + t * (b.R - a.R);
            n.G = a.G + t * (b.G - a.G);
            n.B = a.B + t * (b.B - a.B);
            n.A = a.A + t * (b.A - a.A);
        }
        // With the buffer full the remaining edges are dropped.
        if (out >= kMaxClipVertices)
            break;
    }
    *a_OutCount = out;
    return out > 2;
}

// -1: the box lies wholly behind the plane; 1: wholly in front; 0: it crosses.
int ClassifyBox(const ExtentBox& a_Box, const gePuppet_Plane& a_Plane)
{
    // Finds the lowest and highest signed distance of the eight corners along the plane normal.
    float low = 1e30f, high = -1e30f;
    for (int i = 0; i < 8; ++i)
    {
        const Vec3d corner = {(i & 1) ? a_Box.Max.x : a_Box.Min.x, (i & 2) ? a_Box.Max.y : a_Box.Min.y,
                              (i & 4) ? a_Box.Max.z : a_Box.Min.z};
        const float d = Vec3d_DotProduct(&a_Plane.Normal, &corner);
        low = std::min(low, d);
        high = std::max(high, d);
    }
    // Example: Dist 5 with corners from 1 to 4 gives -1, from 6 to 9 gives 1, from 3 to 7 gives 0.
    if (high < a_Plane.Dist)
        return -1;
    return low >= a_Plane.Dist ? 1 : 0;
}

// A bitmap without a driver handle draws coloured; if the driver lacks the entry needed, nothing
// is drawn.
void DrawPolygon(DriverInterface* a_Driver, ScreenVertex* a_Vertices, int a_Count, geBitmap* a_Bitmap)
{
    DRV_Texture* texture = a_Bitmap != nullptr ? geBitmap_GetDriverHandle(a_Bitmap) : nullptr;
    if (texture != nullptr && a_Driver->RenderTexturedPoly != nullptr)
        a_Driver->RenderTexturedPoly(a_Vertices, a_Count, texture, 0);
    else if (texture == nullptr && a_Driver->RenderColoredPoly != nullptr)
        a_Driver->RenderColoredPoly(a_Vertices, a_Count, 0);
}
} // namespace

void gePuppet_SetWorldHooks(const gePuppet_WorldHooks* a_Hooks)
{
    // The hooks are copied; null resets every member to null.
    g_Hooks = a_Hooks != nullptr ? *a_Hooks : gePuppet_WorldHooks{};
}

gePuppet* gePuppet_Create(const geBody* a_Body, geWorld* a_World)
{
    // Cleared memory leaves the pointers and counts null or zero, so gePuppet_Destroy can undo a
    // creation that stops part way.
    gePuppet* puppet = static_cast<gePuppet*>(Mem_AllocateClear(sizeof(gePuppet)));
    if (puppet == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "puppet");
        return nullptr;
    }
    // Counted before anything can fail, so the decrement in gePuppet_Destroy always balances it.
    g_LivePuppets += 1;
    puppet->Body = a_Body;
    puppet->World = a_World;
    puppet->MaxDynamicLights = 3;
    puppet->LightReferenceBone = GE_POSE_ROOT_JOINT;
    Vec3d_Set(&puppet->FillLightNormal, -0.2f, 1.0f, 0.4f);
    Vec3d_Normalize(&puppet->FillLightNormal);
    puppet->FillLightColor[0] = puppet->FillLightColor[1] = puppet->FillLightColor[2] = 0.25f;
    puppet->UseFillLight = 1;
    puppet->AmbientColor[0] = puppet->AmbientColor[1] = puppet->AmbientColor[2] = 0.1f;
    puppet->AmbientFromFloor = 1;
    puppet->ShadowBone = GE_POSE_ROOT_JOINT;
    puppet->Alpha = 255.0f;
    // A negative scale leaves lit colours unscaled.
    puppet->ColorScale = -1.0f;

    bool ok = true;
    // The body's materials are copied; a count of zero or less leaves the puppet with none.
    const int32_t count = geBody_GetMaterialCount(a_Body);
    if (count > 0)
    {
        puppet->Materials = static_cast<PuppetMaterial*>(
            Mem_AllocateClear(static_cast<uint32_t>(count) * static_cast<uint32_t>(sizeof(PuppetMaterial))));
        ok = puppet->Materials != nullptr;
        if (!ok)
            ACTOR_ERROR(ACTOR_ERR_MEMORY, "puppet materials");
    }
    // The loop stops at the first failure.
    for (int32_t i = 0; ok && i < count; ++i)
    {
        const char* name;
        PuppetMaterial& m = puppet->Materials[i];
        geBody_GetMaterial(a_Body, i, &name, &m.Bitmap, &m.Red, &m.Green, &m.Blue);
        // Raised before the reference is taken, so gePuppet_Destroy releases this entry too if
        // registering it fails.
        puppet->MaterialCount = i + 1;
        m.UseTexture = m.Bitmap != nullptr ? 1 : 0;
        if (m.Bitmap != nullptr)
        {
            // The puppet's own reference; gePuppet_Destroy and gePuppet_SetMaterial release it
            // with geBitmap_Destroy.
            geBitmap_CreateRef(m.Bitmap);
            AddToWorld(puppet, m.Bitmap, &ok);
        }
    }
    if (ok && (puppet->BodyInstance = geBodyInst_Create(a_Body)) == nullptr)
        ok = false;
    if (!ok)
    {
        // Releases whatever was taken so far and lowers g_LivePuppets again.
        gePuppet_Destroy(&puppet);
        return nullptr;
    }
    return puppet;
}

void gePuppet_Destroy(gePuppet** a_Puppet)
{
    if (a_Puppet == nullptr || *a_Puppet == nullptr)
        return;
    gePuppet* puppet = *a_Puppet;
    geBodyInst_Destroy(&puppet->BodyInstance);
    // Each material bitmap is removed from the world before its reference is dropped.
    for (int32_t i = 0; i < puppet->MaterialCount; ++i)
    {
        PuppetMaterial& m = puppet->Materials[i];
        if (m.Bitmap != nullptr)
        {
            RemoveFromWorld(puppet, m.Bitmap);
            geBitmap_Destroy(&m.Bitmap);
        }
    }
    if (puppet->Materials != nullptr)
        Mem_Free(puppet->Materials);
    if (puppet->ShadowBitmap != nullptr)
        geBitmap_Destroy(&puppet->ShadowBitmap);
    Mem_Free(puppet);
    *a_Puppet = nullptr;
    // Freeing the cache with the last puppet leaves a null pointer and zero count for the next
    // GrowBoneLights.
    if (--g_LivePuppets == 0 && g_BoneLights != nullptr)
    {
        Mem_Free(g_BoneLights);
        g_BoneLights = nullptr;
        g_BoneLightCount = 0;
    }
}

int gePuppet_GetMaterialCount(const gePuppet* a_Puppet)
{
    return a_Puppet->MaterialCount;
}

int gePuppet_GetMaterial(const gePuppet* a_Puppet, int a_Index, geBitmap** a_Bitmap, float* a_R, float* a_G,
                         float* a_B)
{
    if (a_Index < 0 || a_Index >= a_Puppet->MaterialCount)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "material index");
        return 0;
    }
    // The bitmap is handed out without a new reference; the puppet keeps ownership.
    const PuppetMaterial& m = a_Puppet->Materials[a_Index];
    *a_Bitmap = m.Bitmap;
    *a_R = m.Red;
    *a_G = m.Green;
    *a_B = m.Blue;
    return 1;
}

int gePuppet_SetMaterial(gePuppet* a_Puppet, int a_Index, geBitmap* a_Bitmap, float a_R, float a_G, float a_B)
{
    if (a_Index < 0 || a_Index >= a_Puppet->MaterialCount)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "material index");
        return 0;
    }
    // The colour changes whatever happens to the bitmap below.
    PuppetMaterial& m = a_Puppet->Materials[a_Index];
    m.Red = a_R;
    m.Green = a_G;
    m.Blue = a_B;
    // The same bitmap keeps its single reference and registration.
    if (m.Bitmap == a_Bitmap)
        return 1;
    if (m.Bitmap != nullptr)
    {
        RemoveFromWorld(a_Puppet, m.Bitmap);
        geBitmap_Destroy(&m.Bitmap);
    }
    m.Bitmap = nullptr;
    m.UseTexture = 0;
    if (a_Bitmap == nullptr)
        return 1;
    // On a failed registration 0 is returned, but the bitmap stays set and referenced.
    geBitmap_CreateRef(a_Bitmap);
    m.Bitmap = a_Bitmap;
    m.UseTexture = 1;
    bool ok = true;
    AddToWorld(a_Puppet, a_Bitmap, &ok);
    return ok ? 1 : 0;
}

void gePuppet_FetchLightingOptions(const gePuppet* a_Puppet, int* a_UseFillLight, Vec3d* a_FillLightNormal,
                                   float* a_FillR, float* a_FillG, float* a_FillB, float* a_AmbientR,
                                   float* a_AmbientG, float* a_AmbientB, int* a_AmbientFromFloor,
                                   int* a_MaxDynamicLights, int* a_ReferenceBone, int* a_PerBoneLighting)
{
    *a_UseFillLight = a_Puppet->UseFillLight;
    *a_FillLightNormal = a_Puppet->FillLightNormal;
    *a_FillR = a_Puppet->FillLightColor[0] * 255.0f;
    *a_FillG = a_Puppet->FillLightColor[1] * 255.0f;
    *a_FillB = a_Puppet->FillLightColor[2] * 255.0f;
    *a_AmbientR = a_Puppet->AmbientColor[0] * 255.0f;
    *a_AmbientG = a_Puppet->AmbientColor[1] * 255.0f;
    *a_AmbientB = a_Puppet->AmbientColor[2] * 255.0f;
    *a_AmbientFromFloor = a_Puppet->AmbientFromFloor;
    *a_MaxDynamicLights = a_Puppet->MaxDynamicLights;
    *a_ReferenceBone = a_Puppet->LightReferenceBone;
    *a_PerBoneLighting = a_Puppet->PerBoneLighting;
}

void gePuppet_StoreLightingOptions(gePuppet* a_Puppet, int a_UseFillLight, const Vec3d* a_FillLightNormal,
                                   float a_FillR, float a_FillG, float a_FillB, float a_AmbientR, float a_AmbientG,
                                   float a_AmbientB, int a_AmbientFromFloor, int a_MaxDynamicLights,
                                   int a_ReferenceBone, int a_PerBoneLighting)
{
    a_Puppet->UseFillLight = a_UseFillLight;
    // The normal is stored as given, not normalized.
    a_Puppet->FillLightNormal = *a_FillLightNormal;
    a_Puppet->FillLightColor[0] = a_FillR * kToFraction;
    a_Puppet->FillLightColor[1] = a_FillG * kToFraction;
    a_Puppet->FillLightColor[2] = a_FillB * kToFraction;
    a_Puppet->AmbientColor[0] = a_AmbientR * kToFraction;
    a_Puppet->AmbientColor[1] = a_AmbientG * kToFraction;
    a_Puppet->AmbientColor[2] = a_AmbientB * kToFraction;
    a_Puppet->AmbientFromFloor = a_AmbientFromFloor;
    // Values below 1 turn off dynamic lights and per-bone lighting at the next draw.
    a_Puppet->MaxDynamicLights = a_MaxDynamicLights;
    a_Puppet->LightReferenceBone = a_ReferenceBone;
    a_Puppet->PerBoneLighting = a_PerBoneLighting;
}

float gePuppet_GetAlpha(const gePuppet* a_Puppet)
{
    return a_Puppet->Alpha;
}

void gePuppet_SetAlpha(gePuppet* a_Puppet, float a_Alpha)
{
    // Takes effect at the next draw, for every vertex including clipped ones.
    a_Puppet->Alpha = a_Alpha;
}

float gePuppet_GetColorScale(const gePuppet* a_Puppet)
{
    return a_Puppet->ColorScale;
}

void gePuppet_SetColorScale(gePuppet* a_Puppet, float a_Scale)
{
    // Zero or a negative value turns scaling off.
    a_Puppet->ColorScale = a_Scale;
}

void gePuppet_ConfigureShadow(gePuppet* a_Puppet, int a_On, float a_Radius, geBitmap* a_Bitmap, int a_Bone)
{
    // The new reference is taken before the old one is dropped, so passing the current shadow
    // bitmap again keeps it alive.
    if (a_Bitmap != nullptr)
        geBitmap_CreateRef(a_Bitmap);
    if (a_Puppet->ShadowBitmap != nullptr)
        geBitmap_Destroy(&a_Puppet->ShadowBitmap);
    a_Puppet->ShadowOn = a_On;
    a_Puppet->ShadowRadius = a_Radius;
    a_Puppet->ShadowBitmap = a_Bitmap;
    a_Puppet->ShadowBone = a_Bone;
}

int gePuppet_Draw(gePuppet* a_Puppet, gePose* a_Pose, geWorld* a_World, const gePuppet_View* a_View,
                  const ExtentBox* a_HintBox)
{
    // The hint box is tested before the skin is transformed; a hidden box is a success with
    // nothing drawn.
    if (a_HintBox != nullptr && HintBoxHidden(a_View, *a_HintBox))
        return 1;
    // Counted once the hint box passes, even if the skin bounds cull the actor below.
    if (a_View->ActorsDrawn != nullptr)
        *a_View->ActorsDrawn += 1;
    // The clipper gets this view's rectangle on every draw.
    geClip_SetRect(a_View->Driver, a_View->Left, a_View->Right, a_View->Top, a_View->Bottom, kNearZ);

    geBodyInst_View view;
    view.CameraSpace = a_View->CameraSpace;
    view.Camera = a_View->Camera;
    view.Project = a_View->Project;
    Vec3d scale;
    gePose_GetScale(a_Pose, &scale);
    // With a view the geometry comes back projected, so X, Y and Z are screen values.
    const geBodyInst_Geometry* g =
        geBodyInst_GetGeometry(a_Puppet->BodyInstance, &scale, gePose_GetAllJointTransforms(a_Pose), 0, &view);
    if (g == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "puppet skin");
        return 0;
    }
    // The skin's screen bounds cull the whole actor the same way HintBoxHidden culls the box.
    if (g->Maxs.x < a_View->Left || g->Mins.x > a_View->Right || g->Maxs.y < a_View->Top ||
        g->Mins.y > a_View->Bottom || g->Maxs.z < kNearZ)
        return 1;
    // Bounds touching or crossing an edge send every triangle through the clipper; otherwise
    // triangles go straight to the driver.
    const bool clip = g->Mins.x <= a_View->Left || g->Maxs.x >= a_View->Right || g->Mins.y <= a_View->Top ||
                      g->Maxs.y >= a_View->Bottom || g->Mins.z <= kNearZ;

    Lighting lighting;
    if (!SetupLighting(a_Puppet, a_Pose, a_World, &lighting))
        return 0;

    // A face without material takes the one before; the first face starts
    // from the first material (white without any).
    PuppetMaterial current = {255.0f, 255.0f, 255.0f, 0, nullptr};
    if (a_Puppet->MaterialCount > 0)
        current = a_Puppet->Materials[0];
    geClip_SetBitmap(current.UseTexture ? current.Bitmap : nullptr);
    for (int32_t f = 0; f < g->FaceCount; ++f)
    {
        // Each face record holds its material at face[1] and, per corner, a skin vertex at
        // face[2], face[4], face[6] and its normal at face[3], face[5], face[7].
        const int16_t* face = g->FaceList + static_cast<ptrdiff_t>(f) * GE_BODYINST_FACE_SHORTS;
        const geBodyInst_SkinVertex* corners[3] = {&g->SkinVertices[face[2]], &g->SkinVertices[face[4]],
                                                   &g->SkinVertices[face[6]]};
        // Twice the signed screen area; example: corners (0,0), (1,0), (0,1) give 1, a positive
        // value, so that face is skipped.
        const float facing = (corners[1]->X - corners[0]->X) * (corners[2]->Y - corners[0]->Y) -
                             (corners[1]->Y - corners[0]->Y) * (corners[2]->X - corners[0]->X);
        if (facing > 0.0f)
            continue;
        // A material the puppet does not know (added to the body later) counts as none.
        if (face[1] >= 0 && face[1] < a_Puppet->MaterialCount)
        {
            // The clipper's bitmap changes only when a face names a known material.
            current = a_Puppet->Materials[face[1]];
            geClip_SetBitmap(current.UseTexture ? current.Bitmap : nullptr);
        }
        ScreenVertex vertices[3];
        for (int c = 0; c < 3; ++c)
        {
            ScreenVertex& v = vertices[c];
            v.x = corners[c]->X;
            v.y = corners[c]->Y;
            v.z = corners[c]->Z;
            v.u = corners[c]->U;
            v.v = corners[c]->V;
            LightVertex(a_Puppet, lighting, current, g->Normals[face[3 + 2 * c]], corners[c]->ReferenceBoneIndex, &v);
        }
        // Counted before the render flag check, so faces that are lit but not drawn still count.
        if (a_View->ActorPolysDrawn != nullptr)
            *a_View->ActorPolysDrawn += 1;
        if (!(a_View->RenderFlags & kRenderActors))
            continue;
        if (clip)
            geClip_Triangle(vertices);
        else
            DrawPolygon(a_View->Driver, vertices, 3, current.UseTexture ? current.Bitmap : nullptr);
    }
    // The shadow is drawn after all faces.
    if ((a_View->RenderFlags & kRenderShadows) && a_Puppet->ShadowOn)
        DrawShadow(a_Puppet, a_Pose, a_World, a_View);
    return 1;
}

int gePuppet_DrawClipped(gePuppet* a_Puppet, gePose* a_Pose, const ExtentBox* a_Box, geWorld* a_World,
                         const gePuppet_View* a_View, const gePuppet_Plane* a_Planes, int a_PlaneCount)
{
    // The mask below holds one bit per plane and the clip buffers are sized for at most 16 planes.
    if (a_PlaneCount < 0 || a_PlaneCount > GE_PUPPET_MAX_FRUSTUM_PLANES)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "frustum plane count");
        return 0;
    }
    // Only planes the box crosses get a bit; planes with the box wholly in front need no per-face
    // clipping.
    uint32_t mask = 0;
    for (int i = 0; i < a_PlaneCount; ++i)
    {
        const int side = ClassifyBox(*a_Box, a_Planes[i]);
        // A box wholly behind one plane cannot show, so nothing is drawn and the call succeeds.
        if (side < 0)
            return 1;
        if (side == 0)
            mask |= 1u << i;
    }
    Vec3d scale;
    gePose_GetScale(a_Pose, &scale);
    const geBodyInst_Geometry* g =
        geBodyInst_GetGeometry(a_Puppet->BodyInstance, &scale, gePose_GetAllJointTransforms(a_Pose), 0, nullptr);
    if (g == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "puppet skin");
        return 0;
    }
    Lighting lighting;
    if (!SetupLighting(a_Puppet, a_Pose, a_World, &lighting))
        return 0;
    auto project = a_View->ProjectClamped != nullptr ? a_View->ProjectClamped : a_View->Project;

    // No clipper bitmap is set on this path; DrawPolygon receives the bitmap directly.
    PuppetMaterial current = {255.0f, 255.0f, 255.0f, 0, nullptr};
    if (a_Puppet->MaterialCount > 0)
        current = a_Puppet->Materials[0];
    for (int32_t f = 0; f < g->FaceCount; ++f)
    {
        const int16_t* face = g->FaceList + static_cast<ptrdiff_t>(f) * GE_BODYINST_FACE_SHORTS;
        if (face[1] >= 0 && face[1] < a_Puppet->MaterialCount)
            current = a_Puppet->Materials[face[1]];
        ClipVertex polygon[kMaxClipVertices], scratch[kMaxClipVertices];
        for (int c = 0; c < 3; ++c)
        {
            const geBodyInst_SkinVertex& s = g->SkinVertices[face[2 + 2 * c]];
            ScreenVertex lit;
            // Vertices are lit before clipping, and the clip interpolates their colours.
            LightVertex(a_Puppet, lighting, current, g->Normals[face[3 + 2 * c]], s.ReferenceBoneIndex, &lit);
            polygon[c] = {{s.X, s.Y, s.Z}, s.U, s.V, lit.r, lit.g, lit.b, lit.a};
        }
        Vec3d e1, e2, n;
        Vec3d_Subtract(&polygon[2].P, &polygon[1].P, &e1);
        Vec3d_Subtract(&polygon[0].P, &polygon[1].P, &e2);
        Vec3d_CrossProduct(&e1, &e2, &n);
        Vec3d_Normalize(&n);
        // The face is kept only when the camera lies strictly on the front side of its plane.
        if (!(Vec3d_DotProduct(&n, &a_View->CameraPosition) > Vec3d_DotProduct(&n, &polygon[0].P)))
            continue;
        int count = 3;
        bool kept = true;
        for (int i = 0; kept && i < a_PlaneCount; ++i)
        {
            if (!(mask & (1u << i)))
                continue;
            // Each clip writes into scratch and is copied back, so polygon always holds the
            // current result and count its size.
            kept = ClipAgainstPlane(a_Planes[i], polygon, count, scratch, &count);
            std::copy(scratch, scratch + count, polygon);
        }
        if (!kept)
            continue;
        ScreenVertex screen[kMaxClipVertices];
        for (int i = 0; i < count; ++i)
        {
            Vec3d camera, projected;
            Xform_Transform(&a_View->CameraSpace, &polygon[i].P, &camera);
            // Clipped vertices are projected one by one with the chosen projection.
            project(a_View->Camera, &camera, &projected);
            float rgb[3] = {polygon[i].R, polygon[i].G, polygon[i].B};
            // Scaled once more as the lighting did; kept within 0..255 for the driver.
            if (a_Puppet->ColorScale > 0.0f)
                for (float& channel : rgb)
                    channel = std::min(channel * a_Puppet->ColorScale, 255.0f);
            screen[i] = {projected.x, projected.y, projected.z, polygon[i].U, polygon[i].V,
                         rgb[0],      rgb[1],      rgb[2],      a_Puppet->Alpha};
        }
        // Goes straight to the driver without the screen clipper; the world planes already did the
        // clipping.
        DrawPolygon(a_View->Driver, screen, count, current.UseTexture ? current.Bitmap : nullptr);
    }
    return 1;
}
