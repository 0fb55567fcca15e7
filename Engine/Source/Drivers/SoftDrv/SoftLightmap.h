// The lightmap cache of the software driver: one copy of the lightmap (and
// fog map) per lightmap request, refreshed when the engine says it changed.
#pragma once

#include "DriverLightmap.h"

#include <cstdint>

// The five counters the driver record offers, for the current frame.
enum SoftCacheCounter
{
    SOFT_CACHE_FULL = 0,      // a new lightmap found the cache full
    SOFT_CACHE_REMOVE = 1,    // lightmaps removed to make room
    SOFT_CACHE_FLUSH = 2,     // the whole cache emptied (reset, shut down)
    SOFT_CACHE_TEXTURE_MISS = 3,
    SOFT_CACHE_LIGHTMAP_MISS = 4,
    SOFT_CACHE_COUNTERS = 5
};

struct SoftLightmapView
{
    const uint8_t* Light = nullptr; // Width x Height texels of red, green, blue
    const uint8_t* Fog = nullptr;   // null or the same layout
    int32_t Width = 0, Height = 0;
    int32_t MinS = 0, MinT = 0;
};

// Asks the engine's callback for the request's lightmap and returns the cached
// copy; false when there is no usable lightmap (no callback, no data, a size
// out of range). Counters[] receives the cache events.
bool SoftLightmap_Get(DRV_LightmapRequest* Request, DRV_SetupLightmapFunc Setup, int32_t* Counters,
                      SoftLightmapView* View);
// Empties the cache (counted as a flush when it held anything).
void SoftLightmap_Flush(int32_t* Counters);
// The maps of a view stay readable after they leave the cache, until this is
// called (when no kept drawing reads them any more).
void SoftLightmap_ReleaseRetired();
// Bytes the cached lightmaps hold; past SOFT_LIGHTMAP_BUDGET the least
// recently used ones are removed.
constexpr int64_t SOFT_LIGHTMAP_BUDGET = 16 * 1024 * 1024;
int64_t SoftLightmap_Bytes();
