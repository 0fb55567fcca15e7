// A stand-in world for the collision tests: a level compiled by the level
// writer and read by the world file reader, with model records placed by
// transforms and an actor list with boxes, reached through TraceWorld.h.
#pragma once

#include "World/Trace.h"
#include "World/TraceWorld.h"

#include <string>
#include <vector>

struct World_Model
{
    int32_t Index;
    Xform XForm;
    Vec3d Mins, Maxs;   // model space (the head node's box)
    Vec3d TMins, TMaxs; // world space
    Vec3d Pivot;
};

struct geActor
{
    bool HasBox;
    ExtentBox Box; // world space
};

struct TraceTestActorEntry
{
    geActor* Actor;
    uint32_t Flags;
    uint32_t UserFlags;
};

struct geWorld
{
    GBSP_BSPData BSP;
    std::vector<World_Model> Models;
    std::vector<TraceTestActorEntry> Actors;
};

namespace TraceTest
{

// Compiles the description and loads it; null (with the reason) on failure.
geWorld* CreateWorld(const std::string& a_Description, std::string* a_Error);
void FreeWorld(geWorld* a_World);

// Places a model as the world object does: stores the transform and
// recomputes the world-space box (widened by 1).
void SetModelXForm(geWorld* a_World, World_Model* a_Model, const Xform& a_XForm);

// The leaf of model 0 that contains the point.
int32_t FindLeaf(const geWorld* a_World, const Vec3d& a_Point);

} // namespace TraceTest
