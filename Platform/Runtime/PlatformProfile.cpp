// Ini files read and rewritten as a whole; the rewrite goes through a
// temporary file in the same folder that is synced and renamed over the old.
#include "Runtime/PlatformProfile.h"

#include "File/PlatformPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>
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

// Removes the temporary files of a_Path that dead writers left behind. Only
// regular files of our own name pattern are considered; a live writer holds
// a lock on its file until its rename, and a dead writer's lock is gone.
void RemoveStaleTemps(const std::filesystem::path& a_Folder, const std::filesystem::path& a_Path)
{
    const std::string prefix = TempPrefix(a_Path);
    const std::string folder = a_Folder.empty() ? "." : a_Folder.string();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* e = ::readdir(dir))
    {
        const std::string name = e->d_name;
        if (!IsOurTempName(name, prefix))
            continue;
        const int fd = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        // Unlocked is enough: a writer locks its file right after making it,
        // and one that loses its file in that moment writes again.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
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

enum class ReplaceResult
{
    Done,
    Failed,
    TempLost // a cleaner took the temporary file before it was locked
};

ReplaceResult ReplaceOnce(const std::string& a_Path, const std::string& a_Data, bool a_Existed, bool a_SyncFolder);

void SyncFolder(const std::string& a_Folder)
{
    const int dir = ::open(a_Folder.empty() ? "." : a_Folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
}

// Replaces a_Path by a_Data: temporary file, sync, rename, sync of the folder
// (left to the caller that replaces several files of one folder).
bool ReplaceFile(const std::string& a_Path, const std::string& a_Data, bool a_Existed, bool a_SyncFolder = true)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const ReplaceResult result = ReplaceOnce(a_Path, a_Data, a_Existed, a_SyncFolder);
        if (result != ReplaceResult::TempLost)
            return result == ReplaceResult::Done;
    }
    return false;
}

ReplaceResult ReplaceOnce(const std::string& a_Path, const std::string& a_Data, bool a_Existed, bool a_SyncFolder)
{
    namespace fs = std::filesystem;
    const fs::path path(a_Path);
    fs::path folder = path.parent_path();
    std::error_code ec;
    if (!folder.empty())
    {
        fs::create_directories(folder, ec);
        if (ec)
            return ReplaceResult::Failed;
    }
    RemoveStaleTemps(folder, path);
    std::string temp = (folder / (TempPrefix(path) + "XXXXXX")).string();
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return ReplaceResult::Failed;
    // Held until the file is closed: tells a cleaner that this writer lives.
    ::flock(fd, LOCK_EX);
    struct stat own;
    if (::fstat(fd, &own) != 0 || own.st_nlink == 0)
    {
        ::close(fd);
        return ReplaceResult::TempLost;
    }
    mode_t mode = 0644;
    struct stat st;
    if (a_Existed && ::stat(a_Path.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, a_Data) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(name.data(), a_Path.c_str()) != 0)
    {
        if (errno == ENOENT)
            return ReplaceResult::TempLost;
        ok = false;
    }
    if (!ok)
    {
        ::unlink(name.data());
        return ReplaceResult::Failed;
    }
    if (a_SyncFolder)
        SyncFolder(folder.string());
    return ReplaceResult::Done;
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
// --- files with writes not yet on disk ---

// What identifies the text of a file on disk: a rewrite by rename gives a
// new inode, an edit in place a new size or time.
struct DiskMark
{
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtime = 0;
    long long ctime = 0;
    bool operator==(const DiskMark&) const = default;
};

DiskMark MarkOf(const std::string& a_Path)
{
    DiskMark mark;
    struct stat st;
    if (::stat(a_Path.c_str(), &st) != 0)
        return mark;
    mark.exists = true;
    mark.dev = st.st_dev;
    mark.ino = st.st_ino;
    mark.size = st.st_size;
    mark.mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    mark.ctime = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return mark;
}

// One write as the caller gave it, kept to be applied again when the file
// changes on disk before the burst is written.
struct PendingWrite
{
    std::string section;
    std::string key;
    std::string value;
    bool hasKey = false;
    bool hasValue = false;
};

struct ProfileFile
{
    std::vector<Line> lines; // the text with the pending writes applied
    bool existed = false;    // on disk when read
    DiskMark base;           // the disk text the lines were built on
    std::vector<PendingWrite> pending;
    uint64_t version = 1; // changes with every change of the text
    DiskMark seen;        // the disk text when the version was last taken
    uint64_t seenEpoch = 0;
    uint64_t writableEpoch = 0; // the burst epoch in which it was found writable
};

struct ProfileState
{
    std::mutex mutex;
    std::unordered_map<std::string, ProfileFile> files; // by resolved path
    int burstDepth = 0;
    // Inside a burst, what was looked up on disk holds until the next flush:
    // a burst is one step of the program, not a place to watch for edits.
    uint64_t epoch = 1;
    bool exitFlushInstalled = false;
    PlatformProfileFailureHook failureHook = nullptr;
};

ProfileState& State()
{
    // Never destroyed: static settings write during exit.
    static ProfileState* s_State = new ProfileState;
    return *s_State;
}

bool ApplyWrite(std::vector<Line>& lines, LPCSTR a_Section, LPCSTR a_Key, LPCSTR a_Value)
{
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
    return changed;
}

bool Apply(std::vector<Line>& a_Lines, const PendingWrite& a_Write)
{
    return ApplyWrite(a_Lines, a_Write.section.c_str(), a_Write.hasKey ? a_Write.key.c_str() : nullptr,
                      a_Write.hasValue ? a_Write.value.c_str() : nullptr);
}

std::string Join(const std::vector<Line>& a_Lines)
{
    std::string out;
    for (const Line& l : a_Lines)
    {
        out += l.text;
        out += l.end;
    }
    return out;
}

// Whether a file could be made or replaced at a_Path: its folder (or the
// nearest one that exists) must be writable, and an existing file too.
bool Writable(const std::string& a_Path, bool a_Exists)
{
    namespace fs = std::filesystem;
    struct stat st;
    if (a_Exists && ::stat(a_Path.c_str(), &st) == 0 &&
        ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(a_Path.c_str(), W_OK) != 0))
        return false;
    fs::path folder = fs::path(a_Path).parent_path();
    while (!folder.empty())
    {
        if (::stat(folder.c_str(), &st) == 0)
            return S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
        if (folder == folder.parent_path())
            break;
        folder = folder.parent_path();
    }
    return ::access(".", W_OK | X_OK) == 0;
}

// Writes one file's pending writes; the caller holds the mutex.
bool FlushFile(const std::string& a_Path, ProfileFile& a_File, std::vector<std::string>* a_Folders = nullptr)
{
    if (a_File.pending.empty())
        return true;
    // Changed on disk since it was read: the writes go onto the new text.
    const DiskMark now = MarkOf(a_Path);
    if (!(now == a_File.base))
    {
        std::string text;
        bool exists = false;
        if (ReadWhole(a_Path, text, exists))
        {
            a_File.lines = SplitLines(text);
            a_File.existed = exists;
            for (const PendingWrite& w : a_File.pending)
                Apply(a_File.lines, w);
        }
    }
    const bool ok = ReplaceFile(a_Path, Join(a_File.lines), a_File.existed, a_Folders == nullptr);
    if (ok && a_Folders != nullptr)
    {
        const std::string folder = std::filesystem::path(a_Path).parent_path().string();
        if (std::find(a_Folders->begin(), a_Folders->end(), folder) == a_Folders->end())
            a_Folders->push_back(folder);
    }
    a_File.pending.clear();
    a_File.base = MarkOf(a_Path);
    a_File.existed = a_File.base.exists;
    a_File.seen = a_File.base;
    return ok;
}

bool FlushAllLocked(ProfileState& a_State, std::vector<std::string>& a_Failed)
{
    ++a_State.epoch;
    bool ok = true;
    // Each folder is synced once, after all its files are renamed.
    std::vector<std::string> folders;
    for (auto& [path, file] : a_State.files)
        if (!FlushFile(path, file, &folders))
        {
            ok = false;
            a_Failed.push_back(path);
        }
    for (const std::string& folder : folders)
        SyncFolder(folder);
    return ok;
}

void ReportFailures(PlatformProfileFailureHook a_Hook, const std::vector<std::string>& a_Failed)
{
    if (a_Hook != nullptr)
        for (const std::string& path : a_Failed)
            a_Hook(path.c_str());
}

void FlushAtExit()
{
    PlatformProfileFlush();
}

// Resolving a name looks at every folder on its way; settings files are
// named again and again, so the result is kept. A kept result holds while
// the file it names exists, or, for a file not there yet, while its folder
// is unchanged (no entry came or went that another case could match).
struct ResolvedName
{
    std::string path;
    bool exists = false;
    long long folderTime = 0;
    uint64_t epoch = 0; // the burst epoch in which it was last checked
};

long long FolderTime(const std::string& a_Path)
{
    const size_t cut = a_Path.find_last_of('/');
    const std::string folder = cut == std::string::npos ? "." : (cut == 0 ? "/" : a_Path.substr(0, cut));
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0)
        return -1;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// The absolute, normalised path of a_File as PlatformResolvePath finds it.
std::string Resolve(LPCSTR a_File)
{
    static std::mutex s_Mutex;
    static auto* s_Names = new std::unordered_map<std::string, ResolvedName>;
    uint64_t epoch = 0; // none outside a burst
    {
        ProfileState& state = State();
        std::lock_guard lock(state.mutex);
        if (state.burstDepth > 0)
            epoch = state.epoch;
    }
    std::string key = a_File;
    const bool relative = key.empty() || (key[0] != '/' && key[0] != '\\');
    if (relative)
    {
        // Relative names are kept per working folder, known by its inode
        // (cheaper than asking for its name).
        struct stat here;
        if (::stat(".", &here) != 0)
            return PlatformResolvePath(a_File);
        key = std::to_string(here.st_dev) + ':' + std::to_string(here.st_ino) + '\n' + key;
    }
    {
        std::lock_guard lock(s_Mutex);
        const auto found = s_Names->find(key);
        if (found != s_Names->end())
        {
            ResolvedName& name = found->second;
            if (epoch != 0 && name.epoch == epoch)
                return name.path;
            struct stat st;
            if (name.exists ? ::stat(name.path.c_str(), &st) == 0 : FolderTime(name.path) == name.folderTime)
            {
                name.epoch = epoch;
                return name.path;
            }
        }
    }
    ResolvedName name;
    std::filesystem::path path(PlatformResolvePath(a_File));
    if (relative)
    {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
        if (!ec)
            path = absolute;
    }
    name.path = path.lexically_normal().string();
    struct stat st;
    name.exists = ::stat(name.path.c_str(), &st) == 0;
    if (!name.exists)
        name.folderTime = FolderTime(name.path);
    name.epoch = epoch;
    std::lock_guard lock(s_Mutex);
    if (s_Names->size() > 4096)
        s_Names->clear();
    (*s_Names)[key] = name;
    return name.path;
}
} // namespace

DWORD GetPrivateProfileStringA(LPCSTR a_Section, LPCSTR a_Key, LPCSTR a_Default,
                               LPSTR a_Buffer, DWORD a_Size, LPCSTR a_File)
{
    std::vector<Line> lines;
    if (a_File != nullptr)
    {
        const std::string path = Resolve(a_File);
        ProfileState& state = State();
        std::unique_lock lock(state.mutex);
        const auto found = state.files.find(path);
        if (found != state.files.end() && !found->second.pending.empty())
            lines = found->second.lines; // writes of this burst not yet on disk
        else
        {
            lock.unlock();
            std::string text;
            bool exists = false;
            ReadWhole(path, text, exists);
            lines = SplitLines(text);
        }
    }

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

    const std::string path = Resolve(a_File);
    ProfileState& state = State();
    BOOL result = TRUE;
    {
        std::lock_guard lock(state.mutex);
        ProfileFile& file = state.files[path];
        if (file.pending.empty())
        {
            // The text is read afresh for the first write of a burst.
            std::string text;
            bool exists = false;
            file.base = MarkOf(path);
            if (!ReadWhole(path, text, exists))
                return FALSE;
            file.lines = SplitLines(text);
            file.existed = exists;
            if (!(file.base == file.seen))
            {
                // Changed on disk since its version was last taken.
                file.seen = file.base;
                ++file.version;
            }
        }
        // A read-only settings file is not written, although the rename could
        // replace it: the write attribute is honoured, for root as well. A
        // folder that cannot take the file fails the write now, not at the
        // end of the burst.
        const bool known = state.burstDepth > 0 && file.writableEpoch == state.epoch && !file.pending.empty();
        if (!known && !Writable(path, file.existed || file.base.exists))
            return FALSE;
        if (state.burstDepth > 0)
            file.writableEpoch = state.epoch;
        PendingWrite write;
        write.section = a_Section;
        write.hasKey = a_Key != nullptr;
        write.key = a_Key ? a_Key : "";
        write.hasValue = a_Value != nullptr;
        write.value = a_Value ? a_Value : "";
        if (!Apply(file.lines, write))
            return TRUE;
        file.pending.push_back(std::move(write));
        ++file.version;
        // Outside a burst every write is on disk before the call returns.
        if (state.burstDepth == 0 && !FlushFile(path, file))
            result = FALSE;
    }
    return result;
}

void PlatformProfileBeginBurst()
{
    ProfileState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.burstDepth == 0)
        ++state.epoch;
    ++state.burstDepth;
    if (!state.exitFlushInstalled)
    {
        state.exitFlushInstalled = true;
        std::atexit(FlushAtExit);
    }
}

BOOL PlatformProfileEndBurst()
{
    ProfileState& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (state.burstDepth > 0)
            --state.burstDepth;
        if (state.burstDepth > 0)
            return TRUE;
    }
    return PlatformProfileFlush();
}

BOOL PlatformProfileFlush()
{
    ProfileState& state = State();
    std::vector<std::string> failed;
    PlatformProfileFailureHook hook = nullptr;
    bool ok = true;
    {
        std::lock_guard lock(state.mutex);
        ok = FlushAllLocked(state, failed);
        hook = state.failureHook;
    }
    ReportFailures(hook, failed);
    return ok ? TRUE : FALSE;
}

BOOL PlatformProfileFlushFile(LPCSTR a_File)
{
    if (a_File == nullptr)
        return FALSE;
    const std::string path = Resolve(a_File);
    ProfileState& state = State();
    std::vector<std::string> failed;
    PlatformProfileFailureHook hook = nullptr;
    {
        std::lock_guard lock(state.mutex);
        const auto found = state.files.find(path);
        if (found != state.files.end() && !FlushFile(path, found->second))
            failed.push_back(path);
        hook = state.failureHook;
    }
    ReportFailures(hook, failed);
    return failed.empty() ? TRUE : FALSE;
}

int PlatformProfilePendingFiles()
{
    ProfileState& state = State();
    std::lock_guard lock(state.mutex);
    int count = 0;
    for (const auto& [path, file] : state.files)
        if (!file.pending.empty())
            ++count;
    return count;
}

void PlatformProfileSetFailureHook(PlatformProfileFailureHook a_Hook)
{
    ProfileState& state = State();
    std::lock_guard lock(state.mutex);
    state.failureHook = a_Hook;
}

uint64_t PlatformProfileVersion(LPCSTR a_File)
{
    if (a_File == nullptr)
        return 0;
    const std::string path = Resolve(a_File);
    ProfileState& state = State();
    {
        std::lock_guard lock(state.mutex);
        ProfileFile& file = state.files[path];
        // While writes wait, the text is this process's own; a change on disk
        // then is merged when the burst is written.
        if (!file.pending.empty() || (state.burstDepth > 0 && file.seenEpoch == state.epoch))
            return file.version;
    }
    const DiskMark mark = MarkOf(path);
    std::lock_guard lock(state.mutex);
    ProfileFile& file = state.files[path];
    if (file.pending.empty() && !(mark == file.seen))
    {
        file.seen = mark;
        ++file.version;
    }
    file.seenEpoch = state.epoch;
    return file.version;
}

PlatformProfileRead PlatformProfileReadText(LPCSTR a_File, std::string& a_Text)
{
    a_Text.clear();
    if (a_File == nullptr)
        return PlatformProfileRead::Missing;
    const std::string path = Resolve(a_File);
    {
        ProfileState& state = State();
        std::lock_guard lock(state.mutex);
        const auto found = state.files.find(path);
        if (found != state.files.end() && !found->second.pending.empty())
        {
            a_Text = Join(found->second.lines);
            return PlatformProfileRead::Read;
        }
    }
    bool exists = false;
    if (ReadWhole(path, a_Text, exists))
        return exists ? PlatformProfileRead::Read : PlatformProfileRead::Missing;
    if (!exists)
        return PlatformProfileRead::Failed;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) > MAX_PROFILE_SIZE)
        return PlatformProfileRead::TooLarge;
    return PlatformProfileRead::Failed;
}

std::string PlatformProfileResolvePath(LPCSTR a_File)
{
    return a_File == nullptr ? std::string() : Resolve(a_File);
}

void PlatformProfileRemoveStaleTemps(LPCSTR a_File)
{
    if (a_File == nullptr)
        return;
    const std::filesystem::path path(Resolve(a_File));
    RemoveStaleTemps(path.parent_path(), path);
}

void PlatformProfileForget()
{
    PlatformProfileFlush();
    ProfileState& state = State();
    std::lock_guard lock(state.mutex);
    state.files.clear();
}
