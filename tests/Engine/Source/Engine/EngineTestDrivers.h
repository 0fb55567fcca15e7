// In-process render drivers for engine tests, registered with the library
// loader under the names of the driver table. Each records what the engine
// asks of it; textures are kept by the shared recording driver.
#pragma once

#include "DriverInterface.h"

#include <string>
#include <vector>

namespace EngineTestDrivers
{
struct Mode
{
    std::string Name;
    int32_t Width;
    int32_t Height;
};

struct DriverSetup
{
    bool HasHook = true;
    bool HookFails = false;
    uint32_t Major = DRV_VERSION_MAJOR;
    uint32_t Minor = DRV_VERSION_MINOR;
    std::vector<std::string> Devices{"Test device"};
    std::vector<Mode> Modes{{"640x480", 640, 480}, {"800x600", 800, 600}};
    // Whether a listing reports the refusal of a callback (false: reports success).
    bool DeviceListReportsRefusal = true;
    bool ModeListReportsRefusal = true;
    bool StartFails = false;
    bool DrawFails = false;
    bool NoCreateTexture = false; // leaves an operation out of the record
    uint32_t Caps0 = 0;
    bool AcceptsGamma = false;
    bool CacheCounters = false;
    int32_t CacheBytes = -1; // -1: the driver reports none
    int32_t PolysDrawn = 0;
    std::vector<DRV_PixelFormat> Formats;
};

struct SceneCall
{
    int Clear;
    int ClearDepth;
    bool HasRect;
    DRV_Rect Rect;
};

struct DrawCall
{
    DRV_Texture* Texture;
    bool HasRect;
    DRV_Rect Rect;
    int32_t X;
    int32_t Y;
};

struct FogCall
{
    int Enable;
    float R, G, B, Start, End;
};

struct Log
{
    std::vector<std::string> Calls;
    int Hooks = 0;
    DRV_StartInfo StartInfo{};
    std::vector<SceneCall> Scenes;
    std::vector<DrawCall> Draws;
    std::vector<FogCall> Fogs;
    std::vector<float> Gammas;
    int Count(const std::string& a_Call) const;
};

// The formats offered unless a setup names others: a screen format with
// colour key, lightmaps, 3D and world textures.
std::vector<DRV_PixelFormat> DefaultFormats();

// Registers table entry a_Index (0..3) as an in-process library.
void Install(int a_Index, const DriverSetup& a_Setup);
void UninstallAll();
Log& LogOf(int a_Index);
DriverSetup& SetupOf(int a_Index);
DriverInterface* RecordOf(int a_Index);
} // namespace EngineTestDrivers
