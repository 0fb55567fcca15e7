// kovo_rendershot: renders one frame of a world with the software driver at
// 640 x 480 (no window) and writes it as a BMP file.
//
//   kovo_rendershot WORLD.bsp OUT.bmp [X Y Z [YAW [PITCH]]]
//
// Without a position the camera stands at the world's player start. Angles
// are degrees: yaw turns about +y (0 looks along -z, 90 along -x), pitch
// about the camera's x axis (positive looks up).
#include "Camera.h"
#include "DriverSystem.h"
#include "Engine.h"
#include "Engine/ErrorLog.h"
#include "Engine/VFile.h"
#include "Entity.h"
#include "EntitySet.h"
#include "File/PlatformReadFile.h"
#include "Library/PlatformLibrary.h"
#include "SoftDrv.h"
#include "ToolArgs/ToolArgs.h"
#include "World.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{
// Converts the yaw and pitch degrees for the Xform rotations.
constexpr float c_DegToRad = 3.14159265f / 180.0f;
const char* const c_Usage =
    "usage: kovo_rendershot WORLD.bsp OUT.bmp [X Y Z [YAW [PITCH]]]\n"
    "  renders one 640 x 480 frame of the world with SoftDrv and writes it as a BMP;\n"
    "  without a position the camera stands at the player start. YAW and PITCH are\n"
    "  degrees (yaw 0 looks along -z, 90 along -x; positive pitch looks up).\n";

// Used both as the name of the built-in library and to match the driver table entry, so it must
// equal that entry's table name for the software driver to be enabled and found.
const char* const c_DriverFile = "SoftDrv.dll";

// Reached through Lookup as the library's "DriverHook" and hands over the software driver linked
// into this program; 1 reports success.
int Hook(DriverInterface** a_Interface)
{
    *a_Interface = SoftDriver_Interface();
    return 1;
}

// Only "DriverHook" resolves; any other symbol the driver system asks for gets nullptr.
FARPROC Lookup(const char* a_Name)
{
    return std::strcmp(a_Name, "DriverHook") == 0 ? reinterpret_cast<FARPROC>(&Hook) : nullptr;
}

// Prints each entry of the engine's error log; an entry that cannot be reported is skipped, and a
// null text prints as empty.
void PrintErrors()
{
    for (int i = 0; i < ErrorLog_Count(); ++i)
    {
        int32_t number = 0;
        const char* text = nullptr;
        if (ErrorLog_Report(i, &number, &text))
            std::fprintf(stderr, "  engine error %d: %s\n", number, text != nullptr ? text : "");
    }
}

// Uses only the first PlayerStart entity. Origin must give three floats, and Heading is optional
// with yaw 0 by default, but a Heading that is no number refuses the start. Example: Origin "64 32
// -128" and no Heading gives (64, 32, -128) and yaw 0.
bool PlayerStart(geWorld* a_World, float a_Pos[3], float* a_Yaw)
{
    geEntitySet* set = geWorld_GetEntitySet(a_World, "PlayerStart");
    geEntity* e = set != nullptr ? geEntitySet_GetNextEntity(set, nullptr) : nullptr;
    const char* origin = e != nullptr ? geEntity_GetValue(e, "Origin") : nullptr;
    if (origin == nullptr || std::sscanf(origin, "%f %f %f", &a_Pos[0], &a_Pos[1], &a_Pos[2]) != 3)
        return false;
    const char* heading = geEntity_GetValue(e, "Heading");
    double yaw = 0.0;
    if (heading != nullptr && !ToolArgs::ParseNumber(heading, yaw))
        return false;
    *a_Yaw = static_cast<float>(yaw);
    // sscanf's %f can read "inf" or "nan", so finiteness is checked here.
    return std::isfinite(a_Pos[0]) && std::isfinite(a_Pos[1]) && std::isfinite(a_Pos[2]) && std::isfinite(*a_Yaw);
}

// Why a picture could not be saved, when the file system tells (else empty).
std::string WriteProblem(const char* a_Path)
{
    // The error_code keeps the queries from throwing; a failed query counts as false, so it leads
    // to an empty reason.
    std::error_code ec;
    const std::filesystem::path path(a_Path);
    if (std::filesystem::is_directory(path, ec))
        return ": it is a folder";
    const std::filesystem::path parent = path.parent_path();
    // A bare name such as "out.bmp" has an empty parent (the current folder), which is not
    // checked.
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
        return ": its folder " + parent.string() + " does not exist";
    return "";
}

// Reads the camera numbers; a text that is no finite number (also as a
// float) is refused with its name.
bool CameraNumbers(int a_Argc, char** a_Argv, float a_Pos[3], float* a_Yaw, float* a_Pitch)
{
    static const char* const names[] = {"X", "Y", "Z", "YAW", "PITCH"};
    float* const targets[] = {&a_Pos[0], &a_Pos[1], &a_Pos[2], a_Yaw, a_Pitch};
    // Arguments from index 3 fill X, Y, Z, YAW and PITCH in that order. With argc 7, i runs 3..6
    // and fills the position and yaw, while pitch keeps its default of 0.
    for (int i = 3; i < a_Argc; ++i)
    {
        double value = 0.0;
        if (!ToolArgs::NumberArg("kovo_rendershot", names[i - 3], a_Argv[i], value))
            return false;
        // Finite as a double, but perhaps not as a float.
        if (!std::isfinite(static_cast<float>(value)))
        {
            std::fprintf(stderr, "kovo_rendershot: %s is out of range: %s\n", names[i - 3], a_Argv[i]);
            return false;
        }
        *targets[i - 3] = static_cast<float>(value);
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (ToolArgs::WantsHelp(argc, argv))
        return ToolArgs::Usage(c_Usage, 0);
    // Counts 4 and 5 are refused, so a position is either whole or absent.
    if ((argc != 3 && argc != 6 && argc != 7 && argc != 8) || ToolArgs::IsBadName(argv[1]) ||
        ToolArgs::IsBadName(argv[2]))
        return ToolArgs::Usage(c_Usage, 2);
    float pos[3] = {0.0f, 0.0f, 0.0f};
    float yaw = 0.0f;
    float pitch = 0.0f;
    // Camera numbers are read before the world, so bad numbers exit with 2 without reading the
    // file.
    if (!CameraNumbers(argc, argv, pos, &yaw, &pitch))
        return 2;

    std::vector<uint8_t> bytes;
    std::string error;
    // The memory file system takes a 32-bit size.
    if (!PlatformReadFile(argv[1], bytes, error, INT32_MAX))
    {
        std::fprintf(stderr, "kovo_rendershot: %s %s\n", argv[1], error.c_str());
        return 1;
    }
    // The block points into bytes, which stays alive until main returns.
    VFile_MemoryBlock block = {bytes.data(), static_cast<int32_t>(bytes.size())};
    geVFile* file = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    geWorld* world = file != nullptr ? geWorld_Create(file) : nullptr;
    // The file is closed before the world is checked, whether or not creation succeeded.
    if (file != nullptr)
        geVFile_Close(file);
    if (world == nullptr)
    {
        std::fprintf(stderr, "kovo_rendershot: %s is not a usable world file\n", argv[1]);
        PrintErrors();
        return 1;
    }

    // The player start is looked up only when no position was given; with a position, yaw stays 0
    // unless YAW is given.
    if (argc < 6 && !PlayerStart(world, pos, &yaw))
    {
        std::fprintf(stderr, "kovo_rendershot: %s has no usable player start; give a camera position\n", argv[1]);
        geWorld_Free(world);
        return 1;
    }

    // Registered before the engine is created, and only the matching table entry is enabled, so
    // the software driver is the only one offered.
    PlatformRegisterBuiltinLibrary(c_DriverFile, Lookup);
    for (int i = 0; i < DRIVERSYSTEM_TABLE_SIZE; ++i)
        DriverSystem_EnableDriver(i, std::strcmp(DriverSystem_GetTableName(i), c_DriverFile) == 0 ? 1 : 0);
    geEngine* engine = geEngine_Create(nullptr, "RenderShot", ".", GE_ENGINE_VERSION);
    std::string failure;
    geCamera* camera = nullptr;
    if (engine == nullptr)
        failure = "the engine did not start";
    else
    {
        geEngine_ShowFrameStatistics(engine, 0);
        DriverMode* mode = nullptr;
        Driver* driver = nullptr;
        // Takes the first 640 x 480 mode of the first driver that has one: the break leaves the
        // mode loop, and the outer condition stops once mode is set.
        for (Driver* d = DriverSystem_GetNextDriver(engine, nullptr); d != nullptr && mode == nullptr;
             d = DriverSystem_GetNextDriver(engine, d))
            for (DriverMode* m = Driver_GetNextMode(d, nullptr); m != nullptr; m = Driver_GetNextMode(d, m))
            {
                int32_t w = 0, h = 0;
                DriverMode_GetSize(m, &w, &h);
                if (w == 640 && h == 480)
                {
                    driver = d;
                    mode = m;
                    break;
                }
            }
        // Inclusive bounds, matching the 640 x 480 mode.
        const geRect rect{0, 639, 0, 479};
        camera = geCamera_Create(2.0f, &rect);
        Xform pitchX;
        Xform_SetXRotation(&pitchX, pitch * c_DegToRad);
        Xform yawX;
        Xform_SetYRotation(&yawX, yaw * c_DegToRad);
        Xform x;
        Xform_Multiply(&yawX, &pitchX, &x);
        x.Translation = {pos[0], pos[1], pos[2]};
        // Each step runs only if all before it succeeded; the first failure is the one reported.
        if (mode == nullptr)
            failure = std::string(c_DriverFile) + " offers no 640 x 480 mode";
        else if (camera == nullptr)
            failure = "no camera was made";
        else if (!geCamera_SetWorldSpaceXForm(camera, &x))
            failure = "the camera position or angles are out of range";
        else if (!geEngine_SetDriverAndMode(engine, driver, mode))
            failure = std::string(c_DriverFile) + " did not start";
        else if (!geEngine_AddWorld(engine, world))
            failure = "the world did not go onto the driver";
        else
        {
            // Sets the flags that choose what is drawn; the render flag word is set before the
            // frame.
            geEngine_SetRenderFlagWord(GE_RENDER_LIGHTMAPPED_FACES | GE_RENDER_ACTORS | GE_RENDER_TRANSPARENCY |
                                       GE_RENDER_DEFERRED_TRANSPARENT | GE_RENDER_UNLIGHTMAPPED_FACES |
                                       GE_RENDER_USER_POLYS | GE_RENDER_ACTOR_SHADOWS);
            if (!geEngine_BeginFrame(engine, camera, 1) || !geEngine_RenderWorld(engine, world, camera) ||
                !geEngine_EndFrame(engine))
                failure = "the frame was not drawn";
            else if (!geEngine_ScreenShot(engine, argv[2]))
                failure = std::string("cannot write ") + argv[2] + WriteProblem(argv[2]);
            // Runs once the world was added, whether or not drawing or saving succeeded.
            geEngine_RemoveWorld(engine, world);
        }
    }
    // An empty failure text means the frame was drawn and saved.
    if (!failure.empty())
    {
        std::fprintf(stderr, "kovo_rendershot: %s\n", failure.c_str());
        PrintErrors();
    }
    else
    {
        std::printf("%s: 640 x 480 from (%g, %g, %g), yaw %g, pitch %g\n", argv[2], pos[0], pos[1], pos[2], yaw,
                    pitch);
    }
    // Cleanup is reached by every path past loading the world; the built-in library is
    // unregistered after the engine is freed.
    geCamera_Destroy(&camera);
    geEngine_Free(engine);
    geWorld_Free(world);
    PlatformUnregisterBuiltinLibrary(c_DriverFile);
    return failure.empty() ? 0 : 1;
}
