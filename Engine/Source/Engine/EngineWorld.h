// What the engine asks of the world, light, user-polygon and collision
// modules. Those modules define these functions; until they exist the
// library ge_engine_worldstubs stands in, failing each world call with an
// error-log entry (the light and user-polygon engine starts succeed, so an
// engine can run frames without worlds).
#pragma once

#include "DriverInterface.h"

#include <cstdint>

struct geEngine;
struct geWorld;
struct geCamera;
struct geRect;
struct geRGBA;
struct BitmapList;

// World references (geWorld_Free destroys at the last).
int geWorld_AddRef(geWorld* World);
void geWorld_Free(geWorld* World);

// The world's changed flag: its bitmaps or lightmaps must be re-attached.
int World_GetChangedFlag(const geWorld* World);
void World_SetChangedFlag(geWorld* World, int Changed);
BitmapList* World_GetBitmapList(geWorld* World);
int World_AttachBitmaps(geWorld* World, DriverInterface* Driver, float Gamma);
int World_DetachBitmaps(geWorld* World);
// Lightmap textures of every lit surface without one (Engine_CreateTexture,
// use ENGINE_TEXTURE_LIGHTMAP), and their removal (handles cleared).
int Engine_CreateWorldLightmaps(geEngine* Engine, geWorld* World);
int Engine_DestroyWorldLightmaps(geEngine* Engine, geWorld* World);

// The render pass of one camera.
int World_RenderWorld(geEngine* Engine, geWorld* World, geCamera* Camera);

// The six counters of a world's statistics line (nodes, leaves and user
// polygons, each as a pair) and the three collision counters.
void World_GetStatistics(const geWorld* World, int32_t Counters[6]);
void World_ClearStatistics(geWorld* World);
void Trace_GetStatistics(int32_t Counters[3]);
void Trace_ClearStatistics(void);

// The light module's engine tables; the lightmap callback the driver calls.
int Light_EngineInit(geEngine* Engine);
void Light_EngineShutdown(geEngine* Engine);
void Light_SetupLightmap(DRV_LightmapRequest* Request, int32_t* Changed);

// The user-polygon module's engine list and screen rectangles.
int User_EngineInit(geEngine* Engine);
void User_EngineShutdown(geEngine* Engine);
int User_FillRect(geEngine* Engine, const geRect* Rect, const geRGBA* Color);
