// The engine's root object: driver system, driver start and shutdown,
// worlds and screen bitmaps on the driver, gamma and fog, and the frame
// with its statistics and printed text.
#pragma once

#include <cstdint>

struct geEngine;
struct geWorld;
struct geCamera;
struct geBitmap;
struct geRect;
struct ScreenVertex;
struct Driver;
struct DriverMode;

// The only version geEngine_Create accepts: high word 1, low word 3.
constexpr uint32_t GE_ENGINE_VERSION = 65539;
constexpr uint32_t GE_ENGINE_VERSION_MAJOR = 1;
constexpr uint32_t GE_ENGINE_VERSION_MINOR = 3;

// Bits of the render flag word.
constexpr uint32_t GE_RENDER_LIGHTMAPPED_FACES = 1;
constexpr uint32_t GE_RENDER_ACTORS = 2;
constexpr uint32_t GE_RENDER_TRANSPARENCY = 4;
constexpr uint32_t GE_RENDER_DEFERRED_TRANSPARENT = 8;
constexpr uint32_t GE_RENDER_UNLIGHTMAPPED_FACES = 16;
constexpr uint32_t GE_RENDER_USER_POLYS = 32;
constexpr uint32_t GE_RENDER_ACTOR_SHADOWS = 64;
constexpr uint32_t GE_RENDER_VERTEX_LIGHTING = 128;

// The printed-text queue.
constexpr int GE_PRINT_MAX_ENTRIES = 40;
constexpr int GE_PRINT_MAX_TEXT = 120; // texts of 119 characters at most
constexpr int GE_PRINTF_BUFFER = 1024;

// A colour of four floats on the 0..255 scale.
struct geRGBA
{
    float r, g, b, a;
};

typedef void (*geEngine_BeginFrameCallback)(void);

// Null on failure; Window is handed to the driver unchanged.
geEngine* geEngine_Create(void* Window, const char* AppName, const char* DriverDirectory,
                          uint32_t Version);
// A null engine is accepted.
void geEngine_Free(geEngine* Engine);

// The engine serves as its own driver system (DriverSystem.h).
geEngine* geEngine_GetDriverSystem(geEngine* Engine);
int geEngine_SetDriverAndMode(geEngine* Engine, Driver* Drv, DriverMode* Mode);
int Engine_ShutdownDriver(geEngine* Engine);
int geEngine_Activate(geEngine* Engine, int Active);
int geEngine_ScreenShot(geEngine* Engine, const char* FileName);
int geEngine_NotifyDriver(geEngine* Engine);
uint32_t geEngine_GetDriverStateWord(geEngine* Engine);
void geEngine_SetDriverStateWord(geEngine* Engine, uint32_t Word);
int geEngine_GetTextureCacheUsage(geEngine* Engine);

int geEngine_AddWorld(geEngine* Engine, geWorld* World);
int geEngine_RemoveWorld(geEngine* Engine, geWorld* World);
int geEngine_AddBitmap(geEngine* Engine, geBitmap* Bitmap);
int geEngine_RemoveBitmap(geEngine* Engine, geBitmap* Bitmap);

int geEngine_SetGamma(geEngine* Engine, float Gamma);
int geEngine_GetGamma(geEngine* Engine, float* Gamma);
int geEngine_SetFog(geEngine* Engine, int Enable, float Red, float Green, float Blue, float Start,
                    float End);

// The process-wide render flag word.
void geEngine_SetRenderFlagWord(uint32_t Word);
uint32_t geEngine_GetRenderFlagWord(void);
int geEngine_TestRenderFlags(uint32_t Bits);
void geEngine_SetRenderFlags(uint32_t Bits);
void geEngine_ClearRenderFlags(uint32_t Bits);
// Clears the bits when any of them is set, else sets them all.
void geEngine_ToggleRenderFlags(uint32_t Bits);
extern uint32_t EngineRenderFlags;

void geEngine_SetBeginFrameCallback(geEngine_BeginFrameCallback Callback);
// Called by the engine at each begin frame and by the world before each mirror view.
void Engine_CallBeginFrameCallback(void);
// The process-wide mirror counter, reset at each begin frame.
int32_t* geEngine_GetMirrorCount(void);

int geEngine_BeginFrame(geEngine* Engine, geCamera* Camera, int ClearScreen);
// Time is the framework's frame time; the engine passes nothing of it on.
int geEngine_RenderWorld(geEngine* Engine, geWorld* World, geCamera* Camera, float Time = 0.0f);
int geEngine_EndFrame(geEngine* Engine);

int geEngine_RenderPoly(geEngine* Engine, ScreenVertex* Vertices, int Count, geBitmap* Bitmap,
                        uint32_t Flags);
int geEngine_RenderPolyArray(geEngine* Engine, ScreenVertex** VertexArrays, const int* Counts,
                             int PolyCount, geBitmap* Bitmap, uint32_t Flags);
int geEngine_DrawBitmap(geEngine* Engine, geBitmap* Bitmap, const geRect* Source, int32_t X,
                        int32_t Y);
int geEngine_FillRect(geEngine* Engine, const geRect* Rect, const geRGBA* Color);

int geEngine_ShowFrameStatistics(geEngine* Engine, int On);
// Texts of at most 119 characters, up to 40 per frame.
int geEngine_Print(geEngine* Engine, int32_t X, int32_t Y, const char* Text);
// A text whose formatting would not fit 1024 characters is refused (0).
int geEngine_Printf(geEngine* Engine, int32_t X, int32_t Y, const char* Format, ...)
    __attribute__((format(printf, 4, 5)));
int Engine_DrawPrintedText(geEngine* Engine);

// Process-wide hooks that nothing in the system uses.
typedef int (*Engine_HookFunc)(void);
Engine_HookFunc Engine_SetHook(Engine_HookFunc Function);
int Engine_CallHook(void);
typedef int (*Engine_ShutdownFunc)(geEngine* Engine);
void Engine_RegisterShutdown(Engine_ShutdownFunc Function, geEngine* Engine);
