// The bridge between the world's render pass and the actor module.
#include "WorldActor.h"

#include "Actor.h"
#include "Camera.h"
#include "Engine.h"
#include "EngineInternal.h"
#include "Puppet.h"
#include "WorldInternal.h"

namespace
{
// Adapts the camera projection to the puppet view's untyped camera pointer; it expects the
// geCamera that MakeView stores in the view's Camera field.
Vec3d* Project(const void* a_Camera, const Vec3d* a_Point, Vec3d* a_Result)
{
    return geCamera_Project(static_cast<const geCamera*>(a_Camera), a_Point, a_Result);
}

Vec3d* ProjectClamped(const void* a_Camera, const Vec3d* a_Point, Vec3d* a_Result)
{
    return Camera_ProjectClamped(static_cast<const geCamera*>(a_Camera), a_Point, a_Result);
}

// Fills a puppet view for one draw: the camera's clipping rectangle as floats, its camera-space
// transform and position, the far clip plane, the engine's render flags and the two projection
// adapters above.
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
    // The actor module reaches the engine's ActorPolys statistic through this pointer.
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
    // geActor_Destroy receives the address of the local parameter, so whatever it writes to the
    // pointer never reaches the caller's copy.
    geActor_Destroy(&a_Actor);
}

// Splits the actor's ExtentBox into the separate Mins and Maxs the world uses; when the getter
// fails, they are left unwritten and 0 is returned.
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
    // Copies the frustum's planes into the puppet's plane type, dropping any beyond
    // GE_PUPPET_MAX_FRUSTUM_PLANES so the local array cannot overflow; count is the number the
    // actor receives.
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
    // Slots run from 0 to LIGHT_MAX_DYNAMIC-1, that is 0..31. A null world, a slot outside that
    // range or an unused slot gives 0 and leaves the outputs unwritten.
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

// Floors and shadows need the collision module's rays; until it is there
// actors take their fixed ambient colour and cast no shadow.
int SampleFloorLight(geWorld*, const Vec3d*, float*, float*, float*)
{
    return GE_PUPPET_FLOOR_NONE;
}

int TraceShadowRay(geWorld*, const Vec3d*, const Vec3d*, Vec3d*, Vec3d*)
{
    return 0;
}
} // namespace

void WorldActor_Install(void)
{
    // This positional initialiser must follow the field order of World_ActorOps. Both tables are
    // static, so the pointers handed over stay valid after the call returns.
    static const World_ActorOps ops = {CreatePuppet, AddRef, Destroy, GetRenderHintBox, Render, RenderThroughFrustum};
    World_SetActorOps(&ops);
    static const gePuppet_WorldHooks hooks = {geWorld_AddBitmap, geWorld_RemoveBitmap, GetDynamicLight,
                                              SampleFloorLight, TraceShadowRay};
    gePuppet_SetWorldHooks(&hooks);
}

void WorldActor_Uninstall(void)
{
    World_SetActorOps(nullptr);
    gePuppet_SetWorldHooks(nullptr);
}
