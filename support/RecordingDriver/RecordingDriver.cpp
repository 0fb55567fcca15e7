// The recording test driver: every operation of the driver record, kept in
// process memory.
#include "RecordingDriver.h"

#include <map>
#include <memory>

namespace RecordingDriver
{
namespace
{
// All driver state lives in one object, so Reset can return the whole driver to a known start and
// every entry point sees the same textures and call log.
struct State
{
    std::vector<DRV_PixelFormat> Formats;
    // Keyed by the handle given out, which is the address of the owned Texture; moving the
    // unique_ptr into the map keeps that address unchanged.
    std::map<const DRV_Texture*, std::unique_ptr<Texture>> Textures;
    std::vector<std::string> Calls;
    bool FailCreate = false;
    // The driver record's Capabilities points at this array, so it must live as long as the record
    // does; both sit in the static State.
    uint32_t Capabilities[2] = {0, 0};
    DriverInterface Record{};
};

// A function-local static built on first use; one recording driver exists per process.
State& S()
{
    static State state;
    return state;
}

void Note(const char* a_Name)
{
    S().Calls.emplace_back(a_Name);
}

// One device only; the callback's result is returned as the driver's.
int EnumDevices(DRV_DeviceCallback a_Callback, void* a_Context)
{
    Note("EnumDevices");
    return a_Callback(1, "Recording driver", a_Context);
}

int EnumModes(int32_t, DRV_ModeCallback a_Callback, void* a_Context)
{
    Note("EnumModes");
    return a_Callback(1, "640x480", 640, 480, a_Context);
}

// Offers the formats given to Reset, in order, and stops at the first one the callback refuses;
// the result is 1 either way.
int EnumPixelFormats(DRV_FormatCallback a_Callback, void* a_Context)
{
    Note("EnumPixelFormats");
    for (const DRV_PixelFormat& f : S().Formats)
        if (!a_Callback(&f, a_Context))
            break;
    return 1;
}

int Start(DRV_StartInfo*)
{
    Note("Start");
    return 1;
}

int Shutdown()
{
    Note("Shutdown");
    return 1;
}

int ResetDriver()
{
    Note("Reset");
    // Every texture is freed, so all handles given out go stale; the call log and the formats are
    // kept.
    S().Textures.clear();
    return 1;
}

int Notify()
{
    Note("Notify");
    return 1;
}

int SetActive(int)
{
    Note("SetActive");
    return 1;
}

DRV_Texture* CreateTexture(int32_t a_Width, int32_t a_Height, int32_t a_Levels, const DRV_PixelFormat* a_Format)
{
    Note("CreateTexture");
    // More than eight levels, a non-positive size or a null format are refused. Any refusal clears
    // FailCreate, so a pending FailNextCreate is used up even by a call rejected for its
    // arguments.
    if (S().FailCreate || a_Width <= 0 || a_Height <= 0 || a_Levels <= 0 || a_Levels > 8 || !a_Format)
    {
        S().FailCreate = false;
        return nullptr;
    }
    auto t = std::make_unique<Texture>();
    t->Width = a_Width;
    t->Height = a_Height;
    t->Levels = a_Levels;
    t->Format = *a_Format;
    const uint32_t bpp = PixelFormat_BytesPerPixel(a_Format->PixelFormat);
    for (int m = 0; m < a_Levels; ++m)
        t->Pixels.emplace_back(static_cast<size_t>(t->LevelWidth(m)) * t->LevelHeight(m) * bpp, uint8_t{0});
    t->Locked.assign(a_Levels, 0);
    auto* handle = reinterpret_cast<DRV_Texture*>(t.get());
    S().Textures[handle] = std::move(t);
    return handle;
}

int DestroyTexture(DRV_Texture* a_Handle)
{
    Note("DestroyTexture");
    // erase returns how many entries went, so an unknown or already destroyed handle gives 0.
    return S().Textures.erase(a_Handle) ? 1 : 0;
}

int LockTexture(DRV_Texture* a_Handle, int32_t a_Level, void** a_Pixels)
{
    Note("LockTexture");
    Texture* t = Find(a_Handle);
    if (!t || a_Level < 0 || a_Level >= t->Levels)
        return 0;
    // Locks nest: each lock adds one and needs its own unlock. The pointer stays valid until the
    // texture is destroyed or the driver reset, since level buffers are never resized.
    t->Locked[a_Level]++;
    *a_Pixels = t->Pixels[a_Level].data();
    return 1;
}

int UnLockTexture(DRV_Texture* a_Handle, int32_t a_Level)
{
    Note("UnLockTexture");
    Texture* t = Find(a_Handle);
    // An unlock with no lock outstanding fails and leaves the count at zero.
    if (!t || a_Level < 0 || a_Level >= t->Levels || t->Locked[a_Level] <= 0)
        return 0;
    t->Locked[a_Level]--;
    return 1;
}

int SetPalette(DRV_Texture* a_Handle, DRV_Texture* a_Palette)
{
    Note("SetPalette");
    Texture* t = Find(a_Handle);
    if (!t)
        return 0;
    t->Palette = a_Palette;
    return 1;
}

int SetAlpha(DRV_Texture* a_Handle, DRV_Texture* a_Alpha)
{
    Note("SetAlpha");
    Texture* t = Find(a_Handle);
    if (!t)
        return 0;
    t->Alpha = a_Alpha;
    return 1;
}

DRV_Texture* GetAlpha(DRV_Texture* a_Handle)
{
    Note("GetAlpha");
    Texture* t = Find(a_Handle);
    return t ? t->Alpha : nullptr;
}

int GetTextureInfo(DRV_Texture* a_Handle, int32_t a_Level, DRV_TextureInfo* a_Info)
{
    Note("GetTextureInfo");
    Texture* t = Find(a_Handle);
    if (!t || a_Level < 0 || a_Level >= t->Levels)
        return 0;
    // Stride equals the level width in pixels because levels are stored without padding; colour
    // key and flags are always zero.
    a_Info->Width = a_Info->Stride = t->LevelWidth(a_Level);
    a_Info->Height = t->LevelHeight(a_Level);
    a_Info->ColorKey = 0;
    a_Info->Flags = 0;
    a_Info->PixelFormat = t->Format;
    return 1;
}

int BeginScene(int, int, const DRV_Rect*)
{
    Note("BeginScene");
    return 1;
}

int EndScene()
{
    Note("EndScene");
    return 1;
}

int BeginWorld() { Note("BeginWorld"); return 1; }
int EndWorld() { Note("EndWorld"); return 1; }
int BeginMeshes() { Note("BeginMeshes"); return 1; }
int EndMeshes() { Note("EndMeshes"); return 1; }
int BeginModels() { Note("BeginModels"); return 1; }
int EndModels() { Note("EndModels"); return 1; }

int RenderColoredPoly(ScreenVertex*, int32_t, uint32_t)
{
    Note("RenderColoredPoly");
    return 1;
}

int RenderWorldPoly(ScreenVertex*, int32_t, DRV_Texture*, DRV_TextureRecord*, DRV_LightmapRequest*, uint32_t)
{
    Note("RenderWorldPoly");
    return 1;
}

int RenderTexturedPoly(ScreenVertex*, int32_t, DRV_Texture*, uint32_t)
{
    Note("RenderTexturedPoly");
    return 1;
}

int DrawBitmap(DRV_Texture*, const DRV_Rect*, int32_t, int32_t)
{
    Note("DrawBitmap");
    return 1;
}

int ScreenShot(const char*)
{
    Note("ScreenShot");
    return 1;
}

int SetGamma(float)
{
    Note("SetGamma");
    return 0; // the engine corrects textures itself
}

int SetFog(int, float, float, float, float, float)
{
    Note("SetFog");
    return 1;
}
} // namespace

int32_t Texture::LevelWidth(int a_Level) const
{
    // Rounds up, so no level of a positive size is zero wide. Example: width 5 gives 5, 3, 2, 1
    // for levels 0 to 3, since (5 + 2 - 1) >> 1 = 3 and (5 + 4 - 1) >> 2 = 2.
    return (Width + (1 << a_Level) - 1) >> a_Level;
}

int32_t Texture::LevelHeight(int a_Level) const
{
    return (Height + (1 << a_Level) - 1) >> a_Level;
}

uint32_t Texture::Pixel(int a_Level, int a_X, int a_Y) const
{
    const uint32_t bpp = PixelFormat_BytesPerPixel(Format.PixelFormat);
    // Rows are LevelWidth pixels apart. Example: width 4, 4 bytes per pixel, (1, 2) starts at byte
    // (2 * 4 + 1) * 4 = 36. The const_cast is there because the cursor parameter is a pointer to a
    // non-const pointer.
    auto* cursor = const_cast<uint8_t*>(Pixels[a_Level].data()) +
                   (static_cast<size_t>(a_Y) * LevelWidth(a_Level) + a_X) * bpp;
    return PixelFormat_GetPixel(Format.PixelFormat, &cursor);
}

void Texture::Color(int a_Level, int a_X, int a_Y, int* a_R, int* a_G, int* a_B, int* a_A) const
{
    PixelFormat_DecomposePixel(Format.PixelFormat, Pixel(a_Level, a_X, a_Y), a_R, a_G, a_B, a_A);
}

void Reset(const std::vector<DRV_PixelFormat>& a_Formats)
{
    State& s = S();
    s.Formats = a_Formats;
    s.Textures.clear();
    s.Calls.clear();
    s.FailCreate = false;
    DriverInterface& r = s.Record;
    // Rebuilding the record from a value-initialised one leaves every entry not set below null or
    // zero.
    r = DriverInterface{};
    r.VersionMajor = DRV_VERSION_MAJOR;
    r.VersionMinor = DRV_VERSION_MINOR;
    r.EnumDevices = EnumDevices;
    r.EnumModes = EnumModes;
    r.EnumPixelFormats = EnumPixelFormats;
    r.Start = Start;
    r.Shutdown = Shutdown;
    r.Reset = ResetDriver;
    r.Notify = Notify;
    r.SetActive = SetActive;
    r.CreateTexture = CreateTexture;
    r.DestroyTexture = DestroyTexture;
    r.LockTexture = LockTexture;
    r.UnLockTexture = UnLockTexture;
    r.SetPalette = SetPalette;
    r.SetAlpha = SetAlpha;
    r.GetAlpha = GetAlpha;
    r.GetTextureInfo = GetTextureInfo;
    r.BeginScene = BeginScene;
    r.EndScene = EndScene;
    r.BeginWorld = BeginWorld;
    r.EndWorld = EndWorld;
    r.BeginMeshes = BeginMeshes;
    r.EndMeshes = EndMeshes;
    r.BeginModels = BeginModels;
    r.EndModels = EndModels;
    r.RenderColoredPoly = RenderColoredPoly;
    r.RenderWorldPoly = RenderWorldPoly;
    r.RenderTexturedPoly = RenderTexturedPoly;
    r.DrawBitmap = DrawBitmap;
    r.ScreenShot = ScreenShot;
    r.SetGamma = SetGamma;
    r.SetFog = SetFog;
    r.Capabilities = s.Capabilities;
}

DriverInterface* Interface()
{
    return &S().Record;
}

// Hands out the same record as Interface, so changes a caller makes through either are seen by
// both.
int Hook(DriverInterface** a_Interface)
{
    *a_Interface = &S().Record;
    return 1;
}

// Null for a handle never created, destroyed, or cleared by a reset.
Texture* Find(const DRV_Texture* a_Handle)
{
    auto it = S().Textures.find(a_Handle);
    return it == S().Textures.end() ? nullptr : it->second.get();
}

int LiveTextures()
{
    return static_cast<int>(S().Textures.size());
}

const std::vector<std::string>& Calls()
{
    return S().Calls;
}

int CountCalls(const std::string& a_Name)
{
    int n = 0;
    for (const auto& c : S().Calls)
        n += c == a_Name;
    return n;
}

void ClearCalls()
{
    S().Calls.clear();
}

// Armed until the next CreateTexture call, which fails whatever its arguments and disarms it.
void FailNextCreate()
{
    S().FailCreate = true;
}
} // namespace RecordingDriver
