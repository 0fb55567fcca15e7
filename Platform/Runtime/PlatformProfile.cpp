// Ini files read and rewritten as a whole; the rewrite goes through a
// temporary file in the same folder that is synced and renamed over the old.
#include "Runtime/PlatformProfile.h"

#include "File/PlatformPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace
{
struct Line
{
    std::string text; // without its line end
    std::string end;  // "\r\n", "\n" or "" for a last line without one
};

bool IsBlank(char a_C)
{
    return a_C == ' ' || a_C == '\t' || a_C == '\r' || a_C == '\n' || a_C == '\v' || a_C == '\f';
}

std::string_view Trim(std::string_view a_Text)
{
    while (!a_Text.empty() && IsBlank(a_Text.front()))
        a_Text.remove_prefix(1);
    while (!a_Text.empty() && IsBlank(a_Text.back()))
        a_Text.remove_suffix(1);
    return a_Text;
}

bool SameNoCase(std::string_view a_A, std::string_view a_B)
{
    return PlatformSameName(a_A, a_B);
}

// Settings files are a few kilobytes; larger ones are refused rather than
// read into memory whole.
constexpr size_t MAX_PROFILE_SIZE = 4u * 1024 * 1024;

bool ReadWhole(const std::string& a_Path, std::string& a_Out, bool& a_Exists)
{
    a_Out.clear();
    a_Exists = false;
    FILE* f = std::fopen(a_Path.c_str(), "rb");
    if (f == nullptr)
        return errno == ENOENT || errno == ENOTDIR;
    a_Exists = true;
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
    {
        if (a_Out.size() + n > MAX_PROFILE_SIZE)
        {
            std::fclose(f);
            a_Out.clear();
            return false;
        }
        a_Out.append(buf, n);
    }
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

std::vector<Line> SplitLines(const std::string& a_Text)
{
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < a_Text.size())
    {
        size_t nl = a_Text.find('\n', pos);
        Line line;
        if (nl == std::string::npos)
        {
            line.text = a_Text.substr(pos);
            pos = a_Text.size();
        }
        else
        {
            size_t stop = nl;
            if (stop > pos && a_Text[stop - 1] == '\r')
            {
                --stop;
                line.end = "\r\n";
            }
            else
                line.end = "\n";
            line.text = a_Text.substr(pos, stop - pos);
            pos = nl + 1;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The section name of a header line, or false when the line is no header.
bool SectionOf(const std::string& a_Line, std::string_view& a_Name)
{
    std::string_view t = Trim(a_Line);
    if (t.empty() || t.front() != '[')
        return false;
    t.remove_prefix(1);
    const size_t close = t.find(']');
    a_Name = Trim(close == std::string_view::npos ? t : t.substr(0, close));
    return true;
}

// The key of an entry line, or false for blank lines and comments.
bool KeyOf(const std::string& a_Line, std::string_view& a_Key, std::string_view& a_Value)
{
    std::string_view t = Trim(a_Line);
    if (t.empty() || t.front() == ';')
        return false;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos)
    {
        a_Key = t;
        a_Value = {};
    }
    else
    {
        a_Key = Trim(t.substr(0, eq));
        a_Value = Trim(t.substr(eq + 1));
    }
    return true;
}

// Index of the header of a_Section, or -1.
long FindSection(const std::vector<Line>& a_Lines, std::string_view a_Section)
{
    for (size_t i = 0; i < a_Lines.size(); ++i)
    {
        std::string_view name;
        if (SectionOf(a_Lines[i].text, name) && SameNoCase(name, a_Section))
            return static_cast<long>(i);
    }
    return -1;
}

// One past the last line of the section whose header is at a_Header.
size_t SectionEnd(const std::vector<Line>& a_Lines, size_t a_Header)
{
    size_t i = a_Header + 1;
    std::string_view name;
    while (i < a_Lines.size() && !SectionOf(a_Lines[i].text, name))
        ++i;
    return i;
}

bool HasLineBreak(LPCSTR a_Text)
{
    return a_Text != nullptr && std::strpbrk(a_Text, "\r\n") != nullptr;
}

bool WriteAll(int a_Fd, const std::string& a_Data)
{
    size_t done = 0;
    while (done < a_Data.size())
    {
        const ssize_t n = ::write(a_Fd, a_Data.data() + done, a_Data.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Temporary files are "." + the file's name + ".tmp" + six letters or digits.
std::string TempPrefix(const std::filesystem::path& a_Path)
{
    // Appended rather than prepended: GCC's -O3 string inlining warns
    // (-Wrestrict) about a literal placed before a temporary.
    std::string prefix(".");
    prefix.append(a_Path.filename().string()).append(".tmp");
    return prefix;
}

bool IsOurTempName(const std::string& a_Name, const std::string& a_Prefix)
{
    if (a_Name.size() != a_Prefix.size() + 6 || a_Name.compare(0, a_Prefix.size(), a_Prefix) != 0)
        return false;
    for (size_t i = a_Prefix.size(); i < a_Name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(a_Name[i])))
            return false;
    return true;
}

// A temporary file untouched for this long whose writer holds no lock on it
// was left by a writer that died before its rename.
constexpr time_t STALE_TEMP_SECONDS = 60;

// Removes the temporary files of a_Path that dead writers left behind. Only
// regular files of our own name pattern are considered; a live writer holds
// a lock on its file, and a file made moments ago may not be locked yet.
void RemoveStaleTemps(const std::filesystem::path& a_Folder, const std::filesystem::path& a_Path)
{
    const std::string prefix = TempPrefix(a_Path);
    const std::string folder = a_Folder.empty() ? "." : a_Folder.string();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(dir))
    {
        const std::string name = e->d_name;
        if (!IsOurTempName(name, prefix))
            continue;
        const int fd = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime >= STALE_TEMP_SECONDS &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        {
            // Unlink only the very file examined, not one renamed into its place.
            struct stat again;
            if (::fstatat(::dirfd(dir), name.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 &&
                again.st_dev == st.st_dev && again.st_ino == st.st_ino)
                ::unlinkat(::dirfd(dir), name.c_str(), 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// Replaces a_Path by a_Data: temporary file, sync, rename, sync of the folder.
bool ReplaceFile(const std::string& a_Path, const std::string& a_Data, bool a_Existed)
{
    namespace fs = std::filesystem;
    const fs::path path(a_Path);
    fs::path folder = path.parent_path();
    std::error_code ec;
    if (!folder.empty())
    {
        fs::create_directories(folder, ec);
        if (ec)
            return false;
    }
    RemoveStaleTemps(folder, path);
    std::string temp = (folder / (TempPrefix(path) + "XXXXXX")).string();
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    // Held until the file is closed: tells a cleaner that this writer lives.
    ::flock(fd, LOCK_EX);
    mode_t mode = 0644;
    struct stat st;
    if (a_Existed && ::stat(a_Path.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, a_Data) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(name.data(), a_Path.c_str()) == 0;
    if (!ok)
    {
        ::unlink(name.data());
        return false;
    }
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

DWORD CopyOut(const std::string& a_Text, LPSTR a_Buffer, DWORD a_Size)
{
    if (a_Buffer == nullptr || a_Size == 0)
        return 0;
    const size_t n = a_Text.size() < a_Size - 1 ? a_Text.size() : a_Size - 1;
    std::memcpy(a_Buffer, a_Text.data(), n);
    a_Buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Copies a list of zero-terminated names ended by an extra zero.
DWORD CopyList(const std::vector<std::string>& a_Names, LPSTR a_Buffer, DWORD a_Size)
{
    if (a_Buffer == nullptr || a_Size == 0)
        return 0;
    if (a_Size == 1)
    {
        a_Buffer[0] = '\0';
        return 0;
    }
    std::string all;
    for (const std::string& n : a_Names)
    {
        all += n;
        all += '\0';
    }
    if (all.size() + 1 <= a_Size)
    {
        std::memcpy(a_Buffer, all.data(), all.size());
        a_Buffer[all.size()] = '\0';
        return static_cast<DWORD>(all.size());
    }
    // Cut: the text fills a_Size - 2 characters, then two zeros.
    std::memcpy(a_Buffer, all.data(), a_Size - 2);
    a_Buffer[a_Size - 2] = '\0';
    a_Buffer[a_Size - 1] = '\0';
    return a_Size - 2;
}
} // namespace

DWORD GetPrivateProfileStringA(LPCSTR a_Section, LPCSTR a_Key, LPCSTR a_Default,
                               LPSTR a_Buffer, DWORD a_Size, LPCSTR a_File)
{
    std::string text;
    bool exists = false;
    if (a_File != nullptr)
        ReadWhole(PlatformResolvePath(a_File), text, exists);
    const std::vector<Line> lines = SplitLines(text);

    if (a_Section == nullptr)
    {
        std::vector<std::string> names;
        std::string_view name;
        for (const Line& l : lines)
            if (SectionOf(l.text, name))
                names.emplace_back(name);
        return CopyList(names, a_Buffer, a_Size);
    }

    const long header = FindSection(lines, a_Section);
    if (a_Key == nullptr)
    {
        std::vector<std::string> keys;
        if (header >= 0)
        {
            const size_t end = SectionEnd(lines, static_cast<size_t>(header));
            for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i)
            {
                std::string_view key, value;
                if (KeyOf(lines[i].text, key, value))
                    keys.emplace_back(key);
            }
        }
        return CopyList(keys, a_Buffer, a_Size);
    }

    if (header >= 0)
    {
        const size_t end = SectionEnd(lines, static_cast<size_t>(header));
        for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i)
        {
            std::string_view key, value;
            if (KeyOf(lines[i].text, key, value) && SameNoCase(key, a_Key))
            {
                if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                    value.back() == value.front())
                    value = value.substr(1, value.size() - 2);
                return CopyOut(std::string(value), a_Buffer, a_Size);
            }
        }
    }
    return CopyOut(std::string(Trim(a_Default ? a_Default : "")), a_Buffer, a_Size);
}

BOOL WritePrivateProfileStringA(LPCSTR a_Section, LPCSTR a_Key, LPCSTR a_Value, LPCSTR a_File)
{
    if (a_Section == nullptr || a_File == nullptr || *a_File == '\0')
        return FALSE;
    if (HasLineBreak(a_Section) || HasLineBreak(a_Key) || HasLineBreak(a_Value) ||
        std::strchr(a_Section, ']') != nullptr || (a_Key != nullptr && std::strchr(a_Key, '=')))
        return FALSE;

    const std::string path = PlatformResolvePath(a_File);
    std::string text;
    bool exists = false;
    if (!ReadWhole(path, text, exists))
        return FALSE;
    // A read-only settings file is not written, although the rename could
    // replace it: the write attribute is honoured, for root as well.
    struct stat st;
    if (exists && ::stat(path.c_str(), &st) == 0 &&
        ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0))
        return FALSE;
    std::vector<Line> lines = SplitLines(text);

    // New lines follow the file's own line ends; a new file gets Windows ones.
    std::string eol = "\r\n";
    if (!lines.empty() && !lines.front().end.empty())
        eol = lines.front().end;

    const long header = FindSection(lines, a_Section);
    bool changed = false;
    if (a_Key == nullptr)
    {
        if (header >= 0)
        {
            const size_t end = SectionEnd(lines, static_cast<size_t>(header));
            lines.erase(lines.begin() + header, lines.begin() + static_cast<long>(end));
            changed = true;
        }
    }
    else
    {
        const std::string entry = std::string(a_Key) + "=" + (a_Value ? a_Value : "");
        if (header < 0)
        {
            if (a_Value != nullptr)
            {
                if (!lines.empty() && lines.back().end.empty())
                    lines.back().end = eol;
                lines.push_back({std::string("[") + a_Section + "]", eol});
                lines.push_back({entry, eol});
                changed = true;
            }
        }
        else
        {
            const size_t end = SectionEnd(lines, static_cast<size_t>(header));
            size_t lastFilled = static_cast<size_t>(header);
            long found = -1;
            for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i)
            {
                std::string_view key, value;
                if (!Trim(lines[i].text).empty())
                    lastFilled = i;
                if (found < 0 && KeyOf(lines[i].text, key, value) && SameNoCase(key, a_Key))
                    found = static_cast<long>(i);
            }
            if (found >= 0)
            {
                // The file's own spelling of the key stays.
                std::string_view key, value;
                KeyOf(lines[static_cast<size_t>(found)].text, key, value);
                if (a_Value == nullptr)
                    lines.erase(lines.begin() + found);
                else
                    lines[static_cast<size_t>(found)].text = std::string(key) + "=" + a_Value;
                changed = true;
            }
            else if (a_Value != nullptr)
            {
                if (lines[lastFilled].end.empty())
                    lines[lastFilled].end = eol;
                lines.insert(lines.begin() + static_cast<long>(lastFilled) + 1, Line{entry, eol});
                changed = true;
            }
        }
    }
    if (!changed)
        return TRUE;

    std::string out;
    out.reserve(text.size() + 64);
    for (const Line& l : lines)
    {
        out += l.text;
        out += l.end;
    }
    return ReplaceFile(path, out, exists) ? TRUE : FALSE;
}
