// Stand-ins for the world, light, user-polygon and collision modules, for
// programs and tests that run the engine without them: world calls fail
// with an error-log entry, the engine starts of the other modules succeed.
#include "EngineWorld.h"

#include "ErrorLog.h"

namespace
{
// The error number that every failing stub logs; ERRORLOG_ADD also records this file and the
// calling line, so an entry shows which stub ran.
constexpr int c_NoWorldModule = 90;
}

int geWorld_AddRef(geWorld*)
{
    ERRORLOG_ADD(c_NoWorldModule);
    return 0;
}

void geWorld_Free(geWorld*)
{
    ERRORLOG_ADD(c_NoWorldModule);
}

// Always reports the world as unchanged, and logs nothing because it is not a failure.
int World_GetChangedFlag(const geWorld*)
{
    return 0;
}

void World_SetChangedFlag(geWorld*, int)
{
}

// Fails with null after logging, so the caller gets no bitmap list.
BitmapList* World_GetBitmapList(geWorld*)
{
    ERRORLOG_ADD(c_NoWorldModule);
    return nullptr;
}

int World_AttachBitmaps(geWorld*, DriverInterface*, float)
{
    ERRORLOG_ADD(c_NoWorldModule);
    return 0;
}

int World_DetachBitmaps(geWorld*)
{
    ERRORLOG_ADD(c_NoWorldModule);
    return 0;
}

int Engine_CreateWorldLightmaps(geEngine*, geWorld*)
{
    ERRORLOG_ADD(c_NoWorldModule);
    return 0;
}

int Engine_DestroyWorldLightmaps(geEngine*, geWorld*)
{
    ERRORLOG_ADD(c_NoWorldModule);
    return 0;
}

int World_RenderWorld(geEngine*, geWorld*, geCamera*)
{
    ERRORLOG_ADD(c_NoWorldModule);
    return 0;
}

// Fills all six counters with zeros so the caller's array holds defined values. The stub keeps no
// counts, so clearing them does nothing.
void World_GetStatistics(const geWorld*, int32_t a_Counters[6])
{
    for (int i = 0; i < 6; ++i)
        a_Counters[i] = 0;
}

void World_ClearStatistics(geWorld*)
{
}

void Trace_GetStatistics(int32_t a_Counters[3])
{
    for (int i = 0; i < 3; ++i)
        a_Counters[i] = 0;
}

void Trace_ClearStatistics(void)
{
}

// Succeeds so that an engine start can go on without the light module; the user-polygon start
// below does the same.
int Light_EngineInit(geEngine*)
{
    return 1;
}

void Light_EngineShutdown(geEngine*)
{
}

// Logs the failure. When a_Changed is given, it is set to 0 so the driver sees no lightmap change;
// a null a_Changed is allowed.
void Light_SetupLightmap(DRV_LightmapRequest*, int32_t* a_Changed)
{
    ERRORLOG_ADD(c_NoWorldModule);
    if (a_Changed != nullptr)
        *a_Changed = 0;
}

int User_EngineInit(geEngine*)
{
    return 1;
}

void User_EngineShutdown(geEngine*)
{
}

int User_FillRect(geEngine*, const geRect*, const geRGBA*)
{
    ERRORLOG_ADD(c_NoWorldModule);
    return 0;
}
