// The world-polygon records a driver reads besides the driver record: the
// texture placement of a face and the lightmap request the engine fills.
#pragma once

#include "DriverInterface.h"

#include <cstddef>
#include <cstdint>

// Placement of a world texture on a face: the texel coordinate of level 0 is
// vertex u / UScale + UOffset (and the same for v); a scale of 0 counts as 1.
struct DRV_TextureRecord
{
    float UOffset;
    float VOffset;
    float UScale; // the face's draw scale
    float VScale;
};
static_assert(sizeof(DRV_TextureRecord) == 16);

// The head of a world surface, which is what a world polygon hands the driver
// as its lightmap request. The driver calls SetupLightmap(request, &changed)
// per polygon; afterwards LightmapData points at Width x Height texels of three
// bytes (red, green, blue), rows packed, and FogData is null or the same layout
// of fog colour to add. Texel (s, t) lies at vertex u = MinS + 16 s (v likewise).
// The world's surface record starts with these fields in this order.
struct DRV_LightmapRequest
{
    int16_t Width;  // texels
    int16_t Height;
    int32_t MinS; // world texture units, a multiple of 16
    int32_t MinT;
    uint8_t* LightmapData;
    uint8_t* FogData;
    int32_t FaceIndex;
};
static_assert(offsetof(DRV_LightmapRequest, MinS) == 4);
static_assert(offsetof(DRV_LightmapRequest, LightmapData) == 16);
static_assert(offsetof(DRV_LightmapRequest, FogData) == 24);
