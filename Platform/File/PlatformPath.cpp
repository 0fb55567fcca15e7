// Case-insensitive resolution of game paths, one directory level at a time.
#include "File/PlatformPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace
{
char LowerAscii(char a_C)
{
    return (a_C >= 'A' && a_C <= 'Z') ? static_cast<char>(a_C - 'A' + 'a') : a_C;
}

bool Exists(const std::string& a_Path)
{
    struct stat st;
    return ::stat(a_Path.c_str(), &st) == 0;
}

// Finds the entry of a_Dir whose name equals a_Name without regard to case;
// an exact match wins, and among case-only matches the first in name order.
bool FindEntry(const std::string& a_Dir, const std::string& a_Name, std::string& a_Found)
{
    const std::string candidate =
        a_Dir.empty() ? a_Name : (a_Dir == "/" ? "/" + a_Name : a_Dir + "/" + a_Name);
    if (Exists(candidate))
    {
        a_Found = a_Name;
        return true;
    }
    DIR* dir = ::opendir(a_Dir.empty() ? "." : a_Dir.c_str());
    if (dir == nullptr)
        return false;
    bool found = false;
    while (dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (PlatformSameName(name, a_Name) && (!found || name < a_Found))
        {
            a_Found = name;
            found = true;
        }
    }
    ::closedir(dir);
    return found;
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

std::string PlatformResolvePath(std::string_view a_Path)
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

    bool resolving = true;
    std::string dir = result == "/" ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i)
    {
        std::string name = parts[i];
        if (resolving && name != "..")
        {
            std::string found;
            if (FindEntry(dir, name, found))
                name = found;
            else
                resolving = false; // nothing below a missing name can exist
        }
        if (dir.empty())
            dir = name;
        else if (dir == "/")
            dir = "/" + name;
        else
            dir += "/" + name;
    }
    if (dir.empty())
        return ".";
    return dir;
}
