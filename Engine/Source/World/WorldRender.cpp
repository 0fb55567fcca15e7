// The render pass of a world for one camera: visibility, lights, sky, the
// world's tree, its models, actors, then the deferred list (transparent faces
// and user polygons) back to front.
#include "Camera.h"
#include "DriverInterface.h"
#include "Engine.h"
#include "Engine/ErrorLog.h"
#include "EngineInternal.h"
#include "EngineWorld.h"
#include "Surface.h"
#include "WorldInternal.h"

#include <cstring>

const World_ActorOps* World_GetActorOps(void);

namespace
{
struct DeferredItem
{
    int32_t Kind; // 0 a world face, 1 a leaf's user polygons
    void* Item;
};

// There is a single static state, so only one pass may run at a time; a nested World_RenderWorld
// would overwrite it.
World_RenderState g_State;
// Deferred items of every view level share this one array. Level L's slice begins at
// g_DeferredStart[L] and holds g_DeferredCount[L] items. Each count is capped at
// WORLD_MAX_DEFERRED, so level 1 begins at or before 1024 and ends within the 2048 slots.
DeferredItem g_Deferred[WORLD_MAX_DEFERRED * WORLD_MAX_VIEW_LEVELS];
int32_t g_DeferredStart[WORLD_MAX_VIEW_LEVELS + 1];
int32_t g_DeferredCount[WORLD_MAX_VIEW_LEVELS];

// Clamps the view level into the per-level arrays, so level 2 and deeper share slot 1; for
// example, ViewLevel 3 gives 1.
int Level()
{
    return g_State.ViewLevel < WORLD_MAX_VIEW_LEVELS ? g_State.ViewLevel : WORLD_MAX_VIEW_LEVELS - 1;
}

// An outside subtree still hands its leaves' user polygons on: they are
// clipped when drawn.
void DeferLeafPolys(int32_t a_Node)
{
    const GBSP_BSPData& d = g_State.BSP->BSPData;
    // Each pop pushes at most two children, so the pending entries stay within one sibling per
    // tree level plus the newest pair.
    int32_t stack[BSP_MAX_TREE_DEPTH + 2];
    int top = 0;
    stack[top++] = a_Node;
    while (top > 0)
    {
        const int32_t node = stack[--top];
        // Negative indices are leaves: node -1 is leaf 0, and -5 is leaf 4.
        if (node < 0)
        {
            ++g_State.World->Stats[WORLD_STAT_LEAVES_OUT];
            World_Leaf& leaf = g_State.BSP->Leaves[-(node + 1)];
            // When the level's list is full, World_AddDeferred returns false, the polygons are
            // dropped and the statistic is not raised.
            if (leaf.PolyList != nullptr && World_AddDeferred(1, leaf.PolyList))
                ++g_State.World->Stats[WORLD_STAT_DEFERRED_LISTS];
            continue;
        }
        ++g_State.World->Stats[WORLD_STAT_NODES_OUT];
        stack[top++] = d.Nodes[node].Children[0];
        stack[top++] = d.Nodes[node].Children[1];
    }
}

// Walks the tree front to back. Bit i of a_Planes means frustum plane i must still be tested. A
// node box wholly outside a plane ends the walk there, though its leaves' user polygons are still
// deferred. A box wholly inside a plane clears that bit for its subtree. The node's faces are
// drawn between the near child and the far child.
void RenderNode(int32_t a_Node, uint32_t a_Planes)
{
    geWorld* world = g_State.World;
    World_BSP* bsp = g_State.BSP;
    const GBSP_BSPData& d = bsp->BSPData;
    if (a_Node < 0)
    {
        ++world->Stats[WORLD_STAT_LEAVES];
        World_Leaf& leaf = bsp->Leaves[-(a_Node + 1)];
        if (leaf.PolyList != nullptr && World_AddDeferred(1, leaf.PolyList))
            ++world->Stats[WORLD_STAT_DEFERRED_LISTS];
        return;
    }
    // RenderModels sets NodeCulling to 0, so model subtrees are not cut by the world's visibility
    // marks.
    if (g_State.NodeCulling && world->VisEnabled && bsp->NodeVisFrame[a_Node] != world->VisFrame)
        return;
    ++world->Stats[WORLD_STAT_NODES];
    const GBSP_Node& node = d.Nodes[a_Node];
    const Frustum_Info& f = g_State.WorldFrustum;
    const float box[6] = {node.Mins.x, node.Mins.y, node.Mins.z, node.Maxs.x, node.Maxs.y, node.Maxs.z};
    for (int i = 0; i < f.NumPlanes; ++i)
    {
        if (!(a_Planes & (1u << i)))
            continue;
        // box[] holds mins at 0..2 and maxs at 3..5. FrontCorner picks the corner farthest along
        // the normal; if even that corner is at or behind the plane, the box is outside.
        // BackCorner picks the nearest corner; if that corner is in front, the box is wholly
        // inside the plane.
        const Vec3d far{box[f.FrontCorner[i][0]], box[f.FrontCorner[i][1]], box[f.FrontCorner[i][2]]};
        if (Plane_DistanceGeneral(&f.Planes[i], &far) <= 0.0f)
        {
            DeferLeafPolys(a_Node);
            return;
        }
        const Vec3d near{box[f.BackCorner[i][0]], box[f.BackCorner[i][1]], box[f.BackCorner[i][2]]};
        if (Plane_DistanceGeneral(&f.Planes[i], &near) >= 0.0f)
            a_Planes &= ~(1u << i);
    }
    // side is 1 when the camera is behind the node's plane, and that child is walked first. Only
    // faces whose PlaneSide matches side are drawn. For example, a distance of -3 gives side 1:
    // Children[1] is walked first and only faces with PlaneSide set are drawn.
    const int side = Plane_Distance(&d.Planes[node.PlaneNum], &g_State.CameraPos) < 0.0f ? 1 : 0;
    RenderNode(node.Children[side], a_Planes);
    for (int32_t i = 0; i < node.NumFaces; ++i)
    {
        const int32_t face = node.FirstFace + i;
        if (world->VisEnabled && bsp->Surfaces[face].VisFrame != world->VisFrame)
            continue;
        if ((d.Faces[face].PlaneSide ? 1 : 0) != side)
            continue;
        Face_Draw(face, a_Planes);
    }
    RenderNode(node.Children[side ^ 1], a_Planes);
}

// Builds a mask of the low NumPlanes bits; for example, 5 planes give 0x1F. At 32 planes or more
// it sets all bits, which avoids shifting 1u by 32.
uint32_t AllPlanes(const Frustum_Info& a_F)
{
    return a_F.NumPlanes >= 32 ? 0xFFFFFFFFu : (1u << a_F.NumPlanes) - 1u;
}

// The transform of a model about its pivot: p -> M (p - pivot) + pivot + t.
void ModelToWorld(const World_Model& a_Model, Xform* a_Out)
{
    *a_Out = a_Model.XForm;
    // M(p - pivot) + pivot + t equals Mp + (t + pivot - M pivot). For example, a pivot of (10,0,0)
    // turned 90 degrees about z gives M pivot = (0,10,0), so (10,-10,0) is added to t.
    Vec3d rotatedPivot;
    Xform_Rotate(&a_Model.XForm, &a_Model.Pivot, &rotatedPivot);
    a_Out->Translation = {a_Model.XForm.Translation.x + a_Model.Pivot.x - rotatedPivot.x,
                          a_Model.XForm.Translation.y + a_Model.Pivot.y - rotatedPivot.y,
                          a_Model.XForm.Translation.z + a_Model.Pivot.z - rotatedPivot.z};
}

// Walks model indices 1 up to the lesser of NumModels and WORLD_MAX_MODELS; index 0 is the world
// tree. A model is skipped when it is invalid, when it was not marked visible this frame (VisFrame
// against CurFrame), when it has neither this level's render bit nor MODEL_RENDER_ALWAYS, or when
// its root is negative. Otherwise the camera is moved into model space and the model's tree is
// walked.
bool RenderModels(DriverInterface* a_Driver, const Frustum_Info* a_CameraFrustum)
{
    geWorld* world = g_State.World;
    World_BSP* bsp = g_State.BSP;
    const GBSP_BSPData& d = bsp->BSPData;
    geCamera* camera = g_State.Camera;
    g_State.NodeCulling = 0;
    const uint32_t levelBit = g_State.ViewLevel == 0 ? MODEL_RENDER_NORMAL : MODEL_RENDER_MIRRORS;
    for (int i = 1; i < d.NumModels && i < WORLD_MAX_MODELS; ++i)
    {
        World_Model& m = bsp->Models[i];
        if (!m.Valid || m.VisFrame != world->CurFrame || !(m.RenderFlags & (levelBit | MODEL_RENDER_ALWAYS)))
            continue;
        if (d.Models[i].RootNode < 0)
            continue;
        // The camera is saved before each model and restored after it, so every model starts from
        // the world-space camera, and so do the actors drawn next.
        const Xform saved = *geCamera_GetWorldSpaceXForm(camera);
        Xform toWorld;
        ModelToWorld(m, &toWorld);
        Xform toModel;
        Xform_GetRigidInverse(&toWorld, &toModel);
        Xform inModel;
        Xform_Multiply(&toModel, &saved, &inModel);
        geCamera_SetWorldSpaceXForm(camera, &inModel);
        // The camera is published after each change, so the driver projects this model's faces
        // with the model-space camera.
        Camera_PublishForDriver(camera);
        // The camera position is taken in model space because RenderNode tests it against the
        // model's own planes.
        g_State.CameraPos = *Camera_GetPosition(camera);
        Frustum_TransformToWorld(a_CameraFrustum, camera, &g_State.WorldFrustum);
        ++g_State.Engine->Stats.Models;
        RenderNode(d.Models[i].RootNode, AllPlanes(g_State.WorldFrustum));
        geCamera_SetWorldSpaceXForm(camera, &saved);
        Camera_PublishForDriver(camera);
    }
    g_State.NodeCulling = 1;
    // Puts back the world-space position for the rest of the view level.
    g_State.CameraPos = *Camera_GetPosition(camera);
    (void)a_Driver;
    return true;
}

// Draws each actor whose flags hold this level's bit or GE_ACTOR_RENDER_ALWAYS. An actor with an
// enabled hint box and no ALWAYS flag is skipped when the leaf holding the box centre is not
// marked in the current vis frame. Level 0 uses Render; deeper levels use RenderThroughFrustum
// with the world-space frustum.
void RenderActors(const Frustum_Info* a_CameraFrustum)
{
    geWorld* world = g_State.World;
    const World_ActorOps* ops = World_GetActorOps();
    Frustum_Info worldFrustum;
    Frustum_TransformToWorld(a_CameraFrustum, g_State.Camera, &worldFrustum);
    const uint32_t want = g_State.ViewLevel == 0 ? (GE_ACTOR_RENDER_NORMAL | GE_ACTOR_RENDER_ALWAYS)
                                                 : (GE_ACTOR_RENDER_MIRRORS | GE_ACTOR_RENDER_ALWAYS);
    for (int i = 0; i < world->NumActors; ++i)
    {
        const World_ActorEntry& e = world->Actors[i];
        if (!(e.Flags & want))
            continue;
        int enabled = 0;
        Vec3d mins{}, maxs{};
        // Without the hook, enabled stays 0 and the actor is drawn with no leaf test.
        if (ops->GetRenderHintBox != nullptr)
            ops->GetRenderHintBox(e.Actor, &mins, &maxs, &enabled);
        if (enabled && !(e.Flags & GE_ACTOR_RENDER_ALWAYS))
        {
            const Vec3d center{(mins.x + maxs.x) * 0.5f, (mins.y + maxs.y) * 0.5f, (mins.z + maxs.z) * 0.5f};
            int32_t leaf = 0;
            geWorld_FindLeaf(world, &center, &leaf);
            if (g_State.BSP->Leaves[leaf].VisFrame != world->VisFrame)
                continue;
        }
        // The actor is counted even when no render hook is installed.
        ++g_State.Engine->Stats.Actors;
        if (g_State.ViewLevel == 0)
        {
            if (ops->Render != nullptr)
                ops->Render(e.Actor, g_State.Engine, world, g_State.Camera);
        }
        else if (ops->RenderThroughFrustum != nullptr)
        {
            ops->RenderThroughFrustum(e.Actor, g_State.Engine, world, g_State.Camera, &worldFrustum);
        }
    }
}

// Items were appended in the front-to-back order of the walk, so walking from the last item draws
// them back to front. Transparent faces are always counted but drawn only under
// GE_RENDER_DEFERRED_TRANSPARENT. The level's count is reset afterwards.
void DrawDeferred()
{
    const int level = Level();
    const int32_t start = g_DeferredStart[level];
    for (int32_t i = g_DeferredCount[level] - 1; i >= 0; --i)
    {
        DeferredItem& item = g_Deferred[start + i];
        if (item.Kind == 0)
        {
            ++g_State.Engine->Stats.TranslucentPolys;
            if (EngineRenderFlags & GE_RENDER_DEFERRED_TRANSPARENT)
                Face_DrawDeferred(g_State.Camera, static_cast<World_DeferredFace*>(item.Item));
        }
        else
        {
            User_DrawLeafPolys(g_State.Engine, static_cast<geUserPoly*>(item.Item));
        }
    }
    g_DeferredCount[level] = 0;
}
} // namespace

World_RenderState* World_GetRenderState(void)
{
    return &g_State;
}

void World_SetEngine(geEngine* Engine)
{
    g_State.Engine = Engine;
}

void World_SetWorld(geWorld* World)
{
    g_State.World = World;
}

void World_SetBSP(World_BSP* BSP)
{
    g_State.BSP = BSP;
}

int World_EngineInit(void)
{
    return 1;
}

int World_EngineShutdown(void)
{
    World_SetEngine(nullptr);
    World_SetWorld(nullptr);
    World_SetBSP(nullptr);
    return 0;
}

// Appends to the current level's slice. Once the slice holds WORLD_MAX_DEFERRED items the call
// returns false and the item is not stored.
bool World_AddDeferred(int32_t Kind, void* Item)
{
    const int level = Level();
    if (g_DeferredCount[level] >= WORLD_MAX_DEFERRED)
        return false;
    g_Deferred[g_DeferredStart[level] + g_DeferredCount[level]++] = {Kind, Item};
    return true;
}

bool World_RenderViewLevel(const Frustum_Info* CameraFrustum)
{
    const int level = Level();
    // Level 1's slice begins after level 0's pending items, so drawing a deeper level leaves level
    // 0's list intact.
    g_DeferredStart[level] = level == 0 ? 0 : g_DeferredStart[level - 1] + g_DeferredCount[level - 1];
    g_DeferredCount[level] = 0;
    g_State.CameraFrustum[level] = *CameraFrustum;
    geWorld* world = g_State.World;
    geCamera* camera = g_State.Camera;
    DriverInterface* driver = g_State.Engine->DriverInfo;
    // This return happens after the slice has been reset, so nothing is walked or drawn.
    if (driver == nullptr)
        return false;
    g_State.CameraPos = *Camera_GetPosition(camera);

    Sky_PrepareView(&world->Sky, camera, CameraFrustum);

    // Each driver phase must begin and end in turn: world, models, meshes. A failure logs which
    // step failed and returns false, leaving this level's deferred list undrawn.
    if (!driver->BeginWorld())
    {
        ERRORLOG_ADD(WORLD_ERR_BEGIN_WORLD);
        return false;
    }
    g_State.NodeCulling = 1;
    Frustum_TransformToWorld(CameraFrustum, camera, &g_State.WorldFrustum);
    RenderNode(g_State.BSP->BSPData.Models[0].RootNode, AllPlanes(g_State.WorldFrustum));
    if (!driver->EndWorld())
    {
        ERRORLOG_ADD(WORLD_ERR_END_WORLD);
        return false;
    }

    if (!driver->BeginModels())
    {
        ERRORLOG_ADD(WORLD_ERR_BEGIN_MODELS);
        return false;
    }
    RenderModels(driver, CameraFrustum);
    if (!driver->EndModels())
    {
        ERRORLOG_ADD(WORLD_ERR_END_MODELS);
        return false;
    }

    if (!driver->BeginMeshes())
    {
        ERRORLOG_ADD(WORLD_ERR_BEGIN_MESHES);
        return false;
    }
    RenderActors(CameraFrustum);
    if (!driver->EndMeshes())
    {
        ERRORLOG_ADD(WORLD_ERR_END_MESHES);
        return false;
    }

    Camera_PublishForDriver(camera);
    User_PrepareDraw(g_State.Engine, world, camera, CameraFrustum);
    DrawDeferred();
    return true;
}

// Renders one frame for a camera. It returns 0 and logs -1 for a null argument or a missing
// driver. CurFrame is raised first because RenderModels compares model VisFrame against it. The
// pass then clears level 0 and the deferred counts, sets the module's current engine, world and
// BSP, marks visibility, prepares lights and renders level 0.
int World_RenderWorld(geEngine* Engine, geWorld* World, geCamera* Camera)
{
    if (Engine == nullptr || World == nullptr || Camera == nullptr || Engine->DriverInfo == nullptr)
    {
        ERRORLOG_ADD(-1);
        return 0;
    }
    DriverInterface* driver = Engine->DriverInfo;
    ++World->CurFrame;
    g_State.ViewLevel = 0;
    g_DeferredCount[0] = g_DeferredCount[1] = 0;
    Face_ClearDeferred(0);

    World_SetEngine(Engine);
    World_SetWorld(World);
    World_SetBSP(World->CurrentBSP);
    g_State.Camera = Camera;
    g_State.CameraPos = *Camera_GetPosition(Camera);
    Camera_PublishForDriver(Camera);

    // With a null Capabilities array, transparency depends only on GE_RENDER_TRANSPARENCY.
    const bool noTransparency =
        driver->Capabilities != nullptr && (driver->Capabilities[1] & DRV_CAPS_NO_TRANSPARENCY) != 0;
    g_State.CanDoTransparency = !noTransparency && (EngineRenderFlags & GE_RENDER_TRANSPARENCY) ? 1 : 0;

    Frustum_Info cameraFrustum;
    Frustum_SetFromCamera(&cameraFrustum, Camera);
    Frustum_Info worldFrustum;
    Frustum_TransformToWorld(&cameraFrustum, Camera, &worldFrustum);
    Vis_MarkVisible(Engine, World, Camera, &worldFrustum);
    Engine->Stats.FogVolumes += World->NumVisibleFog;
    // LightInfo is read without a check here.
    Engine->Stats.DynamicLights += World->LightInfo->NumLights;

    if (!Light_PrepareFrame(World))
    {
        // When light preparation fails, the frame list is not destroyed and the camera transform
        // is not recorded.
        g_State.Camera = nullptr;
        return 0;
    }
    const bool ok = World_RenderViewLevel(&cameraFrustum);
    if (ok)
    {
        // Converts Dpm from degrees to radians and divides by 30. For example, a Dpm of 30 adds
        // 30/180*3.14159/30, about 0.01745 per frame.
        World->SkyAngle += World->Sky.Dpm * (1.0f / 180.0f) * 3.14159f * (1.0f / 30.0f);
        // A second, empty model phase; its results are not checked.
        driver->BeginModels();
        driver->EndModels();
    }
    // Per-frame polygons go even when the pass fails, so none outlive their frame.
    User_DestroyFrameList(World);
    World->LastCameraXForm = *geCamera_GetWorldSpaceXForm(Camera);
    g_State.Camera = nullptr;
    return ok ? 1 : 0;
}

// Returns 1 when there is no hint hook, when the hook fails or when the box is disabled. It
// returns 0 when the leaf of the box centre cannot see the camera's visibility leaf, or when the
// projected box misses the clipping rectangle or has its largest z below 0.
int World_ActorBoxVisible(const geWorld* World, const geActor* Actor, const geCamera* Camera)
{
    const World_ActorOps* ops = World_GetActorOps();
    if (World == nullptr || Actor == nullptr || Camera == nullptr)
        return 0;
    int enabled = 0;
    Vec3d mins{}, maxs{};
    if (ops->GetRenderHintBox == nullptr || !ops->GetRenderHintBox(Actor, &mins, &maxs, &enabled) || !enabled)
        return 1;
    const Vec3d center{(mins.x + maxs.x) * 0.5f, (mins.y + maxs.y) * 0.5f, (mins.z + maxs.z) * 0.5f};
    int32_t a = 0, b = 0;
    geWorld_FindLeaf(World, &center, &a);
    geWorld_FindLeaf(World, &Camera_GetVisibilityWorldSpaceXForm(Camera)->Translation, &b);
    if (!geWorld_LeafCanSeeLeaf(World, a, b))
        return 0;
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, maxZ = -1e30f;
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of i choose maxs or mins on x, y and z. For example, i = 5 (binary 101)
        // gives (maxs.x, mins.y, maxs.z).
        const Vec3d corner{(i & 1) ? maxs.x : mins.x, (i & 2) ? maxs.y : mins.y, (i & 4) ? maxs.z : mins.z};
        Vec3d c;
        Camera_TransformToCamera(Camera, &corner, &c);
        Vec3d s;
        geCamera_Project(Camera, &c, &s);
        minX = s.x < minX ? s.x : minX;
        maxX = s.x > maxX ? s.x : maxX;
        minY = s.y < minY ? s.y : minY;
        maxY = s.y > maxY ? s.y : maxY;
        maxZ = s.z > maxZ ? s.z : maxZ;
    }
    geRect r;
    geCamera_GetClippingRect(Camera, &r);
    // The box is outside when the rectangle lies wholly on one side of the projected bounds.
    if (static_cast<float>(r.Left) > maxX || static_cast<float>(r.Right) < minX || static_cast<float>(r.Top) > maxY ||
        static_cast<float>(r.Bottom) < minY || maxZ < 0.0f)
        return 0;
    return 1;
}
