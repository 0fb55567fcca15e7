// The program's key script reader.
#include "KovoKeyScript.h"

#include "KovoKeyName.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace
{
// These bounds match the numbers spelled out in the fault texts below.
constexpr long MAX_COUNT = 1000000;
constexpr long MAX_MOUSE = 10000;
constexpr long MAX_SUB_LEVELS = 100;
// A script of 1000 events is a few tens of kilobytes.
constexpr long long MAX_SCRIPT_BYTES = 1024 * 1024;
// A whole decimal number from a_Min to a_Max.
bool ReadNumber(const std::string& a_Text, long a_Min, long a_Max, int& a_Value)
{
    char* end = nullptr;
    // Base 10, and the whole word must be used: "12x" and "" fail. A value outside the range of
    // long saturates and then fails the a_Min..a_Max check.
    const long value = std::strtol(a_Text.c_str(), &end, 10);
    if (end == a_Text.c_str() || *end != '\0' || value < a_Min || value > a_Max)
        return false;
    a_Value = static_cast<int>(value);
    return true;
}

bool ReadScriptText(const std::string& a_Path, std::string& a_Text, std::string& a_Error)
{
    // A folder opens for reading on this system and reads as nothing: a run
    // with an empty script would never end.
    struct stat st;
    // stat comes first, so missing paths, folders and other non-regular files (pipes, for
    // instance) are refused before anything is opened.
    if (::stat(a_Path.c_str(), &st) != 0)
    {
        a_Error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode))
    {
        a_Error = "is a folder, not a file";
        return false;
    }
    if (!S_ISREG(st.st_mode))
    {
        a_Error = "is not a regular file";
        return false;
    }
    if (st.st_size > MAX_SCRIPT_BYTES)
    {
        a_Error = "is larger than 1 MiB";
        return false;
    }
    FILE* f = std::fopen(a_Path.c_str(), "rb");
    if (f == nullptr)
    {
        a_Error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t n = 0;
    // Reading stops once the text passes 1 MiB, so a file that grew after the stat check is
    // refused below without being read in full.
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0 && text.size() <= static_cast<size_t>(MAX_SCRIPT_BYTES))
        text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
    {
        a_Error = "cannot be read: read error";
        return false;
    }
    if (text.size() > static_cast<size_t>(MAX_SCRIPT_BYTES))
    {
        a_Error = "is larger than 1 MiB";
        return false;
    }
    if (text.find('\0') != std::string::npos)
    {
        const size_t zero = text.find('\0');
        a_Error = "line " + std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(zero), '\n')) +
                  ": holds a zero byte; not a text file";
        return false;
    }
    a_Text = std::move(text);
    return true;
}

// A sub-level script's name: a relative path that stays below the including
// file's folder.
bool IsIncludeName(const std::string& a_Name)
{
    // Backslashes, absolute or rooted paths and any ".." part are refused. So "a/b.txt" passes,
    // while "../b.txt" and "a/../b.txt" do not.
    if (a_Name.empty() || a_Name.find('\\') != std::string::npos)
        return false;
    const std::filesystem::path path(a_Name);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory())
        return false;
    for (const std::filesystem::path& part : path)
        if (part == "..")
            return false;
    return true;
}

// a_SubLevel: 0 for the run's script, else the sub-level load an included
// script's frames count from.
bool ReadScript(const std::string& a_Text, std::vector<KovoScriptedKey>& a_Keys, std::string& a_Error,
                const std::string& a_Folder, int a_SubLevel, bool a_KeyNames)
{
    // A sub-level script is offered only the two kinds it may hold.
    const char* const usage = a_SubLevel == 0 ? "expected \"pass N KEY [HOLD]\", \"game N KEY [HOLD]\", \"mouse N DX\", "
                                                "\"results K N KEY [HOLD]\", \"retry K N KEY [HOLD]\" or \"sublevel K FILE\""
                                              : "expected \"game N KEY [HOLD]\" or \"mouse N DX\"";
    std::istringstream in(a_Text);
    std::string line;
    // number is the line being read. events counts only this file's events, while a_Keys holds the
    // whole run's.
    int number = 0;
    int events = 0;
    while (std::getline(in, line))
    {
        ++number;
        // Everything from the first '#' is cut before the line is split into words, so a blank or
        // comment-only line has no kind and is skipped.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind))
            continue;
        const auto fail = [&](const std::string& a_Fault) {
            a_Error = "line " + std::to_string(number) + ": " + a_Fault;
            return false;
        };
        const bool game = kind == "game" || kind == "mouse";
        if (a_SubLevel != 0 && !game)
        {
            if (kind == "pass" || kind == "results" || kind == "retry" || kind == "sublevel")
                return fail("'" + kind + "' in a sub-level script; " + usage);
            return fail("unknown kind '" + kind + "'");
        }
        const bool page = kind == "results" || kind == "retry";
        if (!game && kind != "pass" && !page && kind != "sublevel")
            return fail("unknown kind '" + kind + "'");
        KovoScriptedKey key;
        // m_Of starts as the sub-level this script counts from; results, retry and sublevel lines
        // replace it with their own K.
        key.m_Of = a_SubLevel;
        if (page || kind == "sublevel")
        {
            std::string page;
            if (!(words >> page))
                return fail(usage);
            if (!ReadNumber(page, 1, MAX_SUB_LEVELS, key.m_Of))
                return fail("number '" + page + "' is not a number from 1 to 100");
        }
        if (kind == "sublevel")
        {
            std::string name, extra;
            if (!(words >> name) || (words >> extra))
                return fail(usage);
            if (a_Folder.empty())
                return fail("a sub-level script is read only from a script file");
            if (!IsIncludeName(name))
                return fail("sub-level script '" + name + "' is not a path below the script's folder");
            const std::string path = (std::filesystem::path(a_Folder) / name).string();
            std::string text, error;
            if (!ReadScriptText(path, text, error) ||
                !ReadScript(text, a_Keys, error, std::filesystem::path(path).parent_path().string(), key.m_Of,
                            a_KeyNames))
                return fail("sub-level script '" + name + "' " + error);
            continue;
        }
        std::string count, name, hold, extra;
        if (!(words >> count >> name))
            return fail(usage);
        // HOLD is optional: a failed read leaves it empty, and any fourth word is refused.
        words >> hold;
        if (words >> extra)
            return fail(usage);
        // A mouse line falls to GAME, so its count is a frame of play.
        key.m_Kind = kind == "pass"      ? KovoScriptedKey::PASS
                     : kind == "results" ? KovoScriptedKey::RESULTS
                     : kind == "retry"   ? KovoScriptedKey::RETRY
                                         : KovoScriptedKey::GAME;
        if (!ReadNumber(count, 0, MAX_COUNT, key.m_At))
            return fail("count '" + count + "' is not a number from 0 to 1000000");
        if (kind == "mouse")
        {
            // A mouse line carries DX in the KEY position and must have no HOLD.
            if (!hold.empty() || !ReadNumber(name, -MAX_MOUSE, MAX_MOUSE, key.m_MouseDx))
                return fail("mouse movement '" + name + "' is not a number from -10000 to 10000");
            key.m_Mouse = true;
            key.m_Name = "mouse";
        }
        else
        {
            if (!hold.empty() && !ReadNumber(hold, 1, MAX_COUNT, key.m_Hold))
                return fail("hold '" + hold + "' is not a number from 1 to 1000000");
            // Without a_KeyNames the name is kept but m_Code stays 0.
            if (a_KeyNames && !FindKeyCode(name, key.m_Code))
                return fail("no key named '" + name + "'");
            key.m_Name = name;
        }
        // The per-file limit counts only this file's lines, while the run limit counts every key
        // so far, including those read from earlier and included files.
        if (events >= KOVO_KEY_SCRIPT_EVENTS)
            return fail("more than 1000 events");
        if (a_Keys.size() >= static_cast<size_t>(KOVO_KEY_SCRIPT_RUN_EVENTS))
            return fail("more than 10000 events with the sub-level scripts");
        ++events;
        a_Keys.push_back(key);
    }
    return true;
}
} // namespace

bool ReadKeyScript(const std::string& a_Text, std::vector<KovoScriptedKey>& a_Keys, std::string& a_Error,
                   const std::string& a_Folder)
{
    // Script text given directly always has its key names looked up.
    return ReadScript(a_Text, a_Keys, a_Error, a_Folder, 0, true);
}

bool ReadKeyScriptFile(const std::string& a_Path, std::vector<KovoScriptedKey>& a_Keys, std::string& a_Error,
                       bool a_KeyNames)
{
    std::string text;
    if (!ReadScriptText(a_Path, text, a_Error))
        return false;
    std::string folder = std::filesystem::path(a_Path).parent_path().string();
    // A path with no folder part, such as "keys.txt", reads its sub-level scripts from "."; an
    // empty folder would make every "sublevel" line fail.
    return ReadScript(text, a_Keys, a_Error, folder.empty() ? std::string(".") : folder, 0, a_KeyNames);
}

