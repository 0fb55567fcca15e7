// Plain-file type (1): the operating system's files and folders, reached
// through the platform's Win32-shaped file functions. A handle is either a
// folder (names inside it are joined to its path) or an open file.
#include "FileSystem/PlatformFileSystem.h"
#include "Mem.h"
#include "VFileLine.h"
#include "VFileTypes.h"

#include <climits>
#include <cstring>

namespace
{
constexpr uint32_t kPlainTag = 0x31304644u;  // "DF01"
constexpr uint32_t kFinderTag = 0x32304644u; // "DF02"
// Paths as long as the system takes them.
constexpr int kPathRoom = PATH_MAX;

// One record serves both handle kinds: a folder keeps only its path, while an open file also owns
// a Win32 handle and the cached place and size. FullPath is owned by the record and freed in
// FreePlain, and Name points into that same buffer instead of being a second allocation.
struct PlainFile
{
    // Set to kPlainTag at creation and zeroed in FreePlain before the memory is freed, so AsPlain
    // can refuse any pointer whose first field does not carry it.
    uint32_t Tag;
    HANDLE Handle; // INVALID_HANDLE_VALUE for a folder
    char* FullPath;
    const char* Name; // inside FullPath
    bool IsFolder;
    // Where the handle stands, kept by every read, write and seek, so that
    // a reader asking for it (each size check of the actor and bitmap
    // readers does) costs no call. Zero at open; asked of the handle again
    // only after a step back that failed.
    int64_t Offset;
    // Set by MoveTo when SetFilePointer fails; Position then asks the handle again with a zero
    // move from FILE_CURRENT instead of trusting Offset.
    bool OffsetUnknown;
    // Opened to read: its size, asked of the handle once, is kept, as the
    // readers ask for it before nearly every read. A file opened to write
    // is asked each time.
    bool ReadOnly;
    // Becomes true only for files opened read-only (Size copies ReadOnly into it), because a write
    // can change the size that was kept.
    bool SizeKnown;
    int32_t KnownSize;
};

// Wraps one FindFirstFileA search: Data holds the current entry, and FirstCall marks that the
// entry filled by FindFirstFileA has not yet been handed out.
struct PlainFinder
{
    uint32_t Tag;
    HANDLE Find;
    WIN32_FIND_DATAA Data;
    bool FirstCall;
};

// Null, or any pointer whose first field is not kPlainTag, gives null, so every operation answers
// 0 instead of reading the pointer as a PlainFile.
PlainFile* AsPlain(void* a_Own)
{
    PlainFile* file = static_cast<PlainFile*>(a_Own);
    return (file != nullptr && file->Tag == kPlainTag) ? file : nullptr;
}

// Also refuses folders, whose Handle stays INVALID_HANDLE_VALUE and cannot be read, written or
// moved.
PlainFile* AsOpenFile(void* a_Own)
{
    PlainFile* file = AsPlain(a_Own);
    return (file != nullptr && !file->IsFolder) ? file : nullptr;
}

// Joins a name to a folder's path ("folder\name"); without a folder the
// name stands alone and an empty name is the current folder. a_NameOffset
// receives where the name part starts.
bool JoinPath(const PlainFile* a_Folder, const char* a_Name, char* a_Out, size_t* a_NameOffset)
{
    if (a_Name == nullptr)
        return false;
    const size_t nameLength = std::strlen(a_Name);
    if (a_Folder != nullptr)
    {
        if (!a_Folder->IsFolder)
            return false;
        const size_t folderLength = std::strlen(a_Folder->FullPath);
        // The room counts the separator and the terminator: folder "C:\data" (7) and name "a.txt"
        // (5) need 7 + 1 + 5 + 1 = 14 bytes, and anything above kPathRoom is refused.
        if (folderLength + 1 + nameLength + 1 > kPathRoom)
            return false;
        std::memcpy(a_Out, a_Folder->FullPath, folderLength);
        a_Out[folderLength] = '\\';
        std::memcpy(a_Out + folderLength + 1, a_Name, nameLength + 1);
        *a_NameOffset = folderLength + 1;
        return true;
    }
    if (nameLength == 0)
    {
        // With no folder, an empty name becomes the current-folder path; the name offset of 0
        // makes Name the whole ".\" text.
        std::strcpy(a_Out, ".\\");
        *a_NameOffset = 0;
        return true;
    }
    if (nameLength + 1 > kPathRoom)
        return false;
    std::memcpy(a_Out, a_Name, nameLength + 1);
    *a_NameOffset = 0;
    return true;
}

// Only the read-only and directory bits carry over; every other Win32 attribute is dropped.
uint32_t MapAttributes(DWORD a_Attributes)
{
    uint32_t result = 0;
    if (a_Attributes & FILE_ATTRIBUTE_READONLY)
        result |= VFILE_ATTRIB_READONLY;
    if (a_Attributes & FILE_ATTRIBUTE_DIRECTORY)
        result |= VFILE_ATTRIB_DIRECTORY;
    return result;
}

// True only for exactly letter, colon, backslash, as in "C:\"; "C:" and "C:\x" both give false.
bool IsDriveRoot(const char* a_Path)
{
    const char c = a_Path[0];
    return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && a_Path[1] == ':' &&
           a_Path[2] == '\\' && a_Path[3] == '\0';
}

// Looks up the path itself and reports whether its first match is a directory, so a path that
// names a file gives false.
bool FolderExists(const char* a_Path)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(a_Path, &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Also tears down records that failed halfway through OpenPlain: Handle is INVALID_HANDLE_VALUE
// until CreateFileA succeeds, so nothing is closed for them.
void FreePlain(PlainFile* a_File)
{
    if (a_File->Handle != INVALID_HANDLE_VALUE)
        CloseHandle(a_File->Handle);
    Mem_Free(a_File->FullPath);
    a_File->Tag = 0;
    Mem_Free(a_File);
}

void* OpenPlain(PlainFile* a_Folder, const char* a_Name, uint32_t a_Flags)
{
    if (a_Folder != nullptr && !a_Folder->IsFolder)
        return nullptr;
    char path[kPathRoom];
    size_t nameOffset = 0;
    if (!JoinPath(a_Folder, a_Name, path, &nameOffset))
        return nullptr;
    // The zeroed block leaves IsFolder, ReadOnly, Offset and the cache flags false or zero. Handle
    // must still be set explicitly, because INVALID_HANDLE_VALUE is not zero.
    PlainFile* file = static_cast<PlainFile*>(Mem_AllocateClear(sizeof(PlainFile)));
    if (file == nullptr)
        return nullptr;
    file->Tag = kPlainTag;
    file->Handle = INVALID_HANDLE_VALUE;
    const size_t length = std::strlen(path);
    file->FullPath = static_cast<char*>(Mem_Allocate(static_cast<uint32_t>(length + 1)));
    if (file->FullPath == nullptr)
    {
        FreePlain(file);
        return nullptr;
    }
    std::memcpy(file->FullPath, path, length + 1);
    file->Name = file->FullPath + nameOffset;

    if (a_Flags & VFILE_OPEN_DIRECTORY)
    {
        bool exists;
        // A drive root is taken as existing without a lookup. Cutting "C:\" down to "C:" makes
        // JoinPath produce "C:\name" instead of "C:\\name".
        if (IsDriveRoot(file->FullPath))
        {
            file->FullPath[2] = '\0'; // "C:" then joins as "C:\name"
            exists = true;
        }
        else
        {
            exists = FolderExists(file->FullPath);
        }
        // With VFILE_OPEN_CREATE, the folder must not exist yet and CreateDirectoryA must succeed,
        // so an existing folder fails. Without it, the folder must already exist.
        const bool ok = (a_Flags & VFILE_OPEN_CREATE) ? (!exists && CreateDirectoryA(file->FullPath, nullptr))
                                                      : exists;
        if (!ok)
        {
            FreePlain(file);
            return nullptr;
        }
        file->IsFolder = true;
        return file;
    }

    DWORD access, share, disposition;
    // The low three bits pick the mode; any value other than the three handled frees the record
    // and fails.
    switch (a_Flags & 7u)
    {
    case VFILE_OPEN_READONLY:
        // Only this mode sets ReadOnly, which is what lets Size keep the file's size.
        file->ReadOnly = true;
        access = GENERIC_READ;
        // Readers let others both read and write the file, while update and create let others only
        // read it.
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        disposition = OPEN_EXISTING;
        break;
    case VFILE_OPEN_UPDATE:
        access = GENERIC_READ | GENERIC_WRITE;
        share = FILE_SHARE_READ;
        disposition = OPEN_EXISTING;
        break;
    case VFILE_OPEN_CREATE:
        access = GENERIC_READ | GENERIC_WRITE;
        share = FILE_SHARE_READ;
        // CREATE_ALWAYS empties a file that already exists instead of failing.
        disposition = CREATE_ALWAYS;
        break;
    default:
        FreePlain(file);
        return nullptr;
    }
    file->Handle = CreateFileA(file->FullPath, access, share, nullptr, disposition, 0, nullptr);
    if (file->Handle == INVALID_HANDLE_VALUE)
    {
        FreePlain(file);
        return nullptr;
    }
    return file;
}

// Moves the handle and keeps its place; false when it could not move.
bool MoveTo(PlainFile* a_File, LONG a_Distance, DWORD a_Method)
{
    // The high part is passed as null, so every distance and position here is 32-bit. On
    // INVALID_SET_FILE_POINTER the place is marked unknown and Offset is reset to 0.
    const DWORD position = SetFilePointer(a_File->Handle, a_Distance, nullptr, a_Method);
    a_File->OffsetUnknown = position == INVALID_SET_FILE_POINTER;
    a_File->Offset = a_File->OffsetUnknown ? 0 : static_cast<int64_t>(position);
    return !a_File->OffsetUnknown;
}

// Answers from the kept Offset and asks the handle only when it is unknown. Places above INT32_MAX
// are refused because callers receive an int32_t.
bool Position(PlainFile* a_File, int32_t* a_Position)
{
    if (a_File->OffsetUnknown && !MoveTo(a_File, 0, FILE_CURRENT))
        return false;
    if (a_File->Offset > INT32_MAX)
        return false;
    *a_Position = static_cast<int32_t>(a_File->Offset);
    return true;
}

// The pattern is joined to the folder path, so "*.bmp" under "C:\data" searches "C:\data\*.bmp". A
// failed FindFirstFileA still returns a finder, with Find set to INVALID_HANDLE_VALUE; FinderNext
// and FinderProperties then answer 0.
void* FinderCreate(geVFile*, void* a_Own, const char* a_Pattern)
{
    PlainFile* folder = AsPlain(a_Own);
    char path[kPathRoom];
    size_t nameOffset = 0;
    if (folder == nullptr || !JoinPath(folder, a_Pattern, path, &nameOffset))
        return nullptr;
    PlainFinder* finder = static_cast<PlainFinder*>(Mem_AllocateClear(sizeof(PlainFinder)));
    if (finder == nullptr)
        return nullptr;
    finder->Tag = kFinderTag;
    finder->Find = FindFirstFileA(path, &finder->Data);
    finder->FirstCall = true;
    return finder;
}

// The first call hands out the entry FindFirstFileA already filled before calling FindNextFileA.
// Names that begin with '.' are skipped, which drops "." and "..", and likewise any other name
// with a leading dot.
int FinderNext(void* a_Finder)
{
    PlainFinder* finder = static_cast<PlainFinder*>(a_Finder);
    if (finder == nullptr || finder->Find == INVALID_HANDLE_VALUE)
        return 0;
    if (finder->FirstCall)
    {
        finder->FirstCall = false;
        if (finder->Data.cFileName[0] != '.')
            return 1;
    }
    while (FindNextFileA(finder->Find, &finder->Data))
        if (finder->Data.cFileName[0] != '.')
            return 1;
    return 0;
}

// Names of VFILE_NAME_SIZE characters or more are refused so that strcpy fits, terminator
// included. Only the low 32 bits of the size are reported.
int FinderProperties(void* a_Finder, VFile_FileInfo* a_Info)
{
    PlainFinder* finder = static_cast<PlainFinder*>(a_Finder);
    if (finder == nullptr || finder->Find == INVALID_HANDLE_VALUE ||
        std::strlen(finder->Data.cFileName) >= VFILE_NAME_SIZE)
        return 0;
    std::memset(a_Info, 0, sizeof(VFile_FileInfo));
    a_Info->Time.Low = finder->Data.ftLastWriteTime.dwLowDateTime;
    a_Info->Time.High = finder->Data.ftLastWriteTime.dwHighDateTime;
    a_Info->Attributes = MapAttributes(finder->Data.dwFileAttributes);
    a_Info->Size = static_cast<int32_t>(finder->Data.nFileSizeLow);
    std::strcpy(a_Info->Name, finder->Data.cFileName);
    return 1;
}

void FinderDestroy(void* a_Finder)
{
    PlainFinder* finder = static_cast<PlainFinder*>(a_Finder);
    if (finder == nullptr)
        return;
    if (finder->Find != INVALID_HANDLE_VALUE)
        FindClose(finder->Find);
    finder->Tag = 0;
    Mem_Free(finder);
}

// Opens only as a root: when a base file is given it refuses, and otherwise the name is used as it
// stands, relative to the current folder or absolute.
void* OpenNewSystem(geVFile* a_Base, const char* a_Name, void*, uint32_t a_Flags)
{
    if (a_Base != nullptr)
        return nullptr;
    return OpenPlain(nullptr, a_Name, a_Flags);
}

int UpdateContext(geVFile*, void*, void*, int32_t)
{
    return 0;
}

// OpenPlain then refuses an own record that is an open file rather than a folder.
void* Open(geVFile*, void* a_Own, const char* a_Name, void*, uint32_t a_Flags)
{
    PlainFile* folder = AsPlain(a_Own);
    if (folder == nullptr)
        return nullptr;
    return OpenPlain(folder, a_Name, a_Flags);
}

int DeleteFile(geVFile*, void* a_Own, const char* a_Name)
{
    char path[kPathRoom];
    size_t nameOffset = 0;
    PlainFile* folder = AsPlain(a_Own);
    if (folder == nullptr || !JoinPath(folder, a_Name, path, &nameOffset))
        return 0;
    return DeleteFileA(path) ? 1 : 0;
}

// Both names are joined to the same folder, so this renames or moves within it; the name offset is
// not used.
int RenameFile(geVFile*, void* a_Own, const char* a_Old, const char* a_New)
{
    char oldPath[kPathRoom], newPath[kPathRoom];
    size_t nameOffset = 0;
    PlainFile* folder = AsPlain(a_Own);
    if (folder == nullptr || !JoinPath(folder, a_Old, oldPath, &nameOffset) ||
        !JoinPath(folder, a_New, newPath, &nameOffset))
        return 0;
    return MoveFileA(oldPath, newPath) ? 1 : 0;
}

// Any readable attributes count, so a folder of that name also answers 1.
int FileExists(geVFile*, void* a_Own, const char* a_Name)
{
    char path[kPathRoom];
    size_t nameOffset = 0;
    PlainFile* folder = AsPlain(a_Own);
    if (folder == nullptr || !JoinPath(folder, a_Name, path, &nameOffset))
        return 0;
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
}

int Reserved(void*)
{
    return 0;
}

// Works on both folders and open files.
void Close(void* a_Own)
{
    if (PlainFile* file = AsPlain(a_Own))
        FreePlain(file);
}

// Reads up to a_BufferSize bytes from the current place and lets VFile_ScanLine pick out one line.
// The handle is then moved back to just past the bytes the scan used: if 5 of 16 bytes read at
// offset 100 were used, the handle is left at 105.
int ReadLine(void* a_Own, char* a_Buffer, int32_t a_BufferSize)
{
    PlainFile* file = AsOpenFile(a_Own);
    int32_t start = 0;
    // Buffers smaller than 2 bytes are refused, as is a place that cannot be learned, since a
    // failed read must be able to return to start.
    if (file == nullptr || a_BufferSize < 2 || !Position(file, &start))
        return 0;
    // One byte more than the line can hold, so that a carriage return at
    // the end of it still sees whether a line feed follows.
    VFileLineBytes bytes(a_BufferSize);
    if (bytes.Data() == nullptr)
        return 0;
    DWORD got = 0;
    int32_t taken = -1;
    const bool read = ReadFile(file->Handle, bytes.Data(), static_cast<DWORD>(a_BufferSize), &got, nullptr);
    if (read)
        taken = VFile_ScanLine(bytes.Data(), static_cast<int32_t>(got), a_BufferSize, true, a_Buffer);
    if (taken < 0)
    {
        // On any failure the handle goes back to where the read began; if even that move fails,
        // MoveTo marks the place unknown.
        MoveTo(file, start, FILE_BEGIN);
        return 0;
    }
    // Only the line stays read; a line that took all that was read needs
    // no move.
    file->Offset = static_cast<int64_t>(start) + got;
    if (static_cast<DWORD>(taken) == got)
        return 1;
    return MoveTo(file, start + taken, FILE_BEGIN) ? 1 : 0;
}

// The start is learned before reading so that a failed or short read can be undone by going back
// to it. A count of 0 is allowed.
int Read(void* a_Own, void* a_Buffer, int32_t a_Count)
{
    PlainFile* file = AsOpenFile(a_Own);
    int32_t start = 0;
    if (file == nullptr || a_Count < 0 || !Position(file, &start))
        return 0;
    DWORD got = 0;
    if (ReadFile(file->Handle, a_Buffer, static_cast<DWORD>(a_Count), &got, nullptr) &&
        got == static_cast<DWORD>(a_Count))
    {
        file->Offset = static_cast<int64_t>(start) + got;
        return 1;
    }
    // A short read is a failure: the callers rely on getting every byte.
    MoveTo(file, start, FILE_BEGIN);
    return 0;
}

// Offset grows by what was actually written even when the write fails partway, because the handle
// has moved that far.
int Write(void* a_Own, const void* a_Buffer, int32_t a_Count)
{
    PlainFile* file = AsOpenFile(a_Own);
    if (file == nullptr || a_Count < 0)
        return 0;
    DWORD written = 0;
    const bool whole = WriteFile(file->Handle, a_Buffer, static_cast<DWORD>(a_Count), &written, nullptr) &&
                       written == static_cast<DWORD>(a_Count);
    file->Offset += static_cast<int64_t>(written);
    return whole ? 1 : 0;
}

// The engine's origins map one-to-one onto the Win32 methods; an unknown origin is refused without
// moving.
int Seek(void* a_Own, int32_t a_Offset, int a_Origin)
{
    PlainFile* file = AsOpenFile(a_Own);
    if (file == nullptr)
        return 0;
    DWORD method;
    switch (a_Origin)
    {
    case VFILE_SEEK_CURRENT:
        method = FILE_CURRENT;
        break;
    case VFILE_SEEK_END:
        method = FILE_END;
        break;
    case VFILE_SEEK_START:
        method = FILE_BEGIN;
        break;
    default:
        return 0;
    }
    return MoveTo(file, a_Offset, method) ? 1 : 0;
}

int Tell(void* a_Own, int32_t* a_Position)
{
    PlainFile* file = AsOpenFile(a_Own);
    return (file != nullptr && Position(file, a_Position)) ? 1 : 0;
}

// A read-only file answers from the kept size after its first call. Sizes with a nonzero high part
// or above INT32_MAX are refused.
int Size(void* a_Own, int32_t* a_Size)
{
    PlainFile* file = AsOpenFile(a_Own);
    if (file == nullptr)
        return 0;
    if (file->SizeKnown)
    {
        *a_Size = file->KnownSize;
        return 1;
    }
    DWORD high = 0;
    const DWORD size = GetFileSize(file->Handle, &high);
    if (size == INVALID_FILE_SIZE || high != 0 || size > INT32_MAX)
        return 0;
    *a_Size = static_cast<int32_t>(size);
    file->SizeKnown = file->ReadOnly;
    file->KnownSize = *a_Size;
    return 1;
}

// Either lookup failing answers 0, the same as not being at the end.
int EndOfFile(void* a_Own)
{
    int32_t position = 0, size = 0;
    if (!Tell(a_Own, &position) || !Size(a_Own, &size))
        return 0;
    return position == size ? 1 : 0;
}

// A folder reports only the directory attribute and its name. For a path joined to a folder, Name
// is only the part after that folder's path.
int GetProperties(void* a_Own, VFile_FileInfo* a_Info)
{
    PlainFile* file = AsPlain(a_Own);
    if (file == nullptr || std::strlen(file->Name) >= VFILE_NAME_SIZE)
        return 0;
    std::memset(a_Info, 0, sizeof(VFile_FileInfo));
    if (file->IsFolder)
    {
        a_Info->Attributes = VFILE_ATTRIB_DIRECTORY;
    }
    else
    {
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(file->Handle, &info))
            return 0;
        a_Info->Time.Low = info.ftLastWriteTime.dwLowDateTime;
        a_Info->Time.High = info.ftLastWriteTime.dwHighDateTime;
        a_Info->Attributes = MapAttributes(info.dwFileAttributes);
        a_Info->Size = static_cast<int32_t>(info.nFileSizeLow);
    }
    std::strcpy(a_Info->Name, file->Name);
    return 1;
}

int SetSize(void* a_Own, int32_t)
{
    if (PlainFile* file = AsOpenFile(a_Own))
        MoveTo(file, 0, FILE_END);
    return 0;
}

// Works by path rather than by handle, and any bit other than read-only ends up as
// FILE_ATTRIBUTE_NORMAL.
int SetAttributes(void* a_Own, uint32_t a_Attributes)
{
    PlainFile* file = AsOpenFile(a_Own);
    if (file == nullptr)
        return 0;
    const DWORD attributes =
        (a_Attributes & VFILE_ATTRIB_READONLY) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    return SetFileAttributesA(file->FullPath, attributes) ? 1 : 0;
}

// The one time is written as the creation, last-access and last-write time alike.
int SetTime(void* a_Own, const VFile_Time* a_Time)
{
    PlainFile* file = AsOpenFile(a_Own);
    if (file == nullptr)
        return 0;
    const FILETIME time = {a_Time->Low, a_Time->High};
    return SetFileTime(file->Handle, &time, &time, &time) ? 1 : 0;
}

int SetHints(void*, const VFile_Hints*)
{
    return 0;
}

// The initializer is positional, so this order must match the field order of VFile_SystemOps.
const VFile_SystemOps kOps = {
    FinderCreate, FinderNext,  FinderProperties, FinderDestroy, OpenNewSystem, UpdateContext,
    Open,         DeleteFile,  RenameFile,       FileExists,    Reserved,      Close,
    ReadLine,     Read,        Write,            Seek,          EndOfFile,     Tell,
    Size,         GetProperties, SetSize,        SetAttributes, SetTime,       SetHints,
};
} // namespace

// The table has static storage, so the returned pointer stays valid for the life of the program.
const VFile_SystemOps* VFilePlain_Ops(void)
{
    return &kOps;
}
