// The program's key script reader.
#include "KovoKeyScript.h"

#include "KovoKeyName.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace
{
// The error messages below quote these limits in their text, so a change here must also change
// those messages.
constexpr int MAX_SCRIPTED_KEYS = 1000;
constexpr long MAX_COUNT = 1000000;
constexpr long MAX_MOUSE = 10000;
// A script of 1000 events is a few tens of kilobytes.
constexpr long long MAX_SCRIPT_BYTES = 1024 * 1024;
// A whole decimal number from a_Min to a_Max.
bool ReadNumber(const std::string& a_Text, long a_Min, long a_Max, int& a_Value)
{
    char* end = nullptr;
    const long value = std::strtol(a_Text.c_str(), &end, 10);
    if (end == a_Text.c_str() || *end != '\0' || value < a_Min || value > a_Max)
        return false;
    a_Value = static_cast<int>(value);
    return true;
}
} // namespace

bool ReadKeyScript(const std::string& a_Text, std::vector<KovoScriptedKey>& a_Keys, std::string& a_Error)
{
    std::istringstream in(a_Text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        // The line is counted before it is skipped, so a fault names the file's own line number,
        // blank and comment lines included.
        ++number;
        // Without a '#', find gives npos and the whole line stays.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string kind, count, name, extra;
        if (!(words >> kind))
            continue;
        const auto fail = [&](const std::string& a_Fault) {
            a_Error = "line " + std::to_string(number) + ": " + a_Fault;
            return false;
        };
        // At least three words are needed. A fourth word is a fault, and for a mouse event so is a
        // third.
        if (!(words >> count >> name))
            return fail("expected \"pass N KEY [HOLD]\", \"game N KEY [HOLD]\" or \"mouse N DX\"");
        std::string hold;
        words >> hold;
        if (words >> extra)
            return fail("expected \"pass N KEY [HOLD]\", \"game N KEY [HOLD]\" or \"mouse N DX\"");
        KovoScriptedKey key;
        // A mouse event counts frames of play, as a game event does.
        if (kind == "pass")
            key.m_Kind = KovoScriptedKey::PASS;
        else if (kind == "game" || kind == "mouse")
            key.m_Kind = KovoScriptedKey::GAME;
        else
            return fail("unknown kind '" + kind + "'");
        // "game 120 KEY 30" goes down at frame 120 and up once 150 frames are done.
        if (!ReadNumber(count, 0, MAX_COUNT, key.m_At))
            return fail("count '" + count + "' is not a number from 0 to 1000000");
        if (kind == "mouse")
        {
            if (!hold.empty() || !ReadNumber(name, -MAX_MOUSE, MAX_MOUSE, key.m_MouseDx))
                return fail("mouse movement '" + name + "' is not a number from -10000 to 10000");
            key.m_Mouse = true;
            key.m_Name = "mouse";
        }
        else
        {
            if (!hold.empty() && !ReadNumber(hold, 1, MAX_COUNT, key.m_Hold))
                return fail("hold '" + hold + "' is not a number from 1 to 1000000");
            if (!FindKeyCode(name, key.m_Code))
                return fail("no key named '" + name + "'");
            key.m_Name = name;
        }
        // a_Keys is appended to, not cleared: events already in it count toward the 1000, and a
        // failing line leaves the events read before it in place.
        if (a_Keys.size() >= MAX_SCRIPTED_KEYS)
            return fail("more than 1000 events");
        a_Keys.push_back(key);
    }
    return true;
}

bool ReadKeyScriptFile(const std::string& a_Path, std::vector<KovoScriptedKey>& a_Keys, std::string& a_Error)
{
    // A folder opens for reading on this system and reads as nothing: a run
    // with an empty script would never end.
    struct stat st;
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
    // Only a regular file passes, so a pipe or a device is refused before it is opened.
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
    // The size is checked again while reading, so a file that grew after stat still stops a little
    // past 1 MiB.
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0 && text.size() <= static_cast<size_t>(MAX_SCRIPT_BYTES))
        text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
    {
        a_Error = "cannot be read: read error";
        return false;
    }
    if (text.find('\0') != std::string::npos)
    {
        const size_t zero = text.find('\0');
        a_Error = "line " + std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(zero), '\n')) +
                  ": holds a zero byte; not a text file";
        return false;
    }
    return ReadKeyScript(text, a_Keys, a_Error);
}
