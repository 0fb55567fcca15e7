// String blocks: a count, a self pointer, then an offset table and the
// zero-terminated strings in index order, all in one block that moves on
// every change. Blocks read from files are checked to have exactly that
// layout, so the operations can trust their offsets.
#include "StrBlock.h"

#include "ActorFileIO.h"
#include "Engine/Mem.h"

#include <cstring>
#include <string>
#include <vector>

// The block header. Count strings follow as an int32 offset table and then their text, starting
// kHeaderSize bytes after the header. For "ab" and "c", the data is offsets 8 and 11, then
// "ab\0c\0": 13 bytes.
struct StrBlock
{
    int32_t Count;
    StrBlock* Self; // follows the block when it moves
    // Offsets (int32 × Count, from the start of the table) and strings follow.
};

namespace
{
// The data begins after the whole struct, padding included.
constexpr int64_t kHeaderSize = sizeof(StrBlock);
constexpr int32_t kTextLineChars = 255;
constexpr int32_t kVersionChars = 32;
// Text blocks whose version line reads lower than this load as empty blocks.
constexpr int32_t kVersion = 0xF0;
const uint32_t kTagBinary = ActorIO::Tag("SBKB");
const uint32_t kTagText = ActorIO::Tag("SBLK");

uint8_t* Data(StrBlock* a_Block)
{
    return reinterpret_cast<uint8_t*>(a_Block) + kHeaderSize;
}

const uint8_t* Data(const StrBlock* a_Block)
{
    return reinterpret_cast<const uint8_t*>(a_Block) + kHeaderSize;
}

// The table is read and written through memcpy, so no aligned int32 access is assumed.
int32_t OffsetOf(const StrBlock* a_Block, int32_t a_Index)
{
    int32_t offset;
    std::memcpy(&offset, Data(a_Block) + 4 * static_cast<int64_t>(a_Index), 4);
    return offset;
}

void SetOffset(StrBlock* a_Block, int32_t a_Index, int32_t a_Offset)
{
    std::memcpy(Data(a_Block) + 4 * static_cast<int64_t>(a_Index), &a_Offset, 4);
}

int64_t DataSize(const StrBlock* a_Block)
{
    // An empty block has no data bytes at all, not even a table.
    if (a_Block->Count == 0)
        return 0;
    const int32_t last = a_Block->Count - 1;
    // This relies on the last string ending the data; in the example above, 11 + 1 + 1 = 13.
    return OffsetOf(a_Block, last) + static_cast<int64_t>(std::strlen(StrBlock_GetString(a_Block, last))) + 1;
}

StrBlock* Resize(StrBlock* a_Block, int64_t a_DataSize)
{
    // Caps header plus data at INT32_MAX, so every offset and the binary writer's int32 size fit.
    if (kHeaderSize + a_DataSize > INT32_MAX)
        return nullptr;
    StrBlock* block = static_cast<StrBlock*>(Mem_Realloc(a_Block, static_cast<uint32_t>(kHeaderSize + a_DataSize)));
    // Self is refreshed on each reallocation, so it matches the block's current address after
    // every Resize.
    if (block != nullptr)
        block->Self = block;
    return block;
}

// The data of a block read from a file: offsets in order, each string right
// after the one before, zero-terminated, shorter than 255 characters, and
// the last one ending exactly at the data's end.
bool LayoutValid(const uint8_t* a_Data, int64_t a_Count, int64_t a_DataSize)
{
    if (a_Count == 0)
        return a_DataSize == 0;
    // The first string must start right after the table.
    int64_t expected = 4 * a_Count;
    for (int64_t i = 0; i < a_Count; ++i)
    {
        int32_t offset;
        std::memcpy(&offset, a_Data + 4 * i, 4);
        // Each offset must equal where the previous string ended, which rules out gaps, overlaps
        // and reordering. For example, a count of 2 with 13 data bytes needs offsets 8 and 11.
        if (offset != expected || offset >= a_DataSize)
            return false;
        // The terminator search is bounded by the end of the data.
        const void* end = std::memchr(a_Data + offset, 0, static_cast<size_t>(a_DataSize - offset));
        if (end == nullptr)
            return false;
        const int64_t length = static_cast<const uint8_t*>(end) - (a_Data + offset);
        if (length >= STRBLOCK_MAX_STRING)
            return false;
        expected = offset + length + 1;
    }
    // Bytes left over after the last string are rejected.
    return expected == a_DataSize;
}

StrBlock* ReadBinary(geVFile* a_File)
{
    int32_t count, dataSize;
    if (!ActorIO::ReadI32(a_File, &count) || !ActorIO::ReadI32(a_File, &dataSize))
    {
        ACTOR_ERROR(ACTOR_ERR_READ, "string block header");
        return nullptr;
    }
    // The declared data size is checked against the bytes left in the file before anything is
    // allocated.
    if (count < 0 || dataSize < 0 || dataSize > ActorIO::Remaining(a_File) ||
        !ActorIO::FitsIn(count, 5, dataSize))
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "string block count or data size");
        return nullptr;
    }
    StrBlock* block = Resize(nullptr, dataSize);
    if (block == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "string block");
        return nullptr;
    }
    // Count is set before validation; on any later failure the whole block is freed.
    block->Count = count;
    if (!ActorIO::ReadBytes(a_File, Data(block), dataSize))
    {
        ACTOR_ERROR(ACTOR_ERR_READ, "string block data");
        Mem_Free(block);
        return nullptr;
    }
    if (!LayoutValid(Data(block), count, dataSize))
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "string block offsets or strings");
        Mem_Free(block);
        return nullptr;
    }
    return block;
}

StrBlock* ReadText(geVFile* a_File)
{
    int32_t version;
    if (!ActorIO::ReadVersion(a_File, kVersionChars, &version))
    {
        ACTOR_ERROR(ACTOR_ERR_VERSION, "string block version line");
        return nullptr;
    }
    StrBlock* block = StrBlock_Create();
    // A version older than kVersion yields an empty block rather than an error.
    if (block == nullptr || version < kVersion)
        return block;
    char line[kTextLineChars + 1];
    const char* rest = nullptr;
    // Lines before the "Strings" line are skipped; reaching the end of the file without one fails.
    for (;;)
    {
        if (!ActorIO::ReadLine(a_File, line, kTextLineChars))
        {
            ACTOR_ERROR(ACTOR_ERR_FORMAT, "string block without \"Strings\" line");
            StrBlock_Destroy(&block);
            return nullptr;
        }
        if (ActorIO::MatchKey(line, "Strings", &rest))
            break;
    }
    int32_t count;
    if (!ActorIO::ParseInts(rest, 1, &count))
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "string block count");
        StrBlock_Destroy(&block);
        return nullptr;
    }
    // The names are gathered first and the block is built once, so a long
    // list costs no more than its size.
    std::vector<std::string> strings;
    int64_t dataSize = 0;
    // A negative count reads no strings.
    for (int32_t i = 0; i < count; ++i)
    {
        // A missing or unusable line ends the list; what was read is kept.
        if (!ActorIO::ReadLine(a_File, line, kTextLineChars))
        {
            ACTOR_ERROR(ACTOR_ERR_READ, "string block ends before its count");
            break;
        }
        ActorIO::StripLineEnd(line);
        const size_t length = std::strlen(line);
        if (length >= static_cast<size_t>(STRBLOCK_MAX_STRING))
        {
            ACTOR_ERROR(ACTOR_ERR_FORMAT, "string too long for a string block");
            break;
        }
        strings.emplace_back(line, length);
        // Each string costs a 4-byte table entry plus its text and terminator.
        dataSize += 4 + static_cast<int64_t>(length) + 1;
    }
    StrBlock* full = Resize(block, dataSize);
    if (full == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "string block");
        StrBlock_Destroy(&block);
        return nullptr;
    }
    // The count actually gathered is stored, which can be less than the file's count after an
    // early stop.
    full->Count = static_cast<int32_t>(strings.size());
    // Strings are laid out in read order right after the table, which gives the layout LayoutValid
    // accepts.
    int64_t offset = 4 * static_cast<int64_t>(strings.size());
    for (size_t i = 0; i < strings.size(); ++i)
    {
        SetOffset(full, static_cast<int32_t>(i), static_cast<int32_t>(offset));
        std::memcpy(Data(full) + offset, strings[i].c_str(), strings[i].size() + 1);
        offset += static_cast<int64_t>(strings[i].size()) + 1;
    }
    return full;
}
} // namespace

StrBlock* StrBlock_Create(void)
{
    StrBlock* block = Resize(nullptr, 0);
    if (block == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "string block");
        return nullptr;
    }
    block->Count = 0;
    return block;
}

void StrBlock_Destroy(StrBlock** a_Block)
{
    // A null argument or null block is ignored, and the caller's pointer is cleared.
    if (a_Block == nullptr || *a_Block == nullptr)
        return;
    Mem_Free(*a_Block);
    *a_Block = nullptr;
}

int32_t StrBlock_GetCount(const StrBlock* a_Block)
{
    return a_Block->Count;
}

const char* StrBlock_GetString(const StrBlock* a_Block, int32_t a_Index)
{
    return reinterpret_cast<const char*>(Data(a_Block) + OffsetOf(a_Block, a_Index));
}

int StrBlock_Find(const StrBlock* a_Block, const char* a_Text, int32_t* a_Index)
{
    // A null text finds nothing, and a_Index is written only on a match.
    if (a_Text == nullptr)
        return 0;
    // Linear scan; with duplicates, the lowest index wins.
    for (int32_t i = 0; i < a_Block->Count; ++i)
    {
        if (std::strcmp(StrBlock_GetString(a_Block, i), a_Text) == 0)
        {
            if (a_Index != nullptr)
                *a_Index = i;
            return 1;
        }
    }
    return 0;
}

int StrBlock_Append(StrBlock** a_Block, const char* a_Text)
{
    const size_t length = std::strlen(a_Text);
    if (length >= static_cast<size_t>(STRBLOCK_MAX_STRING))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "string too long for a string block");
        return 0;
    }
    StrBlock* block = *a_Block;
    // Sizes are taken before any change, so the count check below can refuse without touching the
    // block.
    const int64_t oldSize = DataSize(block);
    const int64_t newSize = oldSize + 4 + static_cast<int64_t>(length) + 1;
    if (block->Count == INT32_MAX)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "string block full");
        return 0;
    }
    // Example: appending "xy" to "ab","c" (13 bytes) needs 13 + 4 + 3 = 20 bytes.
    block = Resize(block, newSize);
    if (block == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "string block");
        return 0;
    }
    *a_Block = block;
    uint8_t* data = Data(block);
    const int64_t table = 4 * static_cast<int64_t>(block->Count);
    // Strings move up by one table entry.
    std::memmove(data + table + 4, data + table, static_cast<size_t>(oldSize - table));
    // Every old offset grows by 4, because the table they measure from gained an entry; in the
    // example, 8 and 11 become 12 and 15.
    for (int32_t i = 0; i < block->Count; ++i)
        SetOffset(block, i, OffsetOf(block, i) + 4);
    // The new string goes at the old end plus the new entry: 17 in the example, ending at 20.
    const int32_t offset = static_cast<int32_t>(oldSize + 4);
    SetOffset(block, block->Count, offset);
    std::memcpy(data + offset, a_Text, length + 1);
    block->Count += 1;
    return 1;
}

int32_t StrBlock_Delete(StrBlock** a_Block, int32_t a_Index)
{
    StrBlock* block = *a_Block;
    // The example below uses "ab","c","xy", with offsets 12, 15 and 17 and 20 bytes of data.
    if (a_Index < 0 || a_Index >= block->Count)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "string block index");
        return -1;
    }
    const int64_t oldSize = DataSize(block);
    const int32_t count = block->Count;
    const int32_t removedAt = OffsetOf(block, a_Index);
    // Deleting index 1 there gives removedAt 15 and removed 2.
    const int32_t removed = static_cast<int32_t>(std::strlen(StrBlock_GetString(block, a_Index))) + 1;
    // The new table first: it only shrinks, so it never reaches the strings.
    for (int32_t i = 0; i < count; ++i)
    {
        // Earlier strings shift down 4 for the lost entry, and later ones also by the removed
        // length: 12 becomes 8, and 17 becomes 11.
        if (i < a_Index)
            SetOffset(block, i, OffsetOf(block, i) - 4);
        else if (i > a_Index)
            SetOffset(block, i - 1, OffsetOf(block, i) - 4 - removed);
    }
    uint8_t* data = Data(block);
    const int64_t table = 4 * static_cast<int64_t>(count);
    // Strings before the removed one move down over the freed table entry: bytes 12..14 go to
    // 8..10.
    std::memmove(data + table - 4, data + table, static_cast<size_t>(removedAt - table));
    // Strings after it close both gaps: bytes 17..19 go to 11..13, giving 14 bytes.
    std::memmove(data + removedAt - 4, data + removedAt + removed,
                 static_cast<size_t>(oldSize - (removedAt + removed)));
    block->Count = count - 1;
    // A failed shrink keeps the larger allocation, which stays consistent because sizes are
    // derived from the offsets. The new count is returned either way.
    StrBlock* shrunk = Resize(block, oldSize - 4 - removed);
    if (shrunk != nullptr)
        *a_Block = shrunk;
    return count - 1;
}

int32_t StrBlock_Checksum(const StrBlock* a_Block)
{
    uint32_t sum = 0;
    for (int32_t i = 0; i < a_Block->Count; ++i)
    {
        for (const char* p = StrBlock_GetString(a_Block, i); *p != '\0'; ++p)
            sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
        // Multiplying after each string makes order matter: "A","B" gives (65·3 + 66)·3 = 783,
        // while "B","A" gives 789.
        sum *= 3u;
    }
    return static_cast<int32_t>(sum);
}

StrBlock* StrBlock_CreateFromFile(geVFile* a_File)
{
    uint32_t tag;
    if (!ActorIO::ReadU32(a_File, &tag))
    {
        ACTOR_ERROR(ACTOR_ERR_READ, "string block tag");
        return nullptr;
    }
    // Binary blocks are checked for layout when read; text blocks are rebuilt from their lines.
    if (tag == kTagBinary)
        return ReadBinary(a_File);
    if (tag == kTagText)
        return ReadText(a_File);
    ACTOR_ERROR(ACTOR_ERR_FORMAT, "unknown string block tag");
    return nullptr;
}

int StrBlock_WriteToFile(const StrBlock* a_Block, geVFile* a_File)
{
    // Writes always use kVersion, so ReadText reads the strings back rather than returning an
    // empty block. The "Strings" line is the key ReadText searches for.
    bool ok = ActorIO::WriteTag(a_File, kTagText) && ActorIO::WriteVersion(a_File, 0, kVersion) &&
              geVFile_Printf(a_File, "%s %d\n", "Strings", a_Block->Count) != 0;
    for (int32_t i = 0; ok && i < a_Block->Count; ++i)
        ok = geVFile_Printf(a_File, "%s\n", StrBlock_GetString(a_Block, i)) != 0;
    if (!ok)
        ACTOR_ERROR(ACTOR_ERR_WRITE, "string block");
    return ok ? 1 : 0;
}

int StrBlock_WriteToBinaryFile(const StrBlock* a_Block, geVFile* a_File)
{
    // The int32 cast cannot truncate, since Resize keeps every block's size within INT32_MAX.
    const int64_t dataSize = DataSize(a_Block);
    const bool ok = ActorIO::WriteTag(a_File, kTagBinary) && ActorIO::WriteI32(a_File, a_Block->Count) &&
                    ActorIO::WriteI32(a_File, static_cast<int32_t>(dataSize)) &&
                    ActorIO::WriteBytes(a_File, Data(a_Block), dataSize);
    if (!ok)
        ACTOR_ERROR(ACTOR_ERR_WRITE, "binary string block");
    return ok ? 1 : 0;
}
