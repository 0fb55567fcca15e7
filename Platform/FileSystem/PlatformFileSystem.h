// Win32-shaped file functions (handles, find-first/find-next, attributes,
// times, folders) over POSIX. Paths are Windows-style game paths: `\` and
// `/` separate names, and each name is matched without regard to case.
#pragma once

#include <cstdint>

#include "Runtime/PlatformTypes.h"

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define INVALID_SET_FILE_POINTER (static_cast<DWORD>(0xFFFFFFFFu))
#define INVALID_FILE_SIZE (static_cast<DWORD>(0xFFFFFFFFu))
#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(0xFFFFFFFFu))

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1u;
constexpr DWORD FILE_SHARE_WRITE = 0x2u;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01u;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10u;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20u;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80u;
constexpr int PLATFORM_MAX_PATH = 260;

// 100-nanosecond intervals since 1 January 1601, low word first.
struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    char cFileName[PLATFORM_MAX_PATH];
};

struct BY_HANDLE_FILE_INFORMATION
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};

// Sharing is not enforced on this platform; a folder cannot be opened as a file.
HANDLE CreateFileA(const char* a_Name, DWORD a_Access, DWORD a_Share, void* a_Security,
                   DWORD a_Disposition, DWORD a_Flags, HANDLE a_Template);
// Reads up to a_Count bytes; at the end of the file it succeeds with fewer.
BOOL ReadFile(HANDLE a_File, void* a_Buffer, DWORD a_Count, DWORD* a_Read, void* a_Overlapped);
BOOL WriteFile(HANDLE a_File, const void* a_Buffer, DWORD a_Count, DWORD* a_Written,
               void* a_Overlapped);
// a_DistanceHigh may be null (a signed 32-bit move). Returns the new
// position or INVALID_SET_FILE_POINTER; a position before the start fails.
DWORD SetFilePointer(HANDLE a_File, LONG a_Distance, LONG* a_DistanceHigh, DWORD a_Method);
DWORD GetFileSize(HANDLE a_File, DWORD* a_SizeHigh);
BOOL GetFileInformationByHandle(HANDLE a_File, BY_HANDLE_FILE_INFORMATION* a_Info);
// Creation time is not kept on this platform; access and write times are set.
BOOL SetFileTime(HANDLE a_File, const FILETIME* a_Creation, const FILETIME* a_LastAccess,
                 const FILETIME* a_LastWrite);
BOOL CloseHandle(HANDLE a_Handle);

// Wildcards "*" and "?" in the last name, matched without regard to case
// ("*.*" also matches names without a dot). "." and ".." are listed as on
// Windows; entries come in name order.
HANDLE FindFirstFileA(const char* a_Pattern, WIN32_FIND_DATAA* a_Data);
BOOL FindNextFileA(HANDLE a_Find, WIN32_FIND_DATAA* a_Data);
BOOL FindClose(HANDLE a_Find);

DWORD GetFileAttributesA(const char* a_Name);
// FILE_ATTRIBUTE_READONLY clears the write permission; anything else restores it.
BOOL SetFileAttributesA(const char* a_Name, DWORD a_Attributes);
BOOL DeleteFileA(const char* a_Name);
// Fails when the new name exists.
BOOL MoveFileA(const char* a_Old, const char* a_New);
BOOL CreateDirectoryA(const char* a_Name, void* a_Security);
BOOL RemoveDirectoryA(const char* a_Name);
