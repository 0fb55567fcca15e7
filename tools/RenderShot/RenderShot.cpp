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
#include "Library/PlatformLibrary.h"
#include "SoftDrv.h"
#include "World.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
constexpr float c_DegToRad = 3.14159265f / 180.0f;
const char* const c_DriverFile = "SoftDrv.dll";

int Hook(DriverInterface** a_Interface)
{
    *a_Interface = SoftDriver_Interface();
    return 1;
}

FARPROC Lookup(const char* a_Name)
{
    return std::strcmp(a_Name, "DriverHook") == 0 ? reinterpret_cast<FARPROC>(&Hook) : nullptr;
}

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

bool PlayerStart(geWorld* a_World, float a_Pos[3], float* a_Yaw)
{
    geEntitySet* set = geWorld_GetEntitySet(a_World, "PlayerStart");
    geEntity* e = set != nullptr ? geEntitySet_GetNextEntity(set, nullptr) : nullptr;
    const char* origin = e != nullptr ? geEntity_GetValue(e, "Origin") : nullptr;
    if (origin == nullptr || std::sscanf(origin, "%f %f %f", &a_Pos[0], &a_Pos[1], &a_Pos[2]) != 3)
        return false;
    const char* heading = geEntity_GetValue(e, "Heading");
    *a_Yaw = heading != nullptr ? static_cast<float>(std::atof(heading)) : 0.0f;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 6 && argc != 7 && argc != 8)
    {
        std::fprintf(stderr, "usage: %s WORLD.bsp OUT.bmp [X Y Z [YAW [PITCH]]]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
    {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    VFile_MemoryBlock block = {bytes.data(), static_cast<int32_t>(bytes.size())};
    geVFile* file = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    geWorld* world = file != nullptr ? geWorld_Create(file) : nullptr;
    if (file != nullptr)
        geVFile_Close(file);
    if (world == nullptr)
    {
        std::fprintf(stderr, "%s: not a usable world file\n", argv[1]);
        PrintErrors();
        return 1;
    }

    float pos[3] = {0.0f, 0.0f, 0.0f};
    float yaw = 0.0f;
    float pitch = 0.0f;
    if (argc >= 6)
    {
        for (int i = 0; i < 3; ++i)
            pos[i] = static_cast<float>(std::atof(argv[3 + i]));
        yaw = argc >= 7 ? static_cast<float>(std::atof(argv[6])) : 0.0f;
        pitch = argc >= 8 ? static_cast<float>(std::atof(argv[7])) : 0.0f;
    }
    else if (!PlayerStart(world, pos, &yaw))
    {
        std::fprintf(stderr, "%s: no player start; give a camera position\n", argv[1]);
        geWorld_Free(world);
        return 1;
    }

    PlatformRegisterBuiltinLibrary(c_DriverFile, Lookup);
    for (int i = 0; i < DRIVERSYSTEM_TABLE_SIZE; ++i)
        DriverSystem_EnableDriver(i, std::strcmp(DriverSystem_GetTableName(i), c_DriverFile) == 0 ? 1 : 0);
    geEngine* engine = geEngine_Create(nullptr, "RenderShot", ".", GE_ENGINE_VERSION);
    int status = 1;
    geCamera* camera = nullptr;
    if (engine != nullptr)
    {
        geEngine_ShowFrameStatistics(engine, 0);
        DriverMode* mode = nullptr;
        Driver* driver = nullptr;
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
        const geRect rect{0, 639, 0, 479};
        camera = geCamera_Create(2.0f, &rect);
        if (mode != nullptr && camera != nullptr && geEngine_SetDriverAndMode(engine, driver, mode) &&
            geEngine_AddWorld(engine, world))
        {
            geEngine_SetRenderFlagWord(GE_RENDER_LIGHTMAPPED_FACES | GE_RENDER_ACTORS | GE_RENDER_TRANSPARENCY |
                                       GE_RENDER_DEFERRED_TRANSPARENT | GE_RENDER_UNLIGHTMAPPED_FACES |
                                       GE_RENDER_USER_POLYS | GE_RENDER_ACTOR_SHADOWS);
            Xform pitchX;
            Xform_SetXRotation(&pitchX, pitch * c_DegToRad);
            Xform yawX;
            Xform_SetYRotation(&yawX, yaw * c_DegToRad);
            Xform x;
            Xform_Multiply(&yawX, &pitchX, &x);
            x.Translation = {pos[0], pos[1], pos[2]};
            geCamera_SetWorldSpaceXForm(camera, &x);
            if (geEngine_BeginFrame(engine, camera, 1) && geEngine_RenderWorld(engine, world, camera) &&
                geEngine_EndFrame(engine) && geEngine_ScreenShot(engine, argv[2]))
                status = 0;
            geEngine_RemoveWorld(engine, world);
        }
    }
    if (status != 0)
    {
        std::fprintf(stderr, "rendering failed\n");
        PrintErrors();
    }
    else
    {
        std::printf("%s: 640 x 480 from (%g, %g, %g), yaw %g, pitch %g\n", argv[2], pos[0], pos[1], pos[2], yaw,
                    pitch);
    }
    geCamera_Destroy(&camera);
    geEngine_Free(engine);
    geWorld_Free(world);
    PlatformUnregisterBuiltinLibrary(c_DriverFile);
    return status;
}
