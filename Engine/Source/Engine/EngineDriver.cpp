// The running driver: start and shutdown, the texture format chosen for
// each use, attaching and detaching everything the driver holds, gamma and fog.
#include "BitmapList.h"
#include "EngineInternal.h"
#include "EngineWorld.h"
#include "ErrorLog.h"
#include "Camera.h"
#include "Library/PlatformLibrary.h"
#include "PixelFormat.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Each step that can fail logs its own code from this block; a failed driver start logs c_ErrStart
// twice, once plain and once with the driver name.
constexpr int c_ErrShutdown = 30;
constexpr int c_ErrStillActive = 31;
constexpr int c_ErrLoad = 32;
constexpr int c_ErrHook = 33;
constexpr int c_ErrVersion = 34;
constexpr int c_ErrStart = 35;
constexpr int c_ErrNoDriver = 36;
constexpr int c_ErrAttach = 37;
constexpr int c_ErrDetach = 38;
constexpr int c_ErrReset = 39;
constexpr int c_ErrGamma = 40;
// Enumeration keeps at most this many formats; any reported after the hundredth are dropped
// without notice.
constexpr int c_MaxFormats = 100;

// Filled by the driver's EnumPixelFormats through AddFormat; Count is the number of records filled
// so far.
struct FormatList
{
    DRV_PixelFormat Formats[c_MaxFormats];
    int Count;
};

// Copies each reported record into the list, skipping null records and anything past the capacity,
// and returns 1 whatever it kept.
int AddFormat(const DRV_PixelFormat* a_Format, void* a_Context)
{
    auto* list = static_cast<FormatList*>(a_Context);
    if (a_Format != nullptr && list->Count < c_MaxFormats)
        list->Formats[list->Count++] = *a_Format;
    return 1;
}

// A format counts as having alpha when its pixel layout has an alpha mask or when it carries its
// alpha in a separate texture.
bool HasAlpha(const DRV_PixelFormat& a_Format)
{
    return PixelFormat_AlphaMask(a_Format.PixelFormat) != 0 ||
           (a_Format.Flags & DRV_TEXTURE_SEPARATE_ALPHA) != 0;
}

// The first record whose flags equal the bit, else the first that holds it.
const DRV_PixelFormat* FindFormat(const FormatList& a_List, uint32_t a_Bit, bool a_AlphaOnly)
{
    // The exact pass prefers a record made for this use alone: with one record flagged WORLD|3D
    // and a later one flagged only 3D, the 3D use gets the later one.
    for (int i = 0; i < a_List.Count; ++i)
        if (a_List.Formats[i].Flags == a_Bit && (!a_AlphaOnly || HasAlpha(a_List.Formats[i])))
            return &a_List.Formats[i];
    // The fallback takes the first record whose flags include the bit among others, so the
    // driver's enumeration order decides.
    for (int i = 0; i < a_List.Count; ++i)
        if ((a_List.Formats[i].Flags & a_Bit) && (!a_AlphaOnly || HasAlpha(a_List.Formats[i])))
            return &a_List.Formats[i];
    return nullptr;
}

// The operations the engine and the bitmaps call without asking: a driver
// that leaves one out is refused at start instead of failing mid-frame.
bool HasRequiredOperations(const DriverInterface* a_Driver)
{
    // Optional operations such as SetPalette, SetAlpha, SetGamma and SetFog are left out here, and
    // the code checks each of them for null before calling it.
    return a_Driver->EnumPixelFormats && a_Driver->Start && a_Driver->Shutdown && a_Driver->Reset &&
           a_Driver->CreateTexture && a_Driver->DestroyTexture && a_Driver->LockTexture &&
           a_Driver->UnLockTexture && a_Driver->GetTextureInfo && a_Driver->BeginScene &&
           a_Driver->EndScene;
}

// Unloads a driver that failed to start, so no half-loaded driver stays.
void DropLibrary(geEngine* a_Engine)
{
    if (a_Engine->DriverLibrary != nullptr)
        FreeLibrary(a_Engine->DriverLibrary);
    // DriverInfo is cleared too, because a failed Start happens after it is set; with it null,
    // Engine_ShutdownDriver treats the engine as having no driver.
    a_Engine->DriverLibrary = nullptr;
    a_Engine->DriverInfo = nullptr;
}
} // namespace

// Joins the driver folder and the file name: "Drivers" and "x.dll" give "Drivers\x.dll", "C:"
// gives "C:x.dll", and a null folder leaves the bare name for the system's own search.
HINSTANCE__* Engine_LoadDriverLibrary(const geEngine* Engine, const char* FileName)
{
    const char* folder = Engine->DriverDirectory != nullptr ? Engine->DriverDirectory : "";
    std::string path = folder;
    // An empty folder means the working folder; a separator would make it the root.
    if (!path.empty())
    {
        const char last = path.back();
        // A trailing '/', ':' or '\\' already separates the folder, so no second separator is
        // added.
        if (last != '/' && last != ':' && last != '\\')
            path += '\\';
    }
    path += FileName;
    return LoadLibraryA(path.c_str());
}

// With no interface loaded there is nothing to do; otherwise the reset detaches every bitmap and
// lightmap while the driver is still running, and only then is the driver shut down and its
// library freed.
int Engine_ShutdownDriver(geEngine* Engine)
{
    if (Engine->DriverInfo == nullptr)
        return 1;
    if (!Engine_ResetDriver(Engine))
    {
        ERRORLOG_ADD(c_ErrReset);
        return 0;
    }
    if (Engine->DriverInfo->Shutdown != nullptr)
        Engine->DriverInfo->Shutdown();
    // The fields are cleared before FreeLibrary, so even when freeing fails the engine holds no
    // pointer into the unloaded library.
    Engine->DriverActive = 0;
    Engine->DriverInfo = nullptr;
    HINSTANCE__* library = Engine->DriverLibrary;
    Engine->DriverLibrary = nullptr;
    if (library != nullptr && !FreeLibrary(library))
    {
        ERRORLOG_ADD(c_ErrShutdown);
        return 0;
    }
    return 1;
}

// Shuts down any current driver, loads the library, fetches its interface through the DriverHook
// export, checks the version and required operations, starts it with the mode, chooses texture
// formats and marks the engine changed.
int Engine_StartDriver(geEngine* Engine, Driver* Drv, DriverMode* Mode)
{
    if (!Engine_ShutdownDriver(Engine))
    {
        ERRORLOG_ADD(c_ErrShutdown);
        return 0;
    }
    // A successful shutdown can return early without clearing DriverActive, so a flag still set
    // here refuses the start.
    if (Engine->DriverActive)
    {
        ERRORLOG_ADD(c_ErrStillActive);
        return 0;
    }
    // The engine keeps its own copies of the driver and mode records for later use.
    Engine->CurrentDriver = *Drv;
    Engine->CurrentMode = *Mode;

    Engine->DriverLibrary = Engine_LoadDriverLibrary(Engine, Drv->FileName);
    if (Engine->DriverLibrary == nullptr)
    {
        ErrorLog_Add(c_ErrLoad, "", __FILE__, __LINE__, "", Drv->FileName);
        return 0;
    }
    // The library must export "DriverHook"; a missing export, a false return or a null interface
    // refuses the driver and unloads it.
    auto hook = reinterpret_cast<DRV_HookFunc>(GetProcAddress(Engine->DriverLibrary, "DriverHook"));
    DriverInterface* driver = nullptr;
    if (hook == nullptr || !hook(&driver) || driver == nullptr)
    {
        ErrorLog_Add(c_ErrHook, "", __FILE__, __LINE__, "", Drv->FileName);
        DropLibrary(Engine);
        return 0;
    }
    // Both version numbers must match exactly; a newer minor version is refused just like an older
    // one.
    if (driver->VersionMajor != DRV_VERSION_MAJOR || driver->VersionMinor != DRV_VERSION_MINOR ||
        !HasRequiredOperations(driver))
    {
        ErrorLog_Add(c_ErrVersion, "", __FILE__, __LINE__, "", Drv->FileName);
        DropLibrary(Engine);
        return 0;
    }
    Engine->DriverInfo = driver;

    // These are stored in the interface before Start is called, so the driver has them from the
    // moment it starts.
    driver->SetupLightmap = Light_SetupLightmap;
    driver->DrawingRecord = Engine_GetDrawingRecord();

    DRV_StartInfo info;
    // Zeroing leaves every unset field and string tail at zero; snprintf with "%s" cuts names to
    // the buffer size and always terminates them.
    std::memset(&info, 0, sizeof(info));
    std::snprintf(info.AppName, sizeof(info.AppName), "%s", Engine->AppName);
    info.DriverId = Drv->Id;
    std::snprintf(info.DriverName, sizeof(info.DriverName), "%s", Drv->Name);
    info.ModeId = Mode->Id;
    std::snprintf(info.ModeName, sizeof(info.ModeName), "%s", Mode->Name);
    info.Width = Mode->Width;
    info.Height = Mode->Height;
    info.Window = Engine->Window;
    // The previous driver is already shut down, so a failed start leaves the engine with no driver
    // at all.
    if (!driver->Start(&info))
    {
        ERRORLOG_ADD(c_ErrStart);
        ErrorLog_Add(c_ErrStart, "", __FILE__, __LINE__, "", Drv->Name);
        DropLibrary(Engine);
        return 0;
    }
    Engine->DriverActive = 1;
    // The result is not checked: a use with no matching format stays invalid, and
    // Engine_CreateTexture returns null for it.
    Engine_ChooseTextureFormats(Engine);
    // The next Engine_PrepareFrame sees this flag and resets the driver and reattaches everything.
    Engine->Changed = 1;
    return 1;
}

int Engine_ChooseTextureFormats(geEngine* Engine)
{
    // Indexed by Engine_TextureUse: both 3D uses look for DRV_TEXTURE_3D, and the screen use takes
    // the 2D format.
    static const uint32_t c_UseBits[ENGINE_TEXTURE_USES] = {
        DRV_TEXTURE_WORLD, DRV_TEXTURE_LIGHTMAP, DRV_TEXTURE_3D,      DRV_TEXTURE_3D,
        DRV_TEXTURE_2D,    DRV_TEXTURE_PALETTE,  DRV_TEXTURE_ALPHA};
    FormatList list;
    list.Count = 0;
    // Cleared first so that, with no driver, every use is invalid and the function returns 0.
    std::memset(Engine->TextureFormats, 0, sizeof(Engine->TextureFormats));
    DriverInterface* driver = Engine->DriverInfo;
    if (driver == nullptr || driver->EnumPixelFormats == nullptr)
        return 0;
    driver->EnumPixelFormats(AddFormat, &list);
    for (int use = 0; use < ENGINE_TEXTURE_USES; ++use)
    {
        const DRV_PixelFormat* found = nullptr;
        // For 3D_ALPHA a format with alpha is sought first, and any 3D format is taken after that;
        // with A (3D, no alpha) and B (3D, alpha mask), 3D gets A and 3D_ALPHA gets B.
        if (use == ENGINE_TEXTURE_3D_ALPHA)
            found = FindFormat(list, c_UseBits[use], true);
        if (found == nullptr)
            found = FindFormat(list, c_UseBits[use], false);
        if (found != nullptr)
        {
            Engine->TextureFormats[use].Valid = 1;
            Engine->TextureFormats[use].Format = *found;
        }
    }
    return 1;
}

// Recurses for helper textures: a 256 x 1 single-level palette, or an alpha texture of the same
// size and levels; if a helper cannot be made or bound, both textures are destroyed.
DRV_Texture* Engine_CreateTexture(geEngine* Engine, int32_t Width, int32_t Height, int32_t Levels,
                                  Engine_TextureUse Use)
{
    DriverInterface* driver = Engine_RunningDriver(Engine);
    if (driver == nullptr || Use < 0 || Use >= ENGINE_TEXTURE_USES ||
        !Engine->TextureFormats[Use].Valid || driver->CreateTexture == nullptr)
        return nullptr;
    const DRV_PixelFormat& format = Engine->TextureFormats[Use].Format;
    DRV_Texture* texture = driver->CreateTexture(Width, Height, Levels, &format);
    if (texture == nullptr)
        return nullptr;
    if (PixelFormat_IsPalettized(format.PixelFormat))
    {
        DRV_Texture* palette = Engine_CreateTexture(Engine, 256, 1, 1, ENGINE_TEXTURE_PALETTE);
        // A palettized format is useless without a bound palette, so a driver lacking SetPalette
        // makes the creation fail.
        if (palette == nullptr || driver->SetPalette == nullptr ||
            !driver->SetPalette(texture, palette))
        {
            if (palette != nullptr)
                driver->DestroyTexture(palette);
            driver->DestroyTexture(texture);
            return nullptr;
        }
    }
    if (format.Flags & DRV_TEXTURE_SEPARATE_ALPHA)
    {
        DRV_Texture* alpha = Engine_CreateTexture(Engine, Width, Height, Levels, ENGINE_TEXTURE_ALPHA);
        if (alpha == nullptr || driver->SetAlpha == nullptr || !driver->SetAlpha(texture, alpha))
        {
            if (alpha != nullptr)
                driver->DestroyTexture(alpha);
            driver->DestroyTexture(texture);
            return nullptr;
        }
    }
    return texture;
}

// Attaches the engine's own bitmaps first, then each world's bitmaps and lightmaps, all at
// AppliedGamma; it stops at the first failure and leaves earlier attachments in place.
int Engine_AttachAll(geEngine* Engine)
{
    DriverInterface* driver = Engine_RunningDriver(Engine);
    if (driver == nullptr)
    {
        ERRORLOG_ADD(c_ErrNoDriver);
        return 0;
    }
    if (!BitmapList_AttachAll(Engine->AttachedBitmaps, driver, Engine->AppliedGamma))
    {
        ERRORLOG_ADD(c_ErrAttach);
        return 0;
    }
    for (int i = 0; i < Engine->NumWorldsInUse; ++i)
    {
        geWorld* world = Engine->WorldsInUse[i];
        if (!World_AttachBitmaps(world, driver, Engine->AppliedGamma) ||
            !Engine_CreateWorldLightmaps(Engine, world))
        {
            ERRORLOG_ADD(c_ErrAttach);
            return 0;
        }
    }
    return 1;
}

// The reverse of Engine_AttachAll, likewise stopping at the first failure.
int Engine_DetachAll(geEngine* Engine)
{
    if (Engine_RunningDriver(Engine) == nullptr)
    {
        ERRORLOG_ADD(c_ErrNoDriver);
        return 0;
    }
    if (!BitmapList_DetachAll(Engine->AttachedBitmaps))
    {
        ERRORLOG_ADD(c_ErrDetach);
        return 0;
    }
    for (int i = 0; i < Engine->NumWorldsInUse; ++i)
    {
        geWorld* world = Engine->WorldsInUse[i];
        if (!World_DetachBitmaps(world) || !Engine_DestroyWorldLightmaps(Engine, world))
        {
            ERRORLOG_ADD(c_ErrDetach);
            return 0;
        }
    }
    return 1;
}

// Detaching comes before the driver's Reset; the fog settings are then sent again, and their
// result becomes the result of the reset.
int Engine_ResetDriver(geEngine* Engine)
{
    if (!Engine_DetachAll(Engine))
    {
        ERRORLOG_ADD(c_ErrReset);
        return 0;
    }
    DriverInterface* driver = Engine->DriverInfo;
    if (driver->Reset != nullptr && !driver->Reset())
    {
        ERRORLOG_ADD(c_ErrReset);
        return 0;
    }
    return Engine_ApplyFog(Engine);
}

// Any change, to the engine or to any world in use, triggers one full reset and reattach; on
// failure the flags stay set, so the next frame tries again.
int Engine_PrepareFrame(geEngine* Engine)
{
    bool changed = Engine->Changed != 0;
    for (int i = 0; i < Engine->NumWorldsInUse && !changed; ++i)
        changed = World_GetChangedFlag(Engine->WorldsInUse[i]) != 0;
    if (!changed)
        return 1;
    if (!Engine_ResetDriver(Engine) || !Engine_AttachAll(Engine))
        return 0;
    for (int i = 0; i < Engine->NumWorldsInUse; ++i)
        World_SetChangedFlag(Engine->WorldsInUse[i], 0);
    Engine->Changed = 0;
    return 1;
}

// When the driver reports hardware gamma as its first capability and SetGamma succeeds, bitmaps
// are rebuilt at 1.0; otherwise they carry Gamma in software.
int Engine_ApplyGamma(geEngine* Engine)
{
    DriverInterface* driver = Engine->DriverInfo;
    float applied = Engine->Gamma;
    if (driver != nullptr && driver->Capabilities != nullptr &&
        driver->Capabilities[0] == DRV_CAPS_HARDWARE_GAMMA && driver->SetGamma != nullptr &&
        driver->SetGamma(Engine->Gamma))
        applied = 1.0f;
    // Changes under 0.1 are ignored: going from 1.0 to 1.05 rebuilds nothing and AppliedGamma
    // stays 1.0, while 1.3 rebuilds every list.
    if (std::fabs(applied - Engine->AppliedGamma) < 0.1f)
        return 1;
    Engine->AppliedGamma = applied;
    int result = 1;
    // A failing list does not stop the others; the result is 0 if any list failed.
    if (!BitmapList_SetGamma(Engine->AttachedBitmaps, applied))
    {
        ERRORLOG_ADD(c_ErrGamma);
        result = 0;
    }
    for (int i = 0; i < Engine->NumWorldsInUse; ++i)
    {
        BitmapList* list = World_GetBitmapList(Engine->WorldsInUse[i]);
        if (list == nullptr || !BitmapList_SetGamma(list, applied))
        {
            ERRORLOG_ADD(c_ErrGamma);
            result = 0;
        }
    }
    return result;
}

// With no driver, or a driver without SetFog, the call counts as success.
int Engine_ApplyFog(geEngine* Engine)
{
    DriverInterface* driver = Engine->DriverInfo;
    if (driver == nullptr || driver->SetFog == nullptr)
        return 1;
    return driver->SetFog(Engine->FogEnable, Engine->FogR, Engine->FogG, Engine->FogB,
                          Engine->FogStart, Engine->FogEnd);
}
