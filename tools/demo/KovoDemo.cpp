// kovo_demo: runs the start-up steps of the program that exist so far in a
// data folder (log number, trace sink, settings file, assertion handler,
// random seed, "Start run" line, display-setting repair, a guard section),
// inside the guard section loads the demo's world, level script, actors and
// sound through the engine and the script runtime, and prints the logs and
// settings files the run wrote. Exits 1 when a step failed.
#include "NaloAssert.h"
#include "NaloCriticalSection.h"
#include "NaloCriticalSectionManager.h"
#include "NaloDebugSwitches.h"
#include "NaloException.h"
#include "NaloFormat.h"
#include "NaloIniFileSystem.h"
#include "NaloObject.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include "DemoSteps.h"
#include "ToolArgs/ToolArgs.h"

#include "File/PlatformPath.h"
#include "Runtime/PlatformRandom.h"
#include "Runtime/PlatformTime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace
{
const char* const c_Usage =
    "usage: kovo_demo [--leave-guard-open] [--drivers FOLDER] DATA_FOLDER\n"
    "  Runs the start-up steps in DATA_FOLDER (which it changes), loads the\n"
    "  demo data that kovo_demodata wrote there, draws the level into\n"
    "  ScreenDump0.bmp there, and prints the log and settings files of the run.\n"
    "  --leave-guard-open ends the run inside the guard section \"Demo\" before\n"
    "  loading, as a crash there would. --drivers names the folder of the\n"
    "  render driver SoftDrv (default: the folder SoftDrv was built in).\n";

void PrintFile(const std::string& a_Name)
{
    std::ifstream in(a_Name, std::ios::binary);
    std::printf("----- %s -----\n", a_Name.c_str());
    if (!in)
    {
        std::printf("(missing)\n");
        return;
    }
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::printf("%s\n", line.c_str());
    }
}

// Puts Display/Quality and Display/Effects of the player file back to 3
// when they lie outside 0..3; returns the player file's name.
std::string ClampDisplaySettings()
{
    CNaloSetting playerNumber("PlayerNumber", "Run", 1, GetGameIniFileName());
    int player = playerNumber.GetInt();
    NALO_ASSERT(player >= 1 && player <= 10);
    const std::string playerFile = NaloFormat(".\\Settings\\Player%d.ini", player);
    CNaloSetting quality("Quality", "Display", 3, playerFile);
    if (quality.GetInt() < 0 || quality.GetInt() > 3)
    {
        quality.SetValue("3");
        NaloError(__FILE__, __LINE__, "DisplayQuality setting out of range");
    }
    CNaloSetting effects("Effects", "Display", 3, playerFile);
    if (effects.GetInt() < 0 || effects.GetInt() > 3)
    {
        effects.SetValue("3");
        NaloError(__FILE__, __LINE__, "DisplayEffects setting out of range");
    }
    return playerFile;
}
} // namespace

int main(int argc, char** argv)
{
    bool leaveGuardOpen = false;
    const char* folder = nullptr;
    std::string driverFolder = KOVO_DEMO_DRIVERS;
    if (ToolArgs::WantsHelp(argc, argv))
        return ToolArgs::Usage(c_Usage, 0);
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--leave-guard-open") == 0)
            leaveGuardOpen = true;
        else if (std::strcmp(argv[i], "--drivers") == 0 && i + 1 < argc)
            driverFolder = argv[++i];
        else if (ToolArgs::IsBadName(argv[i]) || folder != nullptr)
            return ToolArgs::Usage(c_Usage, 2);
        else
            folder = argv[i];
    }
    if (folder == nullptr)
        return ToolArgs::Usage(c_Usage, 2);
    std::error_code ec;
    // The driver folder is named from where the demo was started.
    driverFolder = std::filesystem::absolute(driverFolder, ec).string();
    std::filesystem::current_path(folder, ec);
    if (ec)
    {
        std::fprintf(stderr, "kovo_demo: cannot enter data folder '%s': %s\n", folder,
                     ec.message().c_str());
        return 1;
    }

    int number = 0;
    int failed = 0;
    int steps = 0;
    std::string playerFile = ".\\Settings\\Player1.ini";
    try
    {
        number = AdvanceDebugFileNumber();
        if (GET_GLOBAL_SETTING_DebugStartup().GetInt() != 0)
            CNaloTrace::Instance().BeginScopeTrace();
        AddTraceSink(AppendToDebugLog);
        CNaloSetting::SetDefaultIniFileName(".\\DAREVED.INI");
        SetNaloAssertHandler(CNaloTrace::AssertHandler);
        PlatformSRand(4238);
        const std::string startRun = NaloFormat("Start run %s\n", PlatformCTime().c_str());
        AppendToErrorLog(startRun.c_str());
        NaloTraceString(startRun.c_str());
        NaloTrace("Log file number %d; first random number after seeding 4238: %d", number,
                  PlatformRand());

        playerFile = ClampDisplaySettings();

        CNaloCriticalSectionManager manager(".\\Settings\\Startup.INI");
        CNaloCriticalSection guard(&manager, "Demo");
        if (guard.GetResultLastRun().GetInt() == SR_CRASH)
            NaloError(__FILE__, __LINE__,
                      "Guard section 'Demo' was left open by the last run (ResultLastRun 0)");
        guard.Enter();
        NaloTrace("Inside guard section '%s'", guard.GetName().c_str());
        if (leaveGuardOpen)
        {
            NaloTrace("Ending the run inside guard section '%s'", guard.GetName().c_str());
            std::fflush(nullptr);
            std::_Exit(3); // as a crash would: nothing is cleaned up or written
        }
        std::printf("Start-up: log file %d, settings .\\DAREVED.INI, rand seeded with 4238, guard section '%s' "
                    "entered\n",
                    number, guard.GetName().c_str());
        for (bool (*step)() : {DemoReadWorld, DemoRunScript, DemoPoseActors, DemoPlaySound})
        {
            ++steps;
            failed += step() ? 0 : 1;
        }
        ++steps;
        failed += DemoRenderShot(driverFolder) ? 0 : 1;
        guard.Leave(true);
    }
    catch (const CNaloException& e)
    {
        NaloError(__FILE__, __LINE__, NaloFormat("WinMain() caught CNaloException: %s", e.m_Message.c_str()));
        DemoFail("start-up", e.m_Message);
        ++failed;
    }
    catch (const std::exception& e)
    {
        NaloError(__FILE__, __LINE__, NaloFormat("WinMain() caught VC/RTL exception: %s", e.what()));
        DemoFail("start-up", e.what());
        ++failed;
    }

    CNaloIniFileSystem::DeleteInstance();
    // The report lists 3 CNaloSetting objects that live for the whole run by
    // design: DebugFileNumber, which names the log files (the lines below are
    // still written with it), and the debug switches DebugStartup and
    // DebugCriticalSection, made on first use and kept until exit. Any other
    // object listed is a leak; the demo test checks the count.
    CNaloObject::MemReport(false, "WinMain() after CNaloIniFileSystem::DeleteInstance()");
    NaloTrace("** WinMain() cleanup finished **");

    for (const std::string& name : {GetDebugLogFileName(), GetErrorLogFileName(),
                                    std::string(".\\DAREVED.INI"), playerFile,
                                    std::string(".\\Settings\\Startup.INI")})
        PrintFile(PlatformResolvePath(name));
    std::printf("Demo: %d of %d steps failed\n", failed, steps);
    return failed == 0 ? 0 : 1;
}
