// The demo's frame through the engine and the software driver at 1280 x 1024:
// the demo level compiled from its description, seen from the player start,
// drawn with 1, 2, 4 and 8 band threads (wall time; frames per second, and the
// processor time of all threads per frame).
#include "Camera.h"
#include "DriverSystem.h"
#include "Engine.h"
#include "Engine/VFile.h"
#include "Entity.h"
#include "EntitySet.h"
#include "LevelWriter.h"
#include "Library/PlatformLibrary.h"
#include "SoftDrv.h"
#include "World.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The size of the mode searched for among the drivers' modes; the camera's rectangle uses it too.
constexpr int32_t W = 1280, H = 1024;
const char* const c_DriverFile = "SoftDrv.dll";

// Serves as the library's DriverHook entry: it returns the software driver's interface from this
// program's own code, and 1.
int Hook(DriverInterface** a_Interface)
{
    *a_Interface = SoftDriver_Interface();
    return 1;
}

// The lookup registered for c_DriverFile: only "DriverHook" resolves, and any other name gives
// null.
FARPROC Lookup(const char* a_Name)
{
    return std::strcmp(a_Name, "DriverHook") == 0 ? reinterpret_cast<FARPROC>(&Hook) : nullptr;
}

// The engine, the world and a camera at the player start, made once.
struct Demo
{
    // Holds the compiled level that the memory file reads the world from.
    std::vector<uint8_t> Bytes;
    geWorld* World = nullptr;
    geEngine* Engine = nullptr;
    geCamera* Camera = nullptr;
    // Empty when set-up succeeded; otherwise each benchmark is skipped with this text.
    std::string Failure;

    Demo()
    {
        const std::string description = KOVO_DEMO_LEVEL;
        std::ifstream in(description, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        // The folder is the text before the last '/'; with no '/' the whole path is used.
        const std::string folder = description.substr(0, description.find_last_of('/'));
        // A missing or empty description gives empty text and fails here, with nothing after the
        // colon.
        if (text.empty() || !LevelWriter::CompileLevel(text, folder, Bytes, error))
        {
            Failure = description + ": " + error;
            return;
        }
        VFile_MemoryBlock block = {Bytes.data(), static_cast<int32_t>(Bytes.size())};
        geVFile* file = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
        // The memory file is closed once the world has been made from it.
        World = file != nullptr ? geWorld_Create(file) : nullptr;
        if (file != nullptr)
            geVFile_Close(file);
        // The camera's place comes from the first PlayerStart entity's "Origin" as three floats;
        // any link missing ends set-up with the failure text.
        geEntitySet* set = World != nullptr ? geWorld_GetEntitySet(World, "PlayerStart") : nullptr;
        geEntity* start = set != nullptr ? geEntitySet_GetNextEntity(set, nullptr) : nullptr;
        const char* origin = start != nullptr ? geEntity_GetValue(start, "Origin") : nullptr;
        float pos[3] = {};
        if (origin == nullptr || std::sscanf(origin, "%f %f %f", &pos[0], &pos[1], &pos[2]) != 3)
        {
            Failure = "the demo world or its player start did not load";
            return;
        }
        const char* heading = geEntity_GetValue(start, "Heading");
        // Heading is in degrees and becomes radians, so 90 gives about 1.5708; with no Heading the
        // yaw is 0.
        const float yaw = heading != nullptr ? static_cast<float>(std::atof(heading)) * 3.14159265f / 180.0f : 0.0f;

        // Registered before the engine is made, and with every other table entry disabled, so that
        // only this driver is enabled.
        PlatformRegisterBuiltinLibrary(c_DriverFile, Lookup);
        for (int i = 0; i < DRIVERSYSTEM_TABLE_SIZE; ++i)
            DriverSystem_EnableDriver(i, std::strcmp(DriverSystem_GetTableName(i), c_DriverFile) == 0 ? 1 : 0);
        Engine = geEngine_Create(nullptr, "SoftDrvFrameBench", ".", GE_ENGINE_VERSION);
        Driver* driver = nullptr;
        DriverMode* mode = nullptr;
        // The inner break leaves only the mode loop; the outer condition mode == nullptr then
        // stops at the first driver that has the mode.
        for (Driver* d = Engine != nullptr ? DriverSystem_GetNextDriver(Engine, nullptr) : nullptr;
             d != nullptr && mode == nullptr; d = DriverSystem_GetNextDriver(Engine, d))
            for (DriverMode* m = Driver_GetNextMode(d, nullptr); m != nullptr; m = Driver_GetNextMode(d, m))
            {
                int32_t w = 0, h = 0;
                DriverMode_GetSize(m, &w, &h);
                if (w == W && h == H)
                {
                    driver = d;
                    mode = m;
                    break;
                }
            }
        const geRect rect{0, W - 1, 0, H - 1};
        Camera = geCamera_Create(2.0f, &rect);
        // On this failure the world was never added, and the destructor checks Failure before it
        // removes the world.
        if (mode == nullptr || Camera == nullptr || !geEngine_SetDriverAndMode(Engine, driver, mode) ||
            !geEngine_AddWorld(Engine, World))
        {
            Failure = "the software driver did not start at 1280 x 1024";
            return;
        }
        geEngine_ShowFrameStatistics(Engine, 0);
        geEngine_SetRenderFlagWord(GE_RENDER_LIGHTMAPPED_FACES | GE_RENDER_ACTORS | GE_RENDER_TRANSPARENCY |
                                   GE_RENDER_DEFERRED_TRANSPARENT | GE_RENDER_UNLIGHTMAPPED_FACES |
                                   GE_RENDER_USER_POLYS | GE_RENDER_ACTOR_SHADOWS);
        Xform x;
        Xform_SetYRotation(&x, yaw);
        x.Translation = {pos[0], pos[1], pos[2]};
        geCamera_SetWorldSpaceXForm(Camera, &x);
    }
    ~Demo()
    {
        // Removes the world only when set-up finished, the one case in which it was added.
        if (Engine != nullptr && World != nullptr && Failure.empty())
            geEngine_RemoveWorld(Engine, World);
        geCamera_Destroy(&Camera);
        geEngine_Free(Engine);
        if (World != nullptr)
            geWorld_Free(World);
        PlatformUnregisterBuiltinLibrary(c_DriverFile);
    }
    bool Frame()
    {
        // True only when all three steps succeed; the first step that fails stops the rest.
        return geEngine_BeginFrame(Engine, Camera, 1) && geEngine_RenderWorld(Engine, World, Camera) &&
               geEngine_EndFrame(Engine);
    }
};

void DemoFrame(benchmark::State& a_State)
{
    // Static: the level is compiled and the engine started once, on the first run, and then shared
    // by every thread count.
    static Demo demo;
    if (!demo.Failure.empty())
    {
        a_State.SkipWithError(demo.Failure.c_str());
        return;
    }
    SoftDriver_SetThreads(static_cast<int32_t>(a_State.range(0)));
    // An untimed first frame with the new thread count, before the timed loop starts.
    if (!demo.Frame())
    {
        a_State.SkipWithError("the frame was not drawn");
        return;
    }
    // std::clock counts the process's processor time across all threads, so with several bands it
    // can exceed the wall time.
    const std::clock_t start = std::clock();
    for (auto _ : a_State)
        if (!demo.Frame())
        {
            a_State.SkipWithError("the frame was not drawn");
            break;
        }
    const double cpu = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    SoftDriver_SetThreads(0);
    a_State.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(a_State.iterations()), benchmark::Counter::kIsRate);
    // Processor time of all threads per frame: what the bands cost beyond one
    // thread's work, whatever else shares the cores.
    a_State.counters["all_threads_cpu_ms"] =
        a_State.iterations() > 0 ? cpu * 1e3 / static_cast<double>(a_State.iterations()) : 0.0;
}
} // namespace

// Wall time, because the work done on the band threads does not show in the calling thread's time.
BENCHMARK(DemoFrame)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
