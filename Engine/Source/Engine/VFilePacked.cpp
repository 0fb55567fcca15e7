// Packed-file type (3): a directory tree of files inside another open file.
// Layout at the start position S of the base: a 24-byte header ("VF00",
// version 0, reserved, 0, directory position, data length L, end position),
// the data of every file, and the "DT01" directory block at S + L. Files
// being written take the data area strictly in order, one at a time.
#include "DirTree.h"
#include "Mem.h"
#include "VFileLine.h"
#include "VFileTypes.h"

#include <cstring>

namespace
{
constexpr uint32_t kPackedTag = 0x31304656u; // "VF01"
constexpr uint32_t kFinderTag = 0x32304656u; // "VF02"
constexpr int32_t kHeaderSize = 24;

// One record type serves three roles. A system has IsSystem set and the tree root as Directory. A
// directory handle has its entry as Directory. An open file has a null Directory. System points to
// the system record, which points to itself. DataStart is an absolute position in the base.
struct PackedFile
{
    uint32_t Tag;
    geVFile* Base;
    PackedFile* System;
    DirTree* Entry;
    DirTree* Directory; // the tree root or a directory entry; null for a file
    int32_t DataStart;
    int32_t Position; // relative to DataStart
    int32_t Size;
    uint32_t Flags;
    int32_t EndPosition;
    bool IsSystem;
    int32_t DataLength; // L
    DirTree* Tree;      // the system's root
    bool Created;       // a file created here: the only kind that may grow
    PackedFile* Writer; // the system's created file still open, if any
};

// Current is the entry last returned by the tree finder; it is null until FinderNext succeeds.
struct PackedFinder
{
    uint32_t Tag;
    DirTree_Finder* Finder;
    DirTree* Current;
};

PackedFile* AsPacked(void* a_Own)
{
    PackedFile* file = static_cast<PackedFile*>(a_Own);
    return (file != nullptr && file->Tag == kPackedTag) ? file : nullptr;
}

// Only open files pass, so Read, Write and ReadLine fail on a system or directory handle.
PackedFile* AsOpenFile(void* a_Own)
{
    PackedFile* file = AsPacked(a_Own);
    return (file != nullptr && !file->IsSystem && file->Directory == nullptr) ? file : nullptr;
}

uint32_t GetU32(const uint8_t* a_Bytes)
{
    // Values are stored least significant byte first, whatever the platform's byte order.
    return static_cast<uint32_t>(a_Bytes[0]) | (static_cast<uint32_t>(a_Bytes[1]) << 8) |
           (static_cast<uint32_t>(a_Bytes[2]) << 16) | (static_cast<uint32_t>(a_Bytes[3]) << 24);
}

void PutU32(uint8_t* a_Out, uint32_t a_Value)
{
    a_Out[0] = static_cast<uint8_t>(a_Value);
    a_Out[1] = static_cast<uint8_t>(a_Value >> 8);
    a_Out[2] = static_cast<uint8_t>(a_Value >> 16);
    a_Out[3] = static_cast<uint8_t>(a_Value >> 24);
}

// Moves the base to where the file's current position lies.
bool SeekBase(PackedFile* a_File)
{
    // The base is shared by every handle of the system, so each operation seeks first instead of
    // trusting where the base was left.
    return geVFile_Seek(a_File->Base, a_File->DataStart + a_File->Position, VFILE_SEEK_START) != 0;
}

// Takes the position back from the base after an operation on it.
bool SyncPosition(PackedFile* a_File)
{
    int32_t position = 0;
    if (!geVFile_Tell(a_File->Base, &position))
        return false;
    // Position is taken relative to the file's data. A write that ends past the old size lengthens
    // the file here.
    a_File->Position = position - a_File->DataStart;
    if (a_File->Position > a_File->Size)
        a_File->Size = a_File->Position;
    return true;
}

void* FinderCreate(geVFile*, void* a_Own, const char* a_Pattern)
{
    PackedFile* file = AsPacked(a_Own);
    // Only a system or a directory handle has entries to search.
    if (file == nullptr || file->Directory == nullptr)
        return nullptr;
    PackedFinder* finder = static_cast<PackedFinder*>(Mem_AllocateClear(sizeof(PackedFinder)));
    if (finder == nullptr)
        return nullptr;
    finder->Tag = kFinderTag;
    finder->Finder = DirTree_CreateFinder(file->Directory, a_Pattern);
    if (finder->Finder == nullptr)
    {
        Mem_Free(finder);
        return nullptr;
    }
    return finder;
}

int FinderNext(void* a_Finder)
{
    PackedFinder* finder = static_cast<PackedFinder*>(a_Finder);
    if (finder == nullptr)
        return 0;
    finder->Current = DirTree_FinderGetNextFile(finder->Finder);
    return finder->Current != nullptr ? 1 : 0;
}

int EntryProperties(const DirTree* a_Entry, int32_t a_Size, VFile_FileInfo* a_Info)
{
    // The whole record is cleared first, so fields the tree does not fill are zero. The size is
    // passed in because an open file's running size may differ from the tree's until Close.
    std::memset(a_Info, 0, sizeof(VFile_FileInfo));
    if (!DirTree_GetName(a_Entry, a_Info->Name, VFILE_NAME_SIZE))
        return 0;
    DirTree_GetFileTime(a_Entry, &a_Info->Time);
    a_Info->Attributes = DirTree_GetFileAttributes(a_Entry);
    a_Info->Size = a_Size;
    DirTree_GetHints(a_Entry, &a_Info->Hints);
    return 1;
}

int FinderProperties(void* a_Finder, VFile_FileInfo* a_Info)
{
    PackedFinder* finder = static_cast<PackedFinder*>(a_Finder);
    if (finder == nullptr || finder->Current == nullptr)
        return 0;
    return EntryProperties(finder->Current, DirTree_GetFileSize(finder->Current), a_Info);
}

void FinderDestroy(void* a_Finder)
{
    PackedFinder* finder = static_cast<PackedFinder*>(a_Finder);
    if (finder == nullptr)
        return;
    DirTree_DestroyFinder(finder->Finder);
    Mem_Free(finder);
}

// Reads and checks the header at S, then the directory block it names.
bool LoadSystem(PackedFile* a_System, geVFile* a_Base, int32_t a_Start)
{
    uint8_t header[kHeaderSize];
    // The header is read from the base's current position, which OpenNewSystem took as S.
    if (!geVFile_Read(a_Base, header, kHeaderSize) || std::memcmp(header, "VF00", 4) != 0)
        return false;
    const uint32_t version = static_cast<uint32_t>(header[4]) | (static_cast<uint32_t>(header[5]) << 8);
    if (version != 0 || GetU32(header + 8) == 1)
        return false;
    const uint32_t directory = GetU32(header + 12);
    const uint32_t dataLength = GetU32(header + 16);
    const uint32_t end = GetU32(header + 20);
    // The directory lies right after the data, and the packed file ends
    // right after the directory: any other value is a damaged header.
    const int64_t directoryAt = static_cast<int64_t>(a_Start) + dataLength;
    int32_t baseSize = 0;
    // L counts the header too, so it is at least 24. With S 100 and one 10-byte file, L is 34 and
    // the directory must lie at 134. Checking against the base's size comes before any seek.
    if (dataLength < static_cast<uint32_t>(kHeaderSize) || directoryAt != directory ||
        !geVFile_Size(a_Base, &baseSize) || directoryAt + 8 > baseSize || end > static_cast<uint32_t>(baseSize))
        return false; // a seek past the end would lengthen a writable base
    if (!geVFile_Seek(a_Base, static_cast<int32_t>(directory), VFILE_SEEK_START))
        return false;
    // The tree is read from the directory position. Afterwards the base must stand exactly at the
    // header's end position, or the header and directory disagree.
    a_System->Tree = DirTree_CreateFromFile(a_Base);
    int32_t after = 0;
    if (a_System->Tree == nullptr || !geVFile_Tell(a_Base, &after) ||
        static_cast<uint32_t>(after) != end)
    {
        DirTree_Destroy(a_System->Tree);
        a_System->Tree = nullptr;
        return false;
    }
    a_System->DataLength = static_cast<int32_t>(dataLength);
    a_System->EndPosition = static_cast<int32_t>(end);
    return true;
}

void* OpenNewSystem(geVFile* a_Base, const char*, void*, uint32_t a_Flags)
{
    int32_t start = 0;
    // S is wherever the base stands now, so the caller positions the base first. Only a directory
    // open is accepted.
    if (a_Base == nullptr || (a_Flags & VFILE_OPEN_DIRECTORY) == 0 || !geVFile_Tell(a_Base, &start))
        return nullptr;
    PackedFile* system = static_cast<PackedFile*>(Mem_AllocateClear(sizeof(PackedFile)));
    if (system == nullptr)
        return nullptr;
    if (a_Flags & VFILE_OPEN_CREATE)
    {
        // A new system starts with an empty tree and L at the header size, so the first file's
        // data begins at S + 24. The header itself is written only when the system closes.
        system->Tree = DirTree_Create();
        system->DataLength = kHeaderSize;
        if (system->Tree == nullptr || static_cast<int64_t>(start) + kHeaderSize > INT32_MAX)
        {
            DirTree_Destroy(system->Tree);
            Mem_Free(system);
            return nullptr;
        }
    }
    else if (!LoadSystem(system, a_Base, start))
    {
        Mem_Free(system);
        return nullptr;
    }
    system->Tag = kPackedTag;
    system->Base = a_Base;
    // A system's System is itself, so Open reaches the same record whether it is called on the
    // system or on one of its directories.
    system->System = system;
    system->Entry = system->Tree;
    system->Directory = system->Tree;
    system->DataStart = start;
    system->Flags = a_Flags;
    system->IsSystem = true;
    return system;
}

int UpdateContext(geVFile*, void*, void*, int32_t)
{
    return 0;
}

void* Open(geVFile*, void* a_Own, const char* a_Name, void*, uint32_t a_Flags)
{
    PackedFile* parent = AsPacked(a_Own);
    if (parent == nullptr || parent->Directory == nullptr || a_Name == nullptr)
        return nullptr;
    PackedFile* system = parent->System;
    const bool create = (a_Flags & VFILE_OPEN_CREATE) != 0;
    const bool directory = (a_Flags & VFILE_OPEN_DIRECTORY) != 0;
    // Opening an existing file for update needs a system that was opened with the create flag.
    if ((a_Flags & VFILE_OPEN_UPDATE) && !create && !directory &&
        (system->Flags & VFILE_OPEN_CREATE) == 0)
        return nullptr;
    // Nothing is added to a system that will not be written back, and
    // created files fill the data area in order: one is written at a time.
    if (create && (system->Flags & (VFILE_OPEN_UPDATE | VFILE_OPEN_CREATE)) == 0)
        return nullptr;
    // A second file cannot be created while one is still being written, since both would start at
    // the same S + L.
    if (create && !directory && system->Writer != nullptr)
        return nullptr;
    // The name is looked up in this directory only. Creating an existing name fails, and so does
    // opening a missing one.
    DirTree* entry = DirTree_FindExact(parent->Directory, a_Name);
    if (create)
    {
        if (entry != nullptr)
            return nullptr;
    }
    else if (entry == nullptr)
    {
        return nullptr;
    }
    PackedFile* file = static_cast<PackedFile*>(Mem_AllocateClear(sizeof(PackedFile)));
    if (file == nullptr)
        return nullptr;
    if (create)
    {
        entry = DirTree_AddFile(parent->Directory, a_Name, directory ? 1 : 0);
        if (entry == nullptr)
        {
            Mem_Free(file);
            return nullptr;
        }
    }
    file->Tag = kPackedTag;
    file->Base = system->Base;
    file->System = system;
    file->Entry = entry;
    file->Flags = a_Flags;
    if (directory)
    {
        file->Directory = entry;
    }
    else if (create)
    {
        // A created file starts at the current end of the data area, S + L. Its offset is recorded
        // now; its size is recorded when it closes.
        const int64_t start = static_cast<int64_t>(system->DataStart) + system->DataLength;
        if (start > INT32_MAX)
        {
            // The entry just added is removed again, so a failed create leaves the tree as it was.
            DirTree_Remove(system->Tree, entry);
            Mem_Free(file);
            return nullptr;
        }
        file->DataStart = static_cast<int32_t>(start);
        DirTree_SetFileOffset(entry, file->DataStart);
        file->Created = true;
        system->Writer = file;
    }
    else
    {
        // An existing file's place and length come from its entry. The sum check keeps every
        // position in the file within int32_t.
        file->DataStart = DirTree_GetFileOffset(entry);
        file->Size = DirTree_GetFileSize(entry);
        if (static_cast<int64_t>(file->DataStart) + file->Size > INT32_MAX)
        {
            Mem_Free(file);
            return nullptr;
        }
    }
    return file;
}

int DeleteFile(geVFile*, void*, const char*)
{
    return 0;
}

int RenameFile(geVFile*, void*, const char*, const char*)
{
    return 0;
}

int FileExists(geVFile*, void* a_Own, const char* a_Name)
{
    PackedFile* file = AsPacked(a_Own);
    if (file == nullptr || file->Directory == nullptr)
        return 0;
    return DirTree_FindExact(file->Directory, a_Name) != nullptr ? 1 : 0;
}

int Reserved(void*)
{
    return 0;
}

void WriteSystem(PackedFile* a_System)
{
    // The directory goes at S + L, right after the data of the last closed created file. It is
    // followed by the header at S, which names where the directory starts and ends. Bytes 4 to 11
    // stay zero from the initializer. If writing the directory fails, the header is left as it
    // was.
    const int32_t directory = a_System->DataStart + a_System->DataLength;
    int32_t end = 0;
    if (!geVFile_Seek(a_System->Base, directory, VFILE_SEEK_START) ||
        !DirTree_WriteToFile(a_System->Tree, a_System->Base) || !geVFile_Tell(a_System->Base, &end))
        return;
    uint8_t header[kHeaderSize] = {'V', 'F', '0', '0'};
    PutU32(header + 12, static_cast<uint32_t>(directory));
    PutU32(header + 16, static_cast<uint32_t>(a_System->DataLength));
    PutU32(header + 20, static_cast<uint32_t>(end));
    if (geVFile_Seek(a_System->Base, a_System->DataStart, VFILE_SEEK_START))
        geVFile_Write(a_System->Base, header, kHeaderSize);
    // Leaves the base at the end of the packed file, as closing a read-only system does with
    // EndPosition.
    geVFile_Seek(a_System->Base, end, VFILE_SEEK_START);
}

void Close(void* a_Own)
{
    PackedFile* file = AsPacked(a_Own);
    if (file == nullptr)
        return;
    if (file->IsSystem)
    {
        // Only a system opened to update or create writes back its directory and header. Created
        // files must be closed before it, because only their Close adds their size to L.
        if (file->Flags & (VFILE_OPEN_UPDATE | VFILE_OPEN_CREATE))
            WriteSystem(file);
        else
            geVFile_Seek(file->Base, file->EndPosition, VFILE_SEEK_START);
        DirTree_Destroy(file->Tree);
    }
    else if (file->Created)
    {
        // Only a file written here takes room in the data area; closing one
        // that was only read leaves the layout alone.
        PackedFile* system = file->System;
        // The length is summed in 64 bits; it is added only while S + L stays within int32_t.
        const int64_t length = static_cast<int64_t>(system->DataLength) + file->Size;
        if (length <= INT32_MAX - system->DataStart)
            system->DataLength = static_cast<int32_t>(length);
        DirTree_SetFileSize(file->Entry, file->Size);
        if (system->Writer == file)
            system->Writer = nullptr;
    }
    file->Tag = 0;
    Mem_Free(file);
}

int Read(void* a_Own, void* a_Buffer, int32_t a_Count)
{
    PackedFile* file = AsOpenFile(a_Own);
    // A read fails, touching nothing, unless all a_Count bytes lie within the file.
    if (file == nullptr || a_Count < 0 || file->Size - file->Position < a_Count)
        return 0;
    if (!SeekBase(file) || !geVFile_Read(file->Base, a_Buffer, a_Count))
        return 0;
    return SyncPosition(file) ? 1 : 0;
}

int ReadLine(void* a_Own, char* a_Buffer, int32_t a_BufferSize)
{
    PackedFile* file = AsOpenFile(a_Own);
    // A buffer needs room for at least one character and the zero.
    if (file == nullptr || a_BufferSize < 2)
        return 0;
    const int32_t left = file->Size - file->Position;
    const int32_t got = left < a_BufferSize ? left : a_BufferSize;
    if (got <= 0)
        return 0;
    // Up to a buffer's worth is read, then Position is set back to just after the line. Bytes read
    // past the line end are read again on the next call. From Position 0 over "ab\r\ncd", 6 bytes
    // are read, 4 are taken, and Position becomes 4.
    VFileLineBytes bytes(got);
    if (bytes.Data() == nullptr)
        return 0;
    const int32_t start = file->Position;
    int32_t taken = -1;
    if (Read(file, bytes.Data(), got))
        taken = VFile_ScanLine(bytes.Data(), got, a_BufferSize, true, a_Buffer);
    file->Position = start + (taken > 0 ? taken : 0);
    return taken > 0 ? 1 : 0;
}

// True when a file may reach a_End bytes: within its size, or any length
// for a file created here.
bool MayReach(const PackedFile* a_File, int64_t a_End)
{
    // For example, an existing 10-byte file at Position 8 may not take a 3-byte write, since its
    // end would be 11. Only a created file may grow, as long as its absolute end stays within
    // INT32_MAX.
    if (a_End <= a_File->Size)
        return true;
    return a_File->Created && static_cast<int64_t>(a_File->DataStart) + a_End <= INT32_MAX;
}

int Write(void* a_Own, const void* a_Buffer, int32_t a_Count)
{
    PackedFile* file = AsOpenFile(a_Own);
    // Directories and systems are already excluded by AsOpenFile; a file opened read-only cannot
    // be written.
    if (file == nullptr || (file->Flags & VFILE_OPEN_READONLY) || a_Count < 0)
        return 0;
    // A file opened for update has no room to grow: its end is where the
    // next file's data starts.
    if (!MayReach(file, static_cast<int64_t>(file->Position) + a_Count))
        return 0;
    if (!SeekBase(file) || !geVFile_Write(file->Base, a_Buffer, a_Count))
        return 0;
    return SyncPosition(file) ? 1 : 0;
}

using PositionOps = VFile_PositionOps<AsOpenFile, MayReach>;

int GetProperties(void* a_Own, VFile_FileInfo* a_Info)
{
    PackedFile* file = AsPacked(a_Own);
    if (file == nullptr || file->Entry == nullptr)
        return 0;
    // An open file reports its running size. A directory or system reports the size kept in the
    // tree.
    const int32_t size = file->Directory == nullptr ? file->Size : DirTree_GetFileSize(file->Entry);
    return EntryProperties(file->Entry, size, a_Info);
}

int SetSize(void*, int32_t)
{
    return 0;
}

int SetAttributes(void* a_Own, uint32_t a_Attributes)
{
    PackedFile* file = AsPacked(a_Own);
    // Only the read-only bit may be given. The other attribute bits, such as the directory bit,
    // are kept from the entry.
    if (file == nullptr || file->Entry == nullptr || a_Attributes > 1)
        return 0;
    const uint32_t kept = DirTree_GetFileAttributes(file->Entry) & ~VFILE_ATTRIB_READONLY;
    DirTree_SetFileAttributes(file->Entry, kept | a_Attributes);
    return 1;
}

int SetTime(void* a_Own, const VFile_Time* a_Time)
{
    PackedFile* file = AsPacked(a_Own);
    if (file == nullptr || file->Entry == nullptr)
        return 0;
    DirTree_SetFileTime(file->Entry, a_Time);
    return 1;
}

int SetHints(void* a_Own, const VFile_Hints* a_Hints)
{
    PackedFile* file = AsPacked(a_Own);
    if (file == nullptr || file->Entry == nullptr)
        return 0;
    // The tree's answer is passed on, so a failure to store the hints fails the call.
    return DirTree_SetHints(file->Entry, a_Hints);
}

// The entries must follow the field order of VFile_SystemOps, since the table is filled by
// position.
const VFile_SystemOps kOps = {
    FinderCreate,      FinderNext,    FinderProperties,       FinderDestroy,     OpenNewSystem, UpdateContext,
    Open,              DeleteFile,    RenameFile,             FileExists,        Reserved,      Close,
    ReadLine,          Read,          Write,                  PositionOps::Seek, PositionOps::EndOfFile,
    PositionOps::Tell, PositionOps::Size, GetProperties,      SetSize,           SetAttributes, SetTime,
    SetHints,
};
} // namespace

// The table is a static object, so the returned pointer remains valid for the life of the program.
const VFile_SystemOps* VFilePacked_Ops(void)
{
    return &kOps;
}
