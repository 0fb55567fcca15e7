// The engine record and the functions the engine's own modules (driver
// system, statistics, world, lights, user polygons) share. Not for the
// framework: it uses Engine.h and DriverSystem.h.
#pragma once

#include "DriverInterface.h"
#include "DriverSystem.h"
#include "Engine.h"

#include <cstdint>

struct BitmapList;
struct HINSTANCE__;

struct DriverMode
{
    int32_t Id;
    char Name[DRIVERSYSTEM_NAME_SIZE];
    int32_t Width;
    int32_t Height;
};

struct Driver
{
    int32_t Id;
    char Name[DRIVERSYSTEM_NAME_SIZE];
    char FileName[DRIVERSYSTEM_FILE_NAME_SIZE];
    int32_t NumModes;
    DriverMode Modes[DRIVERSYSTEM_MAX_MODES];
};

// Texture uses of the engine, each with the driver format chosen for it.
enum Engine_TextureUse
{
    ENGINE_TEXTURE_WORLD = 0,
    ENGINE_TEXTURE_LIGHTMAP = 1,
    ENGINE_TEXTURE_3D = 2,
    ENGINE_TEXTURE_3D_ALPHA = 3,
    ENGINE_TEXTURE_SCREEN = 4,
    ENGINE_TEXTURE_PALETTE = 5,
    ENGINE_TEXTURE_ALPHA = 6,
    ENGINE_TEXTURE_USES = 7
};

struct Engine_TextureFormat
{
    int32_t Valid;
    DRV_PixelFormat Format;
};

// The 14 counters of one frame.
struct Engine_FrameStats
{
    int32_t WorldPolysT;
    int32_t WorldPolysS;
    int32_t WorldPolysR; // the driver's polygon counter
    int32_t TranslucentPolys;
    int32_t UserPolys1;
    int32_t UserPolys2;
    int32_t Mirrors;
    int32_t Actors;
    int32_t ActorPolys;
    int32_t Models;
    int32_t DynamicLights;
    int32_t FogVolumes;
    int32_t Lightmaps1;
    int32_t Lightmaps2;
};

constexpr int ENGINE_WAVE_COUNT = 20;
struct EngineWaveTable
{
    int16_t Values[ENGINE_WAVE_COUNT];
    uint8_t Rising[ENGINE_WAVE_COUNT];
};

struct Engine_PrintedText
{
    int32_t X;
    int32_t Y;
    char Text[GE_PRINT_MAX_TEXT];
};

constexpr int ENGINE_MAX_WORLDS = 8;
struct Engine_WorldSlot
{
    geWorld* World;
    int32_t Uses;
};

constexpr int ENGINE_FONT_CELLS = 128;
constexpr int ENGINE_APP_NAME_SIZE = 512;

struct geEngine
{
    // Driver system.
    Driver Drivers[DRIVERSYSTEM_MAX_DRIVERS + 1];
    int32_t NumDrivers;
    int32_t ProbeIndex;     // table entry being probed
    Driver* ProbeDriver;    // record being filled

    // Driver state.
    int32_t DriverActive;
    HINSTANCE__* DriverLibrary;
    Driver CurrentDriver;
    DriverMode CurrentMode;
    DriverInterface* DriverInfo; // null while no driver is loaded

    uint32_t Frequency; // performance-counter ticks per second, low 32 bits
    int64_t FrameStart;
    Engine_FrameStats Stats;

    geBitmap* FontBitmap;
    uint32_t FontCells[ENGINE_FONT_CELLS]; // x << 16 | y
    int32_t NumPrinted;
    Engine_PrintedText Printed[GE_PRINT_MAX_ENTRIES];

    void* Window;
    char AppName[ENGINE_APP_NAME_SIZE];
    char* DriverDirectory;

    EngineWaveTable WaveTable;

    Engine_WorldSlot Worlds[ENGINE_MAX_WORLDS];
    int32_t NumWorldsInUse;
    geWorld* WorldsInUse[ENGINE_MAX_WORLDS];

    BitmapList* AttachedBitmaps;
    int32_t Changed;
    int32_t DisplayFrameStats;

    Engine_TextureFormat TextureFormats[ENGINE_TEXTURE_USES];

    float Gamma;
    float AppliedGamma;
    int32_t FogEnable;
    float FogR, FogG, FogB, FogStart, FogEnd;

    int32_t InFrame;

    // Owned by the light and user-polygon modules.
    void* LightData;
    void* UserPolyData;
};

// Driver start and the driver's textures.
int Engine_StartDriver(geEngine* Engine, Driver* Drv, DriverMode* Mode);
int Engine_ChooseTextureFormats(geEngine* Engine);
// A texture in the format chosen for the use, with palette or alpha
// texture where the format needs one; null when the use has no format.
DRV_Texture* Engine_CreateTexture(geEngine* Engine, int32_t Width, int32_t Height, int32_t Levels,
                                  Engine_TextureUse Use);
int Engine_AttachAll(geEngine* Engine);
int Engine_DetachAll(geEngine* Engine);
int Engine_ResetDriver(geEngine* Engine);
int Engine_PrepareFrame(geEngine* Engine);
int Engine_ApplyGamma(geEngine* Engine);
int Engine_ApplyFog(geEngine* Engine);
int Engine_QueryFrequency(geEngine* Engine);
int Engine_CreateBitmapList(geEngine* Engine);
HINSTANCE__* Engine_LoadDriverLibrary(const geEngine* Engine, const char* FileName);
// A running driver: loaded and started.
inline DriverInterface* Engine_RunningDriver(const geEngine* Engine)
{
    return Engine->DriverActive ? Engine->DriverInfo : nullptr;
}

// Driver system (DriverSystem.cpp).
int DriverSystem_EnumDrivers(geEngine* Engine, const char* DriverDirectory);
int DriverSystem_AddDevice(int32_t Id, const char* Name, void* Context);
int DriverSystem_AddMode(int32_t Id, const char* Name, int32_t Width, int32_t Height, void* Context);

// Statistics, printed text and the debug font (EngineStats.cpp).
int Engine_CreateDebugFont(geEngine* Engine);
int Engine_DestroyDebugFont(geEngine* Engine);
void Engine_QueueStatistics(geEngine* Engine, float Fps);
// The embedded font image, a Windows BMP of 1024 x 14 pixels (DebugFont.cpp).
const uint8_t* Engine_DebugFontImage(uint32_t* Size);
