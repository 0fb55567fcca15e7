// Demo step: the level drawn by the engine through the software render
// driver (no window) from the player start, with the box figure walking in
// front of the camera, and the frame saved as a screenshot.
#include "DemoSteps.h"

#include "Actor/Actor.h"
#include "Actor/ActorDef.h"
#include "Camera.h"
#include "DriverSystem.h"
#include "Engine.h"
#include "Engine/VFile.h"
#include "Entity.h"
#include "EntitySet.h"
#include "File/PlatformPath.h"
#include "File/PlatformReadFile.h"
#include "ToolArgs/ToolArgs.h"
#include "World.h"
#include "WorldActor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* const c_WorldFile = "Levels\\Demo.bsp";
const char* const c_ActorFile = "Actors\\Box.act";
// Compared with each DriverSystem_GetTableName entry so that only this driver is enabled.
const char* const c_DriverFile = "SoftDrv.dll";
// Degrees to radians: 90 degrees gives about 1.5708.
constexpr float c_DegToRad = 3.14159265f / 180.0f;
// How far in front of the camera the box figure walks.
constexpr float c_ActorDistance = 160.0f;

// Filled by FindPlayerStart from the level's first PlayerStart entity. The camera stands at
// Origin, and the figure is set c_ActorDistance ahead along Yaw.
struct PlayerStart
{
    Vec3d Origin;
    float Yaw; // degrees about +y; 0 looks along -z
};

// False when there is no PlayerStart set or entity, when Origin is not three numbers, when a
// Heading is given but is no number, or when any value is not finite. A missing Heading gives yaw
// 0.
bool FindPlayerStart(geWorld* a_World, PlayerStart& a_Start)
{
    geEntitySet* set = geWorld_GetEntitySet(a_World, "PlayerStart");
    // Only the first entity of the set is used.
    geEntity* e = set != nullptr ? geEntitySet_GetNextEntity(set, nullptr) : nullptr;
    const char* origin = e != nullptr ? geEntity_GetValue(e, "Origin") : nullptr;
    if (origin == nullptr ||
        std::sscanf(origin, "%f %f %f", &a_Start.Origin.x, &a_Start.Origin.y, &a_Start.Origin.z) != 3)
        return false;
    const char* heading = geEntity_GetValue(e, "Heading");
    double yaw = 0.0;
    if (heading != nullptr && !ToolArgs::ParseNumber(heading, yaw))
        return false;
    a_Start.Yaw = static_cast<float>(yaw);
    return std::isfinite(a_Start.Origin.x) && std::isfinite(a_Start.Origin.y) && std::isfinite(a_Start.Origin.z) &&
           std::isfinite(a_Start.Yaw);
}

geWorld* LoadWorld(geVFile* a_Folder)
{
    geVFile* file = geVFile_Open(a_Folder, c_WorldFile, VFILE_OPEN_READONLY);
    if (file == nullptr)
        return nullptr;
    // The file is closed once the world is made, and a null world is passed straight back to the
    // caller.
    geWorld* world = geWorld_Create(file);
    geVFile_Close(file);
    return world;
}

// The box figure on the floor in front of the camera, turned towards it,
// posed by "Walk" a quarter of the way through.
geActor* PlaceActor(geVFile* a_Folder, geWorld* a_World, const PlayerStart& a_Start, float a_FloorY)
{
    geVFile* file = geVFile_Open(a_Folder, c_ActorFile, VFILE_OPEN_READONLY);
    geActorDef* def = file != nullptr ? geActorDef_CreateFromFile(file) : nullptr;
    if (file != nullptr)
        geVFile_Close(file);
    geActor* actor = def != nullptr ? geActor_Create(def) : nullptr;
    if (actor == nullptr)
    {
        geActorDef_Destroy(&def);
        return nullptr;
    }
    Xform place;
    // The figure faces back towards the camera, so it is turned half a turn from the heading.
    Xform_SetYRotation(&place, (a_Start.Yaw + 180.0f) * c_DegToRad);
    const float yaw = a_Start.Yaw * c_DegToRad;
    // A yaw-0 camera looks along -z, so "ahead" is -(sin, cos) times the distance. Yaw 0 puts the
    // figure at Origin.z - 160, and yaw 90 puts it at Origin.x - 160.
    place.Translation = {a_Start.Origin.x - std::sin(yaw) * c_ActorDistance, a_FloorY,
                         a_Start.Origin.z - std::cos(yaw) * c_ActorDistance};
    geMotion* walk = geActorDef_GetMotionByName(def, "Walk");
    // Without a "Walk" motion, the figure is placed at the same spot with its pose cleared.
    const bool posed = walk != nullptr ? geActor_SetPose(actor, walk, 0.25f, &place) != 0
                                       : geActor_ClearPose(actor, &place) != 0;
    // The actor holds the definition now.
    geActorDef_Destroy(&def);
    // When placing fails, the actor is destroyed here. A returned actor is in the world, and the
    // caller must remove it from the world before destroying it.
    if (!posed || !geWorld_AddActor(a_World, actor, GE_ACTOR_RENDER_NORMAL, 0))
    {
        geActor_Destroy(&actor);
        return nullptr;
    }
    return actor;
}

// Takes the first 640 x 480 mode of the first listed driver that has one, walking every driver and
// every one of its modes in order.
bool ChooseMode(geEngine* a_Engine, Driver** a_Driver, DriverMode** a_Mode)
{
    for (Driver* d = DriverSystem_GetNextDriver(a_Engine, nullptr); d != nullptr;
         d = DriverSystem_GetNextDriver(a_Engine, d))
        for (DriverMode* m = Driver_GetNextMode(d, nullptr); m != nullptr; m = Driver_GetNextMode(d, m))
        {
            int32_t w = 0;
            int32_t h = 0;
            DriverMode_GetSize(m, &w, &h);
            if (w == 640 && h == 480)
            {
                *a_Driver = d;
                *a_Mode = m;
                return true;
            }
        }
    return false;
}

bool DrawFrame(geEngine* a_Engine, geWorld* a_World, const PlayerStart& a_Start, const char* a_Shot)
{
    // Spans pixels 0..639 and 0..479, the whole of the 640 x 480 mode that ChooseMode picks.
    const geRect rect{0, 639, 0, 479};
    geCamera* camera = geCamera_Create(2.0f, &rect);
    if (camera == nullptr)
        return false;
    Xform x;
    // The camera uses the heading as is, unlike the figure, which is turned half a turn.
    Xform_SetYRotation(&x, a_Start.Yaw * c_DegToRad);
    x.Translation = a_Start.Origin;
    geCamera_SetWorldSpaceXForm(camera, &x);
    // The && chain stops at the first step that fails, so no screenshot is taken of a frame that
    // did not render; the camera is destroyed either way.
    const bool ok = geEngine_BeginFrame(a_Engine, camera, 1) && geEngine_RenderWorld(a_Engine, a_World, camera) &&
                    geEngine_EndFrame(a_Engine) && geEngine_ScreenShot(a_Engine, a_Shot);
    geCamera_Destroy(&camera);
    return ok;
}

// The saved picture read back: its size and how many colours it shows (a
// blank frame has one). False, with the reason, when it cannot be read or is
// no 24-bit BMP.
bool CheckShot(const std::string& a_Path, int& a_Width, int& a_Height, size_t& a_Colours, std::string& a_Error)
{
    std::vector<uint8_t> b;
    if (!PlatformReadFile(a_Path, b, a_Error))
        return false;
    // Set before the format checks so that each early false below reports it; a read failure keeps
    // PlatformReadFile's own text.
    a_Error = "is no 24-bit BMP";
    auto word = [&b](size_t a_At) {
        return static_cast<uint32_t>(b[a_At]) | static_cast<uint32_t>(b[a_At + 1]) << 8 |
               static_cast<uint32_t>(b[a_At + 2]) << 16 | static_cast<uint32_t>(b[a_At + 3]) << 24;
    };
    // In the BMP layout, 54 bytes cover the file and info headers, and offset 28 holds the 16-bit
    // bits-per-pixel field, which must be 24.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || (b[28] | b[29] << 8) != 24)
        return false;
    // Rows run bottom up for a positive height, top down for a negative one.
    const int64_t width = static_cast<int32_t>(word(18));
    const int64_t height = std::llabs(static_cast<int64_t>(static_cast<int32_t>(word(22))));
    const uint64_t offset = word(10);
    // These limits keep the width and height products far from overflow and the casts to int
    // exact. A height of 0 passes and leaves no pixels to count.
    if (width <= 0 || width > 65536 || height > 65536)
        return false;
    // Each row is padded to a multiple of 4 bytes: width 641 gives 1923 bytes, rounded up to 1924.
    const uint64_t row = (static_cast<uint64_t>(width) * 3 + 3) / 4 * 4;
    // The whole pixel area must lie inside the file before any pixel is read.
    if (offset + row * static_cast<uint64_t>(height) > b.size())
        return false;
    a_Width = static_cast<int>(width);
    a_Height = static_cast<int>(height);
    std::set<uint32_t> colours;
    for (int y = 0; y < a_Height; ++y)
        for (int x = 0; x < a_Width; ++x)
        {
            // Rows are read in file order; for counting colours it does not matter whether they
            // run bottom up or top down.
            const size_t at = static_cast<size_t>(offset + row * static_cast<uint64_t>(y)) + 3 * static_cast<size_t>(x);
            colours.insert(static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
                           static_cast<uint32_t>(b[at + 2]) << 16);
        }
    a_Colours = colours.size();
    return true;
}
} // namespace

// Resources are freed in reverse order of their making: the actor, the world from the engine, the
// engine, the world, the folder, then the world-actor hooks. The picture is read back only after
// all of that.
bool DemoRenderShot(const std::string& a_DriverFolder)
{
    geVFile* folder = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PLAIN, "", nullptr, VFILE_OPEN_DIRECTORY);
    geWorld* world = folder != nullptr ? LoadWorld(folder) : nullptr;
    if (world == nullptr)
    {
        if (folder != nullptr)
            geVFile_Close(folder);
        DemoFail("render", std::string("no world made of ") + c_WorldFile);
        return false;
    }
    PlayerStart start = {};
    if (!FindPlayerStart(world, start))
    {
        geWorld_Free(world);
        geVFile_Close(folder);
        DemoFail("render", std::string(c_WorldFile) + " has no player start");
        return false;
    }

    // Only the software driver is probed and started.
    for (int i = 0; i < DRIVERSYSTEM_TABLE_SIZE; ++i)
        DriverSystem_EnableDriver(i, std::strcmp(DriverSystem_GetTableName(i), c_DriverFile) == 0 ? 1 : 0);
    // Paired with WorldActor_Uninstall, which runs after everything else is freed.
    WorldActor_Install();
    geEngine* engine = geEngine_Create(nullptr, "Kovo demo", a_DriverFolder.c_str(), GE_ENGINE_VERSION);
    Driver* driver = nullptr;
    DriverMode* mode = nullptr;
    std::string failure;
    // Only the first failure is kept, and later steps are skipped while one is set, but the
    // cleanup below runs in every case.
    if (engine == nullptr)
        failure = "the engine did not start";
    else if (!ChooseMode(engine, &driver, &mode))
        failure = std::string("no 640 x 480 mode of ") + c_DriverFile + " in " + a_DriverFolder;
    else if (!geEngine_SetDriverAndMode(engine, driver, mode))
        failure = std::string(c_DriverFile) + " did not start";

    geActor* actor = nullptr;
    // The name handed to the engine's screenshot; it is resolved to a host path later, for reading
    // the picture back.
    const char* const shot = "ScreenDump0.bmp";
    if (failure.empty())
    {
        geEngine_ShowFrameStatistics(engine, 0);
        geEngine_SetRenderFlagWord(GE_RENDER_LIGHTMAPPED_FACES | GE_RENDER_ACTORS | GE_RENDER_TRANSPARENCY |
                                   GE_RENDER_DEFERRED_TRANSPARENT | GE_RENDER_UNLIGHTMAPPED_FACES |
                                   GE_RENDER_USER_POLYS | GE_RENDER_ACTOR_SHADOWS);
        if (!geEngine_AddWorld(engine, world))
            failure = "the world did not go onto the driver";
        else
        {
            // The player start stands at eye height above the floor of the hall it is in.
            actor = PlaceActor(folder, world, start, 0.0f);
            if (actor == nullptr)
                failure = std::string(c_ActorFile) + " could not be placed in the world";
            else if (!DrawFrame(engine, world, start, shot))
                failure = std::string("the frame was not drawn or not saved as ") + shot;
            // The actor leaves the world before it is destroyed, and the world leaves the engine
            // before either one is freed.
            if (actor != nullptr)
            {
                geWorld_RemoveActor(world, actor);
                geActor_Destroy(&actor);
            }
            geEngine_RemoveWorld(engine, world);
        }
    }
    geEngine_Free(engine);
    geWorld_Free(world);
    geVFile_Close(folder);
    WorldActor_Uninstall();

    int width = 0;
    int height = 0;
    size_t colours = 0;
    const std::string path = PlatformResolvePath(shot);
    std::string shotError;
    // The picture is checked only when drawing succeeded, so a file left from another run is never
    // taken as this frame.
    if (failure.empty() && !CheckShot(path, width, height, colours, shotError))
        failure = std::string(shot) + " " + shotError;
    // One colour means a blank frame; two or more colours pass.
    if (failure.empty() && colours < 2)
        failure = std::string(shot) + " is blank";
    if (!failure.empty())
    {
        DemoFail("render", failure);
        return false;
    }
    // The saved path is printed in absolute form, so it can be found from outside the data folder.
    std::printf("Render: %s drawn by %s from the player start (%.0f, %.0f, %.0f), heading %.0f, with %s walking "
                "in front: %d x %d, %zu colours, saved as %s\n",
                c_WorldFile, c_DriverFile, static_cast<double>(start.Origin.x), static_cast<double>(start.Origin.y),
                static_cast<double>(start.Origin.z), static_cast<double>(start.Yaw), c_ActorFile, width, height,
                colours, std::filesystem::absolute(path).string().c_str());
    return true;
}
