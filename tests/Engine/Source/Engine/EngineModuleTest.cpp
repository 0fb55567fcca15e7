// Driver libraries loaded from a folder through the platform's loader.
#include "DriverSystem.h"
#include "Engine.h"
#include "ErrorLog.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
// Collects every (state, index, progress) triple the driver system passes to the query callback,
// in call order. The list is cleared before each engine creation, so a comparison covers only that
// creation's probes.
std::vector<std::array<int, 3>> g_Probes;

// Appends the triple exactly as received and returns 1.
int RecordProbe(int a_State, int a_Index, int a_Progress)
{
    g_Probes.push_back({a_State, a_Index, a_Progress});
    return 1;
}

TEST(EngineModules, ProbesTheLibrariesOfTheDriverFolder)
{
    // The folder holds GlideDrv.so without "DriverHook" and a working D3DDrv.so.
    g_Probes.clear();
    // The callback is installed once, before both passes. It is removed at the end so later tests
    // get no records.
    DriverSystem_SetQueryCallback(RecordProbe);
    // The folder is given once without and once with a trailing slash. Both passes expect the same
    // failure paths, built from the folder without a slash, so joining the folder and the file
    // name must not double the separator.
    for (const std::string& folder : {std::string(ENGINE_TEST_DRIVER_DIR), std::string(ENGINE_TEST_DRIVER_DIR) + "/"})
    {
        g_Probes.clear();
        geEngine* engine = geEngine_Create(nullptr, "Modules", folder.c_str(), GE_ENGINE_VERSION);
        ASSERT_NE(engine, nullptr);
        // Each of the four table entries gets an opening {1, index, 99} and a closing {0, index,
        // result}. Only index 2, the working D3DDrv.so, closes with 1. GlideDrv.so lacks
        // DriverHook, and the SoftDrv and D3DDrvRGB files are absent.
        const std::vector<std::array<int, 3>> expected{{1, 0, 99}, {0, 0, 0}, {1, 1, 99}, {0, 1, 0},
                                                       {1, 2, 99}, {0, 2, 1}, {1, 3, 99}, {0, 3, 0}};
        EXPECT_EQ(g_Probes, expected) << folder;
        // Each failed probe says which file and why, the loader's reason
        // for a file that is missing.
        const std::string dir = ENGINE_TEST_DRIVER_DIR;
        EXPECT_EQ(std::string(DriverSystem_GetProbeFailure(0)),
                  dir + "/GlideDrv.so: no function DriverHook (not a render driver)");
        EXPECT_EQ(std::string(DriverSystem_GetProbeFailure(1)), dir + "/SoftDrv.so: No such file or directory");
        // Index 2 succeeded, so its failure text is empty. Index 4 and index -1 lie outside the
        // probed entries and also give empty strings, not null.
        EXPECT_STREQ(DriverSystem_GetProbeFailure(2), "");
        EXPECT_EQ(std::string(DriverSystem_GetProbeFailure(3)), dir + "/D3DDrvRGB.so: No such file or directory");
        EXPECT_STREQ(DriverSystem_GetProbeFailure(4), "");
        EXPECT_STREQ(DriverSystem_GetProbeFailure(-1), "");
        // The engine's own log keeps the reason with the entry.
        bool logged = false;
        for (int i = 0; i < ErrorLog_Count(); ++i)
        {
            int32_t number = 0;
            const char* text = nullptr;
            // The match needs the table name SoftDrv.dll followed by a colon and reason text that
            // begins with a slash.
            if (ErrorLog_Report(i, &number, &text) && std::string(text).find(" SoftDrv.dll: /") != std::string::npos)
                logged = true;
        }
        EXPECT_TRUE(logged);
        // Only D3DDrv.so's device is listed, so the list holds exactly one driver, and its table
        // index is 2.
        Driver* d = DriverSystem_GetNextDriver(engine, nullptr);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(DriverSystem_GetNextDriver(engine, d), nullptr);
        const char* name = nullptr;
        Driver_GetName(d, &name);
        EXPECT_STREQ(name, "Module device");
        EXPECT_EQ(Driver_GetTableIndex(d), 2);
        DriverMode* mode = Driver_GetNextMode(d, nullptr);
        ASSERT_NE(mode, nullptr);
        // Starting it and running one frame with printed text shows that a library loaded from
        // disk can drive a whole frame, up to the shutdown before free.
        EXPECT_EQ(geEngine_SetDriverAndMode(engine, d, mode), 1);
        geEngine_Printf(engine, 0, 0, "%s", "text");
        EXPECT_EQ(geEngine_BeginFrame(engine, nullptr, 1), 1);
        EXPECT_EQ(geEngine_EndFrame(engine), 1);
        EXPECT_EQ(Engine_ShutdownDriver(engine), 1);
        geEngine_Free(engine);
    }
    DriverSystem_SetQueryCallback(nullptr);
}
} // namespace
