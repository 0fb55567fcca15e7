// The engine object: creation and freeing, worlds and screen bitmaps,
// gamma, fog, render flags and the frame.
//
// One engine exists per program. It probes the driver libraries once at
// creation, starts the chosen one on request and, because a driver may be
// replaced at any time, re-attaches everything the driver holds at the
// next frame whenever its bitmaps, worlds or driver changed.
#include "Engine.h"

#include "BitmapList.h"
#include "Bitmap.h"
#include "Camera.h"
#include "Containers.h"
#include "EngineInternal.h"
#include "EngineWorld.h"
#include "ErrorLog.h"
#include "Library/PlatformLibrary.h"
#include "Mem.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// One word for the whole program, not per engine; the render-flag functions below read and change
// it without an engine.
uint32_t EngineRenderFlags = 0;

namespace
{
// Error numbers passed to ErrorLog_Add by the engine functions.
constexpr int c_ErrVersion = 1;
constexpr int c_ErrMemory = 52;
constexpr int c_ErrContainers = 2;
constexpr int c_ErrFrequency = 3;
constexpr int c_ErrStart = 4;
constexpr int c_ErrWorldSlots = 5;
constexpr int c_ErrWorldRef = 6;
constexpr int c_ErrNoWorld = 7;
constexpr int c_ErrDetach = 8;
constexpr int c_ErrNoList = 9;
constexpr int c_ErrNoDriver = 10;
constexpr int c_ErrBeginScene = 11;
constexpr int c_ErrEndScene = 12;
constexpr int c_ErrArgument = 13;
constexpr int c_ErrTooLarge = 14;
constexpr int c_ErrDraw = 15;

// Default hook, so Engine_CallHook always has a function to call; it returns 0.
int DoNothingHook(void)
{
    return 0;
}

// Shared by every engine: the frame callback, the mirror count that each frame resets, the hook
// and the registered shutdown pair.
geEngine_BeginFrameCallback g_BeginFrameCallback = nullptr;
int32_t g_MirrorCount = 0;
Engine_HookFunc g_Hook = DoNothingHook;
Engine_ShutdownFunc g_ShutdownFunction = nullptr;
geEngine* g_ShutdownEngine = nullptr;

// WorldsInUse is a compacted list of the worlds in slots with Uses above zero, in slot order;
// slots with uses 0, 2, 0, 1 give the worlds of slots 1 and 3 and a count of 2. Every change of a
// slot between zero and nonzero uses needs this call.
void RebuildWorldsInUse(geEngine* a_Engine)
{
    a_Engine->NumWorldsInUse = 0;
    for (const Engine_WorldSlot& slot : a_Engine->Worlds)
        if (slot.Uses > 0)
            a_Engine->WorldsInUse[a_Engine->NumWorldsInUse++] = slot.World;
}

// Only occupied slots match, so a world pointer left in an emptied slot is never found.
int FindWorldSlot(const geEngine* a_Engine, const geWorld* a_World)
{
    for (int i = 0; i < ENGINE_MAX_WORLDS; ++i)
        if (a_Engine->Worlds[i].Uses > 0 && a_Engine->Worlds[i].World == a_World)
            return i;
    return -1;
}

// Each entry starts at (65 * i) % 200 + 50 and falling: entries 0, 1, 2 and 3 start at 50, 115,
// 180 and 245.
void InitWaveTable(EngineWaveTable* a_Table)
{
    for (int i = 0; i < ENGINE_WAVE_COUNT; ++i)
    {
        a_Table->Values[i] = static_cast<int16_t>((65 * i) % 200 + 50);
        a_Table->Rising[i] = 0;
    }
}

// Each call moves every value 14 in its direction and turns it at the bounds: 55 falling gives 41,
// below 50, so it goes back to 55 and rises; 250 rising gives 264, back to 250, and falls. Values
// that start within 50..255 stay there.
void AdvanceWaveTable(EngineWaveTable* a_Table)
{
    constexpr int c_Step = 14;
    for (int i = 0; i < ENGINE_WAVE_COUNT; ++i)
    {
        int value = a_Table->Values[i] + (a_Table->Rising[i] ? c_Step : -c_Step);
        if (value < 50)
        {
            value += c_Step;
            a_Table->Rising[i] = 1;
        }
        else if (value > 255)
        {
            value -= c_Step;
            a_Table->Rising[i] = 0;
        }
        a_Table->Values[i] = static_cast<int16_t>(value);
    }
}

// Undoes whatever creation or use built; every step accepts a part-built engine.
void DestroyEngine(geEngine* a_Engine, bool a_Started)
{
    // A world added several times is removed once per use until its slot is empty.
    for (int i = 0; i < ENGINE_MAX_WORLDS; ++i)
        while (a_Engine->Worlds[i].Uses > 0)
            if (!geEngine_RemoveWorld(a_Engine, a_Engine->Worlds[i].World))
            {
                // Without the driver's help the slot is dropped all the same.
                geWorld_Free(a_Engine->Worlds[i].World);
                a_Engine->Worlds[i].Uses = 0;
                a_Engine->Worlds[i].World = nullptr;
                RebuildWorldsInUse(a_Engine);
            }
    // Light and User are shut down only when creation got past their init; earlier creation
    // failures pass false.
    if (a_Started)
    {
        Light_EngineShutdown(a_Engine);
        User_EngineShutdown(a_Engine);
    }
    if (a_Engine->FontBitmap != nullptr)
        Engine_DestroyDebugFont(a_Engine);
    // Called on every path, including for an engine whose driver never started.
    Engine_ShutdownDriver(a_Engine);
    if (a_Engine->AttachedBitmaps != nullptr)
        BitmapList_Destroy(a_Engine->AttachedBitmaps);
    a_Engine->AttachedBitmaps = nullptr;
    Mem_Free(a_Engine->DriverDirectory);
    a_Engine->DriverDirectory = nullptr;
    // Balances the Containers_Start that creation made before any path reaches DestroyEngine.
    Containers_Stop();
    // The shutdown registration is cleared only when it names this engine, so it is left pointing
    // at no freed engine.
    if (g_ShutdownEngine == a_Engine)
    {
        g_ShutdownFunction = nullptr;
        g_ShutdownEngine = nullptr;
    }
    Mem_Free(a_Engine);
}

char* CopyText(const char* a_Text)
{
    const size_t length = a_Text != nullptr ? std::strlen(a_Text) : 0;
    // Lengths from 0x7FFFFFFF up are refused; a null text gives an allocated empty string, so null
    // back from here means too long or out of memory.
    if (length >= 0x7FFFFFFF)
        return nullptr;
    auto* copy = static_cast<char*>(Mem_Allocate(static_cast<uint32_t>(length + 1)));
    if (copy != nullptr)
    {
        if (length > 0)
            std::memcpy(copy, a_Text, length);
        copy[length] = '\0';
    }
    return copy;
}
} // namespace

geEngine* geEngine_Create(void* Window, const char* AppName, const char* DriverDirectory,
                          uint32_t Version)
{
    // A different major version logs without detail; a different minor logs "given - expected",
    // e.g. a low half of 3 against minor 5 gives "3 - 5". Both refuse to create.
    if (Version != GE_ENGINE_VERSION)
    {
        if ((Version >> 16) != GE_ENGINE_VERSION_MAJOR)
        {
            ERRORLOG_ADD(c_ErrVersion);
            return nullptr;
        }
        char extra[64];
        std::snprintf(extra, sizeof(extra), "%d - %d", static_cast<int>(Version & 0xFFFF),
                      static_cast<int>(GE_ENGINE_VERSION_MINOR));
        ErrorLog_Add(c_ErrVersion, "", __FILE__, __LINE__, "", extra);
        return nullptr;
    }

    // The cleared allocation starts every pointer and count at zero, which DestroyEngine relies on
    // for a part-built engine.
    auto* engine = static_cast<geEngine*>(Mem_AllocateClear(sizeof(geEngine)));
    if (engine == nullptr)
    {
        ERRORLOG_ADD(c_ErrMemory);
        return nullptr;
    }
    // Freed directly here rather than through DestroyEngine, which would call Containers_Stop
    // without a matching start.
    if (!Containers_Start())
    {
        ERRORLOG_ADD(c_ErrContainers);
        Mem_Free(engine);
        return nullptr;
    }

    // Window and AppName are stored before the copy is checked; AppName is cut to the field's
    // size.
    engine->DriverDirectory = CopyText(DriverDirectory);
    engine->Window = Window;
    std::snprintf(engine->AppName, sizeof(engine->AppName), "%s", AppName != nullptr ? AppName : "");
    if (engine->DriverDirectory == nullptr)
    {
        ERRORLOG_ADD(c_ErrMemory);
        DestroyEngine(engine, false);
        return nullptr;
    }
    if (!Engine_QueryFrequency(engine))
    {
        ERRORLOG_ADD(c_ErrFrequency);
        DestroyEngine(engine, false);
        return nullptr;
    }
    InitWaveTable(&engine->WaveTable);

    // The result is not checked: an engine is created even when no driver passed, with NumDrivers
    // 0.
    DriverSystem_EnumDrivers(engine, engine->DriverDirectory);
    if (!Engine_CreateBitmapList(engine))
    {
        ERRORLOG_ADD(c_ErrStart);
        DestroyEngine(engine, false);
        return nullptr;
    }
    if (!Light_EngineInit(engine))
    {
        ERRORLOG_ADD(c_ErrStart);
        DestroyEngine(engine, false);
        return nullptr;
    }
    // Light is shut down by hand and DestroyEngine gets false, because User never started.
    if (!User_EngineInit(engine))
    {
        ERRORLOG_ADD(c_ErrStart);
        Light_EngineShutdown(engine);
        DestroyEngine(engine, false);
        return nullptr;
    }
    if (!Engine_CreateDebugFont(engine))
    {
        ERRORLOG_ADD(c_ErrStart);
        // Light and User both started, so DestroyEngine shuts them down.
        DestroyEngine(engine, true);
        return nullptr;
    }

    // Changed makes the first frame attach everything the driver needs.
    engine->Changed = 1;
    engine->DisplayFrameStats = 1;
    Engine_RegisterShutdown(Engine_ShutdownDriver, engine);
    engine->Gamma = 1.0f;
    engine->FogEnable = 0;
    engine->FogR = engine->FogG = engine->FogB = 0.0f;
    engine->FogStart = engine->FogEnd = 0.0f;
    return engine;
}

void geEngine_Free(geEngine* Engine)
{
    if (Engine != nullptr)
        DestroyEngine(Engine, true);
}

// Only the low 32 bits of the frequency are kept; zero is refused because the frame rate divides
// by it.
int Engine_QueryFrequency(geEngine* Engine)
{
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0)
        return 0;
    Engine->Frequency = frequency.u.LowPart;
    return 1;
}

int Engine_CreateBitmapList(geEngine* Engine)
{
    Engine->AttachedBitmaps = BitmapList_Create();
    return Engine->AttachedBitmaps != nullptr;
}

geEngine* geEngine_GetDriverSystem(geEngine* Engine)
{
    return Engine;
}

// After a start, every world in use and the engine are marked changed so the next frame
// re-attaches them, and gamma and fog are sent to the new driver.
int geEngine_SetDriverAndMode(geEngine* Engine, Driver* Drv, DriverMode* Mode)
{
    if (Engine == nullptr || Drv == nullptr || Mode == nullptr)
    {
        ERRORLOG_ADD(c_ErrArgument);
        return 0;
    }
    if (!Engine_StartDriver(Engine, Drv, Mode))
        return 0;
    for (int i = 0; i < Engine->NumWorldsInUse; ++i)
        World_SetChangedFlag(Engine->WorldsInUse[i], 1);
    Engine->Changed = 1;
    Engine_ApplyGamma(Engine);
    Engine_ApplyFog(Engine);
    return 1;
}

// Without a running driver, or one lacking SetActive, the call reports success.
int geEngine_Activate(geEngine* Engine, int Active)
{
    DriverInterface* driver = Engine_RunningDriver(Engine);
    if (driver != nullptr && driver->SetActive != nullptr)
        return driver->SetActive(Active);
    return 1;
}

int geEngine_ScreenShot(geEngine* Engine, const char* FileName)
{
    DriverInterface* driver = Engine_RunningDriver(Engine);
    if (driver == nullptr || driver->ScreenShot == nullptr || FileName == nullptr)
    {
        ERRORLOG_ADD(c_ErrNoDriver);
        return 0;
    }
    return driver->ScreenShot(FileName);
}

int geEngine_NotifyDriver(geEngine* Engine)
{
    DriverInterface* driver = Engine_RunningDriver(Engine);
    if (driver != nullptr && driver->Notify != nullptr)
        return driver->Notify();
    return 1;
}

// Reads Engine->DriverInfo rather than the running driver, and the second word of Capabilities; 0
// when either is missing.
uint32_t geEngine_GetDriverStateWord(geEngine* Engine)
{
    DriverInterface* driver = Engine->DriverInfo;
    if (driver == nullptr || driver->Capabilities == nullptr)
        return 0;
    return driver->Capabilities[1];
}

void geEngine_SetDriverStateWord(geEngine* Engine, uint32_t Word)
{
    DriverInterface* driver = Engine->DriverInfo;
    if (driver != nullptr && driver->Capabilities != nullptr)
        driver->Capabilities[1] = Word;
}

int geEngine_GetTextureCacheUsage(geEngine* Engine)
{
    DriverInterface* driver = Engine->DriverInfo;
    if (driver == nullptr || driver->TextureCacheBytes == nullptr)
        return 0;
    return driver->TextureCacheBytes() / 20972;
}

int geEngine_AddWorld(geEngine* Engine, geWorld* World)
{
    if (World == nullptr)
    {
        ERRORLOG_ADD(c_ErrArgument);
        return 0;
    }
    // A world already listed only gains a use; no further reference is taken.
    const int existing = FindWorldSlot(Engine, World);
    if (existing >= 0)
    {
        ++Engine->Worlds[existing].Uses;
        return 1;
    }
    int slot = -1;
    // The first empty slot is taken.
    for (int i = 0; i < ENGINE_MAX_WORLDS && slot < 0; ++i)
        if (Engine->Worlds[i].Uses == 0)
            slot = i;
    if (slot < 0)
    {
        ERRORLOG_ADD(c_ErrWorldSlots);
        return 0;
    }
    if (!geWorld_AddRef(World))
    {
        // The slot stays free: a world without a reference must not be listed.
        ERRORLOG_ADD(c_ErrWorldRef);
        return 0;
    }
    Engine->Worlds[slot].World = World;
    Engine->Worlds[slot].Uses = 1;
    RebuildWorldsInUse(Engine);
    Engine->Changed = 1;
    World_SetChangedFlag(World, 1);
    return 1;
}

int geEngine_RemoveWorld(geEngine* Engine, geWorld* World)
{
    const int slot = FindWorldSlot(Engine, World);
    if (slot < 0)
    {
        ERRORLOG_ADD(c_ErrNoWorld);
        return 0;
    }
    // Only the last use detaches and frees the world; earlier removals just count down.
    if (--Engine->Worlds[slot].Uses > 0)
        return 1;
    // The detach is needed only with a running driver; when it fails, the use count goes back to 1
    // so the world stays listed and can be removed again.
    if (Engine_RunningDriver(Engine) != nullptr && !World_DetachBitmaps(World))
    {
        ERRORLOG_ADD(c_ErrDetach);
        Engine->Worlds[slot].Uses = 1;
        return 0;
    }
    Engine->Worlds[slot].World = nullptr;
    Engine->Worlds[slot].Uses = 0;
    RebuildWorldsInUse(Engine);
    Engine->Changed = 1;
    // Freed only after its slot is emptied and WorldsInUse rebuilt, so the list never holds it.
    geWorld_Free(World);
    return 1;
}

int geEngine_AddBitmap(geEngine* Engine, geBitmap* Bitmap)
{
    if (Engine->AttachedBitmaps == nullptr || Bitmap == nullptr)
    {
        ERRORLOG_ADD(c_ErrNoList);
        return 0;
    }
    // The flags are set even on a bitmap already listed; Changed is raised only when the list
    // reports a new entry, yet the call returns 1 either way.
    geBitmap_SetDriverFlags(Bitmap, DRV_TEXTURE_2D);
    if (BitmapList_Add(Engine->AttachedBitmaps, Bitmap))
        Engine->Changed = 1;
    return 1;
}

int geEngine_RemoveBitmap(geEngine* Engine, geBitmap* Bitmap)
{
    if (Engine->AttachedBitmaps == nullptr || Bitmap == nullptr)
        return 0;
    if (!BitmapList_Has(Engine->AttachedBitmaps, Bitmap))
        return 0;
    // Held for the detach: the list may drop its last reference.
    geBitmap_CreateRef(Bitmap);
    int result = 1;
    // Changed is raised, and the bitmap detached, only when the list really dropped it.
    if (BitmapList_Remove(Engine->AttachedBitmaps, Bitmap))
    {
        Engine->Changed = 1;
        if (!geBitmap_DetachDriver(Bitmap, 1))
        {
            ERRORLOG_ADD(c_ErrDetach);
            result = 0;
        }
    }
    // geBitmap_Destroy takes a pointer to a pointer; a local copy leaves the caller's pointer as
    // it was while balancing the reference taken above.
    geBitmap* held = Bitmap;
    geBitmap_Destroy(&held);
    return result;
}

int geEngine_SetGamma(geEngine* Engine, float Gamma)
{
    // Gamma is held at 0.01 or more, and changes under 0.01 are ignored: 1.005 against 1.0 leaves
    // both the stored value and the driver unchanged.
    if (Gamma < 0.01f)
        Gamma = 0.01f;
    if (std::fabs(Gamma - Engine->Gamma) >= 0.01f)
    {
        Engine->Gamma = Gamma;
        Engine_ApplyGamma(Engine);
    }
    return 1;
}

int geEngine_GetGamma(geEngine* Engine, float* Gamma)
{
    *Gamma = Engine->Gamma;
    return 1;
}

int geEngine_SetFog(geEngine* Engine, int Enable, float Red, float Green, float Blue, float Start,
                    float End)
{
    // Stored before being sent, so geEngine_SetDriverAndMode can send them again to a newly
    // started driver.
    Engine->FogEnable = Enable;
    Engine->FogR = Red;
    Engine->FogG = Green;
    Engine->FogB = Blue;
    Engine->FogStart = Start;
    Engine->FogEnd = End;
    return Engine_ApplyFog(Engine);
}

void geEngine_SetRenderFlagWord(uint32_t Word)
{
    EngineRenderFlags = Word;
}

uint32_t geEngine_GetRenderFlagWord(void)
{
    return EngineRenderFlags;
}

int geEngine_TestRenderFlags(uint32_t Bits)
{
    return (EngineRenderFlags & Bits) != 0;
}

void geEngine_SetRenderFlags(uint32_t Bits)
{
    EngineRenderFlags |= Bits;
}

void geEngine_ClearRenderFlags(uint32_t Bits)
{
    EngineRenderFlags &= ~Bits;
}

void geEngine_ToggleRenderFlags(uint32_t Bits)
{
    // When any of Bits is set, all of them are cleared, otherwise all are set: Bits 0x3 on a word
    // of 0x1 gives 0x0, not 0x2.
    if (EngineRenderFlags & Bits)
        EngineRenderFlags &= ~Bits;
    else
        EngineRenderFlags |= Bits;
}

void geEngine_SetBeginFrameCallback(geEngine_BeginFrameCallback Callback)
{
    g_BeginFrameCallback = Callback;
}

void Engine_CallBeginFrameCallback(void)
{
    if (g_BeginFrameCallback != nullptr)
        g_BeginFrameCallback();
}

int32_t* geEngine_GetMirrorCount(void)
{
    return &g_MirrorCount;
}

int geEngine_BeginFrame(geEngine* Engine, geCamera* Camera, int ClearScreen)
{
    // Set before any check, so InFrame reads 1 even when this call fails.
    Engine->InFrame = 1;
    DriverInterface* driver = Engine_RunningDriver(Engine);
    if (driver == nullptr)
    {
        ERRORLOG_ADD(c_ErrNoDriver);
        return 0;
    }
    if (!Engine_PrepareFrame(Engine))
        return 0;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Timing, statistics and the mirror count restart before the frame callback runs, so the
    // callback sees a fresh frame.
    Engine->FrameStart = now.QuadPart;
    std::memset(&Engine->Stats, 0, sizeof(Engine->Stats));
    g_MirrorCount = 0;
    Engine_CallBeginFrameCallback();

    DRV_Rect rect;
    const DRV_Rect* rectArg = nullptr;
    // Without a camera, a null rectangle goes to BeginScene; with one, its clipping rectangle.
    if (Camera != nullptr)
    {
        geRect clip;
        geCamera_GetClippingRect(Camera, &clip);
        rect.Left = clip.Left;
        rect.Top = clip.Top;
        rect.Right = clip.Right;
        rect.Bottom = clip.Bottom;
        rectArg = &rect;
    }
    if (driver->BeginScene == nullptr || !driver->BeginScene(ClearScreen, 1, rectArg))
    {
        ERRORLOG_ADD(c_ErrBeginScene);
        return 0;
    }
    return 1;
}

int geEngine_RenderWorld(geEngine* Engine, geWorld* World, geCamera* Camera, float /*Time*/)
{
    if (World == nullptr || Camera == nullptr)
    {
        ERRORLOG_ADD(c_ErrArgument);
        return 0;
    }
    if (Engine_RunningDriver(Engine) == nullptr)
    {
        ERRORLOG_ADD(c_ErrNoDriver);
        return 0;
    }
    const DriverMode& mode = Engine->CurrentMode;
    // A width or height of -1 means any size and skips the check; a camera larger than the mode in
    // either direction is refused.
    if (mode.Width != -1 && mode.Height != -1)
    {
        float width = 0.0f;
        float height = 0.0f;
        geCamera_GetWidthHeight(Camera, &width, &height);
        if (width > static_cast<float>(mode.Width) || height > static_cast<float>(mode.Height))
        {
            ERRORLOG_ADD(c_ErrTooLarge);
            return 0;
        }
    }
    return World_RenderWorld(Engine, World, Camera);
}

int geEngine_EndFrame(geEngine* Engine)
{
    // Cleared before any check, so InFrame reads 0 even when this call fails.
    Engine->InFrame = 0;
    DriverInterface* driver = Engine_RunningDriver(Engine);
    if (driver == nullptr)
    {
        ERRORLOG_ADD(c_ErrNoDriver);
        return 0;
    }
    Engine_DrawPrintedText(Engine);
    if (driver->EndScene == nullptr || !driver->EndScene())
    {
        ERRORLOG_ADD(c_ErrEndScene);
        return 0;
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Ticks since BeginFrame, kept in 32 bits: a frequency of 1,000,000 and 16,000 ticks give 62.5
    // frames per second; zero ticks report 100.
    const uint32_t frameTime = static_cast<uint32_t>(now.QuadPart - Engine->FrameStart);
    const float fps = frameTime == 0 ? 100.0f
                                     : static_cast<float>(Engine->Frequency) /
                                           static_cast<float>(frameTime);
    if (Engine->DisplayFrameStats)
        Engine_QueueStatistics(Engine, fps);
    // The wave table advances once per completed frame.
    AdvanceWaveTable(&Engine->WaveTable);
    return 1;
}

int geEngine_RenderPoly(geEngine* Engine, ScreenVertex* Vertices, int Count, geBitmap* Bitmap,
                        uint32_t Flags)
{
    DriverInterface* driver = Engine_RunningDriver(Engine);
    // Fewer than 3 vertices are refused with the same error number as a missing driver.
    if (driver == nullptr || Vertices == nullptr || Count < 3)
    {
        ERRORLOG_ADD(c_ErrNoDriver);
        return 0;
    }
    // A null bitmap draws an untextured polygon; its failure is returned without a log entry.
    if (Bitmap == nullptr)
        return driver->RenderColoredPoly != nullptr && driver->RenderColoredPoly(Vertices, Count, Flags);
    DRV_Texture* texture = geBitmap_GetDriverHandle(Bitmap);
    if (texture == nullptr || driver->RenderTexturedPoly == nullptr)
    {
        ERRORLOG_ADD(c_ErrDraw);
        return 0;
    }
    return driver->RenderTexturedPoly(Vertices, Count, texture, Flags);
}

int geEngine_RenderPolyArray(geEngine* Engine, ScreenVertex** VertexArrays, const int* Counts,
                             int PolyCount, geBitmap* Bitmap, uint32_t Flags)
{
    if (VertexArrays == nullptr || Counts == nullptr)
    {
        ERRORLOG_ADD(c_ErrArgument);
        return 0;
    }
    // Stops at the first polygon that fails, after the earlier ones were drawn; a PolyCount of
    // zero or less returns 1.
    for (int i = 0; i < PolyCount; ++i)
        if (!geEngine_RenderPoly(Engine, VertexArrays[i], Counts[i], Bitmap, Flags))
            return 0;
    return 1;
}

int geEngine_DrawBitmap(geEngine* Engine, geBitmap* Bitmap, const geRect* Source, int32_t X,
                        int32_t Y)
{
    DriverInterface* driver = Engine_RunningDriver(Engine);
    DRV_Texture* texture = Bitmap != nullptr ? geBitmap_GetDriverHandle(Bitmap) : nullptr;
    if (driver == nullptr || driver->DrawBitmap == nullptr || texture == nullptr)
    {
        ERRORLOG_ADD(c_ErrDraw);
        return 0;
    }
    DRV_Rect rect;
    const DRV_Rect* rectArg = nullptr;
    if (Source != nullptr)
    {
        rect.Left = Source->Left;
        rect.Top = Source->Top;
        rect.Right = Source->Right;
        rect.Bottom = Source->Bottom;
        rectArg = &rect;
    }
    const int result = driver->DrawBitmap(texture, rectArg, X, Y);
    if (!result)
        ERRORLOG_ADD(c_ErrDraw);
    return result;
}

int geEngine_FillRect(geEngine* Engine, const geRect* Rect, const geRGBA* Color)
{
    return User_FillRect(Engine, Rect, Color);
}

int geEngine_ShowFrameStatistics(geEngine* Engine, int On)
{
    Engine->DisplayFrameStats = On;
    return 1;
}

Engine_HookFunc Engine_SetHook(Engine_HookFunc Function)
{
    const Engine_HookFunc previous = g_Hook;
    // Null restores the default hook; the previous hook is returned so a caller can chain or
    // restore it.
    g_Hook = Function != nullptr ? Function : DoNothingHook;
    return previous;
}

int Engine_CallHook(void)
{
    return g_Hook();
}

void Engine_RegisterShutdown(Engine_ShutdownFunc Function, geEngine* Engine)
{
    // Only one pair is kept; a later registration replaces the earlier one.
    g_ShutdownFunction = Function;
    g_ShutdownEngine = Engine;
}
