// The bridge between the world's render pass and the actor module.
#include "WorldActor.h"

#include "Actor.h"
#include "Camera.h"
#include "Engine.h"
#include "Engine/ExtentBox.h"
#include "EngineInternal.h"
#include "EngineWorld.h"
#include "Light.h"
#include "Puppet.h"
#include "Trace.h"
#include "WorldInternal.h"

namespace
{
Vec3d* Project(const void* a_Camera, const Vec3d* a_Point, Vec3d* a_Result)
{
    return geCamera_Project(static_cast<const geCamera*>(a_Camera), a_Point, a_Result);
}

Vec3d* ProjectClamped(const void* a_Camera, const Vec3d* a_Point, Vec3d* a_Result)
{
    return Camera_ProjectClamped(static_cast<const geCamera*>(a_Camera), a_Point, a_Result);
}

void MakeView(geEngine* a_Engine, geCamera* a_Camera, gePuppet_View* a_View)
{
    geRect r;
    geCamera_GetClippingRect(a_Camera, &r);
    a_View->Driver = a_Engine->DriverInfo;
    a_View->Left = static_cast<float>(r.Left);
    a_View->Right = static_cast<float>(r.Right);
    a_View->Top = static_cast<float>(r.Top);
    a_View->Bottom = static_cast<float>(r.Bottom);
    a_View->CameraSpace = *Camera_GetCameraSpaceXForm(a_Camera);
    a_View->Camera = a_Camera;
    a_View->Project = Project;
    a_View->ProjectClamped = ProjectClamped;
    a_View->CameraPosition = *Camera_GetPosition(a_Camera);
    float farZ = 0.0f;
    geCamera_GetFarClipPlane(a_Camera, &a_View->FarClipEnabled, &farZ);
    a_View->FarClipZ = farZ;
    a_View->RenderFlags = EngineRenderFlags;
    a_View->ActorsDrawn = nullptr; // the render pass counts actors itself
    a_View->ActorPolysDrawn = &a_Engine->Stats.ActorPolys;
}

int CreatePuppet(geActor* a_Actor, geWorld* a_World)
{
    return geActor_CreatePuppet(a_Actor, a_World);
}

void AddRef(geActor* a_Actor)
{
    geActor_AddRef(a_Actor);
}

void Destroy(geActor* a_Actor)
{
    geActor_Destroy(&a_Actor);
}

int GetRenderHintBox(const geActor* a_Actor, Vec3d* a_Mins, Vec3d* a_Maxs, int* a_Enabled)
{
    ExtentBox box;
    if (!geActor_GetRenderHintBox(const_cast<geActor*>(a_Actor), &box, a_Enabled))
        return 0;
    *a_Mins = box.Min;
    *a_Maxs = box.Max;
    return 1;
}

int Render(geActor* a_Actor, geEngine* a_Engine, geWorld* a_World, geCamera* a_Camera)
{
    gePuppet_View view;
    MakeView(a_Engine, a_Camera, &view);
    return geActor_Render(a_Actor, a_World, &view);
}

int RenderThroughFrustum(geActor* a_Actor, geEngine* a_Engine, geWorld* a_World, geCamera* a_Camera,
                         const void* a_Frustum)
{
    const auto* frustum = static_cast<const Frustum_Info*>(a_Frustum);
    gePuppet_Plane planes[GE_PUPPET_MAX_FRUSTUM_PLANES];
    int count = 0;
    for (int i = 0; i < frustum->NumPlanes && count < GE_PUPPET_MAX_FRUSTUM_PLANES; ++i)
        planes[count++] = {frustum->Planes[i].Normal, frustum->Planes[i].Dist};
    gePuppet_View view;
    MakeView(a_Engine, a_Camera, &view);
    return geActor_RenderThroughFrustum(a_Actor, a_World, &view, planes, count);
}

int GetDynamicLight(geWorld* a_World, int a_Slot, Vec3d* a_Position, float* a_R, float* a_G, float* a_B,
                    float* a_Radius)
{
    if (a_World == nullptr || a_Slot < 0 || a_Slot >= LIGHT_MAX_DYNAMIC)
        return 0;
    const geLight& light = a_World->LightInfo->Lights[a_Slot];
    if (!light.Used)
        return 0;
    *a_Position = light.Pos;
    *a_R = light.R;
    *a_G = light.G;
    *a_B = light.B;
    *a_Radius = light.Radius;
    return 1;
}

constexpr float kFaceBoxMargin = 20.0f;

bool InWidenedBox(const Surf_Surface& a_Surface, const Vec3d& a_Point)
{
    return a_Point.x >= a_Surface.Mins.x - kFaceBoxMargin && a_Point.x <= a_Surface.Maxs.x + kFaceBoxMargin &&
           a_Point.y >= a_Surface.Mins.y - kFaceBoxMargin && a_Point.y <= a_Surface.Maxs.y + kFaceBoxMargin &&
           a_Point.z >= a_Surface.Mins.z - kFaceBoxMargin && a_Point.z <= a_Surface.Maxs.z + kFaceBoxMargin;
}

// The lightmap colour of the floor straight below a point: the ray through
// the models finds the node whose plane was crossed, and the first of its
// faces near the impact that has a lightmap gives the texel there.
int SampleFloorLight(geWorld* a_World, const Vec3d* a_Point, float* a_R, float* a_G, float* a_B)
{
    if (a_World == nullptr || a_Point == nullptr || a_World->CurrentBSP == nullptr)
        return GE_PUPPET_FLOOR_NONE;
    World_BSP* bsp = a_World->CurrentBSP;
    const GBSP_BSPData& d = bsp->BSPData;
    int32_t leaf = -1;
    if (!geWorld_FindLeaf(a_World, a_Point, &leaf) || leaf < 0 || leaf >= d.NumLeaves ||
        (static_cast<uint32_t>(d.Leaves[leaf].Contents) & GE_CONTENTS_SOLID_CLIP) != 0)
        return GE_PUPPET_FLOOR_NONE;
    const Vec3d below = {a_Point->x, a_Point->y - 30000.0f, a_Point->z};
    Vec3d impact;
    int32_t node = -1;
    if (!Trace_RayThroughModels(a_World, a_Point, &below, &impact, &node, nullptr, nullptr))
        return GE_PUPPET_FLOOR_NONE;
    if (node < 0 || node >= d.NumNodes)
        return GE_PUPPET_FLOOR_NO_SAMPLE;
    const GBSP_Node& n = d.Nodes[node];
    const int64_t first = n.FirstFace;
    const int64_t count = n.NumFaces;
    if (count <= 0 || first < 0 || first + count > d.NumFaces)
        return GE_PUPPET_FLOOR_NO_SAMPLE;
    if (!(bsp->Surfaces[first].Flags & SURF_LIGHTMAP))
        return GE_PUPPET_FLOOR_UNLIT;

    // Building a lightmap works on the world the modules hold as current;
    // outside a render pass that may be another world or none.
    World_RenderState* state = World_GetRenderState();
    geWorld* heldWorld = state->World;
    World_BSP* heldBSP = state->BSP;
    World_SetWorld(a_World);
    World_SetBSP(bsp);
    int result = GE_PUPPET_FLOOR_NO_SAMPLE;
    for (int64_t i = first; i < first + count; ++i)
    {
        Surf_Surface& surface = bsp->Surfaces[i];
        if (!(surface.Flags & SURF_LIGHTMAP) || !InWidenedBox(surface, impact))
            continue;
        Light_SetupLightmap(&surface.Request, nullptr);
        uint8_t rgb[3];
        if (!Light_SampleLightmap(&surface, &impact, rgb))
            continue;
        *a_R = rgb[0];
        *a_G = rgb[1];
        *a_B = rgb[2];
        result = GE_PUPPET_FLOOR_LIT;
        break;
    }
    World_SetWorld(heldWorld);
    World_SetBSP(heldBSP);
    return result;
}

// Shadows fall on the level and its models; the actor's own box must not
// catch the ray that starts inside it.
int TraceShadowRay(geWorld* a_World, const Vec3d* a_From, const Vec3d* a_To, Vec3d* a_Impact, Vec3d* a_Normal)
{
    geCollisionPlane plane;
    if (!Trace_RayCollision(a_World, a_From, a_To, GE_COLLIDE_MODELS, a_Impact, &plane, nullptr, nullptr, nullptr,
                            0, nullptr, nullptr))
        return 0;
    *a_Normal = plane.Normal;
    return 1;
}
} // namespace

void WorldActor_Install(void)
{
    static const World_ActorOps ops = {CreatePuppet, AddRef, Destroy, GetRenderHintBox, Render, RenderThroughFrustum};
    World_SetActorOps(&ops);
    static const gePuppet_WorldHooks hooks = {geWorld_AddBitmap, geWorld_RemoveBitmap, GetDynamicLight,
                                              SampleFloorLight, TraceShadowRay};
    gePuppet_SetWorldHooks(&hooks);
    Trace_SetActorBoxFunction(geActor_GetExtBox);
}

void WorldActor_Uninstall(void)
{
    World_SetActorOps(nullptr);
    gePuppet_SetWorldHooks(nullptr);
    Trace_SetActorBoxFunction(nullptr);
}
