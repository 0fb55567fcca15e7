// The world's side of the collision queries: geWorld's BSP data, model
// records and actor list as TraceWorld.h asks for them, and the engine's
// public collision wrappers.
#include "Trace.h"
#include "TraceWorld.h"
#include "WorldInternal.h"

namespace
{
// Set by Trace_SetActorBoxFunction; while it is null, every actor box query returns false.
Trace_ActorBoxFunc g_ActorBox;

// Copies a record's placement, with TMins and TMaxs becoming the world-space box.
void FillInfo(const World_Model& a_Model, Trace_ModelInfo* a_Info)
{
    a_Info->BSPModel = a_Model.Index;
    a_Info->XForm = a_Model.XForm;
    a_Info->Pivot = a_Model.Pivot;
    a_Info->WorldMins = a_Model.TMins;
    a_Info->WorldMaxs = a_Model.TMaxs;
}

// Gives 0 with no world or no current BSP, and caps the count at WORLD_MAX_MODELS so no index past
// that is read.
int32_t ModelCount(const geWorld* a_World)
{
    if (a_World == nullptr || a_World->CurrentBSP == nullptr)
        return 0;
    const int32_t n = a_World->CurrentBSP->BSPData.NumModels;
    return n < WORLD_MAX_MODELS ? n : WORLD_MAX_MODELS;
}
} // namespace

void Trace_SetActorBoxFunction(Trace_ActorBoxFunc Func)
{
    g_ActorBox = Func;
}

geWorld* World_GetTraceCurrentWorld(void)
{
    return World_GetRenderState()->World;
}

const GBSP_BSPData* World_GetTraceBSP(const geWorld* World)
{
    // Null when there is no world or no current BSP.
    return World != nullptr && World->CurrentBSP != nullptr ? &World->CurrentBSP->BSPData : nullptr;
}

int32_t World_GetTraceModelCount(const geWorld* World)
{
    return ModelCount(World);
}

World_Model* World_GetTraceModel(geWorld* World, int32_t Index, Trace_ModelInfo* Info)
{
    // Info is written only for a valid record within the count; otherwise the result is null and
    // Info is untouched.
    if (Index < 0 || Index >= ModelCount(World))
        return nullptr;
    World_Model& m = World->CurrentBSP->Models[Index];
    if (!m.Valid)
        return nullptr;
    FillInfo(m, Info);
    return &m;
}

int World_GetTraceModelInfo(const geWorld* World, const World_Model* Model, Trace_ModelInfo* Info)
{
    const int32_t count = ModelCount(World);
    if (count == 0 || Model == nullptr)
        return 0;
    const World_Model* first = World->CurrentBSP->Models;
    // The pointer must lie within this world's record array and its model count, so a record from
    // another world's array is refused.
    if (Model < first || Model >= first + count || !Model->Valid)
        return 0;
    FillInfo(*Model, Info);
    return 1;
}

int32_t World_GetTraceActorCount(const geWorld* World)
{
    return World != nullptr ? World->NumActors : 0;
}

// Flags and UserFlags are written without a null test, so callers must pass both.
geActor* World_GetTraceActor(const geWorld* World, int32_t Index, uint32_t* Flags, uint32_t* UserFlags)
{
    if (World == nullptr || Index < 0 || Index >= World->NumActors)
        return nullptr;
    const World_ActorEntry& e = World->Actors[Index];
    *Flags = e.Flags;
    *UserFlags = e.UserFlags;
    return e.Actor;
}

int World_GetTraceActorBox(const geWorld*, geActor* Actor, ExtentBox* Box)
{
    // Gives 0 with no box function set; otherwise the callback's result, reduced to 0 or 1.
    return g_ActorBox != nullptr && g_ActorBox(Actor, Box);
}

int geWorld_Collision(geWorld* World, const Vec3d* Mins, const Vec3d* Maxs, const Vec3d* Front,
                      const Vec3d* Back, uint32_t Contents, uint32_t CollideFlags, uint32_t UserFlags,
                      geWorld_CollisionCB Callback, void* Context, geCollisionInfo* Info)
{
    // The public collision calls forward unchanged to the trace module.
    return Trace_WorldCollision(World, Mins, Maxs, Front, Back, Contents, CollideFlags, UserFlags, Callback,
                                Context, Info);
}

int geWorld_GetContents(geWorld* World, const Vec3d* Pos, const Vec3d* Mins, const Vec3d* Maxs,
                        uint32_t CollideFlags, uint32_t UserFlags, geWorld_CollisionCB Callback,
                        void* Context, geContents* Contents)
{
    return Trace_GetContents(World, Pos, Mins, Maxs, CollideFlags, UserFlags, Callback, Context, Contents);
}

int geWorld_ModelCollision(geWorld* World, World_Model* Model, const Xform* NewXForm, const Vec3d* Mins,
                           const Vec3d* Maxs, const Vec3d* Pos, Vec3d* Out)
{
    return Trace_ModelMoveCollision(World, Model, NewXForm, Mins, Maxs, Pos, Out);
}

int geWorld_ModelActorCollision(geWorld* World, World_Model* Model, const Xform* NewXForm,
                                geCollisionInfo* Info)
{
    // Clears the hit pointers before the actor pass, which is given Info and Info's own Impact to
    // fill.
    if (Info == nullptr)
        return 0;
    Info->Model = nullptr;
    Info->Mesh = nullptr;
    Info->Actor = nullptr;
    return Trace_ActorsCollision(World, Model, NewXForm, Info, &Info->Impact);
}
