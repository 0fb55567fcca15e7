// Virtual files: one handle type for whole file systems, directories in
// them and open files. File-system types plug in through a table of 24
// operations; 1 plain files and folders, 2 memory files and 3 packed files
// (a directory tree inside another file) are built in. A handle opened
// inside another must be closed before it.
#pragma once

#include <cstdarg>
#include <cstdint>

struct geVFile;

// Open flags: exactly one of READONLY, UPDATE and CREATE, or DIRECTORY.
constexpr uint32_t VFILE_OPEN_READONLY = 1;
constexpr uint32_t VFILE_OPEN_UPDATE = 2;
constexpr uint32_t VFILE_OPEN_CREATE = 4;
constexpr uint32_t VFILE_OPEN_DIRECTORY = 8;

constexpr uint32_t VFILE_TYPE_PLAIN = 1;
constexpr uint32_t VFILE_TYPE_MEMORY = 2;
constexpr uint32_t VFILE_TYPE_PACKED = 3;

// Seek origins.
constexpr int VFILE_SEEK_CURRENT = 0;
constexpr int VFILE_SEEK_END = 1;
constexpr int VFILE_SEEK_START = 2;

constexpr uint32_t VFILE_ATTRIB_READONLY = 1;
constexpr uint32_t VFILE_ATTRIB_DIRECTORY = 2;

constexpr int VFILE_NAME_SIZE = 1024;
constexpr int VFILE_PRINTF_SIZE = 8096;

// The platform's file time: 100-nanosecond intervals since 1 January 1601.
struct VFile_Time
{
    uint32_t Low;
    uint32_t High;
};

// An opaque block kept with each packed directory entry.
struct VFile_Hints
{
    void* Data;
    int32_t Size;
};

struct VFile_FileInfo
{
    VFile_Time Time;
    uint32_t Attributes;
    int32_t Size;
    VFile_Hints Hints;
    char Name[VFILE_NAME_SIZE];
};

// The context of a memory file system: a block to read, or null data for
// a new writable file.
struct VFile_MemoryBlock
{
    void* Data;
    int32_t Size;
};

// The operations of a file-system type, in table order. "Own" is the
// type's record for a handle; every operation answers non-zero on success.
struct VFile_SystemOps
{
    void* (*FinderCreate)(geVFile* a_Handle, void* a_Own, const char* a_Pattern);
    int (*FinderNext)(void* a_Finder);
    int (*FinderProperties)(void* a_Finder, VFile_FileInfo* a_Info);
    void (*FinderDestroy)(void* a_Finder);
    void* (*OpenNewSystem)(geVFile* a_Base, const char* a_Name, void* a_Context, uint32_t a_Flags);
    int (*UpdateContext)(geVFile* a_Handle, void* a_Own, void* a_Context, int32_t a_ContextSize);
    void* (*Open)(geVFile* a_Handle, void* a_Own, const char* a_Name, void* a_Context,
                  uint32_t a_Flags);
    int (*DeleteFile)(geVFile* a_Handle, void* a_Own, const char* a_Name);
    int (*RenameFile)(geVFile* a_Handle, void* a_Own, const char* a_Old, const char* a_New);
    int (*FileExists)(geVFile* a_Handle, void* a_Own, const char* a_Name);
    int (*Reserved)(void* a_Own);
    void (*Close)(void* a_Own);
    int (*ReadLine)(void* a_Own, char* a_Buffer, int32_t a_BufferSize);
    int (*Read)(void* a_Own, void* a_Buffer, int32_t a_Count);
    int (*Write)(void* a_Own, const void* a_Buffer, int32_t a_Count);
    int (*Seek)(void* a_Own, int32_t a_Offset, int a_Origin);
    int (*EndOfFile)(void* a_Own);
    int (*Tell)(void* a_Own, int32_t* a_Position);
    int (*Size)(void* a_Own, int32_t* a_Size);
    int (*GetProperties)(void* a_Own, VFile_FileInfo* a_Info);
    int (*SetSize)(void* a_Own, int32_t a_Size);
    int (*SetAttributes)(void* a_Own, uint32_t a_Attributes);
    int (*SetTime)(void* a_Own, const VFile_Time* a_Time);
    int (*SetHints)(void* a_Own, const VFile_Hints* a_Hints);
};

struct VFile_Finder
{
    const VFile_SystemOps* Ops;
    void* Finder;
};

// Registers a further type; its number is written to a_Type (4 for the first).
int geVFile_RegisterFileSystem(const VFile_SystemOps* a_Ops, uint32_t* a_Type);
// Plain files take a path; memory files a VFile_MemoryBlock context; packed
// files a base handle, or a path that is opened as a plain file first.
geVFile* geVFile_OpenNewSystem(geVFile* a_Base, uint32_t a_Type, const char* a_Name,
                               void* a_Context, uint32_t a_Flags);
// Looks the name up along the handle's search chain (the handle itself with
// the create flag) and opens it there.
geVFile* geVFile_Open(geVFile* a_Handle, const char* a_Name, uint32_t a_Flags);
int geVFile_Close(geVFile* a_Handle);
// The handle in which a_Handle was found and opened.
geVFile* geVFile_GetContext(const geVFile* a_Handle);
// Adds copies of a_Other's search chain after (a_Append) or before the handle's own.
int geVFile_AddPath(geVFile* a_Handle, const geVFile* a_Other, int a_Append);
int geVFile_DeleteFile(geVFile* a_Handle, const char* a_Name);
int geVFile_RenameFile(geVFile* a_Handle, const char* a_Old, const char* a_New);
int geVFile_FileExists(geVFile* a_Handle, const char* a_Name);
// All or nothing: a read fails, reading nothing, when fewer bytes are left.
int geVFile_Read(geVFile* a_Handle, void* a_Buffer, int32_t a_Count);
int geVFile_Write(geVFile* a_Handle, const void* a_Buffer, int32_t a_Count);
// Reads one line: its end becomes a single line feed, followed by a zero.
// The last line of a file may lack the line feed; a line longer than the
// buffer comes in pieces of a_BufferSize - 1 characters.
int geVFile_ReadLine(geVFile* a_Handle, char* a_Buffer, int32_t a_BufferSize);
int geVFile_Seek(geVFile* a_Handle, int32_t a_Offset, int a_Origin);
int geVFile_EOF(geVFile* a_Handle);
int geVFile_Tell(geVFile* a_Handle, int32_t* a_Position);
int geVFile_Size(geVFile* a_Handle, int32_t* a_Size);
int geVFile_GetProperties(geVFile* a_Handle, VFile_FileInfo* a_Info);
int geVFile_SetSize(geVFile* a_Handle, int32_t a_Size);
int geVFile_SetAttributes(geVFile* a_Handle, uint32_t a_Attributes);
int geVFile_SetTime(geVFile* a_Handle, const VFile_Time* a_Time);
int geVFile_SetHints(geVFile* a_Handle, const VFile_Hints* a_Hints);
int geVFile_UpdateContext(geVFile* a_Handle, void* a_Context, int32_t a_ContextSize);
// Formats into a buffer of VFILE_PRINTF_SIZE characters and writes the text;
// text that does not fit is not written and the call fails.
int geVFile_Printf(geVFile* a_Handle, const char* a_Format, ...)
    __attribute__((format(printf, 2, 3)));

VFile_Finder* geVFile_CreateFinder(geVFile* a_Handle, const char* a_Pattern);
int geVFile_FinderGetNextFile(VFile_Finder* a_Finder);
int geVFile_FinderGetProperties(const VFile_Finder* a_Finder, VFile_FileInfo* a_Info);
void geVFile_DestroyFinder(VFile_Finder* a_Finder);

void VFile_CopyTime(const VFile_Time* a_Source, VFile_Time* a_Destination);
