// The world object: creation from a BSP file (or empty), destruction, actors,
// models, leaves, entity sets and the world's bitmaps. The render pass is in
// WorldRender.cpp.
#include "World.h"

#include "BitmapList.h"
#include "Bitmap.h"
#include "Engine/Containers.h"
#include "Engine/ErrorLog.h"
#include "Engine/Mem.h"
#include "EngineWorld.h"
#include "Entity.h"
#include "EntitySet.h"
#include "Vis.h"
#include "WBitmap.h"
#include "WorldInternal.h"

#include <cmath>
#include <cstring>
#include <strings.h>

// Named by the link options of ge_world (see its CMakeLists.txt).
extern "C" {
extern const int World_LinkAnchor;
const int World_LinkAnchor = 1;
}

namespace
{
// Actor callbacks shared by every world; a hook left null is skipped at each call site.
World_ActorOps g_ActorOps{};

// The record a "FogLight" entity carries, as its class lays it out.
struct FogLightRecord
{
    Vec3d Origin;
    float Color[4];
    float Volume;
    float Radius;
};

// Builds a world without a file. It has one model whose root is leaf 0 (RootNode -1) and one leaf
// in cluster 0 spanning 1000 units each way. The cluster has no vis row (-1), so Vis_MarkVisible
// turns vis off, and all six sky textures are -1. It returns false when an allocation fails, and
// the blocks already allocated stay in a_Data.
bool BuildEmptyBSP(GBSP_BSPData* a_Data)
{
    std::memset(a_Data, 0, sizeof *a_Data);
    a_Data->Models = static_cast<GBSP_Model*>(Mem_AllocateClear(sizeof(GBSP_Model)));
    a_Data->Leaves = static_cast<GBSP_Leaf*>(Mem_AllocateClear(sizeof(GBSP_Leaf)));
    a_Data->ClusterVisOffsets = static_cast<int32_t*>(Mem_AllocateClear(sizeof(int32_t)));
    if (a_Data->Models == nullptr || a_Data->Leaves == nullptr || a_Data->ClusterVisOffsets == nullptr)
        return false;
    a_Data->NumModels = 1;
    a_Data->NumLeaves = 1;
    a_Data->NumClusters = 1;
    a_Data->ClusterVisOffsets[0] = -1;
    GBSP_Model& m = a_Data->Models[0];
    m.RootNode = -1;
    m.Mins = {-1000.0f, -1000.0f, -1000.0f};
    m.Maxs = {1000.0f, 1000.0f, 1000.0f};
    m.NumLeaves = 1;
    m.NumClusters = 1;
    GBSP_Leaf& l = a_Data->Leaves[0];
    l.Mins = m.Mins;
    l.Maxs = m.Maxs;
    l.Cluster = 0;
    for (int i = 0; i < 6; ++i)
        a_Data->Sky.Textures[i] = -1;
    return true;
}

// The head node's box, or the model's own box for a model that is one leaf.
void ModelBox(const GBSP_BSPData& a_Data, const GBSP_Model& a_Model, Vec3d* a_Mins, Vec3d* a_Maxs)
{
    if (a_Model.RootNode >= 0)
    {
        *a_Mins = a_Data.Nodes[a_Model.RootNode].Mins;
        *a_Maxs = a_Data.Nodes[a_Model.RootNode].Maxs;
    }
    else
    {
        *a_Mins = a_Model.Mins;
        *a_Maxs = a_Model.Maxs;
    }
}

// Resets all WORLD_MAX_MODELS records to an identity transform with VisFrame -1, then fills the
// records up to the file's model count. Only filled records are Valid; the rest stay zero, so
// geWorld_GetModel refuses them.
void BuildModels(World_BSP* a_BSP)
{
    for (int i = 0; i < WORLD_MAX_MODELS; ++i)
    {
        World_Model& m = a_BSP->Models[i];
        std::memset(&m, 0, sizeof m);
        m.VisFrame = -1;
        Xform_SetIdentity(&m.XForm);
    }
    GBSP_BSPData& data = a_BSP->BSPData;
    // Files with more models than the records hold are refused earlier by geWorld_Create, so this
    // clamp only guards the array.
    const int count = data.NumModels < WORLD_MAX_MODELS ? data.NumModels : WORLD_MAX_MODELS;
    for (int i = 0; i < count; ++i)
    {
        GBSP_Model& bm = data.Models[i];
        // The empty world's model is a single leaf and still needs its record.
        if (bm.RootNode < 0 && data.NumNodes > 0)
            continue;
        World_Model& m = a_BSP->Models[i];
        m.Index = i;
        ModelBox(data, bm, &m.Mins, &m.Maxs);
        m.TMins = m.Mins;
        m.TMaxs = m.Maxs;
        m.Pivot = bm.Origin;
        // Center is the midpoint of the untransformed box; geWorld_SetModelXForm places the moved
        // box around it.
        m.Center = {(m.Mins.x + m.Maxs.x) * 0.5f, (m.Mins.y + m.Maxs.y) * 0.5f,
                    (m.Mins.z + m.Maxs.z) * 0.5f};
        m.BSPModel = &bm;
        m.RenderFlags = MODEL_RENDER_NORMAL | MODEL_RENDER_MIRRORS;
        m.Moved = 1;
        m.Valid = 1;
    }
}

// Copies the file's sky settings and lays out a cube 10000 units across around the origin. An axis
// whose three components are all under 0.05 in magnitude is replaced by the x axis.
void BuildSky(geWorld* a_World)
{
    const GBSP_Sky& file = a_World->CurrentBSP->BSPData.Sky;
    World_Sky& sky = a_World->Sky;
    sky.Axis = file.Axis;
    if (std::fabs(sky.Axis.x) < 0.05f && std::fabs(sky.Axis.y) < 0.05f && std::fabs(sky.Axis.z) < 0.05f)
        sky.Axis = {1.0f, 0.0f, 0.0f};
    sky.Dpm = file.Dpm;
    for (int i = 0; i < 6; ++i)
        sky.Textures[i] = file.Textures[i];
    sky.DrawScale = file.DrawScale;
    const float s = 5000.0f;
    // Each face seen from inside the box, corners in turn.
    const Vec3d faces[6][4] = {
        {{-s, -s, s}, {-s, s, s}, {s, s, s}, {s, -s, s}},     // +z
        {{s, -s, -s}, {s, s, -s}, {-s, s, -s}, {-s, -s, -s}}, // -z
        {{s, -s, s}, {s, s, s}, {s, s, -s}, {s, -s, -s}},     // +x
        {{-s, -s, -s}, {-s, s, -s}, {-s, s, s}, {-s, -s, s}}, // -x
        {{-s, s, s}, {-s, s, -s}, {s, s, -s}, {s, s, s}},     // +y
        {{-s, -s, -s}, {-s, -s, s}, {s, -s, s}, {s, -s, -s}}, // -y
    };
    const float d = sky.DrawScale;
    // Corner c of every face gets uv[c] and full white; with DrawScale 2 the corners get (0,2),
    // (0,0), (2,0) and (2,2).
    const float uv[4][2] = {{0.0f, d}, {0.0f, 0.0f}, {d, 0.0f}, {d, d}};
    for (int f = 0; f < 6; ++f)
        for (int c = 0; c < 4; ++c)
        {
            sky.Points[f][c] = faces[f][c];
            sky.Attr[f][c] = {uv[c][0], uv[c][1], 255.0f, 255.0f, 255.0f, 255.0f};
        }
}

// Turns each FogLight entity into a world fog volume. A world without a FogLight set is not an
// error. A class layout that does not match FogLightRecord, or a fog that cannot be added or set,
// fails world creation. Entities without user data are skipped.
bool CreateFogFromEntities(geWorld* a_World)
{
    geEntitySet* set = geWorld_GetEntitySet(a_World, "FogLight");
    if (set == nullptr)
        return true;
    static const geEntity_FieldLayout fields[] = {
        GE_ENTITY_FIELD(FogLightRecord, Origin, ENTITY_KIND_POINT),
        GE_ENTITY_FIELD(FogLightRecord, Color, ENTITY_KIND_COLOR),
        GE_ENTITY_FIELD(FogLightRecord, Volume, ENTITY_KIND_FLOAT),
        GE_ENTITY_FIELD(FogLightRecord, Radius, ENTITY_KIND_FLOAT),
    };
    if (!geEntitySet_CheckClassLayout(set, "FogLight", fields, 4, sizeof(FogLightRecord)))
        return false;
    for (geEntity* e = geEntitySet_GetNextEntity(set, nullptr); e != nullptr;
         e = geEntitySet_GetNextEntity(set, e))
    {
        const auto* r = static_cast<const FogLightRecord*>(geEntity_GetUserData(e));
        if (r == nullptr)
            continue;
        geFog* fog = geWorld_AddFog(a_World);
        if (fog == nullptr)
            return false;
        if (!geFog_SetAttributes(fog, &r->Origin, r->Color, 1.0f, r->Volume, r->Radius))
            return false;
    }
    return true;
}

// geWorld_Create calls this at every failure point, so it checks the pointers it reads itself
// (Actors, CurrentBSP, Bitmaps). Each actor goes to the Destroy hook, and leaf polygons are
// destroyed before the leaf array is freed.
void DestroyWorld(geWorld* a_World)
{
    if (a_World->Actors != nullptr)
    {
        for (int i = 0; i < a_World->NumActors; ++i)
            if (g_ActorOps.Destroy != nullptr)
                g_ActorOps.Destroy(a_World->Actors[i].Actor);
        Mem_Free(a_World->Actors);
    }
    Light_FreeWorldData(a_World);
    EntitySet_DestroyTable(&a_World->EntitySets);
    User_DestroyFrameList(a_World);
    World_BSP* bsp = a_World->CurrentBSP;
    if (bsp != nullptr)
    {
        Vis_DestroyArrays(bsp);
        Surface_Destroy(a_World);
        WBitmap_Destroy(bsp->WBitmaps);
        bsp->WBitmaps = nullptr;
    }
    World_RemoveAllFog(a_World);
    if (bsp != nullptr)
    {
        User_DestroyLeafPolys(a_World);
        Mem_Free(bsp->Leaves);
        BSP_FreeData(&bsp->BSPData);
        Mem_Free(bsp);
        a_World->CurrentBSP = nullptr;
    }
    if (a_World->Bitmaps != nullptr)
        BitmapList_Destroy(a_World->Bitmaps);
    // The render state must not keep pointing at this world or its BSP once they are freed.
    if (World_GetRenderState()->World == a_World)
    {
        World_SetWorld(nullptr);
        World_SetBSP(nullptr);
    }
    Mem_Free(a_World);
    // Balances the Containers_Start made in geWorld_Create.
    Containers_Stop();
}

// Accepts only a pointer into this world's fixed Models array and returns it writable. Any other
// pointer, including a model of another world, gives null. The record does not have to be Valid.
World_Model* ModelOf(geWorld* a_World, const geWorld_Model* a_Model)
{
    if (a_World == nullptr || a_Model == nullptr || a_World->CurrentBSP == nullptr)
        return nullptr;
    World_Model* first = a_World->CurrentBSP->Models;
    if (a_Model < first || a_Model >= first + WORLD_MAX_MODELS)
        return nullptr;
    return const_cast<World_Model*>(a_Model);
}

// A linear search that returns -1 when the actor is absent; an actor added twice is found at its
// first entry.
int FindActor(const geWorld* a_World, const geActor* a_Actor)
{
    for (int i = 0; i < a_World->NumActors; ++i)
        if (a_World->Actors[i].Actor == a_Actor)
            return i;
    return -1;
}
} // namespace

// A null Ops clears every hook. The table is copied, so Ops need not outlive the call.
void World_SetActorOps(const World_ActorOps* Ops)
{
    if (Ops == nullptr)
        g_ActorOps = World_ActorOps{};
    else
        g_ActorOps = *Ops;
}

const World_ActorOps* World_GetActorOps(void)
{
    return &g_ActorOps;
}

// Builds a world holding one reference from File, or an empty world when File is null. Each
// failure hands the partial world to DestroyWorld and returns null. The models are filled before
// the entity table receives them, and the vis arrays exist before Vis_SetupModelAreas fills
// parents.
geWorld* geWorld_Create(geVFile* File)
{
    auto* world = static_cast<geWorld*>(Mem_AllocateClear(sizeof(geWorld)));
    if (world == nullptr)
    {
        ERRORLOG_ADD(WORLD_ERR_MEMORY);
        return nullptr;
    }
    world->RefCount = 1;
    Containers_Start();

    world->CurrentBSP = static_cast<World_BSP*>(Mem_AllocateClear(sizeof(World_BSP)));
    if (world->CurrentBSP == nullptr)
    {
        ERRORLOG_ADD(WORLD_ERR_MEMORY);
        DestroyWorld(world);
        return nullptr;
    }
    World_BSP* bsp = world->CurrentBSP;
    if (File != nullptr)
    {
        if (!BSP_ReadAllChunks(File, &bsp->BSPData))
        {
            ERRORLOG_ADD(WORLD_ERR_READ);
            DestroyWorld(world);
            return nullptr;
        }
        // The fixed model records and area table hold 256 each.
        if (bsp->BSPData.NumModels > WORLD_MAX_MODELS || bsp->BSPData.NumAreas > WORLD_MAX_AREAS ||
            bsp->BSPData.NumModels < 1)
        {
            ErrorLog_Add(WORLD_ERR_READ, "World", __FILE__, __LINE__,
                         "the world needs 1 to 256 models and at most 256 areas", nullptr);
            DestroyWorld(world);
            return nullptr;
        }
    }
    else if (!BuildEmptyBSP(&bsp->BSPData))
    {
        ERRORLOG_ADD(WORLD_ERR_MEMORY);
        DestroyWorld(world);
        return nullptr;
    }
    world->Changed = 1;

    bsp->Leaves = static_cast<World_Leaf*>(
        Mem_AllocateClear(static_cast<uint32_t>(sizeof(World_Leaf)) * static_cast<uint32_t>(bsp->BSPData.NumLeaves + 1)));
    if (bsp->Leaves == nullptr)
    {
        ERRORLOG_ADD(WORLD_ERR_MEMORY);
        DestroyWorld(world);
        return nullptr;
    }
    BuildModels(bsp);
    EntitySet_Models models{bsp->Models, static_cast<uint32_t>(sizeof(World_Model)),
                            bsp->BSPData.NumModels};
    if (!Light_CreateWorldData(world) ||
        !EntitySet_CreateTable(bsp->BSPData.EntityData, bsp->BSPData.EntityDataSize, &models,
                               &world->EntitySets) ||
        !Vis_CreateArrays(bsp) || !Vis_SetupModelAreas(bsp))
    {
        DestroyWorld(world);
        return nullptr;
    }
    bsp->WBitmaps = WBitmap_Create(&bsp->BSPData);
    if (bsp->WBitmaps == nullptr || !Surface_Create(world))
    {
        DestroyWorld(world);
        return nullptr;
    }
    // The pixels now live in the bitmaps.
    Mem_Free(bsp->BSPData.TexData);
    bsp->BSPData.TexData = nullptr;
    bsp->BSPData.TexDataSize = 0;

    world->Bitmaps = BitmapList_Create();
    if (world->Bitmaps == nullptr)
    {
        ERRORLOG_ADD(WORLD_ERR_MEMORY);
        DestroyWorld(world);
        return nullptr;
    }
    // Each world bitmap joins the bitmap list once its info can be read; otherwise creation fails.
    for (int i = 0; i < WBitmap_GetCount(bsp->WBitmaps); ++i)
    {
        geBitmap* bitmap = WBitmap_GetBitmap(bsp->WBitmaps, i);
        geBitmap_Info info;
        if (bitmap == nullptr || !geBitmap_GetInfo(bitmap, &info, nullptr))
        {
            ERRORLOG_ADD(-1);
            DestroyWorld(world);
            return nullptr;
        }
        BitmapList_Add(world->Bitmaps, bitmap);
    }
    BuildSky(world);
    // -1 matches no real leaf, so the first Vis_MarkVisible always restamps.
    world->LastCameraLeaf = -1;
    Xform_SetIdentity(&world->LastCameraXForm);
    if (!CreateFogFromEntities(world))
    {
        DestroyWorld(world);
        return nullptr;
    }
    return world;
}

// Each geWorld_AddRef needs one geWorld_Free, and only the call that finds the count at 1 destroys
// the world.
int geWorld_AddRef(geWorld* World)
{
    if (World == nullptr)
        return 0;
    ++World->RefCount;
    return 1;
}

void geWorld_Free(geWorld* World)
{
    if (World == nullptr)
        return;
    if (World->RefCount > 1)
    {
        --World->RefCount;
        return;
    }
    DestroyWorld(World);
}

// The array grows by one first. If the CreatePuppet hook then fails, the larger array is kept but
// NumActors is unchanged, so the actor is not added. The AddRef hook runs only after the entry is
// stored, and adding the same actor twice makes two entries.
int geWorld_AddActor(geWorld* World, geActor* Actor, uint32_t Flags, uint32_t UserFlags)
{
    if (World == nullptr || Actor == nullptr)
        return 0;
    auto* actors = static_cast<World_ActorEntry*>(
        Mem_Realloc(World->Actors, static_cast<uint32_t>(sizeof(World_ActorEntry)) *
                                       static_cast<uint32_t>(World->NumActors + 1)));
    if (actors == nullptr)
    {
        ERRORLOG_ADD(WORLD_ERR_MEMORY);
        return 0;
    }
    World->Actors = actors;
    if (g_ActorOps.CreatePuppet != nullptr && !g_ActorOps.CreatePuppet(Actor, World))
    {
        ERRORLOG_ADD(WORLD_ERR_ACTOR);
        return 0;
    }
    actors[World->NumActors++] = {Actor, Flags, UserFlags};
    if (g_ActorOps.AddRef != nullptr)
        g_ActorOps.AddRef(Actor);
    return 1;
}

// Calls the Destroy hook, then moves the last entry into the freed slot. Actor order is therefore
// not kept, and the array is not shrunk.
int geWorld_RemoveActor(geWorld* World, geActor* Actor)
{
    if (World == nullptr)
        return 0;
    const int i = FindActor(World, Actor);
    if (i < 0)
    {
        ERRORLOG_ADD(WORLD_ERR_ACTOR);
        return 0;
    }
    if (g_ActorOps.Destroy != nullptr)
        g_ActorOps.Destroy(Actor);
    World->Actors[i] = World->Actors[World->NumActors - 1];
    --World->NumActors;
    return 1;
}

int geWorld_SetActorFlags(geWorld* World, geActor* Actor, uint32_t Flags)
{
    const int i = World != nullptr ? FindActor(World, Actor) : -1;
    if (i < 0)
    {
        ERRORLOG_ADD(WORLD_ERR_ACTOR);
        return 0;
    }
    World->Actors[i].Flags = Flags;
    return 1;
}

int geWorld_SetActorUserFlags(geWorld* World, geActor* Actor, uint32_t UserFlags)
{
    const int i = World != nullptr ? FindActor(World, Actor) : -1;
    if (i < 0)
    {
        ERRORLOG_ADD(WORLD_ERR_ACTOR);
        return 0;
    }
    World->Actors[i].UserFlags = UserFlags;
    return 1;
}

int geWorld_GetActorCount(const geWorld* World)
{
    return World != nullptr ? World->NumActors : 0;
}

// Recomputes the world-space box used by visibility. The model's half extents go through the
// absolute 3x3 matrix, the result is centred on Center plus the translation, and it is grown by
// one unit on each side. With an identity rotation, a box from (0,0,0) to (10,20,30) and
// translation (5,0,0), TMins is (4,-1,-1) and TMaxs is (16,21,31).
int geWorld_SetModelXForm(geWorld* World, geWorld_Model* Model, const Xform* XForm)
{
    World_Model* m = ModelOf(World, Model);
    if (m == nullptr || XForm == nullptr)
        return 0;
    m->XForm = *XForm;
    const Vec3d half{(m->Maxs.x - m->Mins.x) * 0.5f, (m->Maxs.y - m->Mins.y) * 0.5f,
                     (m->Maxs.z - m->Mins.z) * 0.5f};
    const float* r = XForm->M;
    const Vec3d e{std::fabs(r[0]) * half.x + std::fabs(r[1]) * half.y + std::fabs(r[2]) * half.z,
                  std::fabs(r[3]) * half.x + std::fabs(r[4]) * half.y + std::fabs(r[5]) * half.z,
                  std::fabs(r[6]) * half.x + std::fabs(r[7]) * half.y + std::fabs(r[8]) * half.z};
    const Vec3d& t = XForm->Translation;
    m->TMins = {t.x + m->Center.x - e.x - 1.0f, t.y + m->Center.y - e.y - 1.0f, t.z + m->Center.z - e.z - 1.0f};
    m->TMaxs = {t.x + m->Center.x + e.x + 1.0f, t.y + m->Center.y + e.y + 1.0f, t.z + m->Center.z + e.z + 1.0f};
    m->Moved = 1;
    return 1;
}

int geWorld_GetModelXForm(const geWorld* World, const geWorld_Model* Model, Xform* XForm)
{
    World_Model* m = ModelOf(const_cast<geWorld*>(World), Model);
    if (m == nullptr || XForm == nullptr)
        return 0;
    *XForm = m->XForm;
    return 1;
}

int geWorld_GetModelPivot(const geWorld* World, const geWorld_Model* Model, Vec3d* Pivot)
{
    World_Model* m = ModelOf(const_cast<geWorld*>(World), Model);
    if (m == nullptr || Pivot == nullptr)
        return 0;
    *Pivot = m->Pivot;
    return 1;
}

int geWorld_GetModelBox(const geWorld* World, const geWorld_Model* Model, Vec3d* Mins, Vec3d* Maxs)
{
    World_Model* m = ModelOf(const_cast<geWorld*>(World), Model);
    if (m == nullptr || Mins == nullptr || Maxs == nullptr)
        return 0;
    // The box is returned relative to the model's pivot, from the untransformed Mins and Maxs.
    Vec3d_Subtract(&m->Mins, &m->Pivot, Mins);
    Vec3d_Subtract(&m->Maxs, &m->Pivot, Maxs);
    return 1;
}

geMotion* geWorld_GetModelMotion(geWorld_Model* Model)
{
    return Model != nullptr && Model->BSPModel != nullptr ? Model->BSPModel->Motion : nullptr;
}

void* geWorld_GetModelUserData(const geWorld_Model* Model)
{
    return Model != nullptr ? Model->UserData : nullptr;
}

void geWorld_SetModelUserData(geWorld_Model* Model, void* UserData)
{
    if (Model != nullptr)
        Model->UserData = UserData;
}

// Only a change of state does any work. It sets ForceVis so the next Vis_MarkVisible floods areas
// again, and it writes the link in both directions of AreaConnections when both of the model's
// areas are in range.
int geWorld_SetModelAreaOpen(geWorld* World, geWorld_Model* Model, int Open)
{
    World_Model* m = ModelOf(World, Model);
    if (m == nullptr || m->BSPModel == nullptr)
        return 0;
    const int32_t open = Open ? 1 : 0;
    if (m->AreaOpen == open)
        return 1;
    m->AreaOpen = open;
    World->ForceVis = 1;
    const int32_t a = m->BSPModel->Areas[0];
    const int32_t b = m->BSPModel->Areas[1];
    if (a >= 0 && a < WORLD_MAX_AREAS && b >= 0 && b < WORLD_MAX_AREAS)
    {
        World->CurrentBSP->AreaConnections[a * WORLD_MAX_AREAS + b] = static_cast<uint8_t>(open);
        World->CurrentBSP->AreaConnections[b * WORLD_MAX_AREAS + a] = static_cast<uint8_t>(open);
    }
    return 1;
}

void geWorld_SetModelRenderFlags(geWorld_Model* Model, uint32_t Flags)
{
    if (Model != nullptr)
        Model->RenderFlags = Flags;
}

uint32_t geWorld_GetModelRenderFlags(const geWorld_Model* Model)
{
    return Model != nullptr ? Model->RenderFlags : 0;
}

// Steps by array position, starting at model 0 when Model is null, up to the file's model count.
// Unlike geWorld_GetModel, it also returns records that are not Valid.
geWorld_Model* geWorld_GetNextModel(geWorld* World, geWorld_Model* Model)
{
    if (World == nullptr || World->CurrentBSP == nullptr)
        return nullptr;
    World_BSP* bsp = World->CurrentBSP;
    int next = 0;
    if (Model != nullptr)
    {
        if (ModelOf(World, Model) == nullptr)
            return nullptr;
        next = static_cast<int>(Model - bsp->Models) + 1;
    }
    if (next >= bsp->BSPData.NumModels || next >= WORLD_MAX_MODELS)
        return nullptr;
    return &bsp->Models[next];
}

geWorld_Model* geWorld_GetModel(geWorld* World, int32_t Index)
{
    if (World == nullptr || World->CurrentBSP == nullptr || Index < 0 ||
        Index >= World->CurrentBSP->BSPData.NumModels || Index >= WORLD_MAX_MODELS ||
        !World->CurrentBSP->Models[Index].Valid)
        return nullptr;
    return &World->CurrentBSP->Models[Index];
}

int geWorld_FindLeaf(const geWorld* World, const Vec3d* Point, int32_t* Leaf)
{
    if (World == nullptr || Point == nullptr || Leaf == nullptr)
        return 0;
    const World_BSP* bsp = World->CurrentBSP;
    *Leaf = World_FindLeafFromNode(bsp, bsp->BSPData.Models[0].RootNode, Point);
    return 1;
}

int geWorld_IsLeafVisible(const geWorld* World, int32_t Leaf)
{
    if (World == nullptr || Leaf < 0 || Leaf >= World->CurrentBSP->BSPData.NumLeaves)
        return 0;
    return World->CurrentBSP->Leaves[Leaf].VisFrame == World->VisFrame ? 1 : 0;
}

// Cluster visibility is tested first, then the area link. A source cluster with no vis row counts
// as seeing every leaf without any area check, while a leaf outside any cluster sees nothing.
int geWorld_LeafCanSeeLeaf(const geWorld* World, int32_t Leaf1, int32_t Leaf2)
{
    if (World == nullptr)
        return 0;
    const GBSP_BSPData& d = World->CurrentBSP->BSPData;
    if (Leaf1 < 0 || Leaf1 >= d.NumLeaves || Leaf2 < 0 || Leaf2 >= d.NumLeaves)
        return 0;
    const int32_t c1 = d.Leaves[Leaf1].Cluster;
    const int32_t c2 = d.Leaves[Leaf2].Cluster;
    if (c1 < 0 || c2 < 0)
        return 0;
    const int32_t row = d.ClusterVisOffsets[c1];
    if (row < 0)
        return 1;
    if (!(d.VisData[row + (c2 >> 3)] & (1 << (c2 & 7))))
        return 0;
    const int32_t a1 = d.Leaves[Leaf1].Area;
    const int32_t a2 = d.Leaves[Leaf2].Area;
    return World->CurrentBSP->AreaConnections[a1 * WORLD_MAX_AREAS + a2] ? 1 : 0;
}

geEntitySet* geWorld_GetEntitySet(geWorld* World, const char* ClassName)
{
    if (World == nullptr)
        return nullptr;
    return EntitySet_FindInTable(&World->EntitySets, ClassName);
}

int geWorld_AddBitmap(geWorld* World, geBitmap* Bitmap)
{
    if (World == nullptr || Bitmap == nullptr || World->Bitmaps == nullptr)
        return 0;
    // Added bitmaps get the same driver flags as multi-mip world textures.
    geBitmap_SetDriverFlags(Bitmap, 0x40002);
    // Changed is raised only when BitmapList_Add returns nonzero; the call returns 1 either way.
    if (BitmapList_Add(World->Bitmaps, Bitmap))
        World->Changed = 1;
    return 1;
}

int geWorld_RemoveBitmap(geWorld* World, geBitmap* Bitmap)
{
    if (World == nullptr || Bitmap == nullptr || World->Bitmaps == nullptr)
        return 0;
    if (BitmapList_Remove(World->Bitmaps, Bitmap))
        World->Changed = 1;
    return 1;
}

int geWorld_HasBitmap(const geWorld* World, const geBitmap* Bitmap)
{
    return World != nullptr && BitmapList_Has(World->Bitmaps, Bitmap) ? 1 : 0;
}

geBitmap* geWorld_GetBitmapByName(geWorld* World, const char* Name)
{
    if (World == nullptr || Name == nullptr)
        return nullptr;
    return WBitmap_FindByName(World->CurrentBSP->WBitmaps, Name);
}

// Looks only at world textures, so a bitmap present only in the bitmap list gives 0; a match needs
// the entry's VisFrame to equal the current CurFrame.
int geWorld_BitmapWasVisible(const geWorld* World, const geBitmap* Bitmap)
{
    if (World == nullptr)
        return 0;
    const int i = WBitmap_FindByBitmap(World->CurrentBSP->WBitmaps, Bitmap);
    if (i < 0)
        return 0;
    return WBitmap_GetVisFrame(World->CurrentBSP->WBitmaps, i) == World->CurFrame ? 1 : 0;
}

// What the engine asks of a world (EngineWorld.h).
int World_GetChangedFlag(const geWorld* World)
{
    return World != nullptr ? World->Changed : 0;
}

void World_SetChangedFlag(geWorld* World, int Changed)
{
    if (World != nullptr)
        World->Changed = Changed;
}

BitmapList* World_GetBitmapList(geWorld* World)
{
    return World != nullptr ? World->Bitmaps : nullptr;
}

int World_AttachBitmaps(geWorld* World, DriverInterface* Driver, float Gamma)
{
    if (World == nullptr || World->Bitmaps == nullptr)
        return 0;
    if (!BitmapList_AttachAll(World->Bitmaps, Driver, Gamma))
    {
        ERRORLOG_ADD(-1);
        return 0;
    }
    return 1;
}

int World_DetachBitmaps(geWorld* World)
{
    if (World == nullptr || World->Bitmaps == nullptr)
        return 0;
    // A world taken off the driver takes its lightmap textures along, so
    // that none is left behind or used after the driver dropped it.
    const int lightmaps = Light_DestroyLightmapTextures(World);
    // Both steps run even when the first one fails, and either failing logs an error and returns
    // 0.
    if (!BitmapList_DetachAll(World->Bitmaps) || !lightmaps)
    {
        ERRORLOG_ADD(-1);
        return 0;
    }
    return 1;
}

// Copies six counters, or six zeros when World is null.
void World_GetStatistics(const geWorld* World, int32_t Counters[6])
{
    for (int i = 0; i < 6; ++i)
        Counters[i] = World != nullptr ? World->Stats[i] : 0;
}

void World_ClearStatistics(geWorld* World)
{
    if (World != nullptr)
        std::memset(World->Stats, 0, sizeof World->Stats);
}
