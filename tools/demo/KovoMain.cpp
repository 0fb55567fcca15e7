// kovo: the program. Runs the start-up, the run loop and the shut-down of
// the framework's application, with the smallest game and input front, in a
// data folder; headless unless SDL is given a display.
#include "KovoDemoApplication.h"
#include "KovoDemoGame.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoWinMain.h"

#include "ToolArgs/ToolArgs.h"

#include "Library/PlatformLibrary.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const c_Usage =
    "usage: kovo [--data FOLDER] [--drivers FOLDER] [--keys FILE] [OPTION...]\n"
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
    "  --fail-game-factory TEXT makes the game factory throw TEXT.\n"
    "  The run's log is KovoDebugNN.log in the data folder.\n";

bool ReadFile(const std::string& a_Path, std::string& a_Text)
{
    std::ifstream in(a_Path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    a_Text = text.str();
    return true;
}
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
        else if (arg == "--fail-game-factory" && hasValue)
            CKovoDemoApplication::SetGameFactoryFailure(argv[++i]);
        else if (arg.rfind("--", 0) == 0)
            return ToolArgs::Usage(c_Usage, 2);
        else
            commandLine += (commandLine.empty() ? "" : " ") + arg;
    }

    std::error_code ec;
    drivers = std::filesystem::absolute(drivers, ec).string();
    if (!keys.empty())
    {
        std::string text;
        std::string error;
        std::vector<KovoScriptedKey> script;
        if (!ReadFile(keys, text))
        {
            std::fprintf(stderr, "kovo: cannot read key script '%s'\n", keys.c_str());
            return 2;
        }
        if (!ReadKeyScript(text, script, error))
        {
            std::fprintf(stderr, "kovo: key script '%s', %s\n", keys.c_str(), error.c_str());
            return 2;
        }
        CKovoDemoApplication::SetKeyScript(std::move(script));
    }
    if (!data.empty())
    {
        std::filesystem::current_path(data, ec);
        if (ec)
        {
            std::fprintf(stderr, "kovo: cannot enter data folder '%s': %s\n", data.c_str(), ec.message().c_str());
            return 1;
        }
    }
    CKovoEngine::SetDriverFolder(drivers);
    SetKovoCreateApplication(CreateKovoDemoApplication);
    return KovoWinMain(GetModuleHandleA(nullptr), commandLine);
}
