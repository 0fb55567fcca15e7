// The render-driver record: the operations and data a driver library hands
// the engine through its "DriverHook" export, with the start and drawing
// records the engine gives back. Fields keep the order of the record.
#pragma once

#include "Engine/Xform.h"
#include "PixelFormat.h"

#include <cstdint>

constexpr uint32_t DRV_VERSION_MAJOR = 100;
constexpr uint32_t DRV_VERSION_MINOR = 3;

// Usage bits of textures and of the formats a driver offers; the low 16
// bits are usage bits.
constexpr uint32_t DRV_TEXTURE_2D = 1;         // drawn on the screen
constexpr uint32_t DRV_TEXTURE_3D = 2;         // texture on polygons
constexpr uint32_t DRV_TEXTURE_LIGHTMAP = 4;
constexpr uint32_t DRV_TEXTURE_PALETTE = 8;
constexpr uint32_t DRV_TEXTURE_ALPHA = 16;
constexpr uint32_t DRV_TEXTURE_USAGE_MASK = 0xFFFF;
constexpr uint32_t DRV_TEXTURE_SEPARATE_ALPHA = 65536; // alpha kept in its own texture
constexpr uint32_t DRV_TEXTURE_COLORKEY = 131072;      // colour keying possible
constexpr uint32_t DRV_TEXTURE_WORLD = 262144;         // world textures (implies 3D)

// Capability words (DriverInterface::Capabilities).
constexpr uint32_t DRV_CAPS_HARDWARE_GAMMA = 4; // word 0
constexpr uint32_t DRV_CAPS_NO_TRANSPARENCY = 1; // word 1

// A driver texture; palettes and separate alpha are textures too.
struct DRV_Texture;
// Filled by the world and lightmap modules; opaque to the driver record.
struct DRV_TextureRecord;
struct DRV_LightmapRequest;

struct DRV_PixelFormat
{
    gePixelFormat PixelFormat;
    uint32_t Flags;
};

// What the driver reports for one level of a texture.
struct DRV_TextureInfo
{
    int32_t Width;
    int32_t Height;
    int32_t Stride; // pixels per row
    uint32_t ColorKey;
    uint32_t Flags; // DRV_TEXINFO_HAS_COLORKEY
    DRV_PixelFormat PixelFormat;
};
constexpr uint32_t DRV_TEXINFO_HAS_COLORKEY = 1;

// Screen rectangles reach the driver as left, top, right, bottom.
struct DRV_Rect
{
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
};

// A screen-polygon vertex; colour and alpha 0..255.
struct ScreenVertex
{
    float x, y, z;
    float u, v;
    float r, g, b, a;
};
static_assert(sizeof(ScreenVertex) == 36);

constexpr int DRV_STRING_SIZE = 512;

// Given to the driver's start operation.
struct DRV_StartInfo
{
    char AppName[DRV_STRING_SIZE];
    int32_t DriverId;
    char DriverName[DRV_STRING_SIZE];
    int32_t ModeId;
    char ModeName[DRV_STRING_SIZE];
    int32_t Width;
    int32_t Height;
    void* Window;
};

// Camera and face data for world polygons: the camera fills the transform
// to the camera position per world pass, faces the rest per polygon.
struct DRV_DrawingRecord
{
    float FaceUAxis[3];
    float FaceVAxis[3];
    int32_t LightmapMinS;
    int32_t LightmapMinT;
    int32_t LightmapWidth16; // width x 16
    int32_t LightmapHeight16;
    float UShift;
    float VShift;
    Xform WorldToCamera;
    float CameraPosInCamera[3];
    float XCenter;
    float YCenter;
    float XScaleNeg;    // -scale
    float YScaleNeg;
    float XScaleInvNeg; // -1/scale
    float YScaleInvNeg;
    float ZScale;
    float PlaneNormal[3];
    float PlaneDist;
    float PlaneNormalInCamera[3];
    float CameraPos[3];
};
static_assert(sizeof(DRV_DrawingRecord) == 176);

typedef int (*DRV_DeviceCallback)(int32_t Id, const char* Name, void* Context);
typedef int (*DRV_ModeCallback)(int32_t Id, const char* Name, int32_t Width, int32_t Height,
                                void* Context);
typedef int (*DRV_FormatCallback)(const DRV_PixelFormat* Format, void* Context);
// Set by the engine: fills the lightmap a world polygon asks for; Changed
// (when given) tells whether its texels differ from last time.
typedef void (*DRV_SetupLightmapFunc)(DRV_LightmapRequest* Request, int32_t* Changed);

// Every operation answers non-zero for success unless noted.
struct DriverInterface
{
    void* Reserved0;
    uint32_t VersionMajor; // 100
    uint32_t VersionMinor; // 3
    void* Reserved12;
    void* Reserved16;
    int (*EnumDevices)(DRV_DeviceCallback Callback, void* Context);
    int (*EnumModes)(int32_t DeviceId, DRV_ModeCallback Callback, void* Context);
    int (*EnumPixelFormats)(DRV_FormatCallback Callback, void* Context);
    int (*Start)(DRV_StartInfo* Info);
    int (*Shutdown)(void);
    int (*Reset)(void); // every texture is gone afterwards
    int (*Notify)(void);
    int (*SetActive)(int Active);
    DRV_Texture* (*CreateTexture)(int32_t Width, int32_t Height, int32_t Levels,
                                  const DRV_PixelFormat* Format);
    int (*DestroyTexture)(DRV_Texture* Texture);
    int (*LockTexture)(DRV_Texture* Texture, int32_t Level, void** Pixels);
    int (*UnLockTexture)(DRV_Texture* Texture, int32_t Level);
    int (*SetPalette)(DRV_Texture* Texture, DRV_Texture* Palette);
    void* Reserved72;
    int (*SetAlpha)(DRV_Texture* Texture, DRV_Texture* Alpha);
    DRV_Texture* (*GetAlpha)(DRV_Texture* Texture);
    int (*GetTextureInfo)(DRV_Texture* Texture, int32_t Level, DRV_TextureInfo* Info);
    int (*BeginScene)(int ClearScreen, int ClearDepth, const DRV_Rect* Rect);
    int (*EndScene)(void);
    int (*BeginWorld)(void);
    int (*EndWorld)(void);
    int (*BeginMeshes)(void);
    int (*EndMeshes)(void);
    int (*BeginModels)(void);
    int (*EndModels)(void);
    int (*RenderColoredPoly)(ScreenVertex* Vertices, int32_t Count, uint32_t Flags);
    int (*RenderWorldPoly)(ScreenVertex* Vertices, int32_t Count, DRV_Texture* Texture,
                           DRV_TextureRecord* TextureRecord, DRV_LightmapRequest* Lightmap,
                           uint32_t Flags);
    int (*RenderTexturedPoly)(ScreenVertex* Vertices, int32_t Count, DRV_Texture* Texture,
                              uint32_t Flags);
    int (*DrawBitmap)(DRV_Texture* Texture, const DRV_Rect* Source, int32_t X, int32_t Y);
    void* Reserved136;
    void* Reserved140;
    int32_t PolysDrawn; // this frame
    int32_t* CacheCounters; // null or five: full, remove, flush, texture and lightmap misses
    int (*ScreenShot)(const char* FileName);
    int (*SetGamma)(float Gamma); // non-zero when the driver applies it itself
    void* Reserved160;
    int (*SetFog)(int Enable, float Red, float Green, float Blue, float Start, float End);
    uint32_t* Capabilities; // two words, DRV_CAPS_*
    DRV_SetupLightmapFunc SetupLightmap; // set by the engine
    DRV_DrawingRecord* DrawingRecord;    // set by the engine
    int32_t (*TextureCacheBytes)(void);  // may be null
};

// The export every driver library offers.
typedef int (*DRV_HookFunc)(DriverInterface** Interface);
