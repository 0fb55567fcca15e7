// Time-keyed events: a key array of (time, offset) pairs over one block of
// zero-terminated texts in key order. Events read from files are checked to
// have exactly that layout, so insertion, deletion and iteration can trust
// the offsets.
#include "TKEvents.h"

#include "ActorFileIO.h"
#include "Engine/Mem.h"
#include "TKArray.h"

#include <cstdlib>
#include <cstring>

// Stores short texts at times. A TKArray of 8-byte (time, offset) keys sits over one byte block in
// which the keys' zero-terminated texts lie back to back in key order, the first at offset 0.
// Insert and delete keep that layout by shifting the block's tail and adjusting the later offsets,
// and both mark the iterator unprepared. SetupIterator picks the last key before the window, and
// GetNextEvent steps forward from it until a key reaches the window's end. Files come in a binary
// form (texts, then the key array) and a line-based text form limited to 255 bytes of texts. Both
// readers finish with LayoutValid, so a loaded object has the layout the other operations rely on.
struct TKEvents
{
    // Holds EventKey elements in increasing time; the DataOffset of key i is where its text starts
    // in Data.
    TKArray* TimeKeys;
    // Data holds DataSize bytes and is null whenever DataSize is 0.
    int32_t DataSize;
    char* Data;
    // IterEnd is the window's end, set to NoIteration() whenever the window is dropped. IterIndex
    // is the last key already returned or passed over, -1 before the first key and at most the key
    // count.
    float IterEnd;
    int32_t IterIndex;
};

namespace
{
struct EventKey
{
    float Time;
    int32_t DataOffset;
};
static_assert(sizeof(EventKey) == 8, "event key layout");

constexpr int32_t kVersion = 0xF0;
constexpr int32_t kBinaryVersion = 240;
constexpr int32_t kVersionChars = 32;
constexpr int32_t kLineChars = 256;
constexpr int32_t kKeyLineChars = 64;
// The text form holds at most this many bytes of texts.
constexpr int32_t kMaxTextDataSize = 255;
const uint32_t kTagBinary = ActorIO::Tag("TKEB");
const uint32_t kTagText = ActorIO::Tag("TKEV");

// The float whose bits are 0xF998889D: no iteration is prepared.
float NoIteration()
{
    const uint32_t bits = 0xF998889Du;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

EventKey* KeyAt(TKArray* a_Keys, int32_t a_Index)
{
    return static_cast<EventKey*>(TKArray_Element(a_Keys, a_Index));
}

const EventKey* KeyAt(const TKArray* a_Keys, int32_t a_Index)
{
    return static_cast<const EventKey*>(TKArray_Element(a_Keys, a_Index));
}

// Requires each offset to equal the byte just after the previous text's terminator, starting at 0,
// and the last terminator to end Data exactly. Example: Data holding a, b, 0, c, 0 (size 5) passes
// only with offsets 0 and 3. With no keys, DataSize must be 0.
bool LayoutValid(const TKEvents* a_Events)
{
    const TKArray* keys = a_Events->TimeKeys;
    if (TKArray_ElementSize(keys) != static_cast<int32_t>(sizeof(EventKey)))
        return false;
    int64_t expected = 0;
    for (int32_t i = 0; i < TKArray_Count(keys); ++i)
    {
        const int32_t offset = KeyAt(keys, i)->DataOffset;
        if (offset != expected || offset >= a_Events->DataSize)
            return false;
        // memchr is bounded by DataSize, so a text without a terminator fails the check instead of
        // being read past the block.
        const void* end = std::memchr(a_Events->Data + offset, 0, static_cast<size_t>(a_Events->DataSize - offset));
        if (end == nullptr)
            return false;
        expected = static_cast<const char*>(end) - a_Events->Data + 1;
    }
    return expected == a_Events->DataSize;
}

// Logs, frees the partly built events through a local copy of the pointer, and returns null, so
// readers can return its result directly.
TKEvents* Fail(TKEvents* a_Events, int32_t a_Error, const char* a_Message)
{
    ACTOR_ERROR(a_Error, a_Message);
    TKEvents_Destroy(&a_Events);
    return nullptr;
}

// A size of 0 allocates nothing and still counts as success.
bool AllocateData(TKEvents* a_Events, int32_t a_DataSize)
{
    a_Events->DataSize = a_DataSize;
    if (a_DataSize == 0)
        return true;
    a_Events->Data = static_cast<char*>(Mem_AllocateClear(static_cast<uint32_t>(a_DataSize)));
    return a_Events->Data != nullptr;
}

TKEvents* ReadBinary(geVFile* a_File)
{
    int32_t version, dataSize;
    if (!ActorIO::ReadI32(a_File, &version) || !ActorIO::ReadI32(a_File, &dataSize))
    {
        ACTOR_ERROR(ACTOR_ERR_READ, "binary events header");
        return nullptr;
    }
    if (version != kBinaryVersion)
    {
        ACTOR_ERROR(ACTOR_ERR_VERSION, "binary events version");
        return nullptr;
    }
    // The size is checked against the file's Remaining value before it is allocated.
    if (dataSize < 0 || dataSize > ActorIO::Remaining(a_File))
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "binary events data size");
        return nullptr;
    }
    TKEvents* events = TKEvents_Create();
    if (events == nullptr)
        return nullptr;
    // The empty key array from TKEvents_Create is dropped for the one read from the file. Until
    // then TimeKeys is null, which TKArray_Destroy in Fail ignores.
    TKArray_Destroy(&events->TimeKeys);
    if (!AllocateData(events, dataSize))
        return Fail(events, ACTOR_ERR_MEMORY, "event texts");
    if (!ActorIO::ReadBytes(a_File, events->Data, dataSize))
        return Fail(events, ACTOR_ERR_READ, "event texts");
    events->TimeKeys = TKArray_CreateFromBinaryFile(a_File);
    if (events->TimeKeys == nullptr)
        return Fail(events, ACTOR_ERR_READ, "event keys");
    if (!LayoutValid(events))
        return Fail(events, ACTOR_ERR_FORMAT, "event offsets or texts");
    return events;
}

TKEvents* ReadText(geVFile* a_File)
{
    int32_t version;
    if (!ActorIO::ReadVersion(a_File, kVersionChars, &version) || version != kVersion)
    {
        ACTOR_ERROR(ACTOR_ERR_VERSION, "events version");
        return nullptr;
    }
    // Text lines are read with a limit of dataSize + 1, at most 256, which fits this 257-byte
    // buffer.
    char line[kLineChars + 1];
    const char* rest;
    int32_t dataSize, count;
    if (!ActorIO::ReadLine(a_File, line, kLineChars) || !ActorIO::MatchKey(line, "DataSize", &rest) ||
        !ActorIO::ParseInts(rest, 1, &dataSize) || dataSize < 0 || dataSize > kMaxTextDataSize)
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "events \"DataSize\" line");
        return nullptr;
    }
    if (!ActorIO::ReadLine(a_File, line, kLineChars) || !ActorIO::MatchKey(line, "TimeKeys", &rest) ||
        !ActorIO::ParseInts(rest, 1, &count) || count < 0)
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "events \"TimeKeys\" line");
        return nullptr;
    }
    TKEvents* events = TKEvents_Create();
    if (events == nullptr)
        return nullptr;
    if (!AllocateData(events, dataSize))
        return Fail(events, ACTOR_ERR_MEMORY, "event texts");
    for (int32_t i = 0; i < count; ++i)
    {
        float time;
        int32_t offset, index;
        // A key line holds the time, then the offset.
        if (!ActorIO::ReadLine(a_File, line, kKeyLineChars) || !ActorIO::ParseFloats(line, 1, &time))
            return Fail(events, ACTOR_ERR_FORMAT, "event key line");
        char* end = line;
        // strtof is run only for its end pointer, which lands just after the time so that the
        // offset is parsed from there.
        std::strtof(line, &end);
        if (!ActorIO::ParseInts(end, 1, &offset))
            return Fail(events, ACTOR_ERR_FORMAT, "event key line");
        // Keys from the file may come in any order; TKArray_Insert puts them in time order and
        // refuses near-equal times, and each offset is stored with its key.
        if (!TKArray_Insert(&events->TimeKeys, time, &index))
            return Fail(events, ACTOR_ERR_KEYTIME, "event key time");
        KeyAt(events->TimeKeys, index)->DataOffset = offset;
        if (!ActorIO::ReadLine(a_File, line, dataSize + 1))
            return Fail(events, ACTOR_ERR_READ, "event text line");
        ActorIO::StripLineEnd(line);
        // The offset from the file is where the text goes: it must fit the data.
        const int64_t length = static_cast<int64_t>(std::strlen(line)) + 1;
        // Example: with dataSize 5, the text ab (length 3 with its terminator) fits only at
        // offsets 0 to 2.
        if (offset < 0 || offset + length > dataSize)
            return Fail(events, ACTOR_ERR_FORMAT, "event text offset");
        std::memcpy(events->Data + offset, line, static_cast<size_t>(length));
    }
    // Texts were written at whatever offsets the file gave; only this check proves that they tile
    // Data in key order without gaps or overlaps.
    if (!ActorIO::KeyTimesValid(events->TimeKeys) || !LayoutValid(events))
        return Fail(events, ACTOR_ERR_FORMAT, "event offsets or texts");
    return events;
}
} // namespace

// Starts with an empty key array and the iterator marked unprepared.
TKEvents* TKEvents_Create(void)
{
    TKEvents* events = static_cast<TKEvents*>(Mem_AllocateClear(sizeof(TKEvents)));
    if (events == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "events");
        return nullptr;
    }
    events->TimeKeys = TKArray_Create(sizeof(EventKey));
    if (events->TimeKeys == nullptr)
    {
        Mem_Free(events);
        return nullptr;
    }
    events->IterEnd = NoIteration();
    events->IterIndex = 0;
    return events;
}

void TKEvents_Destroy(TKEvents** a_Events)
{
    if (a_Events == nullptr || *a_Events == nullptr)
        return;
    TKEvents* events = *a_Events;
    if (events->Data != nullptr)
        Mem_Free(events->Data);
    TKArray_Destroy(&events->TimeKeys);
    Mem_Free(events);
    *a_Events = nullptr;
}

int TKEvents_Insert(TKEvents* a_Events, float a_Time, const char* a_Text)
{
    // The size check comes first, so an oversized text leaves the events untouched.
    const int64_t length = static_cast<int64_t>(std::strlen(a_Text)) + 1;
    if (a_Events->DataSize + length > INT32_MAX)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "event texts full");
        return 0;
    }
    int32_t index;
    // The key is added first because its index fixes where the text goes; if Data cannot grow, the
    // key is deleted again.
    if (!TKArray_Insert(&a_Events->TimeKeys, a_Time, &index))
        return 0;
    const int32_t newSize = static_cast<int32_t>(a_Events->DataSize + length);
    char* data = static_cast<char*>(Mem_Realloc(a_Events->Data, static_cast<uint32_t>(newSize)));
    if (data == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "event texts");
        TKArray_Delete(&a_Events->TimeKeys, index);
        return 0;
    }
    a_Events->Data = data;
    TKArray* keys = a_Events->TimeKeys;
    const int32_t count = TKArray_Count(keys);
    // The new text goes where the next key's text starts, or at the end for the last key. Example:
    // Data holds a, b, 0, c, 0 with keys at times 1 (offset 0) and 3 (offset 3). Inserting xy at
    // time 2 gives index 1 and position 3, moves c and its 0 to offset 6, and gives the key at
    // time 3 offset 6.
    const int32_t position = (index == count - 1) ? a_Events->DataSize : KeyAt(keys, index + 1)->DataOffset;
    std::memmove(data + position + length, data + position, static_cast<size_t>(a_Events->DataSize - position));
    std::memcpy(data + position, a_Text, static_cast<size_t>(length));
    KeyAt(keys, index)->DataOffset = position;
    // Only the keys after the new one shift, each by the new text's length.
    for (int32_t i = index + 1; i < count; ++i)
        KeyAt(keys, i)->DataOffset += static_cast<int32_t>(length);
    a_Events->DataSize = newSize;
    // Indices have moved, so any prepared iteration is dropped.
    a_Events->IterEnd = NoIteration();
    return 1;
}

int TKEvents_Delete(TKEvents* a_Events, float a_Time)
{
    TKArray* keys = a_Events->TimeKeys;
    const int32_t index = TKArray_BinarySearch(keys, a_Time);
    // BinarySearch gives the last key at or before a_Time. That key is taken only when it lies at
    // most kKeyTimeGap before a_Time, so a key slightly after a_Time is not found.
    if (index < 0 || KeyAt(keys, index)->Time < a_Time - ActorIO::kKeyTimeGap)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "no event at that time");
        return 0;
    }
    const int32_t count = TKArray_Count(keys);
    const int32_t start = KeyAt(keys, index)->DataOffset;
    const int32_t end = (index == count - 1) ? a_Events->DataSize : KeyAt(keys, index + 1)->DataOffset;
    // cut is the removed text's length, its terminator included.
    const int32_t cut = end - start;
    std::memmove(a_Events->Data + start, a_Events->Data + end, static_cast<size_t>(a_Events->DataSize - end));
    a_Events->DataSize -= cut;
    // An empty block is freed, so Data stays null exactly when DataSize is 0.
    if (a_Events->DataSize == 0)
    {
        Mem_Free(a_Events->Data);
        a_Events->Data = nullptr;
    }
    else
    {
        // When shrinking fails the larger block simply stays.
        char* data = static_cast<char*>(Mem_Realloc(a_Events->Data, static_cast<uint32_t>(a_Events->DataSize)));
        if (data != nullptr)
            a_Events->Data = data;
    }
    // The key array may move, so keys is fetched again. The keys from index on are now the ones
    // that followed the deleted event.
    TKArray_Delete(&a_Events->TimeKeys, index);
    keys = a_Events->TimeKeys;
    for (int32_t i = index; i < TKArray_Count(keys); ++i)
        KeyAt(keys, i)->DataOffset -= cut;
    a_Events->IterEnd = NoIteration();
    return 1;
}

// The keys are in time order, so the first and last keys give the extents.
int TKEvents_GetExtents(const TKEvents* a_Events, float* a_First, float* a_Last)
{
    const int32_t count = TKArray_Count(a_Events->TimeKeys);
    if (count == 0)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "no events");
        return 0;
    }
    *a_First = TKArray_ElementTime(a_Events->TimeKeys, 0);
    *a_Last = TKArray_ElementTime(a_Events->TimeKeys, count - 1);
    return 1;
}

void TKEvents_SetupIterator(TKEvents* a_Events, float a_StartTime, float a_EndTime)
{
    const TKArray* keys = a_Events->TimeKeys;
    const float x = a_StartTime - ActorIO::kKeyTimeGap;
    a_Events->IterEnd = a_EndTime;
    // x lies kKeyTimeGap before the start. The search gives the last key at or before x, and the
    // loop steps back past a key equal to x, so IterIndex ends at the last key strictly before x,
    // or -1. Example: keys at 1, 2 and 3 with start 2 give IterIndex 0, so the key at 2 comes
    // next.
    int32_t index = TKArray_BinarySearch(keys, x);
    while (index >= 0 && TKArray_ElementTime(keys, index) >= x)
        --index;
    a_Events->IterIndex = index;
}

int TKEvents_GetNextEvent(TKEvents* a_Events, float* a_Time, const char** a_Text)
{
    const TKArray* keys = a_Events->TimeKeys;
    const int32_t count = TKArray_Count(keys);
    // IterIndex stops at the key count, so calls after the end keep returning 0.
    if (a_Events->IterIndex < count)
        a_Events->IterIndex += 1;
    const int32_t index = a_Events->IterIndex;
    // A key is returned only while its time plus kKeyTimeGap is below IterEnd. With keys at 1, 2
    // and 3, start 2 and end 3, the walk returns the key at 2 and then stops at 3.
    if (index >= 0 && index < count &&
        TKArray_ElementTime(keys, index) + ActorIO::kKeyTimeGap < a_Events->IterEnd)
    {
        *a_Time = KeyAt(keys, index)->Time;
        *a_Text = a_Events->Data + KeyAt(keys, index)->DataOffset;
        return 1;
    }
    *a_Text = nullptr;
    return 0;
}

TKEvents* TKEvents_CreateFromFile(geVFile* a_File)
{
    uint32_t tag;
    if (!ActorIO::ReadU32(a_File, &tag))
    {
        ACTOR_ERROR(ACTOR_ERR_READ, "events tag");
        return nullptr;
    }
    if (tag == kTagBinary)
        return ReadBinary(a_File);
    if (tag == kTagText)
        return ReadText(a_File);
    ACTOR_ERROR(ACTOR_ERR_FORMAT, "unknown events tag");
    return nullptr;
}

int TKEvents_WriteToFile(const TKEvents* a_Events, geVFile* a_File)
{
    // The text reader takes back no more than this; the binary form has no limit.
    if (a_Events->DataSize > kMaxTextDataSize)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "event texts too long for the text form");
        return 0;
    }
    const TKArray* keys = a_Events->TimeKeys;
    const int32_t count = TKArray_Count(keys);
    // Writes the tag, the version, the DataSize and TimeKeys lines, then for each key a line with
    // its time and offset followed by its text line, the order in which ReadText reads them.
    bool ok = ActorIO::WriteTag(a_File, kTagText) && ActorIO::WriteVersion(a_File, 0, kVersion) &&
              geVFile_Printf(a_File, "%s %d\n", "DataSize", a_Events->DataSize) != 0 &&
              geVFile_Printf(a_File, "%s %d\n", "TimeKeys", count) != 0;
    for (int32_t i = 0; ok && i < count; ++i)
    {
        const EventKey* key = KeyAt(keys, i);
        ok = geVFile_Printf(a_File, "%f %d\n", key->Time, key->DataOffset) != 0 &&
             geVFile_Printf(a_File, "%s\n", a_Events->Data + key->DataOffset) != 0;
    }
    if (!ok)
        ACTOR_ERROR(ACTOR_ERR_WRITE, "events");
    return ok ? 1 : 0;
}

int TKEvents_WriteToBinaryFile(const TKEvents* a_Events, geVFile* a_File)
{
    // Matches the order ReadBinary reads: tag, version, text size, text bytes, then the key array.
    const bool ok = ActorIO::WriteTag(a_File, kTagBinary) && ActorIO::WriteI32(a_File, kBinaryVersion) &&
                    ActorIO::WriteI32(a_File, a_Events->DataSize) &&
                    ActorIO::WriteBytes(a_File, a_Events->Data, a_Events->DataSize) &&
                    TKArray_WriteToBinaryFile(a_Events->TimeKeys, a_File);
    if (!ok)
        ACTOR_ERROR(ACTOR_ERR_WRITE, "binary events");
    return ok ? 1 : 0;
}
