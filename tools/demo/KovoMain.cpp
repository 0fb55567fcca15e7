// kovo: the program. Runs the start-up, the run loop and the shut-down of
// the framework's application, with the smallest game and input front, in a
// data folder; headless unless SDL is given a display.
#include "KovoDemoApplication.h"
#include "KovoDemoGame.h"
#include "KovoDemoShots.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoWinMain.h"

#include "ToolArgs/ToolArgs.h"

#include "Library/PlatformLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const c_Usage =
    "usage: kovo [--data FOLDER] [--drivers FOLDER] [--keys FILE] [--step MS] [--shot N FILE] [OPTION...]\n"
    "  Runs the program in the data folder (default: the working folder), which\n"
    "  kovo_demodata writes. Its own options follow, each after '-' or '/':\n"
    "    -game           play the levels of Settings\\GAME.INI (without it the\n"
    "                    program is a level viewer and asks for a level file)\n"
    "    -map NAME       view Levels\\NAME.bsp\n"
    "    -file PATH      view the level file PATH\n"
    "    -gamma NUMBER   the gamma correction\n"
    "    -?, -h          write the usage into the debug log\n"
    "  --drivers names the folder of the render driver SoftDrv (default: the\n"
    "  folder it was built in). --keys plays a key script: one key press a line,\n"
    "  \"pass N KEY\" (at the Nth pass of message processing) or \"game N KEY\"\n"
    "  (at the Nth frame of play), KEY a key name such as F12 (Quit) or Escape.\n"
    "  A key may be held: \"game N KEY FRAMES\"; \"mouse N DX\" moves the mouse DX\n"
    "  pixels sideways at the Nth frame of play, turning the player.\n"
    "  --step MS makes the game clock advance MS milliseconds at every pass of\n"
    "  message processing (1 to 1000), so that a run is repeatable.\n"
    "  --shot N FILE writes the picture shown after N frames of play into FILE\n"
    "  (a 24-bit BMP); up to 100 of them.\n"
    "  --fail-game-factory TEXT makes the game factory throw TEXT.\n"
    "  The run's log is KovoDebugNN.log in the data folder.\n";
} // namespace

int main(int argc, char** argv)
{
    CKovoDemoGame::SetStartTime(static_cast<uint32_t>(CKovoClock::GetSystemTime()));
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0))
        return ToolArgs::Usage(c_Usage, 0);
    std::string data;
    std::string drivers = KOVO_DEMO_DRIVERS;
    std::string keys;
    std::string commandLine;
    std::error_code ec;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if ((arg == "--data" || arg == "--drivers" || arg == "--keys") && hasValue)
        {
            if (ToolArgs::IsBadName(argv[i + 1]))
                return ToolArgs::Usage(c_Usage, 2);
            (arg == "--data" ? data : arg == "--drivers" ? drivers : keys) = argv[++i];
        }
        else if (arg == "--step" && hasValue)
        {
            char* end = nullptr;
            const long step = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || step < 1 || step > 1000)
                return ToolArgs::Usage(c_Usage, 2);
            CKovoDemoInput::SetFixedStep(static_cast<int>(step));
            CKovoDemoGame::SetStartTime(static_cast<uint32_t>(CKovoClock::GetSystemTime()));
        }
        else if (arg == "--shot" && i + 2 < argc)
        {
            char* end = nullptr;
            const long frame = std::strtol(argv[i + 1], &end, 10);
            if (*end != '\0' || ToolArgs::IsBadName(argv[i + 2]) ||
                !KovoDemoAddShot(static_cast<int>(std::min(frame, 1000001L)),
                                 std::filesystem::absolute(argv[i + 2], ec).string()))
                return ToolArgs::Usage(c_Usage, 2);
            i += 2;
        }
        else if (arg == "--fail-game-factory" && hasValue)
            CKovoDemoApplication::SetGameFactoryFailure(argv[++i]);
        else if (arg.rfind("--", 0) == 0)
            return ToolArgs::Usage(c_Usage, 2);
        else
            commandLine += (commandLine.empty() ? "" : " ") + arg;
    }

    drivers = std::filesystem::absolute(drivers, ec).string();
    if (!keys.empty())
        keys = std::filesystem::absolute(keys, ec).string();
    if (!data.empty())
    {
        std::filesystem::current_path(data, ec);
        if (ec)
        {
            std::fprintf(stderr, "kovo: cannot enter data folder '%s': %s\n", data.c_str(), ec.message().c_str());
            return 1;
        }
    }
    // The key names are read in the data folder (the input's key table may
    // write its settings there), so the script is read there too.
    if (!keys.empty())
    {
        std::string error;
        std::vector<KovoScriptedKey> script;
        if (!ReadKeyScriptFile(keys, script, error))
        {
            std::fprintf(stderr, "kovo: key script '%s', %s\n", keys.c_str(), error.c_str());
            return 2;
        }
        CKovoDemoApplication::SetKeyScript(std::move(script));
    }
    CKovoEngine::SetDriverFolder(drivers);
    SetKovoCreateApplication(CreateKovoDemoApplication);
    return KovoWinMain(GetModuleHandleA(nullptr), commandLine);
}
