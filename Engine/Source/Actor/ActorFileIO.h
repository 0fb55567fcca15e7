// Internal to the actor modules: the one bounded reader of actor-family files
// (binary fields little-endian, one by one; text lines of a known length),
// the parsers of their numbers and the error numbers the modules log.
#pragma once

#include "Engine/ErrorLog.h"
#include "Engine/VFile.h"

#include <cstddef>
#include <cstdint>

struct TKArray;

// Error numbers of the actor modules' error-log entries.
enum ActorError : int32_t
{
    ACTOR_ERR_ARGUMENT = 3101, // a call the object cannot take
    ACTOR_ERR_MEMORY = 3102,   // out of memory, or a size past what a block may hold
    ACTOR_ERR_READ = 3103,     // short read or unreadable line
    ACTOR_ERR_WRITE = 3104,    // a write that failed
    ACTOR_ERR_FORMAT = 3105,   // a tag, key, value or layout that is wrong
    ACTOR_ERR_VERSION = 3106,  // an unsupported version
    ACTOR_ERR_KEYTIME = 3107,  // key times not increasing by more than 0.00001
    ACTOR_ERR_NAME = 3108,     // an unknown or duplicate name
};

#define ACTOR_ERROR(number, message) \
    ErrorLog_Add((number), "", __FILE__, __LINE__, (message), nullptr)

namespace ActorIO
{

// Two keys must lie more than this apart in time.
constexpr float kKeyTimeGap = 0.00001f;

// The four characters of a tag as one little-endian word.
constexpr uint32_t Tag(const char (&a_Tag)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(a_Tag[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(a_Tag[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(a_Tag[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(a_Tag[3])) << 24;
}

// Bytes left from the position of the file to its end (0 when unknown).
int64_t Remaining(geVFile* a_File);

// Each fails (nothing consumed that matters) on a short read.
bool ReadBytes(geVFile* a_File, void* a_Buffer, int64_t a_Count);
bool ReadU32(geVFile* a_File, uint32_t* a_Value);
bool ReadI32(geVFile* a_File, int32_t* a_Value);
bool ReadF32(geVFile* a_File, float* a_Value);

bool WriteBytes(geVFile* a_File, const void* a_Buffer, int64_t a_Count);
bool WriteU32(geVFile* a_File, uint32_t a_Value);
bool WriteI32(geVFile* a_File, int32_t a_Value);
bool WriteF32(geVFile* a_File, float a_Value);
bool WriteTag(geVFile* a_File, uint32_t a_Tag);

// A cursor over bytes already in memory: every take checks what is left.
class ByteCursor
{
public:
    ByteCursor(const uint8_t* a_Data, size_t a_Size) : m_Data(a_Data), m_Size(a_Size) {}
    bool U32(uint32_t* a_Value);
    bool I32(int32_t* a_Value);
    bool F32(float* a_Value);
    size_t Left() const { return m_Size - m_Pos; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
};

// a_Count elements of a_Size bytes each, computed in 64 bits; false when the
// product passes a_Limit.
bool FitsIn(int64_t a_Count, int64_t a_Size, int64_t a_Limit);

// Reads one line of at most a_MaxChars characters (its line feed included)
// into a_Buffer of a_MaxChars + 1 bytes. Fails at the end of the file.
bool ReadLine(geVFile* a_File, char* a_Buffer, int32_t a_MaxChars);
// Drops a final line feed and then a final carriage return.
void StripLineEnd(char* a_Line);
// True when the line begins with the key (letter case ignored); a_Rest then
// points just after it.
bool MatchKey(const char* a_Line, const char* a_Key, const char** a_Rest = nullptr);

// Decimal integers and floats separated by white space, as "%d %d" and
// "%f %f" read them; false when any is missing or out of range.
bool ParseInts(const char* a_Text, int a_Count, int32_t* a_Values);
bool ParseFloats(const char* a_Text, int a_Count, float* a_Values);
// "%X.%X": major * 256 + minor.
bool ParseVersion(const char* a_Line, int32_t* a_Version);
// Reads and parses a version line of at most a_MaxChars characters.
bool ReadVersion(geVFile* a_File, int32_t a_MaxChars, int32_t* a_Version);
// " %X.%.2X\n"
bool WriteVersion(geVFile* a_File, int a_Major, int a_Minor);

// A key block's leading int32 Size and the Size bytes after it, in a block
// the caller frees with Mem_Free (null for Size 0).
bool ReadSizedBlock(geVFile* a_File, uint8_t** a_Data, int32_t* a_Size);

// Times of a key array read from a file: finite and each more than
// kKeyTimeGap after the one before (what insertion demands).
bool KeyTimesValid(const TKArray* a_Array);

// Key blocks of the key-frame modules. Flag bit 2 of a block marks uniform
// key times: a start and a delta stand in for the time of each key.
constexpr int32_t kKeyFlagUniform = 2;

// The head of a key block: "Keys count kind flags looped" (and, with uniform
// times, "start delta") in text, or the header word and count in binary.
struct KeyHead
{
    int32_t Count = 0;
    int Kind = 0;
    int32_t Flags = 0;
    int Looped = 0;
    float Start = 0.0f;
    float Delta = 0.0f;
    bool Uniform() const { return (Flags & kKeyFlagUniform) != 0; }
};

// Logs a failed key read and destroys the array read so far.
TKArray* FailKeys(TKArray* a_Array, int32_t a_Error, const char* a_Message);

// Writes the "Keys" line and, with uniform times, the start and delta line.
bool WriteKeysHead(geVFile* a_File, const TKArray* a_Array, int a_Kind, int32_t a_Flags, int a_Looped);
// Reads them: a kind from 0 to 2, no flags outside a_KnownFlags, and a count
// the rest of the file can hold (every key takes a line of at least two
// characters). a_What ("vector", ...) names the keys in the error log.
bool ReadKeysHead(geVFile* a_File, const char* a_What, int32_t a_KnownFlags, KeyHead* a_Head);

// Writes a binary key block's size, header word and count, and the key times
// (start and delta when uniform); a_ValueBytes of key values are to follow.
bool WriteBinaryKeysHead(geVFile* a_File, const TKArray* a_Array, int a_Kind, int32_t a_Flags, int a_Looped,
                         int64_t a_ValueBytes);
// Reads a binary key block up to its key values. The block must hold exactly
// what its count announces: a_ValueBytes(flags, count) bytes of values after
// the times. On success a_Array has the kind's a_ElementSize(kind) bytes a
// key, a_Head->Count keys with their times, a_In stands at the values and
// the caller frees a_Data with Mem_Free.
bool ReadBinaryKeysHead(geVFile* a_File, const char* a_What, int64_t (*a_ValueBytes)(int32_t, int32_t),
                        int32_t (*a_ElementSize)(int), KeyHead* a_Head, uint8_t** a_Data, ByteCursor* a_In,
                        TKArray** a_Array);

} // namespace ActorIO
