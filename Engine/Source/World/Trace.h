// Collision and contents queries of a world: rays and moving boxes against
// the level, its BSP models (doors, platforms) and its actors; where a moving
// model pushes a box; which leaf contents touch a box.
//
// A query keeps its state (contents mask, best hit, impact) in locals, so one
// query never sees another's mask, and a filter callback may itself query.
// The world is reached only through the functions of TraceWorld.h
// (TraceWorld.cpp answers them for geWorld).
#pragma once

#include "Engine/ExtentBox.h"
#include "Engine/Vec3d.h"
#include "Engine/Xform.h"
#include "GBSPFile.h"

#include <cstdint>

struct geWorld;
struct geActor;
struct World_Model; // a model record of the world

// Contents bits that block movement, shadow rays and model pushes.
constexpr uint32_t GE_CONTENTS_SOLID_CLIP = 0x43;

// Test flags of the queries.
constexpr uint32_t GE_COLLIDE_MODELS = 2;      // the BSP models, model 0 (the level) included
constexpr uint32_t GE_COLLIDE_ACTORS = 4;      // actors with the collide flag
constexpr uint32_t GE_COLLIDE_NO_SUB_MODELS = 8; // stop after the first model tested

// A plane keeps the side where Normal . point >= Dist.
struct geCollisionPlane
{
    Vec3d Normal;
    float Dist;
};

struct geCollisionInfo
{
    World_Model* Model; // model hit, or null
    void* Mesh;         // always null
    geActor* Actor;     // actor hit, or null
    Vec3d Impact;       // for boxes: where the box's origin stops
    float Ratio;        // fraction of the segment from start to end at the impact
    geCollisionPlane Plane; // the plane hit, facing the start, through the impact
};

struct geContents
{
    void* Mesh;         // always null
    World_Model* Model; // the model whose leaves gave the contents, or null
    geActor* Actor;     // the actor found, or null
    uint32_t Contents;  // the leaf contents bits, ORed
};

// Filter of candidates: called with a model (actor null) or an actor (model
// null) and the caller's context; zero skips the candidate.
typedef int (*geWorld_CollisionCB)(World_Model* Model, geActor* Actor, void* Context);

// Rays (both corners null) or boxes from a_Front to a_Back. The nearest hit
// wins; false and a cleared record when nothing is hit. A ray tests actors
// with a moving box of -1..1. A start inside a solid leaf or brush counts as
// no hit for that model.
int Trace_WorldCollision(geWorld* World, const Vec3d* Mins, const Vec3d* Maxs, const Vec3d* Front,
                          const Vec3d* Back, uint32_t Contents, uint32_t CollideFlags,
                          uint32_t UserFlags, geWorld_CollisionCB Callback, void* Context,
                          geCollisionInfo* Info);

// The ray branch of Trace_WorldCollision with the blocking contents
// GE_CONTENTS_SOLID_CLIP. Every output may be null.
int Trace_RayCollision(geWorld* World, const Vec3d* Front, const Vec3d* Back, uint32_t CollideFlags,
                        Vec3d* Impact, geCollisionPlane* Plane, World_Model** Model, void** Mesh,
                        geActor** Actor, uint32_t UserFlags, geWorld_CollisionCB Callback,
                        void* Context);

// Where a box standing at a_Pos is pushed when a_Model moves from its current
// transform to a_NewXForm: true with the (possibly moved) position in a_Out,
// false when the push is blocked (a_Out is then a_Pos).
int Trace_ModelMoveCollision(geWorld* World, World_Model* Model, const Xform* NewXForm,
                              const Vec3d* Mins, const Vec3d* Maxs, const Vec3d* Pos, Vec3d* Out);

// True when the model's move hits an actor with the collide flag: the first
// such actor goes into the cleared record, and a_Out is where the actor's box
// origin is pushed.
int Trace_ActorsCollision(geWorld* World, World_Model* Model, const Xform* NewXForm,
                           geCollisionInfo* Info, Vec3d* Out);

// The contents at a box (corners null: -1..1) placed at a_Pos; true when an
// actor or any contents were found, else false and a cleared record.
int Trace_GetContents(geWorld* World, const Vec3d* Pos, const Vec3d* Mins, const Vec3d* Maxs,
                       uint32_t CollideFlags, uint32_t UserFlags, geWorld_CollisionCB Callback,
                       void* Context, geContents* Contents);

// A box (corners null: -1..1) moving from a_Start to a_End against a fixed
// box: true when it hits nearer than *a_BestDist, which then becomes the
// distance travelled, with the impact of the box's origin and the face hit.
int Trace_SweptBoxVsBox(const Vec3d* Mins, const Vec3d* Maxs, const Vec3d* Start, const Vec3d* End,
                         const ExtentBox* Fixed, float* BestDist, Vec3d* Impact, Vec3d* Normal,
                         float* PlaneDist);

// The first model, in model order, whose tree the ray hits with the blocking
// contents: the world impact, the node whose plane was crossed, that plane's
// index and 1 when the start lay behind it. Outputs may be null.
int Trace_RayThroughModels(geWorld* World, const Vec3d* Start, const Vec3d* End, Vec3d* Impact,
                            int32_t* Node, int32_t* PlaneIndex, int32_t* Side);

// Trace_ShadowRay, Trace_ThickRay and Trace_PointInLeafBrush work in the world
// that the world module has made current for lighting and rendering.

// True when the segment meets a leaf of the current world's model 0 with the
// blocking contents (false without a current world).
int Trace_ShadowRay(const Vec3d* Start, const Vec3d* End);

// Hull traces over nodes of the hull-node form. A negative child is a leaf
// code: -1 solid, any other value open. Node and plane indices are checked
// against the counts, and walks are bounded in depth.
int Trace_HullTrace(const GBSP_HullNode* Nodes, int32_t NumNodes, const GBSP_Plane* Planes,
                     int32_t NumPlanes, const Vec3d* Mins, const Vec3d* Maxs, const Vec3d* Start,
                     const Vec3d* End, const Xform* XForm, Vec3d* Impact, geCollisionPlane* Plane);
int Trace_HullRay(const GBSP_HullNode* Nodes, int32_t NumNodes, const GBSP_Plane* Planes,
                   int32_t NumPlanes, const Vec3d* Start, const Vec3d* End, Vec3d* Impact,
                   int32_t* PlaneIndex);
// Six nodes and six planes of a hull that is open inside the box and solid
// outside it.
int Hull_FromBox(const Vec3d* Mins, const Vec3d* Maxs, GBSP_HullNode Nodes[6], GBSP_Plane Planes[6]);
// The leaf code (negative) that contains the point, walking from a_Node;
// -1 (solid) when an index is out of range.
int32_t Hull_PointContents(const GBSP_HullNode* Nodes, int32_t NumNodes, const GBSP_Plane* Planes,
                           int32_t NumPlanes, int32_t Node, const Vec3d* Point);

// True when the point lies behind every side of the leaf's brush in the
// current world, allowing a margin of 25 units.
int Trace_PointInLeafBrush(const Vec3d* Point, int32_t Leaf);

// The result of the last Trace_ThickRay that found a solid part next to an
// open one: the part's ends and the plane between them.
struct Trace_ThickRayResult
{
    int32_t Found;
    Vec3d Start, End;
    int32_t PlaneNum;
};
// A segment swept by a radius through the current world's node tree from
// a_Node with the blocking contents: true only at a leaf with those contents;
// at a node the result is false and Trace_GetThickRayResult is updated.
int Trace_ThickRay(int32_t Node, const Vec3d* Start, const Vec3d* End, float Radius);
void Trace_GetThickRayResult(Trace_ThickRayResult* Result);

// How the queries get an actor's extent box in world space: the program
// installs geActor_GetExtBox; without a function no actor has a box.
typedef int (*Trace_ActorBoxFunc)(geActor* Actor, ExtentBox* Box);
void Trace_SetActorBoxFunction(Trace_ActorBoxFunc Func);

// The engine's public wrappers: they hand their arguments on unchanged.
int geWorld_Collision(geWorld* World, const Vec3d* Mins, const Vec3d* Maxs, const Vec3d* Front,
                      const Vec3d* Back, uint32_t Contents, uint32_t CollideFlags, uint32_t UserFlags,
                      geWorld_CollisionCB Callback, void* Context, geCollisionInfo* Info);
int geWorld_GetContents(geWorld* World, const Vec3d* Pos, const Vec3d* Mins, const Vec3d* Maxs,
                        uint32_t CollideFlags, uint32_t UserFlags, geWorld_CollisionCB Callback,
                        void* Context, geContents* Contents);
int geWorld_ModelCollision(geWorld* World, World_Model* Model, const Xform* NewXForm, const Vec3d* Mins,
                           const Vec3d* Maxs, const Vec3d* Pos, Vec3d* Out);
// Clears the record's model, mesh and actor, then Trace_ActorsCollision with
// the record's impact point as the pushed position.
int geWorld_ModelActorCollision(geWorld* World, World_Model* Model, const Xform* NewXForm,
                                geCollisionInfo* Info);

// The three counters of the engine's statistics line "Cast: %3i/%3i, GetC:
// %3i": collision queries that hit, collision queries, contents queries.
void Trace_GetStatistics(int32_t Counters[3]);
void Trace_ClearStatistics(void);
