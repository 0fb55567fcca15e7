// The driver record of the software driver: devices and modes, the frame,
// polygons and bitmaps handed to the rasterizer, gamma, fog and screen shots.
#include "SoftDrv.h"

#include "DriverLightmap.h"
#include "SoftLightmap.h"
#include "SoftPresent.h"
#include "SoftQueue.h"
#include "SoftRaster.h"
#include "SoftScreenShot.h"
#include "SoftTexture.h"

#include "Runtime/PlatformProcessors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
constexpr int32_t DEVICE_WINDOW = 0;
constexpr int32_t DEVICE_FULLSCREEN = 1;
constexpr int32_t DEFAULT_WIDTH = 640, DEFAULT_HEIGHT = 480;
constexpr int32_t MAX_SCREEN = 4096;

struct Mode
{
    const char* Name;
    int32_t Width, Height;
};
constexpr Mode kFullScreenModes[] = {
    {"320x200", 320, 200},   {"320x240", 320, 240},   {"400x300", 400, 300},   {"512x384", 512, 384},
    {"640x400", 640, 400},   {"640x480", 640, 480},   {"800x600", 800, 600},   {"1024x768", 1024, 768},
    {"1152x864", 1152, 864}, {"1280x960", 1280, 960}, {"1280x1024", 1280, 1024},
};
constexpr int32_t kFullScreenModeCount = static_cast<int32_t>(sizeof(kFullScreenModes) / sizeof(kFullScreenModes[0]));

// The screen buffers come from calloc: the system hands out zeroed pages as
// they are first touched, so starting costs no pass over them.
struct FreeMemory
{
    void operator()(void* a_P) const { std::free(a_P); }
};
template <class T> using Buffer = std::unique_ptr<T[], FreeMemory>;
template <class T> Buffer<T> Zeroed(size_t a_Count)
{
    return Buffer<T>(static_cast<T*>(std::calloc(a_Count, sizeof(T))));
}

struct State
{
    bool Started = false;
    bool InScene = false;
    int32_t Width = 0, Height = 0;
    // Drawing goes to Back. The shown picture is Front, or Back itself after
    // an end of scene with the identity gamma, until drawing starts again
    // (then the two swap, and Front is made when first needed).
    Buffer<uint32_t> Back, Front;
    Buffer<float> Depth;
    bool ShownIsBack = true;
    float Gamma = 1.0f;
    uint8_t GammaTable[256];
    bool GammaIdentity = true;
    bool FogOn = false;
    float FogR = 0, FogG = 0, FogB = 0, FogStart = 0, FogEnd = 0;
    void* Window = nullptr; // shown in through the platform window layer
    int64_t UnpacksAtBegin = 0;
};
State g_S;
uint32_t g_Caps[2] = {DRV_CAPS_HARDWARE_GAMMA, 0};
int32_t g_CacheCounters[SOFT_CACHE_COUNTERS] = {};
bool g_CountersShown = true; // the engine has read them with the last end of scene

// The cache counters of the frame being made: they start again with the first
// event after an end of scene, so a reset just before a begin of scene counts
// in the frame it precedes.
int32_t* FrameCounters()
{
    if (g_CountersShown)
    {
        for (int32_t& c : g_CacheCounters)
            c = 0;
        g_S.UnpacksAtBegin = SoftTexture_Unpacks();
        g_CountersShown = false;
    }
    return g_CacheCounters;
}
DriverInterface g_Interface{};
SoftQueue g_Queue;
// 0: the "KOVO_SOFTDRV_THREADS" setting, else the processors the program may
// run on (one means drawing on the calling thread, with no hand-offs).
int32_t g_ThreadsAsked = 0;

int32_t ThreadsWanted()
{
    if (g_ThreadsAsked > 0)
        return g_ThreadsAsked;
    if (const char* setting = std::getenv("KOVO_SOFTDRV_THREADS"))
    {
        char* end = nullptr;
        const long n = std::strtol(setting, &end, 10);
        if (end != setting && *end == '\0' && n > 0)
            return static_cast<int32_t>(std::min(n, 64L));
    }
    return std::clamp(PlatformProcessorCount(), 1, 64);
}

size_t PixelCount()
{
    return static_cast<size_t>(g_S.Width) * static_cast<size_t>(g_S.Height);
}

const uint32_t* Shown()
{
    return g_S.ShownIsBack ? g_S.Back.get() : g_S.Front.get();
}

// Drawing is about to change Back: when it holds the shown picture, that moves
// to Front and Back gets a copy to draw on (none when it is cleared whole).
void DetachShown(bool a_ClearedWhole)
{
    if (!g_S.ShownIsBack)
        return;
    if (!g_S.Front)
    {
        g_S.Front = Zeroed<uint32_t>(PixelCount());
        if (!g_S.Front)
            return; // without memory for it the shown picture is drawn over
    }
    std::swap(g_S.Back, g_S.Front);
    g_S.ShownIsBack = false;
    if (!a_ClearedWhole)
        std::memcpy(g_S.Back.get(), g_S.Front.get(), PixelCount() * sizeof(uint32_t));
}

SoftTarget Target()
{
    DetachShown(false);
    SoftTarget t;
    t.Color = g_S.Back.get();
    t.Depth = g_S.Depth.get();
    t.Width = g_S.Width;
    t.Height = g_S.Height;
    return t;
}

// Kept drawing is done; what only it could still read may go.
void FlushDrawing()
{
    g_Queue.Flush();
    SoftLightmap_ReleaseRetired();
}

void BuildGammaTable(float a_Gamma)
{
    for (int i = 0; i < 256; ++i)
    {
        const double v = std::pow(i / 255.0, 1.0 / a_Gamma) * 255.0 + 0.5;
        g_S.GammaTable[i] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
    }
    g_S.GammaIdentity = true;
    for (int i = 0; i < 256; ++i)
        g_S.GammaIdentity = g_S.GammaIdentity && g_S.GammaTable[i] == i;
}

// Common to every polygon kind: flags and fog.
void ApplyFlags(SoftSpanSetup* a_S, uint32_t a_Flags)
{
    a_S->ZTest = !(a_Flags & SOFT_POLY_NO_ZTEST);
    a_S->ZWrite = !(a_Flags & SOFT_POLY_NO_ZWRITE);
    a_S->Clamp = (a_Flags & SOFT_POLY_CLAMP_UV) != 0;
    a_S->Fog = g_S.FogOn;
    a_S->FogStart = g_S.FogStart;
    a_S->FogEnd = g_S.FogEnd;
    a_S->FogR = static_cast<int32_t>(Soft_ClampByte(g_S.FogR + 0.5f));
    a_S->FogG = static_cast<int32_t>(Soft_ClampByte(g_S.FogG + 0.5f));
    a_S->FogB = static_cast<int32_t>(Soft_ClampByte(g_S.FogB + 0.5f));
}

// The planes and the span routine are worked out when the polygon is drawn.
int Draw(const ScreenVertex* a_V, int32_t a_Count, const SoftRasterBasis& a_Basis, const SoftSpanSetup& a_S)
{
    g_Queue.Polygon(Target(), a_V, a_Count, a_Basis, a_S);
    ++g_Interface.PolysDrawn;
    return 1;
}

// Picks the level and fills the texture part of the set-up; texel coordinates
// of level 0 are u * scale + offset.
bool SetTexture(SoftSpanSetup* a_S, DRV_Texture* a_Texture, const ScreenVertex* a_V, int32_t a_Count, float a_US,
                float a_UO, float a_VS, float a_VO)
{
    const int32_t level = SoftRaster_ChooseLevel(a_V, a_Count, a_US, a_UO, a_VS, a_VO, a_Texture->Levels);
    int32_t* counters = FrameCounters();
    const uint32_t* texels = SoftTexture_Argb(a_Texture, level);
    counters[SOFT_CACHE_TEXTURE_MISS] = static_cast<int32_t>(SoftTexture_Unpacks() - g_S.UnpacksAtBegin);
    if (!texels)
        return false;
    const float k = 1.0f / static_cast<float>(1 << level);
    a_S->Texels = texels;
    a_S->TexW = a_Texture->Level[level].Width;
    a_S->TexH = a_Texture->Level[level].Height;
    a_S->TexUScale = a_US * k;
    a_S->TexUOffset = a_UO * k;
    a_S->TexVScale = a_VS * k;
    a_S->TexVOffset = a_VO * k;
    return true;
}

// ---- the record's operations ----

int EnumDevices(DRV_DeviceCallback a_Callback, void* a_Context)
{
    if (!a_Callback)
        return 0;
    if (a_Callback(DEVICE_WINDOW, "Software (Window)", a_Context))
        a_Callback(DEVICE_FULLSCREEN, "Software (Full Screen)", a_Context);
    return 1;
}

int EnumModes(int32_t a_Device, DRV_ModeCallback a_Callback, void* a_Context)
{
    if (!a_Callback)
        return 0;
    if (a_Device == DEVICE_WINDOW)
    {
        a_Callback(0, "Window Mode", -1, -1, a_Context);
        return 1;
    }
    if (a_Device != DEVICE_FULLSCREEN)
        return 0;
    for (int32_t i = 0; i < kFullScreenModeCount; ++i)
        if (!a_Callback(i, kFullScreenModes[i].Name, kFullScreenModes[i].Width, kFullScreenModes[i].Height,
                        a_Context))
            break;
    return 1;
}

int EnumPixelFormats(DRV_FormatCallback a_Callback, void* a_Context)
{
    if (!a_Callback)
        return 0;
    for (const DRV_PixelFormat& f : SoftTexture_Formats())
        if (!a_Callback(&f, a_Context))
            break;
    return 1;
}

int Shutdown()
{
    g_Queue.Stop();
    SoftLightmap_Flush(FrameCounters());
    SoftLightmap_ReleaseRetired();
    SoftTexture_DestroyAll();
    g_S.Back = {};
    g_S.Front = {};
    g_S.Depth = {};
    g_S.ShownIsBack = true;
    g_S.Started = g_S.InScene = false;
    g_S.Window = nullptr;
    g_S.Width = g_S.Height = 0;
    g_Interface.PolysDrawn = 0;
    return 1;
}

int Start(DRV_StartInfo* a_Info)
{
    if (!a_Info)
        return 0;
    int32_t width = 0, height = 0;
    if (a_Info->DriverId == DEVICE_WINDOW)
    {
        if (a_Info->ModeId != 0)
            return 0;
        width = a_Info->Width;
        height = a_Info->Height;
        // The mode of any size takes the window's client area, else a default.
        if ((width <= 0 || height <= 0) && !SoftPresent_WindowSize(a_Info->Window, &width, &height))
            width = DEFAULT_WIDTH, height = DEFAULT_HEIGHT;
    }
    else if (a_Info->DriverId == DEVICE_FULLSCREEN)
    {
        if (a_Info->ModeId < 0 || a_Info->ModeId >= kFullScreenModeCount)
            return 0;
        width = kFullScreenModes[a_Info->ModeId].Width;
        height = kFullScreenModes[a_Info->ModeId].Height;
    }
    else
        return 0;
    if (width <= 0 || height <= 0 || width > MAX_SCREEN || height > MAX_SCREEN)
        return 0;
    Shutdown();
    const size_t pixels = static_cast<size_t>(width) * height;
    g_S.Back = Zeroed<uint32_t>(pixels);
    g_S.Depth = Zeroed<float>(pixels);
    if (!g_S.Back || !g_S.Depth)
    {
        Shutdown();
        return 0;
    }
    g_S.Width = width;
    g_S.Height = height;
    g_S.Started = true;
    g_Queue.SetThreads(ThreadsWanted());
    BuildGammaTable(g_S.Gamma);
    // Full screen is the window's business (a popup over the desktop); the
    // frame of the mode's size is scaled to whatever client area it has.
    g_S.Window = a_Info->Window;
    return 1;
}

int Reset()
{
    FlushDrawing();
    SoftLightmap_Flush(FrameCounters());
    SoftTexture_DestroyAll();
    return 1;
}

int Notify()
{
    return 1;
}

int SetActive(int)
{
    return 1;
}

DRV_Texture* CreateTexture(int32_t a_W, int32_t a_H, int32_t a_Levels, const DRV_PixelFormat* a_Format)
{
    return g_S.Started ? SoftTexture_Create(a_W, a_H, a_Levels, a_Format) : nullptr;
}

int DestroyTexture(DRV_Texture* a_T)
{
    FlushDrawing();
    return SoftTexture_Destroy(a_T);
}

// Changes to a texture's pixels wait for the kept drawing that reads them.
int LockTexture(DRV_Texture* a_T, int32_t a_Level, void** a_Pixels)
{
    FlushDrawing();
    return SoftTexture_Lock(a_T, a_Level, a_Pixels);
}

int UnLockTexture(DRV_Texture* a_T, int32_t a_Level)
{
    FlushDrawing();
    return SoftTexture_UnLock(a_T, a_Level);
}

int SetPalette(DRV_Texture* a_T, DRV_Texture* a_Palette)
{
    FlushDrawing();
    return SoftTexture_SetPalette(a_T, a_Palette);
}

int SetAlpha(DRV_Texture* a_T, DRV_Texture* a_Alpha)
{
    FlushDrawing();
    return SoftTexture_SetAlpha(a_T, a_Alpha);
}

DRV_Texture* GetAlpha(DRV_Texture* a_T)
{
    return SoftTexture_IsLive(a_T) ? a_T->Alpha : nullptr;
}

int BeginScene(int a_ClearScreen, int a_ClearDepth, const DRV_Rect* a_Rect)
{
    if (!g_S.Started)
        return 0;
    int32_t left = 0, top = 0, right = g_S.Width - 1, bottom = g_S.Height - 1;
    if (a_Rect)
    {
        left = std::max(left, a_Rect->Left);
        top = std::max(top, a_Rect->Top);
        right = std::min(right, a_Rect->Right);
        bottom = std::min(bottom, a_Rect->Bottom);
    }
    const bool clearsAll = a_ClearScreen && left == 0 && top == 0 && right == g_S.Width - 1 &&
                           bottom == g_S.Height - 1;
    DetachShown(clearsAll);
    g_Queue.Clear(Target(), DRV_Rect{left, top, right, bottom}, a_ClearScreen != 0, a_ClearDepth != 0);
    g_Interface.PolysDrawn = 0;
    FrameCounters();
    g_S.InScene = true;
    return 1;
}

int EndScene()
{
    if (!g_S.Started)
        return 0;
    FlushDrawing();
    if (!g_S.GammaIdentity && !g_S.Front)
        g_S.Front = Zeroed<uint32_t>(PixelCount());
    // The identity gamma shows the drawn picture as it is.
    g_S.ShownIsBack = g_S.GammaIdentity || !g_S.Front;
    if (!g_S.ShownIsBack)
    {
        const uint8_t* t = g_S.GammaTable;
        const uint32_t* back = g_S.Back.get();
        uint32_t* front = g_S.Front.get();
        const size_t width = static_cast<size_t>(g_S.Width);
        g_Queue.Rows(g_S.Height, [=](int32_t a_Top, int32_t a_Bottom) {
            for (size_t i = a_Top * width; i < a_Bottom * width; ++i)
            {
                const uint32_t p = back[i];
                front[i] = (static_cast<uint32_t>(t[(p >> 16) & 255]) << 16) |
                           (static_cast<uint32_t>(t[(p >> 8) & 255]) << 8) | t[p & 255];
            }
        });
    }
    SoftPresent_Frame(g_S.Window, Shown(), g_S.Width, g_S.Height);
    g_S.InScene = false;
    g_CountersShown = true;
    return 1;
}

int Bracket()
{
    return g_S.Started ? 1 : 0;
}

int RenderColoredPoly(ScreenVertex* a_V, int32_t a_Count, uint32_t a_Flags)
{
    SoftSpanSetup s;
    SoftRasterBasis basis;
    if (!g_S.Started || !SoftRaster_Check(a_V, a_Count, &basis))
        return g_S.Started ? 1 : 0; // nothing to cover is not a failure
    ApplyFlags(&s, a_Flags);
    return Draw(a_V, a_Count, basis, s);
}

int RenderWorldPoly(ScreenVertex* a_V, int32_t a_Count, DRV_Texture* a_Texture, DRV_TextureRecord* a_Record,
                    DRV_LightmapRequest* a_Lightmap, uint32_t a_Flags)
{
    if (!g_S.Started || (a_Texture && !SoftTexture_IsLive(a_Texture)))
        return 0;
    SoftSpanSetup s;
    SoftRasterBasis basis;
    if (!SoftRaster_Check(a_V, a_Count, &basis))
        return 1;
    ApplyFlags(&s, a_Flags);
    if (a_Texture)
    {
        float us = 1, uo = 0, vs = 1, vo = 0;
        if (a_Record)
        {
            us = a_Record->UScale != 0.0f && std::isfinite(a_Record->UScale) ? 1.0f / a_Record->UScale : 1.0f;
            vs = a_Record->VScale != 0.0f && std::isfinite(a_Record->VScale) ? 1.0f / a_Record->VScale : 1.0f;
            uo = std::isfinite(a_Record->UOffset) ? a_Record->UOffset : 0.0f;
            vo = std::isfinite(a_Record->VOffset) ? a_Record->VOffset : 0.0f;
        }
        if (!SetTexture(&s, a_Texture, a_V, a_Count, us, uo, vs, vo))
            return 0;
        SoftLightmapView lm;
        if (a_Lightmap && SoftLightmap_Get(a_Lightmap, g_Interface.SetupLightmap, FrameCounters(), &lm))
        {
            s.Lightmap = lm.Light;
            s.FogMap = lm.Fog;
            s.LmW = lm.Width;
            s.LmH = lm.Height;
            s.LmUScale = s.LmVScale = 1.0f / 16.0f;
            s.LmUOffset = -static_cast<float>(lm.MinS) / 16.0f;
            s.LmVOffset = -static_cast<float>(lm.MinT) / 16.0f;
        }
    }
    return Draw(a_V, a_Count, basis, s);
}

int RenderTexturedPoly(ScreenVertex* a_V, int32_t a_Count, DRV_Texture* a_Texture, uint32_t a_Flags)
{
    if (!g_S.Started || !SoftTexture_IsLive(a_Texture))
        return 0;
    SoftSpanSetup s;
    SoftRasterBasis basis;
    if (!SoftRaster_Check(a_V, a_Count, &basis))
        return 1;
    ApplyFlags(&s, a_Flags);
    // Coordinates 0..1 span the texture.
    if (!SetTexture(&s, a_Texture, a_V, a_Count, static_cast<float>(a_Texture->Level[0].Width), 0.0f,
                    static_cast<float>(a_Texture->Level[0].Height), 0.0f))
        return 0;
    return Draw(a_V, a_Count, basis, s);
}

int DrawBitmap(DRV_Texture* a_Texture, const DRV_Rect* a_Source, int32_t a_X, int32_t a_Y)
{
    if (!g_S.Started || !SoftTexture_IsLive(a_Texture))
        return 0;
    const uint32_t* texels = SoftTexture_Argb(a_Texture, 0);
    if (!texels)
        return 0;
    const SoftLevel& l = a_Texture->Level[0];
    DRV_Rect r{0, 0, l.Width - 1, l.Height - 1};
    if (a_Source)
    {
        if (a_Source->Left > a_Source->Right || a_Source->Top > a_Source->Bottom)
            return 0;
        r = *a_Source;
    }
    g_Queue.Blit(Target(), SoftBlitSource{texels, l.Width, l.Height}, r, a_X, a_Y);
    return 1;
}

int ScreenShot(const char* a_FileName)
{
    if (!g_S.Started)
        return 0;
    FlushDrawing();
    return SoftScreenShot_Write(a_FileName, Shown(), g_S.Width, g_S.Height) ? 1 : 0;
}

int SetGamma(float a_Gamma)
{
    if (!std::isfinite(a_Gamma))
        return 0;
    g_S.Gamma = std::max(a_Gamma, 0.01f);
    BuildGammaTable(g_S.Gamma);
    return 1;
}

int SetFog(int a_Enable, float a_R, float a_G, float a_B, float a_Start, float a_End)
{
    g_S.FogOn = a_Enable != 0;
    g_S.FogR = a_R;
    g_S.FogG = a_G;
    g_S.FogB = a_B;
    g_S.FogStart = a_Start;
    g_S.FogEnd = a_End;
    return 1;
}

int32_t TextureCacheBytes()
{
    return static_cast<int32_t>(std::min<int64_t>(SoftTexture_Bytes(), 0x7FFFFFFF));
}

void Fill()
{
    DriverInterface& d = g_Interface;
    d.VersionMajor = DRV_VERSION_MAJOR;
    d.VersionMinor = DRV_VERSION_MINOR;
    d.EnumDevices = EnumDevices;
    d.EnumModes = EnumModes;
    d.EnumPixelFormats = EnumPixelFormats;
    d.Start = Start;
    d.Shutdown = Shutdown;
    d.Reset = Reset;
    d.Notify = Notify;
    d.SetActive = SetActive;
    d.CreateTexture = CreateTexture;
    d.DestroyTexture = DestroyTexture;
    d.LockTexture = LockTexture;
    d.UnLockTexture = UnLockTexture;
    d.SetPalette = SetPalette;
    d.SetAlpha = SetAlpha;
    d.GetAlpha = GetAlpha;
    d.GetTextureInfo = SoftTexture_GetInfo;
    d.BeginScene = BeginScene;
    d.EndScene = EndScene;
    d.BeginWorld = d.EndWorld = d.BeginMeshes = d.EndMeshes = d.BeginModels = d.EndModels = Bracket;
    d.RenderColoredPoly = RenderColoredPoly;
    d.RenderWorldPoly = RenderWorldPoly;
    d.RenderTexturedPoly = RenderTexturedPoly;
    d.DrawBitmap = DrawBitmap;
    d.CacheCounters = g_CacheCounters;
    d.ScreenShot = ScreenShot;
    d.SetGamma = SetGamma;
    d.SetFog = SetFog;
    d.Capabilities = g_Caps;
    d.TextureCacheBytes = TextureCacheBytes;
}
} // namespace

DriverInterface* SoftDriver_Interface()
{
    if (!g_Interface.Start)
        Fill();
    return &g_Interface;
}

int SoftDriver_GetFramebuffer(const uint32_t** a_Pixels, int32_t* a_Width, int32_t* a_Height)
{
    if (!g_S.Started || !a_Pixels || !a_Width || !a_Height)
        return 0;
    FlushDrawing();
    *a_Pixels = Shown();
    *a_Width = g_S.Width;
    *a_Height = g_S.Height;
    return 1;
}

void SoftDriver_SetThreads(int32_t a_Threads)
{
    g_ThreadsAsked = a_Threads > 0 ? a_Threads : 0;
    g_Queue.SetThreads(ThreadsWanted());
    SoftLightmap_ReleaseRetired();
}

int32_t SoftDriver_Threads()
{
    return g_Queue.Threads();
}
