// The program's command line.
#include "KovoProgramOptions.h"

#include "KovoDemoShots.h"

#include "ToolArgs/ToolArgs.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

// Printed whole by --help, and by -h or -? given alone, through ToolArgs::Usage with status 0.
// When -h or -? comes with other options, it is written to stdout at the end of reading and the
// run goes on.
const char* const KOVO_PROGRAM_USAGE =
    "usage: kovo [--help] [--data FOLDER] [--drivers FOLDER] [--keys FILE] [--step MS]\n"
    "            [--shot N FILE] [--shot-pass N FILE] [--shot-load K FILE] [OPTION...]\n"
    "  Runs the program in the data folder (default: the working folder), which\n"
    "  kovo_demodata writes. Its own options follow, each after '-' or '/':\n"
    "    -game           play the levels of Settings\\GAME.INI (without it the\n"
    "                    program is a level viewer and asks for a level file)\n"
    "    -map NAME       view Levels\\NAME.bsp\n"
    "    -file PATH      view the level file PATH\n"
    "    -gamma NUMBER   the gamma correction\n"
    "    -?, -h          print this usage (also into the debug log)\n"
    "  --help prints this usage and nothing else. --drivers names the folder of\n"
    "  the render driver SoftDrv (default: the folder it was built in). --keys\n"
    "  plays a key script: one key press a line, \"pass N KEY\" (at the Nth pass\n"
    "  of message processing) or \"game N KEY\" (at the Nth frame of play), KEY a\n"
    "  key name such as F12 (Quit) or Escape.\n"
    "  A key may be held: \"game N KEY FRAMES\"; \"mouse N DX\" moves the mouse DX\n"
    "  pixels sideways at the Nth frame of play, turning the player.\n"
    "  --step MS makes the game clock advance MS milliseconds at every pass of\n"
    "  message processing (1 to 1000), so that a run is repeatable.\n"
    "  --shot N FILE writes the picture shown after N frames of play into FILE\n"
    "  (a 24-bit BMP, N from 0 to 1000000); up to 200 pictures in all. N may be\n"
    "  K:N, the frames counted from the run's Kth sub-level load (K from 1 to\n"
    "  100) as a key script's sub-level script counts them. --shot-pass N FILE\n"
    "  writes the picture shown at the Nth pass of message processing (a page\n"
    "  between the frames of play, such as the results or loading page); K:N\n"
    "  counts the passes from the first of the run's Kth results page, as a key\n"
    "  script's \"results K N\" does (with --keys). --shot-load K FILE writes the\n"
    "  picture shown as the run's Kth sub-level load begins (its loading page).\n"
    "  --fail-game-factory TEXT makes the game factory throw TEXT.\n"
    "  Keys in play: Up and Down walk, Left and Right step aside, Alt+Left and\n"
    "  Alt+Right turn, Space jumps, Control shoots, 1 to 3 choose the camera's\n"
    "  view, Plus and Minus size it, Escape opens the menu (and goes back in\n"
    "  it), P pauses, F12 quits (also from the menu and the pause).\n"
    "  Ctrl+C (SIGINT) or SIGTERM ends a run in order. Exit status: 0 after a\n"
    "  run that ended in order, 1 when the start or the run failed, 2 for a\n"
    "  wrong command line, 128 + the signal's number after a signal.\n"
    "  The run's logs are KovoDebugNN.log and KovoErrorNN.log in the data folder.\n";

namespace
{
// Every fault of the command line goes through here and gets status 2. The readers below return
// any status of 0 or more straight to their caller, which then stops the program with it.
int Fail(const std::string& a_Message)
{
    std::fprintf(stderr, "kovo: %s (kovo --help shows the usage)\n", a_Message.c_str());
    return 2;
}

// The text is read as a double by ToolArgs::ParseNumber, so it must hold a whole value within
// a_Min to a_Max, both ends included. For example, "20" passes for --step, while "2.5" fails the
// floor test. a_Value is left untouched on failure.
bool ReadWhole(const char* a_Text, long a_Min, long a_Max, long& a_Value)
{
    double value = 0.0;
    if (!ToolArgs::ParseNumber(a_Text, value) || value != std::floor(value) || value < static_cast<double>(a_Min) ||
        value > static_cast<double>(a_Max))
        return false;
    a_Value = static_cast<long>(value);
    return true;
}

// A shot's count "N" or "K:N" (N counted from the Kth sub-level load or
// results page); a_Of is 0 for the first form.
bool ReadShotCount(const char* a_Text, long& a_Of, long& a_Count)
{
    // Reset first, so that the plain "N" form reports 0 whatever the caller's variable held.
    a_Of = 0;
    const char* const colon = std::strchr(a_Text, ':');
    if (colon == nullptr)
        return ReadWhole(a_Text, 0, 1000000, a_Count);
    // The text before the first colon is K and the rest is N. For example, "3:120" gives a_Of 3
    // (allowed 1 to 100) and a_Count 120 (allowed 0 to 1000000). An empty K, as in ":5", fails the
    // first ReadWhole.
    const std::string of(a_Text, colon);
    return ReadWhole(of.c_str(), 1, 100, a_Of) && ReadWhole(colon + 1, 0, 1000000, a_Count);
}

// One leading '-' or '/' and a name compared without case: "-GAME" and "/game" match "game".
// "--game" does not, since its rest is "-game". A word shorter than two characters never matches.
bool IsOption(const std::string& a_Word, const char* a_Name)
{
    if (a_Word.size() < 2 || (a_Word[0] != '-' && a_Word[0] != '/'))
        return false;
    return strcasecmp(a_Word.c_str() + 1, a_Name) == 0;
}

// The framework's options: its words are split at spaces, so an argument
// that holds one would be read as two.
int ReadFrameworkWord(int a_Argc, char** a_Argv, int& a_Index, KovoProgramOptions& a_Options)
{
    // Returns -1 when the word is taken, with a_Index moved past its argument if it has one.
    // Otherwise it returns Fail's status 2.
    const std::string word = a_Argv[a_Index];
    // Joins the accepted words with single spaces into the framework's command line. The framework
    // splits that line at spaces, which is why an argument must be one word.
    auto add = [&](const std::string& a_Word) {
        a_Options.m_CommandLine += (a_Options.m_CommandLine.empty() ? "" : " ") + a_Word;
    };
    if (IsOption(word, "map") || IsOption(word, "file") || IsOption(word, "gamma"))
    {
        const std::string what = IsOption(word, "map") ? "a level name" : IsOption(word, "file") ? "a level file"
                                                                                                    : "a number";
        // The option is the last word, so its argument is missing.
        if (a_Index + 1 >= a_Argc)
            return Fail("'" + word + "' must be followed by " + what);
        const std::string argument = a_Argv[++a_Index];
        if (argument.empty() || argument.find_first_of(" \t") != std::string::npos)
            return Fail("'" + word + " " + argument + "': " + what +
                        " must be one word (the options are split at spaces)");
        // Gamma is only checked here: its text reaches the framework unchanged in the command line
        // and is not stored in a_Options.
        if (IsOption(word, "gamma"))
        {
            double gamma = 0.0;
            if (!ToolArgs::ParseNumber(argument, gamma) || gamma <= 0.0 || gamma > 100.0)
                return Fail("'" + word + "' must be followed by a number above 0 and up to 100, not '" + argument +
                            "'");
        }
        else if (argument[0] == '-')
            return Fail("'" + word + "' must be followed by " + what + ", not the option '" + argument + "'");
        else if (IsOption(word, "map"))
            a_Options.m_LevelFile = "Levels\\" + argument + ".bsp";
        else
            a_Options.m_LevelFile = argument;
        add(word);
        add(argument);
        return -1;
    }
    // These options take no argument; they are added to the command line on their own.
    if (IsOption(word, "game"))
        a_Options.m_Game = true;
    else if (IsOption(word, "h") || IsOption(word, "?"))
        a_Options.m_Usage = true;
    else if (word[0] == '-' || word[0] == '/')
        return Fail("unknown option '" + word + "'");
    else
        return Fail("unexpected word '" + word + "' (options start with '-' or '/')");
    add(word);
    return -1;
}

// For "shots/a.bmp" this gives "shots"; a bare "a.bmp" gives ".". The folder is checked now,
// against the working folder the program was started in, since the options are read before --data
// is entered.
std::string FolderOf(const std::string& a_Path)
{
    const std::filesystem::path parent = std::filesystem::path(a_Path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}
} // namespace

// Returns -1 when the run should go on. It returns 0 after printing the usage only, and 2 for a
// wrong command line. Words are read left to right, and a later --data, --drivers or --keys
// replaces an earlier one.
int ReadKovoProgramOptions(int a_Argc, char** a_Argv, KovoProgramOptions& a_Options)
{
    for (int i = 1; i < a_Argc; ++i)
    {
        const std::string arg = a_Argv[i];
        // Ends reading at once, so later words are never checked and earlier ones are dropped.
        if (arg == "--help")
            return ToolArgs::Usage(KOVO_PROGRAM_USAGE, 0);
        const bool hasValue = i + 1 < a_Argc;
        if (arg == "--data" || arg == "--drivers" || arg == "--keys")
        {
            if (!hasValue)
                return Fail(arg + " must be followed by a " + (arg == "--keys" ? "file" : "folder"));
            // The same test is used for all three: a folder or file name that is empty or starts
            // with '-' is refused, so a forgotten argument is not swallowed.
            if (ToolArgs::IsBadName(a_Argv[i + 1]))
                return Fail(arg + " '" + a_Argv[i + 1] + "': a name that is empty or starts with '-' (write ./" +
                            a_Argv[i + 1] + " for such a name)");
            (arg == "--data" ? a_Options.m_Data : arg == "--drivers" ? a_Options.m_Drivers : a_Options.m_Keys) =
                a_Argv[++i];
        }
        else if (arg == "--step")
        {
            long step = 0;
            if (!hasValue)
                return Fail("--step must be followed by a number of milliseconds");
            // Only whole milliseconds from 1 to 1000 are accepted: "--step 20" sets a 20 ms clock
            // step.
            if (!ReadWhole(a_Argv[i + 1], 1, 1000, step))
                return Fail(std::string("--step must be a whole number of milliseconds from 1 to 1000, not '") +
                            a_Argv[i + 1] + "'");
            a_Options.m_Step = static_cast<int>(step);
            ++i;
        }
        else if (arg == "--shot" || arg == "--shot-pass" || arg == "--shot-load")
        {
            const auto kind = arg == "--shot"        ? KovoProgramOptions::Shot::FRAME
                              : arg == "--shot-pass" ? KovoProgramOptions::Shot::PASS
                                                     : KovoProgramOptions::Shot::LOAD;
            const char* const what = kind == KovoProgramOptions::Shot::FRAME  ? "frame"
                                     : kind == KovoProgramOptions::Shot::PASS ? "pass"
                                                                              : "load";
            long of = 0;
            long count = 0;
            // Two more words are needed, the count and the file; "--shot 5" as the last two words
            // fails here.
            if (i + 2 >= a_Argc)
                return Fail(arg + " must be followed by a " + what + " number and a file");
            // A load shot has only K; its count stays 0.
            if (kind == KovoProgramOptions::Shot::LOAD)
            {
                if (!ReadWhole(a_Argv[i + 1], 1, 100, of))
                    return Fail(arg + ": the load must be a whole number from 1 to 100, not '" + a_Argv[i + 1] + "'");
            }
            else if (!ReadShotCount(a_Argv[i + 1], of, count))
                return Fail(arg + ": the " + what + " must be a whole number from 0 to 1000000, or K:N with " +
                            (kind == KovoProgramOptions::Shot::FRAME ? "a sub-level load" : "a results page") +
                            " K from 1 to 100, not '" + a_Argv[i + 1] + "'");
            const std::string file = a_Argv[i + 2];
            if (ToolArgs::IsBadName(file.c_str()))
                return Fail(arg + " " + std::string(a_Argv[i + 1]) + " '" + file +
                            "': a file name that is empty or starts with '-'");
            std::error_code ec;
            const std::string folder = FolderOf(file);
            if (!std::filesystem::is_directory(folder, ec))
                return Fail(arg + " " + std::string(a_Argv[i + 1]) + " '" + file + "': the folder '" + folder +
                            "' does not exist");
            // The limit is checked before adding: with KOVO_DEMO_SHOTS shots already held, the
            // next one fails.
            if (a_Options.m_Shots.size() >= static_cast<size_t>(KOVO_DEMO_SHOTS))
                return Fail(arg + ": at most " + std::to_string(KOVO_DEMO_SHOTS) + " pictures");
            // The file is stored as an absolute path, so it still names the same place after the
            // program enters the data folder.
            a_Options.m_Shots.push_back(
                {kind, static_cast<int>(of), static_cast<int>(count), std::filesystem::absolute(file, ec).string()});
            // Skips both the count and the file.
            i += 2;
        }
        else if (arg == "--fail-game-factory")
        {
            if (!hasValue)
                return Fail("--fail-game-factory must be followed by a text");
            // The text is taken as it is, even when empty or starting with '-'.
            a_Options.m_FailGameFactory = true;
            a_Options.m_FailGameFactoryText = a_Argv[++i];
        }
        else if (arg.rfind("--", 0) == 0)
            return Fail("unknown option '" + arg + "'");
        else if (arg.empty())
            return Fail("an empty word on the command line");
        else
        {
            // Only a status of 0 or more ends reading; -1 means the word, and any argument it
            // took, was accepted.
            const int status = ReadFrameworkWord(a_Argc, a_Argv, i, a_Options);
            if (status >= 0)
                return status;
        }
    }
    // -h or -? alone asks only for the usage.
    if (a_Options.m_Usage && !a_Options.m_Game && a_Options.m_LevelFile.empty() &&
        a_Options.m_CommandLine.find(' ') == std::string::npos)
        return ToolArgs::Usage(KOVO_PROGRAM_USAGE, 0);
    // With other options, the usage is printed and the run still starts.
    if (a_Options.m_Usage)
        std::fputs(KOVO_PROGRAM_USAGE, stdout);
    // -1: the options are complete and the run may begin.
    return -1;
}
