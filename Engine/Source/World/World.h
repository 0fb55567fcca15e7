// A loaded level: the BSP world with its run-time state, the actors placed in
// it, door-like models, dynamic lights, fog volumes, user polygons, entity
// sets and bitmaps, and the render pass the engine frame runs per camera.
#pragma once

#include "Engine/Xform.h"

#include <cstdint>

struct geVFile;
struct geWorld;
struct geEngine;
struct geCamera;
struct geBitmap;
struct geActor;
struct geMotion;
struct geEntitySet;
struct World_Model;
struct DriverInterface;

typedef World_Model geWorld_Model;

// Actor flags of geWorld_AddActor.
constexpr uint32_t GE_ACTOR_RENDER_NORMAL = 1;
constexpr uint32_t GE_ACTOR_RENDER_MIRRORS = 2;
constexpr uint32_t GE_ACTOR_RENDER_ALWAYS = 4;
constexpr uint32_t GE_ACTOR_COLLIDE = 8;

// Null for an empty world spanning -1000..1000; null (with an error entry)
// when the file cannot be read or its data cannot be drawn.
geWorld* geWorld_Create(geVFile* File);
int geWorld_AddRef(geWorld* World);
void geWorld_Free(geWorld* World);

// Actors.
int geWorld_AddActor(geWorld* World, geActor* Actor, uint32_t Flags, uint32_t UserFlags);
int geWorld_RemoveActor(geWorld* World, geActor* Actor);
int geWorld_SetActorFlags(geWorld* World, geActor* Actor, uint32_t Flags);
int geWorld_SetActorUserFlags(geWorld* World, geActor* Actor, uint32_t UserFlags);
int geWorld_GetActorCount(const geWorld* World);

// What the world needs of actors; the actor module installs these (a world
// without them keeps actors in its list but neither builds puppets nor draws).
struct geFrustumInfo;
struct World_ActorOps
{
    int (*CreatePuppet)(geActor* Actor, geWorld* World);
    void (*AddRef)(geActor* Actor);
    void (*Destroy)(geActor* Actor);
    // False, or true with the box and whether it is enabled.
    int (*GetRenderHintBox)(const geActor* Actor, Vec3d* Mins, Vec3d* Maxs, int* Enabled);
    int (*Render)(geActor* Actor, geEngine* Engine, geWorld* World, geCamera* Camera);
    int (*RenderThroughFrustum)(geActor* Actor, geEngine* Engine, geWorld* World, geCamera* Camera,
                                const void* Frustum);
};
void World_SetActorOps(const World_ActorOps* Ops);

// Models (doors, platforms, buttons).
int geWorld_SetModelXForm(geWorld* World, geWorld_Model* Model, const Xform* XForm);
int geWorld_GetModelXForm(const geWorld* World, const geWorld_Model* Model, Xform* XForm);
int geWorld_GetModelPivot(const geWorld* World, const geWorld_Model* Model, Vec3d* Pivot);
int geWorld_GetModelBox(const geWorld* World, const geWorld_Model* Model, Vec3d* Mins, Vec3d* Maxs);
geMotion* geWorld_GetModelMotion(geWorld_Model* Model);
void* geWorld_GetModelUserData(const geWorld_Model* Model);
void geWorld_SetModelUserData(geWorld_Model* Model, void* UserData);
int geWorld_SetModelAreaOpen(geWorld* World, geWorld_Model* Model, int Open);
void geWorld_SetModelRenderFlags(geWorld_Model* Model, uint32_t Flags);
uint32_t geWorld_GetModelRenderFlags(const geWorld_Model* Model);
geWorld_Model* geWorld_GetNextModel(geWorld* World, geWorld_Model* Model);
// The model record of BSP model Index (1.. for doors), null when absent.
geWorld_Model* geWorld_GetModel(geWorld* World, int32_t Index);

// Leaves, entities and bitmaps.
int geWorld_FindLeaf(const geWorld* World, const Vec3d* Point, int32_t* Leaf);
int geWorld_IsLeafVisible(const geWorld* World, int32_t Leaf);
int geWorld_LeafCanSeeLeaf(const geWorld* World, int32_t Leaf1, int32_t Leaf2);
geEntitySet* geWorld_GetEntitySet(geWorld* World, const char* ClassName);
int geWorld_AddBitmap(geWorld* World, geBitmap* Bitmap);
int geWorld_RemoveBitmap(geWorld* World, geBitmap* Bitmap);
int geWorld_HasBitmap(const geWorld* World, const geBitmap* Bitmap);
geBitmap* geWorld_GetBitmapByName(geWorld* World, const char* Name);
int geWorld_BitmapWasVisible(const geWorld* World, const geBitmap* Bitmap);

// Render statistics, raised by the render pass (see EngineWorld.h).
int World_ActorBoxVisible(const geWorld* World, const geActor* Actor, const geCamera* Camera);

// Module start and stop; nothing needs them.
int World_EngineInit(void);
int World_EngineShutdown(void);

// Dynamic lights (at most 32 per world).
struct geLight;
geLight* geWorld_AddLight(geWorld* World);
void geWorld_RemoveLight(geWorld* World, geLight* Light);
int geWorld_SetLightAttributes(geWorld* World, geLight* Light, const Vec3d* Position,
                               const float Color[4], float Radius, int CastShadow);
// Style texts of lowercase letters, 'a' dark to 'z' bright; index 0..11.
int geWorld_SetLightStyle(geWorld* World, int32_t Index, const char* Text);

// Fog volumes.
struct geFog;
geFog* geWorld_AddFog(geWorld* World);
int World_RemoveFog(geWorld* World, geFog* Fog);
int geFog_SetAttributes(geFog* Fog, const Vec3d* Position, const float Color[3], float Brightness,
                        float Volume, float Radius);
