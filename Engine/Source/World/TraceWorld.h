// What the collision queries ask of a world: its BSP data, its model records
// with their current placement, and its actors with their boxes. The world
// module defines these functions; the collision module only calls them.
#pragma once

#include "Engine/ExtentBox.h"
#include "Engine/Vec3d.h"
#include "Engine/Xform.h"
#include "GBSPFile.h"

#include <cstdint>

struct geWorld;
struct geActor;
struct World_Model;

// The placement of one model record.
struct Trace_ModelInfo
{
    int32_t BSPModel;           // index of the BSP model (its tree)
    Xform XForm;                // current transform, applied about the pivot
    Vec3d Pivot;                // the BSP model's origin
    Vec3d WorldMins, WorldMaxs; // the model's box in world space
};

// The world made current for lighting and rendering (null when none).
geWorld* World_GetTraceCurrentWorld(void);

// The world's BSP data (trees, planes, leaves, leaf sides).
const GBSP_BSPData* World_GetTraceBSP(const geWorld* World);

// Model records in BSP order: a_Index runs from 0 to the count; null (and
// nothing written) for a BSP model without a record.
int32_t World_GetTraceModelCount(const geWorld* World);
World_Model* World_GetTraceModel(geWorld* World, int32_t Index, Trace_ModelInfo* Info);
// The placement of a record this world gave out; false for anything else.
int World_GetTraceModelInfo(const geWorld* World, const World_Model* Model, Trace_ModelInfo* Info);

// Actor entries in list order, with the actor flags and user flags given to
// geWorld_AddActor.
int32_t World_GetTraceActorCount(const geWorld* World);
geActor* World_GetTraceActor(const geWorld* World, int32_t Index, uint32_t* Flags,
                             uint32_t* UserFlags);
// The actor's extent box in world space; false when it has none.
// geWorld answers through the function of Trace_SetActorBoxFunction.
int World_GetTraceActorBox(const geWorld* World, geActor* Actor, ExtentBox* Box);
