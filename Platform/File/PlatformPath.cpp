// Case-insensitive resolution of game paths, one directory level at a time.
#include "File/PlatformPath.h"

#include "File/PlatformDirEntries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace
{
char LowerAscii(char a_C)
{
    return (a_C >= 'A' && a_C <= 'Z') ? static_cast<char>(a_C - 'A' + 'a') : a_C;
}

std::string Join(const std::string& a_Dir, const std::string& a_Name)
{
    return a_Dir.empty() ? a_Name : (a_Dir == "/" ? "/" + a_Name : a_Dir + "/" + a_Name);
}

bool Exists(const std::string& a_Path)
{
    struct stat st;
    return ::stat(a_Path.c_str(), &st) == 0;
}

// Finds the entry of a_Dir whose name equals a_Name without regard to case,
// among case-only matches the first in name order (the exact name is looked
// for before). The folder is read straight from the kernel.
bool FindEntryByCase(const std::string& a_Dir, const std::string& a_Name, std::string& a_Found)
{
    const int dir = ::open(a_Dir.empty() ? "." : a_Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    bool found = false;
    PlatformForEachDirEntry(dir, [&](const dirent64& a_Entry) {
        const std::string_view name(a_Entry.d_name);
        if (PlatformSameName(name, a_Name) && (!found || name < a_Found))
        {
            a_Found = name;
            found = true;
        }
    });
    ::close(dir);
    return found;
}

// Finds the entry of a_Dir whose name equals a_Name without regard to case;
// an exact match wins, and among case-only matches the first in name order.
bool FindEntry(const std::string& a_Dir, const std::string& a_Name, std::string& a_Found)
{
    if (Exists(Join(a_Dir, a_Name)))
    {
        a_Found = a_Name;
        return true;
    }
    return FindEntryByCase(a_Dir, a_Name, a_Found);
}
} // namespace

bool PlatformMatchWildcard(const char* a_Pattern, const char* a_Name, bool a_IgnoreCase)
{
    const auto same = [a_IgnoreCase](char a_A, char a_B) {
        return a_IgnoreCase ? LowerAscii(a_A) == LowerAscii(a_B) : a_A == a_B;
    };
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*a_Name != '\0')
    {
        if (*a_Pattern == '*')
        {
            star = a_Pattern++;
            resume = a_Name;
        }
        else if (*a_Pattern == '?' || (*a_Pattern != '\0' && same(*a_Pattern, *a_Name)))
        {
            ++a_Pattern;
            ++a_Name;
        }
        else if (star != nullptr)
        {
            // The last star takes one more character and the match goes on from there.
            a_Pattern = star + 1;
            a_Name = ++resume;
        }
        else
            return false;
    }
    while (*a_Pattern == '*')
        ++a_Pattern;
    return *a_Pattern == '\0';
}

bool PlatformSameName(std::string_view a_A, std::string_view a_B)
{
    if (a_A.size() != a_B.size())
        return false;
    for (size_t i = 0; i < a_A.size(); ++i)
        if (LowerAscii(a_A[i]) != LowerAscii(a_B[i]))
            return false;
    return true;
}

std::string PlatformResolvePath(std::string_view a_Path, bool* a_Exists, struct stat* a_Found, bool* a_FoundSet)
{
    std::string path(a_Path);
    for (char& c : path)
        if (c == '\\')
            c = '/';

    std::string result;
    size_t pos = 0;
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
    {
        pos = 2; // the drive is the data tree, which is the working directory
    }
    else if (!path.empty() && path[0] == '/')
    {
        result = "/";
        pos = 1;
    }

    std::vector<std::string> parts;
    while (pos <= path.size())
    {
        size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        std::string part = path.substr(pos, next - pos);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        pos = next + 1;
    }

    // Names as spelt that exist need no folder read: the longest leading
    // run of the names that exists as spelt is found first, from the whole
    // path back (most names exist, or miss only their last name). A path
    // with ".." is walked name by name, ".." itself taken as it stands.
    if (a_FoundSet != nullptr)
        *a_FoundSet = false;
    const std::string base = result == "/" ? "/" : "";
    size_t known = 0; // leading names that exist as spelt
    bool exists = false;
    const bool plain = std::find(parts.begin(), parts.end(), "..") == parts.end();
    if (plain && !parts.empty())
    {
        std::string prefix = base;
        std::vector<size_t> ends; // the length of prefix after each name
        for (const std::string& part : parts)
        {
            prefix = Join(prefix, part);
            ends.push_back(prefix.size());
        }
        struct stat whole;
        if (::stat(prefix.c_str(), &whole) == 0)
        {
            known = parts.size();
            if (a_Found != nullptr)
                *a_Found = whole;
            if (a_FoundSet != nullptr)
                *a_FoundSet = true;
        }
        else
            for (known = parts.size() - 1; known > 0; --known)
                if (Exists(prefix.substr(0, ends[known - 1])))
                    break;
        exists = known == parts.size();
    }

    bool resolving = true;
    std::string dir = base;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        std::string name = parts[i];
        if (i >= known && resolving && name != "..")
        {
            std::string found;
            // The first name past the run is known not to exist as spelt.
            if (plain && i == known ? FindEntryByCase(dir, name, found) : FindEntry(dir, name, found))
                name = found;
            else
                resolving = false; // nothing below a missing name can exist
            if (i + 1 == parts.size())
                exists = resolving;
        }
        dir = Join(dir, name);
    }
    if (a_Exists != nullptr)
        *a_Exists = plain && !parts.empty() ? exists : Exists(dir.empty() ? "." : dir);
    if (dir.empty())
        return ".";
    return dir;
}
