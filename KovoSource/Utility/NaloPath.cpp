// Path helpers over the platform's case-insensitive path resolution.
#include "NaloPath.h"

#include "NaloAssert.h"

#include "File/PlatformPath.h"
#include "Runtime/PlatformFileTime.h"

#include <climits>
#include <filesystem>

namespace
{
// Both slash forms count, so split paths may mix them.
bool IsSeparator(char a_C)
{
    return a_C == '\\' || a_C == '/';
}
} // namespace

// For example, C:\Games\Level.01.dat gives drive "C:", folder "\Games\", name "Level.01" and
// extension ".dat".
void SplitPath(const std::string& a_Path, std::string* a_Drive, std::string* a_Folder,
               std::string* a_Name, std::string* a_Extension)
{
    // Paths up to the system's own limit; a longer one names no file.
    NALO_ASSERT_TEXT(a_Path.length() < PATH_MAX, "a_Path.length() < sizeof( path_buffer )",
                     std::string());
    size_t pos = 0;
    std::string drive;
    // Any character followed by a colon in second place is taken as the drive.
    if (a_Path.size() >= 2 && a_Path[1] == ':')
    {
        drive = a_Path.substr(0, 2);
        pos = 2;
    }
    size_t lastSeparator = std::string::npos;
    for (size_t i = pos; i < a_Path.size(); ++i)
        if (IsSeparator(a_Path[i]))
            lastSeparator = i;
    std::string folder;
    if (lastSeparator != std::string::npos)
    {
        folder = a_Path.substr(pos, lastSeparator + 1 - pos);
        pos = lastSeparator + 1;
    }
    const std::string rest = a_Path.substr(pos);
    // Searched only after the folder, so a point in a folder name is never the extension; ".ini"
    // gives an empty name and extension ".ini".
    const size_t dot = rest.rfind('.');
    const std::string name = dot == std::string::npos ? rest : rest.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : rest.substr(dot);
    if (a_Drive)
        *a_Drive = drive;
    if (a_Folder)
        *a_Folder = folder;
    if (a_Name)
        *a_Name = name;
    if (a_Extension)
        *a_Extension = extension;
}

void MakePath(std::string& a_Result, const std::string& a_Drive, const std::string& a_Folder,
              const std::string& a_Name, const std::string& a_Extension)
{
    std::string path;
    if (!a_Drive.empty())
    {
        // Only the first character of the drive is used, so "C" and "C:" both give "C:".
        path += a_Drive[0];
        path += ':';
    }
    if (!a_Folder.empty())
    {
        path += a_Folder;
        if (!IsSeparator(a_Folder.back()))
            path += '\\';
    }
    path += a_Name;
    if (!a_Extension.empty())
    {
        if (a_Extension[0] != '.')
            path += '.';
        path += a_Extension;
    }
    // Built in a local first, so a_Result may be the same string as one of the parts.
    a_Result = path;
}

std::string JoinPath(const std::string& a_Folder, const std::string& a_FileName)
{
    std::string result = a_Folder;
    // Only a backslash counts as a trailing separator here, and an empty folder gives "\" followed
    // by the name.
    if (result.empty() || result.back() != '\\')
        result += '\\';
    return result + a_FileName;
}

bool FileExists(const std::string& a_Path)
{
    if (a_Path.empty())
        return false;
    // The error_code form does not throw, and an error reads as not existing.
    std::error_code ec;
    return std::filesystem::exists(PlatformResolvePath(a_Path), ec);
}

bool FileExistsWithExtension(std::string& a_Path, const std::string& a_Extension)
{
    if (FileExists(a_Path))
        return true;
    // a_Path is left unchanged unless the extended name is found.
    const std::string extended = a_Path + a_Extension;
    if (!FileExists(extended))
        return false;
    a_Path = extended;
    return true;
}

bool FileTimeNotEarlier(const std::string& a_First, const std::string& a_Second)
{
    int64_t first = 0, second = 0;
    // The second file is examined first, so its failure decides the result before the first is
    // tried.
    if (!PlatformGetFileAccessTime(a_Second.c_str(), second))
        return false;
    if (!PlatformGetFileAccessTime(a_First.c_str(), first))
        return true;
    return second >= first;
}

std::string NaloFullPath(const std::string& a_Path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path path = fs::absolute(fs::path(PlatformResolvePath(a_Path)), ec);
    // When the absolute form cannot be made, the resolved path is normalised as it stands.
    if (ec)
        path = fs::path(PlatformResolvePath(a_Path));
    return path.lexically_normal().string();
}

bool IsPlainFileName(const std::string& a_Name)
{
    // ".." is searched for anywhere, so "a..b" is refused as well.
    return !a_Name.empty() && a_Name.find_first_of("/\\:") == std::string::npos && a_Name.find("..") == std::string::npos;
}
