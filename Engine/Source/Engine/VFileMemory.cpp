// Memory-file type: reads a given block in place, or writes into a block of
// its own that grows geometrically, in whole 8192-byte steps.
#include "Mem.h"
#include "VFileLine.h"
#include "VFileTypes.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kMemoryTag = 0x3130464Du; // "MF01"
constexpr int64_t kGrowStep = 8192;
constexpr int64_t kMaxGrowth = 64 * 1024 * 1024;

// The record of one memory file. Size is the length of the file's contents and Capacity the length
// of the block. For a given block both equal the block's size, and OwnsData stays false, so Close
// never frees the caller's block.
struct MemoryFile
{
    uint32_t Tag;
    uint8_t* Data;
    int32_t Size;
    int32_t Capacity;
    int32_t Position;
    bool OwnsData;
    bool ReadOnly;
};

// Returns null for a null record or for a record whose tag does not match, so each operation fails
// instead of misreading another type's record.
MemoryFile* AsMemory(void* a_Own)
{
    MemoryFile* file = static_cast<MemoryFile*>(a_Own);
    return (file != nullptr && file->Tag == kMemoryTag) ? file : nullptr;
}

// Makes room for the capacity to reach at least a_Needed bytes (new bytes
// zeroed). The block at least doubles, so a file written or sought forward
// piece by piece is copied a logarithmic number of times; the doubling adds
// at most kMaxGrowth at once and the block never passes INT32_MAX bytes.
bool Reserve(MemoryFile* a_File, int64_t a_Needed)
{
    if (a_Needed <= a_File->Capacity)
        return true;
    if (a_File->ReadOnly || a_Needed > INT32_MAX)
        return false;
    // The growth is the capacity again, but no more than kMaxGrowth: a 1 MiB block offers 2 MiB, a
    // 128 MiB block offers 192 MiB.
    const int64_t doubled = a_File->Capacity + std::min<int64_t>(a_File->Capacity, kMaxGrowth);
    int64_t capacity = std::max(a_Needed, doubled);
    // Rounds up to whole 8192-byte steps, capped at INT32_MAX. For a new file (capacity 0) that
    // needs 100 bytes, the result is 8192. With capacity 8192 and 8193 needed, doubling gives
    // 16384.
    capacity = std::min<int64_t>((capacity + kGrowStep - 1) / kGrowStep * kGrowStep, INT32_MAX);
    uint8_t* data = static_cast<uint8_t*>(Mem_Realloc(a_File->Data, static_cast<uint32_t>(capacity)));
    // On failure the file keeps its old Data and Capacity, and the caller fails.
    if (data == nullptr)
        return false;
    // Only the bytes past the old capacity are cleared, so bytes between Size and a sought
    // position read as zeros.
    std::memset(data + a_File->Capacity, 0, static_cast<size_t>(capacity - a_File->Capacity));
    a_File->Data = data;
    a_File->Capacity = static_cast<int32_t>(capacity);
    return true;
}

// A memory file holds no directory tree, so every finder operation fails.
void* FinderCreate(geVFile*, void*, const char*)
{
    return nullptr;
}
int FinderNext(void*)
{
    return 0;
}
int FinderProperties(void*, VFile_FileInfo*)
{
    return 0;
}
void FinderDestroy(void*) {}

void* OpenNewSystem(geVFile* a_Base, const char* a_Name, void* a_Context, uint32_t a_Flags)
{
    const VFile_MemoryBlock* block = static_cast<const VFile_MemoryBlock*>(a_Context);
    // A memory system stands alone: it takes no base or name, needs a context, and is never a
    // directory.
    if (a_Base != nullptr || a_Name != nullptr || block == nullptr ||
        (a_Flags & VFILE_OPEN_DIRECTORY) || block->Size < 0)
        return nullptr;
    // A given block is only read, so asking to update or create it fails.
    if (block->Data != nullptr && (a_Flags & (VFILE_OPEN_UPDATE | VFILE_OPEN_CREATE)))
        return nullptr;
    // A writable file starts empty: a size without data would be a size of nothing.
    if (block->Data == nullptr && block->Size != 0)
        return nullptr;
    // The cleared allocation leaves Size, Capacity and Position at zero and Data null for a
    // writable file, so its first write goes through Reserve.
    MemoryFile* file = static_cast<MemoryFile*>(Mem_AllocateClear(sizeof(MemoryFile)));
    if (file == nullptr)
        return nullptr;
    file->Tag = kMemoryTag;
    if (block->Data != nullptr)
    {
        file->Data = static_cast<uint8_t*>(block->Data);
        file->Size = file->Capacity = block->Size;
        file->ReadOnly = true;
    }
    else
    {
        file->OwnsData = true;
    }
    return file;
}

// Copies the current data pointer and size out to the caller; the block still belongs to the file.
// A later write may reallocate it, and Close frees it when the file owns it.
int UpdateContext(geVFile*, void* a_Own, void* a_Context, int32_t a_ContextSize)
{
    MemoryFile* file = AsMemory(a_Own);
    if (file == nullptr || a_ContextSize != static_cast<int32_t>(sizeof(VFile_MemoryBlock)))
        return 0;
    VFile_MemoryBlock* block = static_cast<VFile_MemoryBlock*>(a_Context);
    block->Data = file->Data;
    block->Size = file->Size;
    return 1;
}

// There are no named files inside a memory file, so opening, deleting, renaming and lookup all
// fail.
void* Open(geVFile*, void*, const char*, void*, uint32_t)
{
    return nullptr;
}
int DeleteFile(geVFile*, void*, const char*)
{
    return 0;
}
int RenameFile(geVFile*, void*, const char*, const char*)
{
    return 0;
}
int FileExists(geVFile*, void*, const char*)
{
    return 0;
}
int Reserved(void*)
{
    return 0;
}

void Close(void* a_Own)
{
    MemoryFile* file = AsMemory(a_Own);
    if (file == nullptr)
        return;
    if (file->OwnsData)
        Mem_Free(file->Data);
    // Clearing the tag before freeing makes AsMemory reject the record.
    file->Tag = 0;
    Mem_Free(file);
}

int ReadLine(void* a_Own, char* a_Buffer, int32_t a_BufferSize)
{
    MemoryFile* file = AsMemory(a_Own);
    if (file == nullptr)
        return 0;
    const int32_t left = file->Size - file->Position;
    // At most a buffer's worth is offered to the scanner. With "ab\ncd" left and a buffer of 100,
    // got is 5; 3 bytes are taken and "ab\n" is returned. When nothing is left, the scanner
    // answers -1 and the call fails.
    const int32_t got = left < a_BufferSize ? left : a_BufferSize;
    const int32_t taken = VFile_ScanLine(reinterpret_cast<const char*>(file->Data) + file->Position,
                                         got, a_BufferSize, false, a_Buffer);
    if (taken < 0)
        return 0;
    file->Position += taken;
    return 1;
}

int Read(void* a_Own, void* a_Buffer, int32_t a_Count)
{
    MemoryFile* file = AsMemory(a_Own);
    // A read fails without copying anything unless all a_Count bytes remain.
    if (file == nullptr || a_Count < 0 || file->Size - file->Position < a_Count)
        return 0;
    std::memcpy(a_Buffer, file->Data + file->Position, static_cast<size_t>(a_Count));
    file->Position += a_Count;
    return 1;
}

int Write(void* a_Own, const void* a_Buffer, int32_t a_Count)
{
    MemoryFile* file = AsMemory(a_Own);
    // The end is summed in 64 bits, so Position plus a_Count cannot wrap before Reserve rejects
    // anything past INT32_MAX.
    if (file == nullptr || file->ReadOnly || a_Count < 0 ||
        !Reserve(file, static_cast<int64_t>(file->Position) + a_Count))
        return 0;
    std::memcpy(file->Data + file->Position, a_Buffer, static_cast<size_t>(a_Count));
    file->Position += a_Count;
    // A write inside the contents leaves Size alone; only a write past the end lengthens the file.
    if (file->Position > file->Size)
        file->Size = file->Position;
    return 1;
}

// A seek past the end (a negative offset from it) grows the file; only a
// writable one may.
using PositionOps = VFile_PositionOps<AsMemory, Reserve>;

// Memory files keep no properties, size setting, attributes, time or hints, so these calls fail.
int GetProperties(void*, VFile_FileInfo*)
{
    return 0;
}
int SetSize(void*, int32_t)
{
    return 0;
}
int SetAttributes(void*, uint32_t)
{
    return 0;
}
int SetTime(void*, const VFile_Time*)
{
    return 0;
}
int SetHints(void*, const VFile_Hints*)
{
    return 0;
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
const VFile_SystemOps* VFileMemory_Ops(void)
{
    return &kOps;
}
