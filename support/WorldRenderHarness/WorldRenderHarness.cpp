// The recording wrapper driver, level compilation and the engine session.
#include "WorldRenderHarness.h"

#include "Camera.h"
#include "DriverLightmap.h"
#include "DriverSystem.h"
#include "Engine.h"
#include "Engine/VFile.h"
#include "Library/PlatformLibrary.h"
#include "LevelWriter.h"
#include "RecordingDriver.h"
#include "SoftDrv.h"
#include "World.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace WorldHarness
{
namespace
{
// The record handed to the engine: a copy of the base record with the drawing entries replaced by
// the recording functions below.
DriverInterface g_Wrapper{};
DriverInterface* g_Base = nullptr;
Base g_BaseKind = Base::Recording;
std::vector<Event> g_Events;
// The engine's lightmap setup, captured by SyncBase so RecordLightmap can call it first.
DRV_SetupLightmapFunc g_EngineSetup = nullptr;

void Note(const char* a_Name)
{
    Event e;
    e.Name = a_Name;
    g_Events.push_back(e);
}

void RecordLightmap(DRV_LightmapRequest* a_Request, int32_t* a_Changed)
{
    // The engine's setup runs first so the copies below hold what it wrote.
    if (g_EngineSetup != nullptr)
        g_EngineSetup(a_Request, a_Changed);
    Event e;
    e.Name = "Lightmap";
    e.Face = a_Request->FaceIndex;
    e.Width = a_Request->Width;
    e.Height = a_Request->Height;
    // Three bytes per texel: a 4 x 2 lightmap copies 24 bytes from each buffer present; a null
    // buffer leaves Texels or Fog empty.
    const size_t bytes = static_cast<size_t>(a_Request->Width) * static_cast<size_t>(a_Request->Height) * 3;
    if (a_Request->LightmapData != nullptr)
        e.Texels.assign(a_Request->LightmapData, a_Request->LightmapData + bytes);
    if (a_Request->FogData != nullptr)
    {
        e.HasFog = true;
        e.Fog.assign(a_Request->FogData, a_Request->FogData + bytes);
    }
    g_Events.push_back(e);
}

// Hook copied the base record into the wrapper, so SetupLightmap and DrawingRecord set later in
// the wrapper would not reach the base. Copying them here, at each scene and world polygon, keeps
// the base current, with RecordLightmap put in front of the engine's setup.
void SyncBase()
{
    g_EngineSetup = g_Wrapper.SetupLightmap;
    g_Base->SetupLightmap = RecordLightmap;
    g_Base->DrawingRecord = g_Wrapper.DrawingRecord;
}

// Defines an entry named Op that logs the name, then forwards with no arguments to the base entry
// of the same name.
#define FORWARD0(Op)                     \
    int Op()                             \
    {                                    \
        Note(#Op);                       \
        return g_Base->Op();             \
    }
FORWARD0(BeginWorld)
FORWARD0(EndWorld)
FORWARD0(BeginModels)
FORWARD0(EndModels)
FORWARD0(BeginMeshes)
FORWARD0(EndMeshes)
FORWARD0(EndScene)
#undef FORWARD0

int BeginScene(int a_Clear, int a_Depth, const DRV_Rect* a_Rect)
{
    Note("BeginScene");
    // Synced before the base begins the scene so it sees the current lightmap setup and drawing
    // record.
    SyncBase();
    return g_Base->BeginScene(a_Clear, a_Depth, a_Rect);
}

int RenderWorldPoly(ScreenVertex* a_V, int32_t a_Count, DRV_Texture* a_Texture, DRV_TextureRecord* a_Record,
                    DRV_LightmapRequest* a_Lightmap, uint32_t a_Flags)
{
    Event e;
    e.Name = "WorldPoly";
    e.Texture = a_Texture;
    e.Flags = a_Flags;
    e.HasLightmap = a_Lightmap != nullptr;
    // Face -1 marks a world polygon drawn without a lightmap request.
    e.Face = a_Lightmap != nullptr ? a_Lightmap->FaceIndex : -1;
    e.Verts.assign(a_V, a_V + a_Count);
    // The polygon event is logged before any lightmap event it causes, so a WorldPoly comes ahead
    // of its Lightmap in the log.
    g_Events.push_back(e);
    SyncBase();
    // The software driver asks for the lightmap itself; for the recording
    // driver the request is made here, as a drawing driver would.
    if (g_BaseKind == Base::Recording && a_Lightmap != nullptr)
    {
        int32_t changed = 0;
        RecordLightmap(a_Lightmap, &changed);
    }
    return g_Base->RenderWorldPoly(a_V, a_Count, a_Texture, a_Record, a_Lightmap, a_Flags);
}

int RenderTexturedPoly(ScreenVertex* a_V, int32_t a_Count, DRV_Texture* a_Texture, uint32_t a_Flags)
{
    Event e;
    e.Name = "TexturedPoly";
    e.Texture = a_Texture;
    e.Flags = a_Flags;
    e.Verts.assign(a_V, a_V + a_Count);
    g_Events.push_back(e);
    return g_Base->RenderTexturedPoly(a_V, a_Count, a_Texture, a_Flags);
}

int RenderColoredPoly(ScreenVertex* a_V, int32_t a_Count, uint32_t a_Flags)
{
    Event e;
    e.Name = "ColoredPoly";
    e.Flags = a_Flags;
    e.Verts.assign(a_V, a_V + a_Count);
    g_Events.push_back(e);
    return g_Base->RenderColoredPoly(a_V, a_Count, a_Flags);
}

// The recording driver lists a device and mode of its own; the software
// driver's full-screen device has a 640 x 480 mode.
int Hook(DriverInterface** a_Interface)
{
    if (g_BaseKind == Base::Recording)
    {
        // Reset with these formats also clears the recording driver's textures and call log for
        // the new engine.
        std::vector<DRV_PixelFormat> formats = {
            {GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_2D},
            {GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_3D | DRV_TEXTURE_WORLD},
            {GE_PIXELFORMAT_32BIT_ARGB, DRV_TEXTURE_3D},
            {GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_LIGHTMAP},
        };
        RecordingDriver::Reset(formats);
        g_Base = RecordingDriver::Interface();
    }
    else
    {
        g_Base = SoftDriver_Interface();
    }
    // Every entry is copied from the base, so texture, start and other calls go straight to it;
    // only the eleven drawing entries below are logged here.
    g_Wrapper = *g_Base;
    g_Wrapper.BeginScene = BeginScene;
    g_Wrapper.EndScene = EndScene;
    g_Wrapper.BeginWorld = BeginWorld;
    g_Wrapper.EndWorld = EndWorld;
    g_Wrapper.BeginModels = BeginModels;
    g_Wrapper.EndModels = EndModels;
    g_Wrapper.BeginMeshes = BeginMeshes;
    g_Wrapper.EndMeshes = EndMeshes;
    g_Wrapper.RenderWorldPoly = RenderWorldPoly;
    g_Wrapper.RenderTexturedPoly = RenderTexturedPoly;
    g_Wrapper.RenderColoredPoly = RenderColoredPoly;
    *a_Interface = &g_Wrapper;
    return 1;
}

FARPROC Lookup(const char* a_Name)
{
    // Only the hook name resolves; any other symbol lookup gets null.
    if (std::strcmp(a_Name, "DriverHook") == 0)
        return reinterpret_cast<FARPROC>(&Hook);
    return nullptr;
}

// The library name Lookup is registered under, and the only driver-table entry Start leaves
// enabled.
const char* c_DriverFile = "SoftDrv.dll";
} // namespace

std::vector<Event>& Events()
{
    return g_Events;
}

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (const Event& e : g_Events)
        names.push_back(e.Name);
    return names;
}

int Count(const std::string& a_Name)
{
    int n = 0;
    for (const Event& e : g_Events)
        n += e.Name == a_Name ? 1 : 0;
    return n;
}

bool CompileLevel(const std::string& a_Text, std::vector<uint8_t>& a_Bytes, std::string& a_Error)
{
    // Without KOVO_SOURCE_DIR set, bitmaps are looked for under ./tools/LevelWriter/examples from
    // the working directory.
    const char* root = std::getenv("KOVO_SOURCE_DIR");
    const std::string base = std::string(root != nullptr ? root : ".") + "/tools/LevelWriter/examples";
    return LevelWriter::CompileLevel(a_Text, base, a_Bytes, a_Error);
}

geWorld* CreateWorld(const std::vector<uint8_t>& a_Bytes)
{
    // The block points at the caller's bytes and the file is closed before return, after
    // geWorld_Create has run. The const_cast fits the block's pointer field; the file is opened
    // read-only.
    VFile_MemoryBlock block = {const_cast<uint8_t*>(a_Bytes.data()), static_cast<int32_t>(a_Bytes.size())};
    geVFile* file = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    if (file == nullptr)
        return nullptr;
    geWorld* world = geWorld_Create(file);
    geVFile_Close(file);
    return world;
}

Xform LookFrom(float a_X, float a_Y, float a_Z, float a_Yaw, float a_Pitch)
{
    Xform pitch;
    Xform_SetXRotation(&pitch, a_Pitch);
    Xform yaw;
    Xform_SetYRotation(&yaw, a_Yaw);
    Xform x;
    Xform_Multiply(&yaw, &pitch, &x);
    x.Translation = {a_X, a_Y, a_Z};
    return x;
}

bool Session::Start(Base a_Base, geWorld* a_World)
{
    // Hook reads g_BaseKind, so it is set before the engine is created.
    g_BaseKind = a_Base;
    g_Events.clear();
    PlatformUnregisterBuiltinLibrary(c_DriverFile);
    PlatformRegisterBuiltinLibrary(c_DriverFile, Lookup);
    // Every table entry other than the one named c_DriverFile is disabled.
    for (int i = 0; i < DRIVERSYSTEM_TABLE_SIZE; ++i)
        DriverSystem_EnableDriver(i, std::strcmp(DriverSystem_GetTableName(i), c_DriverFile) == 0 ? 1 : 0);
    Engine = geEngine_Create(nullptr, "World test", "drivers", GE_ENGINE_VERSION);
    if (Engine == nullptr)
        return false;
    Driver* chosen = nullptr;
    DriverMode* mode = nullptr;
    // Takes the first 640 x 480 mode; the recording base also accepts a mode with width -1. The
    // outer loop ends once a mode is found, the break ends the inner one.
    for (Driver* d = DriverSystem_GetNextDriver(Engine, nullptr); d != nullptr && mode == nullptr;
         d = DriverSystem_GetNextDriver(Engine, d))
        for (DriverMode* m = Driver_GetNextMode(d, nullptr); m != nullptr; m = Driver_GetNextMode(d, m))
        {
            int32_t w = 0, h = 0;
            DriverMode_GetSize(m, &w, &h);
            if ((w == 640 && h == 480) || (a_Base == Base::Recording && w == -1))
            {
                chosen = d;
                mode = m;
                break;
            }
        }
    // With no matching mode, the recording base falls back to the first mode of the first driver;
    // the software base fails instead.
    if (mode == nullptr && a_Base == Base::Recording)
    {
        chosen = DriverSystem_GetNextDriver(Engine, nullptr);
        mode = chosen != nullptr ? Driver_GetNextMode(chosen, nullptr) : nullptr;
    }
    if (mode == nullptr || !geEngine_SetDriverAndMode(Engine, chosen, mode))
        return false;
    // The statistics display would clear the world's counters every frame.
    geEngine_ShowFrameStatistics(Engine, 0);
    World = a_World;
    if (World != nullptr && !geEngine_AddWorld(Engine, World))
        return false;
    // Bounds 0..639 and 0..479 match the 640 x 480 mode chosen above.
    const geRect rect{0, 639, 0, 479};
    Camera = geCamera_Create(2.0f, &rect);
    return Camera != nullptr;
}

// Runs whether or not Start succeeded, freeing only what was made: the camera first, then the
// world is removed before the engine is freed. Each table entry is re-enabled and the library
// unregistered for later engines.
Session::~Session()
{
    if (Camera != nullptr)
        geCamera_Destroy(&Camera);
    if (Engine != nullptr)
    {
        if (World != nullptr)
            geEngine_RemoveWorld(Engine, World);
        geEngine_Free(Engine);
    }
    for (int i = 0; i < DRIVERSYSTEM_TABLE_SIZE; ++i)
        DriverSystem_EnableDriver(i, 1);
    PlatformUnregisterBuiltinLibrary(c_DriverFile);
}

void Session::Look(const Xform& a_CameraToWorld)
{
    geCamera_SetWorldSpaceXForm(Camera, &a_CameraToWorld);
}

bool Session::Frame()
{
    // Clearing first leaves only this frame's calls in the log.
    g_Events.clear();
    if (!geEngine_BeginFrame(Engine, Camera, 1))
        return false;
    const int ok = geEngine_RenderWorld(Engine, World, Camera);
    // EndFrame runs even when rendering failed, so the frame is always closed; the result is false
    // if either step failed.
    return geEngine_EndFrame(Engine) && ok;
}

uint32_t Session::Pixel(int a_X, int a_Y) const
{
    const uint32_t* pixels = nullptr;
    int32_t w = 0, h = 0;
    // 0 when there is no framebuffer or the point lies outside it; rows are w pixels apart.
    if (!SoftDriver_GetFramebuffer(&pixels, &w, &h) || a_X < 0 || a_Y < 0 || a_X >= w || a_Y >= h)
        return 0;
    return pixels[a_Y * w + a_X];
}

void Session::MeanColor(int a_X0, int a_Y0, int a_X1, int a_Y1, double a_Rgb[3]) const
{
    double sum[3] = {0, 0, 0};
    int n = 0;
    // Bounds are inclusive: (0, 0) to (1, 1) averages four pixels. Pixels outside the framebuffer
    // count as 0 and still add to n; an empty rectangle yields 0 for each channel.
    for (int y = a_Y0; y <= a_Y1; ++y)
        for (int x = a_X0; x <= a_X1; ++x)
        {
            const uint32_t p = Pixel(x, y);
            sum[0] += (p >> 16) & 255;
            sum[1] += (p >> 8) & 255;
            sum[2] += p & 255;
            ++n;
        }
    for (int i = 0; i < 3; ++i)
        a_Rgb[i] = n > 0 ? sum[i] / n : 0.0;
}

double Session::MeanBrightness(int a_X0, int a_Y0, int a_X1, int a_Y1) const
{
    double rgb[3];
    MeanColor(a_X0, a_Y0, a_X1, a_Y1, rgb);
    return (rgb[0] + rgb[1] + rgb[2]) / 3.0;
}
} // namespace WorldHarness
