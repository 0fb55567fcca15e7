// In-process test drivers: one record per table entry, each op recorded.
#include "EngineTestDrivers.h"

#include "DriverSystem.h"
#include "Library/PlatformLibrary.h"
#include "RecordingDriver.h"

#include <algorithm>
#include <cstring>

namespace EngineTestDrivers
{
namespace
{
// Per-table-entry state: the setup, the call log, the interface record handed to the engine, and
// the capability words that the record points into. Installed ensures the library is registered
// with the platform only once.
struct Instance
{
    DriverSetup S;
    Log L;
    DriverInterface Record{};
    uint32_t Caps[2] = {0, 0};
    int32_t Cache[5] = {11, 22, 33, 44, 55};
    bool Installed = false;
};

// Indexed by table position. These are globals, so records handed to the engine stay valid across
// engine lifetimes until UninstallAll resets them.
Instance g_Instances[DRIVERSYSTEM_TABLE_SIZE];

// Each table index gets its own static functions. Plain function pointers can therefore reach
// their instance with no context argument.
template <int I>
struct Ops
{
    static Instance& D() { return g_Instances[I]; }
    static void Note(const char* a_Name) { D().L.Calls.emplace_back(a_Name); }

    static int EnumDevices(DRV_DeviceCallback a_Callback, void* a_Context)
    {
        Note("EnumDevices");
        int id = 1;
        for (const std::string& name : D().S.Devices)
            if (!a_Callback(id++, name.c_str(), a_Context))
                return D().S.DeviceListReportsRefusal ? 0 : 1;
        return 1;
    }
    static int EnumModes(int32_t, DRV_ModeCallback a_Callback, void* a_Context)
    {
        Note("EnumModes");
        int id = 1;
        for (const Mode& mode : D().S.Modes)
            if (!a_Callback(id++, mode.Name.c_str(), mode.Width, mode.Height, a_Context))
                return D().S.ModeListReportsRefusal ? 0 : 1;
        return 1;
    }
    static int EnumPixelFormats(DRV_FormatCallback a_Callback, void* a_Context)
    {
        Note("EnumPixelFormats");
        for (const DRV_PixelFormat& f : D().S.Formats)
            if (!a_Callback(&f, a_Context))
                break;
        return 1;
    }
    static int Start(DRV_StartInfo* a_Info)
    {
        Note("Start");
        // The start info is copied before the failure is decided, so the log has it even when
        // StartFails is set.
        D().L.StartInfo = *a_Info;
        return D().S.StartFails ? 0 : 1;
    }
    static int Shutdown()
    {
        Note("Shutdown");
        return 1;
    }
    static int Reset()
    {
        Note("Reset");
        // The call is noted, then forwarded to the recording driver's Reset, whose result is
        // returned.
        return RecordingDriver::Interface()->Reset();
    }
    static int BeginScene(int a_Clear, int a_Depth, const DRV_Rect* a_Rect)
    {
        Note("BeginScene");
        SceneCall call{a_Clear, a_Depth, a_Rect != nullptr, {}};
        if (a_Rect != nullptr)
            call.Rect = *a_Rect;
        D().L.Scenes.push_back(call);
        return 1;
    }
    static int EndScene()
    {
        Note("EndScene");
        return 1;
    }
    static int DrawBitmap(DRV_Texture* a_Texture, const DRV_Rect* a_Rect, int32_t a_X, int32_t a_Y)
    {
        Note("DrawBitmap");
        DrawCall call{a_Texture, a_Rect != nullptr, {}, a_X, a_Y};
        if (a_Rect != nullptr)
            call.Rect = *a_Rect;
        D().L.Draws.push_back(call);
        return D().S.DrawFails ? 0 : 1;
    }
    static int SetFog(int a_Enable, float a_R, float a_G, float a_B, float a_Start, float a_End)
    {
        Note("SetFog");
        D().L.Fogs.push_back({a_Enable, a_R, a_G, a_B, a_Start, a_End});
        return 1;
    }
    static int SetGamma(float a_Gamma)
    {
        Note("SetGamma");
        D().L.Gammas.push_back(a_Gamma);
        return D().S.AcceptsGamma ? 1 : 0;
    }
    static int RenderColoredPoly(ScreenVertex*, int32_t, uint32_t)
    {
        Note("RenderColoredPoly");
        return 1;
    }
    static int RenderTexturedPoly(ScreenVertex*, int32_t, DRV_Texture*, uint32_t)
    {
        Note("RenderTexturedPoly");
        return 1;
    }
    static int32_t CacheBytes() { return D().S.CacheBytes; }

    static int Hook(DriverInterface** a_Interface)
    {
        Instance& d = D();
        ++d.L.Hooks;
        if (d.S.HookFails)
            return 0;
        // Texture operations come from the recording driver.
        d.Record = *RecordingDriver::Interface();
        d.Record.VersionMajor = d.S.Major;
        d.Record.VersionMinor = d.S.Minor;
        d.Record.EnumDevices = EnumDevices;
        d.Record.EnumModes = EnumModes;
        d.Record.EnumPixelFormats = EnumPixelFormats;
        d.Record.Start = Start;
        d.Record.Shutdown = Shutdown;
        d.Record.Reset = Reset;
        d.Record.BeginScene = BeginScene;
        d.Record.EndScene = EndScene;
        d.Record.DrawBitmap = DrawBitmap;
        d.Record.SetFog = SetFog;
        d.Record.SetGamma = SetGamma;
        d.Record.RenderColoredPoly = RenderColoredPoly;
        d.Record.RenderTexturedPoly = RenderTexturedPoly;
        d.Caps[0] = d.S.Caps0;
        // The second capability word is cleared at every hook, so a state word left over from an
        // earlier engine does not carry over.
        d.Caps[1] = 0;
        d.Record.Capabilities = d.Caps;
        // Cache counters are offered only when requested. A negative CacheBytes leaves
        // TextureCacheBytes null.
        d.Record.CacheCounters = d.S.CacheCounters ? d.Cache : nullptr;
        d.Record.TextureCacheBytes = d.S.CacheBytes >= 0 ? CacheBytes : nullptr;
        d.Record.PolysDrawn = d.S.PolysDrawn;
        if (d.S.NoCreateTexture)
            d.Record.CreateTexture = nullptr;
        // Both are nulled so that tests can see the engine fill them in itself.
        d.Record.SetupLightmap = nullptr;
        d.Record.DrawingRecord = nullptr;
        *a_Interface = &d.Record;
        return 1;
    }

    static FARPROC Lookup(const char* a_Name)
    {
        // Only "DriverHook" resolves, and only when the setup has it. Every other name, or a
        // hookless setup, gives null.
        if (D().S.HasHook && std::strcmp(a_Name, "DriverHook") == 0)
            return reinterpret_cast<FARPROC>(&Hook);
        return nullptr;
    }
};

PlatformBuiltinLookup LookupOf(int a_Index)
{
    switch (a_Index)
    {
    case 0: return Ops<0>::Lookup;
    case 1: return Ops<1>::Lookup;
    case 2: return Ops<2>::Lookup;
    // Any index other than 0, 1 or 2 maps to entry 3.
    default: return Ops<3>::Lookup;
    }
}
} // namespace

// Counts exact, case-sensitive matches of the call name.
int Log::Count(const std::string& a_Call) const
{
    return static_cast<int>(std::count(Calls.begin(), Calls.end(), a_Call));
}

std::vector<DRV_PixelFormat> DefaultFormats()
{
    return {
        {GE_PIXELFORMAT_16BIT_565_RGB, DRV_TEXTURE_2D | DRV_TEXTURE_COLORKEY},
        {GE_PIXELFORMAT_16BIT_565_RGB, DRV_TEXTURE_LIGHTMAP},
        {GE_PIXELFORMAT_16BIT_565_RGB, DRV_TEXTURE_3D},
        {GE_PIXELFORMAT_16BIT_4444_ARGB, DRV_TEXTURE_3D},
        {GE_PIXELFORMAT_16BIT_565_RGB, DRV_TEXTURE_WORLD | DRV_TEXTURE_3D},
    };
}

void Install(int a_Index, const DriverSetup& a_Setup)
{
    Instance& d = g_Instances[a_Index];
    d.S = a_Setup;
    // An empty format list is replaced by the defaults, so Named setups still have texture
    // formats.
    if (d.S.Formats.empty())
        d.S.Formats = DefaultFormats();
    d.L = Log{};
    // The recording driver is reset with this setup's formats on each Install.
    RecordingDriver::Reset(d.S.Formats);
    // A repeated Install only replaces the setup and log. The registered lookup reads the setup at
    // call time, so the new values apply.
    if (!d.Installed)
        PlatformRegisterBuiltinLibrary(DriverSystem_GetTableName(a_Index), LookupOf(a_Index));
    d.Installed = true;
}

void UninstallAll()
{
    for (int i = 0; i < DRIVERSYSTEM_TABLE_SIZE; ++i)
    {
        if (g_Instances[i].Installed)
            PlatformUnregisterBuiltinLibrary(DriverSystem_GetTableName(i));
        // Resetting the whole instance also clears Installed, so the next Install registers the
        // library again.
        g_Instances[i] = Instance{};
    }
}

Log& LogOf(int a_Index)
{
    return g_Instances[a_Index].L;
}

DriverSetup& SetupOf(int a_Index)
{
    return g_Instances[a_Index].S;
}

DriverInterface* RecordOf(int a_Index)
{
    return &g_Instances[a_Index].Record;
}
} // namespace EngineTestDrivers
