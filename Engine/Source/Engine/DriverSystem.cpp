// The driver system: probes each render-driver library of the table once
// at engine creation and keeps the devices and modes it lists.
#include "DriverSystem.h"

#include "EngineInternal.h"
#include "ErrorLog.h"
#include "Library/PlatformLibrary.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// Ended by an empty entry.
const char* const c_DriverTable[DRIVERSYSTEM_TABLE_SIZE + 1] = {"GlideDrv.dll", "SoftDrv.dll",
                                                                "D3DDrv.dll", "D3DDrvRGB.dll", ""};
// Entry 0 is the table entry whose passed probe makes the enumeration skip entries 2 and 3.
constexpr int c_GlideIndex = 0;

// Being a namespace-scope array, it starts all zero, so every table entry starts enabled; only
// DriverSystem_EnableDriver changes it.
int g_Disabled[DRIVERSYSTEM_TABLE_SIZE];
// Cleared at the start of each DriverSystem_EnumDrivers, so a stored reason only ever describes
// the latest enumeration.
std::string g_ProbeFailures[DRIVERSYSTEM_TABLE_SIZE];
DriverSystem_QueryCallback g_QueryCallback = nullptr;

// Error numbers for the probe steps; c_ErrSkipped marks a table entry passed over rather than
// failed.
constexpr int c_ErrLoad = 20;
constexpr int c_ErrHook = 21;
constexpr int c_ErrVersion = 22;
constexpr int c_ErrDevices = 23;
constexpr int c_ErrSkipped = 24;

// With no callback set, progress goes nowhere; the callback's result is dropped.
void Notify(int a_State, int a_Index, int a_Progress)
{
    if (g_QueryCallback != nullptr)
        g_QueryCallback(a_State, a_Index, a_Progress);
}

void LogWithName(int a_Number, int a_Line, const char* a_Name)
{
    ErrorLog_Add(a_Number, "", __FILE__, a_Line, "", a_Name);
}

// Guards the arrays indexed by table position; the empty terminator at DRIVERSYSTEM_TABLE_SIZE is
// outside the range.
bool ValidIndex(int a_Index)
{
    return a_Index >= 0 && a_Index < DRIVERSYSTEM_TABLE_SIZE;
}

// The probe's failure: its log entry, which carries the reason when there
// is room, and the reason kept for DriverSystem_GetProbeFailure.
void ProbeFailed(int a_Number, int a_Line, int a_Index, const char* a_Name, const std::string& a_Reason)
{
    LogWithName(a_Number, a_Line, a_Name);
    // The reason is appended to the entry just added, so this call must follow LogWithName
    // directly.
    ErrorLog_AppendToLast((": " + a_Reason).c_str());
    g_ProbeFailures[a_Index] = a_Reason;
}

// Loads, checks and lists one library; false on any failure.
bool Probe(geEngine* a_Engine, int a_Index, const char* a_Name)
{
    HMODULE library = Engine_LoadDriverLibrary(a_Engine, a_Name);
    if (library == nullptr)
    {
        ProbeFailed(c_ErrLoad, __LINE__, a_Index, a_Name, PlatformLibraryErrorText());
        return false;
    }
    const std::string path = PlatformLibraryPath(library);
    bool ok = false;
    // The checks run in order and the first one that fails decides the number and reason: for
    // example, a driver reporting version 2.0 against an expected 3.1 logs c_ErrVersion with
    // "PATH: driver version 2.0, not 3.1".
    auto hook = reinterpret_cast<DRV_HookFunc>(GetProcAddress(library, "DriverHook"));
    DriverInterface* driver = nullptr;
    if (hook == nullptr)
        ProbeFailed(c_ErrHook, __LINE__, a_Index, a_Name, path + ": no function DriverHook (not a render driver)");
    else if (!hook(&driver) || driver == nullptr)
        ProbeFailed(c_ErrHook, __LINE__, a_Index, a_Name, path + ": its DriverHook gives no driver");
    else if (driver->VersionMajor != DRV_VERSION_MAJOR || driver->VersionMinor != DRV_VERSION_MINOR)
        ProbeFailed(c_ErrVersion, __LINE__, a_Index, a_Name,
                    path + ": driver version " + std::to_string(driver->VersionMajor) + "." +
                        std::to_string(driver->VersionMinor) + ", not " + std::to_string(DRV_VERSION_MAJOR) + "." +
                        std::to_string(DRV_VERSION_MINOR));
    else if (driver->EnumDevices == nullptr)
        ProbeFailed(c_ErrDevices, __LINE__, a_Index, a_Name, path + ": the driver cannot list its devices");
    else
    {
        // DriverSystem_AddDevice and DriverSystem_AddMode get only the engine as context, so the
        // interface and the table index they need are left on it while EnumDevices runs.
        a_Engine->DriverInfo = driver;
        a_Engine->ProbeIndex = a_Index;
        // A zero result counts as listing no usable device, even when some devices were already
        // counted in Engine->NumDrivers.
        ok = driver->EnumDevices(DriverSystem_AddDevice, a_Engine) != 0;
        if (!ok)
            ProbeFailed(c_ErrDevices, __LINE__, a_Index, a_Name, path + ": the driver lists no usable device");
    }
    // Cleared on every path, success included, because the library is freed next and its interface
    // is not kept.
    a_Engine->DriverInfo = nullptr;
    a_Engine->ProbeDriver = nullptr;
    // The listed devices and modes outlive the unload because DriverSystem_AddDevice and
    // DriverSystem_AddMode copy their names and sizes into the engine.
    FreeLibrary(library);
    return ok;
}
} // namespace

void DriverSystem_SetQueryCallback(DriverSystem_QueryCallback Callback)
{
    g_QueryCallback = Callback;
}

int DriverSystem_EnableDriver(int Index, int Enable)
{
    if (!ValidIndex(Index))
        return 0;
    // Returns the old state so a caller can restore it: on a fresh table,
    // DriverSystem_EnableDriver(1, 0) returns 1, and a second identical call returns 0.
    const int wasEnabled = !g_Disabled[Index];
    g_Disabled[Index] = !Enable;
    return wasEnabled;
}

int DriverSystem_IsDriverEnabled(int Index)
{
    return ValidIndex(Index) && !g_Disabled[Index];
}

const char* DriverSystem_GetTableName(int Index)
{
    return ValidIndex(Index) ? c_DriverTable[Index] : nullptr;
}

const char* DriverSystem_GetProbeFailure(int Index)
{
    // A bad index gives "" rather than null, so the result can always be printed.
    return ValidIndex(Index) ? g_ProbeFailures[Index].c_str() : "";
}

int DriverSystem_EnumDrivers(geEngine* Engine, const char* DriverDirectory)
{
    (void)DriverDirectory; // the engine keeps its copy; Engine_LoadDriverLibrary uses it
    // Restarts the device list, so a second enumeration replaces the devices rather than appending
    // to them.
    Engine->NumDrivers = 0;
    for (std::string& failure : g_ProbeFailures)
        failure.clear();
    bool glideLoaded = false;
    // Visits the entries in table order up to the empty terminator; that order lets entry 0 decide
    // whether entries 2 and 3 are probed.
    for (int i = 0; c_DriverTable[i][0] != '\0'; ++i)
    {
        if (g_Disabled[i])
            continue;
        // Once entry 0 has passed, entries 2 and 3 are only logged with c_ErrSkipped: no progress
        // is sent and no failure reason is stored for them.
        if ((i == 2 || i == 3) && glideLoaded)
        {
            LogWithName(c_ErrSkipped, __LINE__, c_DriverTable[i]);
            continue;
        }
        Notify(1, i, 99);
        if (!Probe(Engine, i, c_DriverTable[i]))
        {
            Notify(0, i, 0);
            continue;
        }
        if (i == c_GlideIndex)
            glideLoaded = true;
        Notify(0, i, 1);
    }
    Engine->DriverInfo = nullptr;
    // Always 1; each probe's failure is reported through the log, the callback and
    // DriverSystem_GetProbeFailure instead.
    return 1;
}

int DriverSystem_AddDevice(int32_t Id, const char* Name, void* Context)
{
    auto* engine = static_cast<geEngine*>(Context);
    // A missing name, or one of DRIVERSYSTEM_NAME_SIZE characters or more, skips only this device;
    // returning 1 lets the driver go on listing.
    if (Name == nullptr || std::strlen(Name) >= DRIVERSYSTEM_NAME_SIZE)
        return 1;
    // A full device table stops the listing by returning 0.
    if (engine->NumDrivers >= DRIVERSYSTEM_MAX_DRIVERS)
        return 0;
    // The slot is filled in place but counted only after its modes are listed, so a device that
    // fails is overwritten by the next one.
    Driver* drv = &engine->Drivers[engine->NumDrivers];
    std::memset(drv, 0, sizeof(*drv));
    drv->Id = Id;
    std::snprintf(drv->Name, sizeof(drv->Name), "%s", Name);
    // Probe set ProbeIndex before calling EnumDevices, so it names the library being listed.
    std::snprintf(drv->FileName, sizeof(drv->FileName), "%s", c_DriverTable[engine->ProbeIndex]);
    // DriverSystem_AddMode finds the device only through ProbeDriver; it is cleared straight
    // after, so a mode sent outside this listing is refused.
    engine->ProbeDriver = drv;
    DriverInterface* driver = engine->DriverInfo;
    // A driver without EnumModes, or a zero result from it, leaves the device uncounted and stops
    // the device listing.
    const int listed =
        driver->EnumModes != nullptr && driver->EnumModes(Id, DriverSystem_AddMode, engine) != 0;
    engine->ProbeDriver = nullptr;
    if (!listed)
        return 0;
    ++engine->NumDrivers;
    return 1;
}

int DriverSystem_AddMode(int32_t Id, const char* Name, int32_t Width, int32_t Height, void* Context)
{
    auto* engine = static_cast<geEngine*>(Context);
    Driver* drv = engine->ProbeDriver;
    if (drv == nullptr)
        return 0; // a mode outside a device listing
    if (Name == nullptr || std::strlen(Name) >= DRIVERSYSTEM_NAME_SIZE)
        return 1;
    // A full mode table stops the listing by returning 0.
    if (drv->NumModes >= DRIVERSYSTEM_MAX_MODES)
        return 0;
    // The post-increment writes into the slot at the old count and counts it in one step.
    DriverMode* mode = &drv->Modes[drv->NumModes++];
    mode->Id = Id;
    std::snprintf(mode->Name, sizeof(mode->Name), "%s", Name);
    mode->Width = Width;
    mode->Height = Height;
    return 1;
}

Driver* DriverSystem_GetNextDriver(geEngine* System, Driver* Previous)
{
    if (System == nullptr || System->NumDrivers == 0)
        return nullptr;
    if (Previous == nullptr)
        return &System->Drivers[0];
    // The position comes from pointer arithmetic: with 3 drivers, Previous at Drivers[2] gives
    // index 2, and 2 + 1 >= 3 ends the walk with null.
    const std::ptrdiff_t index = Previous - System->Drivers;
    if (index < 0 || index + 1 >= System->NumDrivers)
        return nullptr;
    return &System->Drivers[index + 1];
}

DriverMode* Driver_GetNextMode(Driver* Drv, DriverMode* Previous)
{
    if (Drv == nullptr || Drv->NumModes == 0)
        return nullptr;
    if (Previous == nullptr)
        return &Drv->Modes[0];
    const std::ptrdiff_t index = Previous - Drv->Modes;
    // Same walk as for drivers: a pointer at the last mode or before the array ends it with null.
    if (index < 0 || index + 1 >= Drv->NumModes)
        return nullptr;
    return &Drv->Modes[index + 1];
}

int Driver_GetName(Driver* Drv, const char** Name)
{
    *Name = Drv->Name;
    return 1;
}

int Driver_GetFileName(Driver* Drv, const char** FileName)
{
    *FileName = Drv->FileName;
    return 1;
}

int Driver_GetTableIndex(const Driver* Drv)
{
    if (Drv == nullptr)
        return -1;
    // The comparison ignores case and uses the name DriverSystem_AddDevice copied from the table,
    // so a driver found by the probe maps back to the entry that listed it.
    for (int i = 0; c_DriverTable[i][0] != '\0'; ++i)
        if (strcasecmp(c_DriverTable[i], Drv->FileName) == 0)
            return i;
    return -1;
}

int DriverMode_GetName(DriverMode* Mode, const char** Name)
{
    *Name = Mode->Name;
    return 1;
}

int DriverMode_GetSize(DriverMode* Mode, int32_t* Width, int32_t* Height)
{
    *Width = Mode->Width;
    *Height = Mode->Height;
    return 1;
}
