// POSIX implementation of the Win32-shaped file functions.
#include "FileSystem/PlatformFileSystem.h"

#include "File/PlatformDirEntries.h"
#include "File/PlatformPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Seconds between 1 January 1601 and 1 January 1970.
constexpr int64_t kEpochDifference = 11644473600LL;

// A file handle is a heap PlatformFile passed out as HANDLE; it owns Fd, and CloseHandle closes
// the descriptor and frees the object.
struct PlatformFile
{
    uint32_t Tag; // 'PFIL'
    int Fd;
};

// A find handle holds every matching entry, collected and sorted by FindFirstFileA; Next is the
// index of the entry that FindNextFileA hands out next.
struct PlatformFind
{
    uint32_t Tag; // 'PFND'
    std::vector<WIN32_FIND_DATAA> Entries;
    size_t Next;
};

// These values tell the two handle kinds apart; CloseHandle and FindClose set Tag to 0 before
// deleting.
constexpr uint32_t kFileTag = 0x4C494650u;
constexpr uint32_t kFindTag = 0x444E4650u;

// Returns null for null, INVALID_HANDLE_VALUE or a handle whose tag is not kFileTag, so the file
// functions fail on a find handle instead of using it as a file.
PlatformFile* AsFile(HANDLE a_Handle)
{
    if (a_Handle == nullptr || a_Handle == INVALID_HANDLE_VALUE)
        return nullptr;
    PlatformFile* file = static_cast<PlatformFile*>(a_Handle);
    return file->Tag == kFileTag ? file : nullptr;
}

PlatformFind* AsFind(HANDLE a_Handle)
{
    if (a_Handle == nullptr || a_Handle == INVALID_HANDLE_VALUE)
        return nullptr;
    PlatformFind* find = static_cast<PlatformFind*>(a_Handle);
    return find->Tag == kFindTag ? find : nullptr;
}

// Counts 100-ns ticks since 1601. For example, tv_sec 1 and tv_nsec 250 give (1 + 11644473600) *
// 10000000 + 2 = 116444736010000002. Times before 1601 clamp to 0, and the 64-bit value is split
// into its low and high DWORDs.
FILETIME ToFileTime(const struct timespec& a_Time)
{
    const int64_t ticks = (static_cast<int64_t>(a_Time.tv_sec) + kEpochDifference) * 10000000LL +
                          a_Time.tv_nsec / 100;
    const uint64_t value = ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
    return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

// Reverses ToFileTime: 116444736010000002 gives tv_sec 1 and tv_nsec 2 * 100 = 200, so precision
// below 100 ns is lost.
struct timespec FromFileTime(const FILETIME& a_Time)
{
    const uint64_t value = (static_cast<uint64_t>(a_Time.dwHighDateTime) << 32) | a_Time.dwLowDateTime;
    struct timespec t;
    t.tv_sec = static_cast<time_t>(static_cast<int64_t>(value / 10000000ULL) - kEpochDifference);
    t.tv_nsec = static_cast<long>((value % 10000000ULL) * 100);
    return t;
}

// Only the directory and owner-write bits are read. A writable plain file, which would otherwise
// get 0, is given ARCHIVE, so the result is never 0.
DWORD AttributesOf(const struct stat& a_St)
{
    DWORD attributes = 0;
    if (S_ISDIR(a_St.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if ((a_St.st_mode & S_IWUSR) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (attributes == 0)
        attributes = FILE_ATTRIBUTE_ARCHIVE;
    return attributes;
}

// Names match without regard to case. For example, "*.*" fails on "README" because of the dot, so
// the retry with "*" accepts it.
bool NameMatches(const std::string& a_Pattern, const char* a_Name)
{
    if (PlatformMatchWildcard(a_Pattern.c_str(), a_Name, true))
        return true;
    // As on Windows, a pattern ending in ".*" also takes names without an extension.
    if (a_Pattern.size() >= 2 && a_Pattern.compare(a_Pattern.size() - 2, 2, ".*") == 0 &&
        std::strchr(a_Name, '.') == nullptr)
        return PlatformMatchWildcard(a_Pattern.substr(0, a_Pattern.size() - 2).c_str(), a_Name, true);
    return false;
}

// The path is resolved without regard to case and then stat'ed, which follows symbolic links.
bool StatPath(const char* a_Name, struct stat* a_St)
{
    if (a_Name == nullptr)
        return false;
    return ::stat(PlatformResolvePath(a_Name).c_str(), a_St) == 0;
}
} // namespace

// Sharing, security, flags and template are ignored. An access mask with neither GENERIC_READ nor
// GENERIC_WRITE opens read-only.
HANDLE CreateFileA(const char* a_Name, DWORD a_Access, DWORD /*a_Share*/, void* /*a_Security*/,
                   DWORD a_Disposition, DWORD /*a_Flags*/, HANDLE /*a_Template*/)
{
    if (a_Name == nullptr || a_Name[0] == '\0')
        return INVALID_HANDLE_VALUE;
    int flags = 0;
    const bool read = (a_Access & GENERIC_READ) != 0, write = (a_Access & GENERIC_WRITE) != 0;
    if (read && write)
        flags = O_RDWR;
    else if (write)
        flags = O_WRONLY;
    else
        flags = O_RDONLY;
    switch (a_Disposition)
    {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        flags |= O_TRUNC;
        break;
    // Any other disposition fails before the disk is touched.
    default:
        return INVALID_HANDLE_VALUE;
    }
    const std::string path = PlatformResolvePath(a_Name);
    struct stat st;
    // Directories are refused because open with O_RDONLY succeeds on them on Linux, which would
    // yield a file handle to a folder.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return INVALID_HANDLE_VALUE;
    // Created files get mode 0666, reduced by the process umask.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    PlatformFile* file = new PlatformFile{kFileTag, fd};
    return file;
}

// Reads until a_Count bytes or end of file. End of file returns 1 with fewer bytes, and EINTR is
// retried; on a read error it returns 0 and *a_Read stays 0.
BOOL ReadFile(HANDLE a_File, void* a_Buffer, DWORD a_Count, DWORD* a_Read, void* /*a_Overlapped*/)
{
    PlatformFile* file = AsFile(a_File);
    if (a_Read != nullptr)
        *a_Read = 0;
    if (file == nullptr || (a_Buffer == nullptr && a_Count > 0))
        return 0;
    DWORD done = 0;
    while (done < a_Count)
    {
        const ssize_t got = ::read(file->Fd, static_cast<char*>(a_Buffer) + done, a_Count - done);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return 0;
        }
        if (got == 0)
            break;
        done += static_cast<DWORD>(got);
    }
    if (a_Read != nullptr)
        *a_Read = done;
    return 1;
}

// Loops over partial writes and retries EINTR. On an error it stops, reports the bytes written so
// far, and returns 0 unless everything was written.
BOOL WriteFile(HANDLE a_File, const void* a_Buffer, DWORD a_Count, DWORD* a_Written,
               void* /*a_Overlapped*/)
{
    PlatformFile* file = AsFile(a_File);
    if (a_Written != nullptr)
        *a_Written = 0;
    if (file == nullptr || (a_Buffer == nullptr && a_Count > 0))
        return 0;
    DWORD done = 0;
    while (done < a_Count)
    {
        const ssize_t put =
            ::write(file->Fd, static_cast<const char*>(a_Buffer) + done, a_Count - done);
        if (put < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        done += static_cast<DWORD>(put);
    }
    if (a_Written != nullptr)
        *a_Written = done;
    return done == a_Count ? 1 : 0;
}

// With a_DistanceHigh the 64-bit distance is high:low, so high 1 and low 0 give 4294967296;
// without it a_Distance is sign-extended. The new position returns as its low 32 bits, with the
// high half in *a_DistanceHigh.
DWORD SetFilePointer(HANDLE a_File, LONG a_Distance, LONG* a_DistanceHigh, DWORD a_Method)
{
    PlatformFile* file = AsFile(a_File);
    if (file == nullptr)
        return INVALID_SET_FILE_POINTER;
    int64_t distance = a_Distance;
    if (a_DistanceHigh != nullptr)
        distance = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*a_DistanceHigh)) << 32) |
                                        static_cast<uint32_t>(a_Distance));
    int whence;
    switch (a_Method)
    {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        return INVALID_SET_FILE_POINTER;
    }
    const off_t position = ::lseek(file->Fd, static_cast<off_t>(distance), whence);
    if (position < 0)
        return INVALID_SET_FILE_POINTER;
    if (a_DistanceHigh != nullptr)
        *a_DistanceHigh = static_cast<LONG>(static_cast<uint64_t>(position) >> 32);
    return static_cast<DWORD>(position);
}

// Returns the low 32 bits of the size. For example, 5368709120 bytes returns 1073741824 with
// *a_SizeHigh set to 1.
DWORD GetFileSize(HANDLE a_File, DWORD* a_SizeHigh)
{
    PlatformFile* file = AsFile(a_File);
    struct stat st;
    if (file == nullptr || ::fstat(file->Fd, &st) != 0)
        return INVALID_FILE_SIZE;
    if (a_SizeHigh != nullptr)
        *a_SizeHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
    return static_cast<DWORD>(st.st_size);
}

BOOL GetFileInformationByHandle(HANDLE a_File, BY_HANDLE_FILE_INFORMATION* a_Info)
{
    PlatformFile* file = AsFile(a_File);
    struct stat st;
    if (file == nullptr || a_Info == nullptr || ::fstat(file->Fd, &st) != 0)
        return 0;
    a_Info->dwFileAttributes = AttributesOf(st);
    // The creation time is filled from st_ctim, the inode status-change time.
    a_Info->ftCreationTime = ToFileTime(st.st_ctim);
    a_Info->ftLastAccessTime = ToFileTime(st.st_atim);
    a_Info->ftLastWriteTime = ToFileTime(st.st_mtim);
    a_Info->nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
    a_Info->nFileSizeLow = static_cast<DWORD>(st.st_size);
    return 1;
}

// The creation time is ignored. A null pointer becomes UTIME_OMIT, which leaves that time as it
// is.
BOOL SetFileTime(HANDLE a_File, const FILETIME* /*a_Creation*/, const FILETIME* a_LastAccess,
                 const FILETIME* a_LastWrite)
{
    PlatformFile* file = AsFile(a_File);
    if (file == nullptr)
        return 0;
    struct timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    times[0].tv_sec = times[1].tv_sec = 0;
    if (a_LastAccess != nullptr)
        times[0] = FromFileTime(*a_LastAccess);
    if (a_LastWrite != nullptr)
        times[1] = FromFileTime(*a_LastWrite);
    return ::futimens(file->Fd, times) == 0 ? 1 : 0;
}

// Only file handles are accepted; a find handle returns 0 and is left to FindClose. The object is
// freed even when close fails, and that failure shows only in the result.
BOOL CloseHandle(HANDLE a_Handle)
{
    PlatformFile* file = AsFile(a_Handle);
    if (file == nullptr)
        return 0;
    const int result = ::close(file->Fd);
    file->Tag = 0;
    delete file;
    return result == 0 ? 1 : 0;
}

HANDLE FindFirstFileA(const char* a_Pattern, WIN32_FIND_DATAA* a_Data)
{
    if (a_Pattern == nullptr || a_Data == nullptr)
        return INVALID_HANDLE_VALUE;
    std::string pattern = a_Pattern;
    // A trailing separator names the folder itself.
    while (pattern.size() > 1 && (pattern.back() == '\\' || pattern.back() == '/'))
        pattern.pop_back();
    // "Levels\*.bsp" splits into folder "Levels\" and name "*.bsp". A pattern with no separator
    // searches ".".
    const size_t cut = pattern.find_last_of("\\/");
    std::string folder, name;
    if (cut == std::string::npos)
    {
        folder = ".";
        name = pattern;
    }
    else
    {
        folder = pattern.substr(0, cut + 1);
        name = pattern.substr(cut + 1);
    }
    if (name.empty())
        return INVALID_HANDLE_VALUE;
    // The folder is resolved without regard to case; each entry name is then matched against the
    // pattern, also without regard to case.
    const std::string dirPath = PlatformResolvePath(folder);
    // The folder read straight from the kernel, its entries looked at
    // through it: no stream, no walk of the path for each entry.
    const int dir = ::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return INVALID_HANDLE_VALUE;
    PlatformFind* find = new PlatformFind{kFindTag, {}, 0};
    PlatformForEachDirEntry(dir, [&](const dirent64& a_Entry) {
        // Names of PLATFORM_MAX_PATH characters or more are skipped, so that strcpy below copies
        // only names shorter than that. "." and ".." are kept when the pattern matches them.
        if (std::strlen(a_Entry.d_name) >= PLATFORM_MAX_PATH || !NameMatches(name, a_Entry.d_name))
            return;
        struct stat st;
        // fstatat works relative to the open folder and follows links; an entry that vanished or
        // whose link dangles is skipped.
        if (::fstatat(dir, a_Entry.d_name, &st, 0) != 0)
            return;
        WIN32_FIND_DATAA data = {};
        data.dwFileAttributes = AttributesOf(st);
        data.ftCreationTime = ToFileTime(st.st_ctim);
        data.ftLastAccessTime = ToFileTime(st.st_atim);
        data.ftLastWriteTime = ToFileTime(st.st_mtim);
        data.nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
        data.nFileSizeLow = static_cast<DWORD>(st.st_size);
        std::strcpy(data.cFileName, a_Entry.d_name);
        find->Entries.push_back(data);
    });
    ::close(dir);
    // Sorting by bytes makes the order independent of the order the kernel returns entries in.
    std::sort(find->Entries.begin(), find->Entries.end(),
              [](const WIN32_FIND_DATAA& a_A, const WIN32_FIND_DATAA& a_B) {
                  return std::strcmp(a_A.cFileName, a_B.cFileName) < 0;
              });
    // No match yields INVALID_HANDLE_VALUE, and the find object is freed.
    if (find->Entries.empty())
    {
        delete find;
        return INVALID_HANDLE_VALUE;
    }
    *a_Data = find->Entries[0];
    // Entry 0 has already gone to the caller, so FindNextFileA starts at 1.
    find->Next = 1;
    return find;
}

BOOL FindNextFileA(HANDLE a_Find, WIN32_FIND_DATAA* a_Data)
{
    PlatformFind* find = AsFind(a_Find);
    // Once the list is used up this returns 0; the handle stays valid until FindClose.
    if (find == nullptr || a_Data == nullptr || find->Next >= find->Entries.size())
        return 0;
    *a_Data = find->Entries[find->Next++];
    return 1;
}

BOOL FindClose(HANDLE a_Find)
{
    PlatformFind* find = AsFind(a_Find);
    if (find == nullptr)
        return 0;
    find->Tag = 0;
    delete find;
    return 1;
}

DWORD GetFileAttributesA(const char* a_Name)
{
    struct stat st;
    if (!StatPath(a_Name, &st))
        return INVALID_FILE_ATTRIBUTES;
    return AttributesOf(st);
}

// Only FILE_ATTRIBUTE_READONLY is honoured. Setting it clears every write bit; clearing it adds
// only the owner's write bit.
BOOL SetFileAttributesA(const char* a_Name, DWORD a_Attributes)
{
    if (a_Name == nullptr)
        return 0;
    const std::string path = PlatformResolvePath(a_Name);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    mode_t mode = st.st_mode & 07777;
    if (a_Attributes & FILE_ATTRIBUTE_READONLY)
        mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else
        mode |= S_IWUSR;
    return ::chmod(path.c_str(), mode) == 0 ? 1 : 0;
}

BOOL DeleteFileA(const char* a_Name)
{
    struct stat st;
    // Folders are refused here and left to RemoveDirectoryA.
    if (!StatPath(a_Name, &st) || S_ISDIR(st.st_mode))
        return 0;
    return ::unlink(PlatformResolvePath(a_Name).c_str()) == 0 ? 1 : 0;
}

BOOL MoveFileA(const char* a_Old, const char* a_New)
{
    struct stat st;
    // The source must exist and the destination must not, the latter checked without regard to
    // case. Without that check rename would silently replace an existing file.
    if (a_Old == nullptr || a_New == nullptr || !StatPath(a_Old, &st) || StatPath(a_New, &st))
        return 0;
    return ::rename(PlatformResolvePath(a_Old).c_str(), PlatformResolvePath(a_New).c_str()) == 0
               ? 1
               : 0;
}

BOOL CreateDirectoryA(const char* a_Name, void* /*a_Security*/)
{
    if (a_Name == nullptr || a_Name[0] == '\0')
        return 0;
    // The new folder's last name does not exist yet, so it is kept as given; the mode 0777 is
    // reduced by the umask.
    return ::mkdir(PlatformResolvePath(a_Name).c_str(), 0777) == 0 ? 1 : 0;
}

BOOL RemoveDirectoryA(const char* a_Name)
{
    if (a_Name == nullptr || a_Name[0] == '\0')
        return 0;
    // rmdir removes only empty folders; a folder that still has entries makes this return 0.
    return ::rmdir(PlatformResolvePath(a_Name).c_str()) == 0 ? 1 : 0;
}
