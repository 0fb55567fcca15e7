// Bounded reading and writing of actor-family files, shared by the actor modules.
#include "ActorFileIO.h"

#include "Engine/Mem.h"
#include "TKArray.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace ActorIO
{

// Measures from the file's own size and position. A failed query, or a position past the end,
// yields 0, so when the file cannot say how much is left, every nonzero count checked against this
// value is refused.
int64_t Remaining(geVFile* a_File)
{
    int32_t size = 0, position = 0;
    if (!geVFile_Size(a_File, &size) || !geVFile_Tell(a_File, &position) || position > size)
        return 0;
    return static_cast<int64_t>(size) - position;
}

bool ReadBytes(geVFile* a_File, void* a_Buffer, int64_t a_Count)
{
    // geVFile_Read takes an int32 count, so negative or larger requests fail here rather than
    // being cut down by the cast. A zero count succeeds without touching the file.
    if (a_Count < 0 || a_Count > INT32_MAX)
        return false;
    if (a_Count == 0)
        return true;
    return geVFile_Read(a_File, a_Buffer, static_cast<int32_t>(a_Count)) != 0;
}

bool ReadU32(geVFile* a_File, uint32_t* a_Value)
{
    // Assembles the value lowest byte first, whatever the host's byte order: the bytes 01 02 00 00
    // give 0x201 (513).
    uint8_t b[4];
    if (!ReadBytes(a_File, b, 4))
        return false;
    *a_Value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
               static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
}

bool ReadI32(geVFile* a_File, int32_t* a_Value)
{
    uint32_t v;
    if (!ReadU32(a_File, &v))
        return false;
    *a_Value = static_cast<int32_t>(v);
    return true;
}

bool ReadF32(geVFile* a_File, float* a_Value)
{
    uint32_t v;
    if (!ReadU32(a_File, &v))
        return false;
    // Copies the raw bits into the float, so a stored NaN or infinity comes through unchanged for
    // the caller to judge.
    std::memcpy(a_Value, &v, 4);
    return true;
}

bool WriteBytes(geVFile* a_File, const void* a_Buffer, int64_t a_Count)
{
    if (a_Count < 0 || a_Count > INT32_MAX)
        return false;
    if (a_Count == 0)
        return true;
    return geVFile_Write(a_File, a_Buffer, static_cast<int32_t>(a_Count)) != 0;
}

bool WriteU32(geVFile* a_File, uint32_t a_Value)
{
    // Splits the value lowest byte first, the exact inverse of ReadU32, so written files read back
    // the same on any host.
    const uint8_t b[4] = {static_cast<uint8_t>(a_Value), static_cast<uint8_t>(a_Value >> 8),
                          static_cast<uint8_t>(a_Value >> 16), static_cast<uint8_t>(a_Value >> 24)};
    return WriteBytes(a_File, b, 4);
}

bool WriteI32(geVFile* a_File, int32_t a_Value)
{
    return WriteU32(a_File, static_cast<uint32_t>(a_Value));
}

bool WriteF32(geVFile* a_File, float a_Value)
{
    uint32_t v;
    std::memcpy(&v, &a_Value, 4);
    return WriteU32(a_File, v);
}

bool WriteTag(geVFile* a_File, uint32_t a_Tag)
{
    return WriteU32(a_File, a_Tag);
}

bool ByteCursor::U32(uint32_t* a_Value)
{
    // Checks the room before touching memory; on failure the position does not move, so a failed
    // take leaves the cursor where it was.
    if (Left() < 4)
        return false;
    const uint8_t* b = m_Data + m_Pos;
    *a_Value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
               static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    m_Pos += 4;
    return true;
}

bool ByteCursor::I32(int32_t* a_Value)
{
    uint32_t v;
    if (!U32(&v))
        return false;
    *a_Value = static_cast<int32_t>(v);
    return true;
}

bool ByteCursor::F32(float* a_Value)
{
    uint32_t v;
    if (!U32(&v))
        return false;
    std::memcpy(a_Value, &v, 4);
    return true;
}

bool FitsIn(int64_t a_Count, int64_t a_Size, int64_t a_Limit)
{
    if (a_Count < 0 || a_Size < 0)
        return false;
    // Divides before multiplying, so the product is only formed once it cannot pass a_Limit and
    // cannot overflow 64 bits; a size of 0 passes any non-negative count. Example: 3 records of 24
    // bytes against 70 bytes left gives 70 / 24 = 2 < 3, so it is refused.
    if (a_Size != 0 && a_Count > a_Limit / a_Size)
        return false;
    return a_Count * a_Size <= a_Limit;
}

bool ReadLine(geVFile* a_File, char* a_Buffer, int32_t a_MaxChars)
{
    // The buffer starts as an empty string; geVFile_ReadLine is given all a_MaxChars + 1 bytes,
    // room for the characters and the terminator.
    a_Buffer[0] = '\0';
    return geVFile_ReadLine(a_File, a_Buffer, a_MaxChars + 1) != 0;
}

void StripLineEnd(char* a_Line)
{
    // Strips the line feed first and the carriage return second, so both "x\n" and "x\r\n" become
    // "x".
    size_t length = std::strlen(a_Line);
    if (length > 0 && a_Line[length - 1] == '\n')
        a_Line[--length] = '\0';
    if (length > 0 && a_Line[length - 1] == '\r')
        a_Line[--length] = '\0';
}

bool MatchKey(const char* a_Line, const char* a_Key, const char** a_Rest)
{
    const size_t length = std::strlen(a_Key);
    // Only a prefix test: "KeysX 1" also matches "Keys", leaving a_Rest at "X 1" for the number
    // parser to reject.
    if (strncasecmp(a_Line, a_Key, length) != 0)
        return false;
    if (a_Rest != nullptr)
        *a_Rest = a_Line + length;
    return true;
}

bool ParseInts(const char* a_Text, int a_Count, int32_t* a_Values)
{
    const char* p = a_Text;
    for (int i = 0; i < a_Count; ++i)
    {
        char* end = nullptr;
        // errno is cleared before each conversion because strtoll only sets it on overflow.
        // strtoll skips leading white space, and text after the last wanted number is ignored.
        // Example: " 4 1 2 0" yields 4, 1, 2, 0.
        errno = 0;
        const long long v = std::strtoll(p, &end, 10);
        if (end == p || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
            return false;
        a_Values[i] = static_cast<int32_t>(v);
        p = end;
    }
    return true;
}

bool ParseFloats(const char* a_Text, int a_Count, float* a_Values)
{
    const char* p = a_Text;
    for (int i = 0; i < a_Count; ++i)
    {
        char* end = nullptr;
        // No range or finiteness test: strtof takes "inf" and "nan", so times parsed here still
        // need KeyTimesValid.
        const float v = std::strtof(p, &end);
        if (end == p)
            return false;
        a_Values[i] = v;
        p = end;
    }
    return true;
}

bool ParseVersion(const char* a_Line, int32_t* a_Version)
{
    char* end = nullptr;
    errno = 0;
    // Both parts are hexadecimal, and strtol skips the leading space WriteVersion puts out.
    // Example: " 2.0A" gives 2 * 256 + 10 = 522.
    const long major = std::strtol(a_Line, &end, 16);
    if (end == a_Line || errno == ERANGE || *end != '.' || major < 0 || major > 0xFFFF)
        return false;
    const char* minorText = end + 1;
    const long minor = std::strtol(minorText, &end, 16);
    if (end == minorText || errno == ERANGE || minor < 0 || minor > 0xFFFF)
        return false;
    *a_Version = static_cast<int32_t>(major * 256 + minor);
    return true;
}

bool ReadVersion(geVFile* a_File, int32_t a_MaxChars, int32_t* a_Version)
{
    char line[260];
    // Clamped so the line, at most 256 characters plus terminator, fits the 260-byte buffer.
    if (a_MaxChars > 256)
        a_MaxChars = 256;
    if (!ReadLine(a_File, line, a_MaxChars))
        return false;
    return ParseVersion(line, a_Version);
}

bool WriteVersion(geVFile* a_File, int a_Major, int a_Minor)
{
    return geVFile_Printf(a_File, " %X.%.2X\n", a_Major, a_Minor) != 0;
}

bool ReadSizedBlock(geVFile* a_File, uint8_t** a_Data, int32_t* a_Size)
{
    *a_Data = nullptr;
    int32_t size;
    if (!ReadI32(a_File, &size))
    {
        ACTOR_ERROR(ACTOR_ERR_READ, "key block size");
        return false;
    }
    // The size must be backed by bytes actually left in the file before anything is allocated, so
    // a size larger than the file cannot cause a large allocation.
    if (size < 0 || size > Remaining(a_File))
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "key block size");
        return false;
    }
    uint8_t* data = nullptr;
    // A size of 0 leaves a null block and still counts as success.
    if (size > 0)
    {
        data = static_cast<uint8_t*>(Mem_Allocate(static_cast<uint32_t>(size)));
        if (data == nullptr)
        {
            ACTOR_ERROR(ACTOR_ERR_MEMORY, "key block");
            return false;
        }
        if (!ReadBytes(a_File, data, size))
        {
            ACTOR_ERROR(ACTOR_ERR_READ, "key block");
            Mem_Free(data);
            return false;
        }
    }
    *a_Data = data;
    *a_Size = size;
    return true;
}

bool KeyTimesValid(const TKArray* a_Array)
{
    const int32_t count = TKArray_Count(a_Array);
    for (int32_t i = 0; i < count; ++i)
    {
        const float t = TKArray_ElementTime(a_Array, i);
        if (!std::isfinite(t))
            return false;
        // Each time must exceed the one before by more than kKeyTimeGap. After 0, a time of
        // 0.000005 fails (0.000005 - 0.00001 < 0), while 1 passes.
        if (i > 0 && t - kKeyTimeGap < TKArray_ElementTime(a_Array, i - 1))
            return false;
    }
    return true;
}

TKArray* FailKeys(TKArray* a_Array, int32_t a_Error, const char* a_Message)
{
    ACTOR_ERROR(a_Error, a_Message);
    // Returns null so a reader can hand the result straight back as its own failed result.
    TKArray_Destroy(&a_Array);
    return nullptr;
}

bool WriteKeysHead(geVFile* a_File, const TKArray* a_Array, int a_Kind, int32_t a_Flags, int a_Looped)
{
    if (!geVFile_Printf(a_File, "%s %d %d %d %d\n", "Keys", TKArray_Count(a_Array), a_Kind, a_Flags, a_Looped))
        return false;
    // The start and delta line reads elements 0 and 1, so a uniform array needs at least two keys.
    if (!(a_Flags & kKeyFlagUniform))
        return true;
    return geVFile_Printf(a_File, "%f %f Start T,Delta T\n", TKArray_ElementTime(a_Array, 0),
                          TKArray_ElementTime(a_Array, 1) - TKArray_ElementTime(a_Array, 0)) != 0;
}

bool ReadKeysHead(geVFile* a_File, const char* a_What, int32_t a_KnownFlags, KeyHead* a_Head)
{
    const std::string what = a_What;
    constexpr int32_t kLineChars = 256;
    char line[kLineChars + 1];
    const char* rest;
    int32_t header[4]; // count, kind, flags, looped
    if (!ReadLine(a_File, line, kLineChars) || !MatchKey(line, "Keys", &rest) || !ParseInts(rest, 4, header))
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, (what + " \"Keys\" line").c_str());
        return false;
    }
    a_Head->Count = header[0];
    a_Head->Kind = header[1];
    a_Head->Flags = header[2];
    // Any nonzero looped value is stored as 1.
    a_Head->Looped = header[3] != 0 ? 1 : 0;
    // Flags must fit the 8 bits the binary header word gives them, and may hold only bits the
    // caller knows.
    if (a_Head->Kind < 0 || a_Head->Kind > 2 || a_Head->Flags < 0 || a_Head->Flags >= 256 ||
        (a_Head->Flags & ~a_KnownFlags) != 0)
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, (what + " key kind or flags").c_str());
        return false;
    }
    // A text key takes a line of at least two characters, so a count above half the bytes left
    // cannot be true; callers may size their arrays from Count before reading any key.
    if (a_Head->Count < 0 || a_Head->Count > Remaining(a_File) / 2)
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, (what + " key count").c_str());
        return false;
    }
    float startDelta[2] = {0.0f, 0.0f};
    if (a_Head->Uniform() && (!ReadLine(a_File, line, kLineChars) || !ParseFloats(line, 2, startDelta)))
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, (what + " key start and delta").c_str());
        return false;
    }
    a_Head->Start = startDelta[0];
    a_Head->Delta = startDelta[1];
    return true;
}

bool WriteBinaryKeysHead(geVFile* a_File, const TKArray* a_Array, int a_Kind, int32_t a_Flags, int a_Looped,
                         int64_t a_ValueBytes)
{
    const int32_t count = TKArray_Count(a_Array);
    const bool uniform = (a_Flags & kKeyFlagUniform) != 0;
    // The size field does not count itself: 4 bytes for the header word, 4 for the count, the
    // times (8 for start and delta, else 4 per key) and the values. Example: 3 non-uniform keys
    // with 36 value bytes give 8 + 12 + 36 = 56.
    const int64_t size = 8 + (uniform ? 8 : 4 * static_cast<int64_t>(count)) + a_ValueBytes;
    // Looped goes in bits 0-7, flags in 8-15 and kind in 16-23: kind 1, flags 2 and looped 1 give
    // 0x00010201.
    const uint32_t header = (static_cast<uint32_t>(a_Looped) & 0xFFu) |
                            (static_cast<uint32_t>(a_Flags) & 0xFFu) << 8 |
                            (static_cast<uint32_t>(a_Kind) & 0xFFu) << 16;
    bool ok = size <= INT32_MAX && WriteI32(a_File, static_cast<int32_t>(size)) && WriteU32(a_File, header) &&
              WriteI32(a_File, count);
    if (ok && uniform)
        ok = WriteF32(a_File, TKArray_ElementTime(a_Array, 0)) &&
             WriteF32(a_File, TKArray_ElementTime(a_Array, 1) - TKArray_ElementTime(a_Array, 0));
    for (int32_t i = 0; ok && !uniform && i < count; ++i)
        ok = WriteF32(a_File, TKArray_ElementTime(a_Array, i));
    return ok;
}

bool ReadBinaryKeysHead(geVFile* a_File, const char* a_What, int64_t (*a_ValueBytes)(int32_t, int32_t),
                        int32_t (*a_ElementSize)(int), KeyHead* a_Head, uint8_t** a_Data, ByteCursor* a_In,
                        TKArray** a_Array)
{
    const std::string what = std::string("binary ") + a_What;
    uint8_t* data;
    int32_t size;
    if (!ReadSizedBlock(a_File, &data, &size))
        return false;
    ByteCursor in(data, static_cast<size_t>(size));
    uint32_t header;
    int32_t count;
    if (!in.U32(&header) || !in.I32(&count))
    {
        Mem_Free(data);
        ACTOR_ERROR(ACTOR_ERR_FORMAT, (what + " key header").c_str());
        return false;
    }
    a_Head->Count = count;
    a_Head->Looped = static_cast<int>(header & 1u);
    a_Head->Flags = static_cast<int32_t>((header >> 8) & 0xFFu);
    a_Head->Kind = static_cast<int>((header >> 16) & 0xFFu);
    const bool uniform = a_Head->Uniform();
    // A negative count becomes -1 so it can never equal the size. Otherwise this is the same sum
    // WriteBinaryKeysHead writes, and it must equal the block size exactly.
    const int64_t expected = count < 0 ? -1
                                       : 8 + (uniform ? 8 : 4 * static_cast<int64_t>(count)) +
                                             a_ValueBytes(a_Head->Flags, count);
    // Kind comes from 8 bits, so only its upper bound needs testing.
    if (a_Head->Kind > 2 || count < 0 || expected != size)
    {
        Mem_Free(data);
        ACTOR_ERROR(ACTOR_ERR_FORMAT, (what + " key kind, count or size").c_str());
        return false;
    }
    TKArray* array = TKArray_CreateSized(a_ElementSize(a_Head->Kind), count);
    if (array == nullptr)
    {
        Mem_Free(data);
        return false;
    }
    // With uniform times the start and delta are read once, and key i gets i * Delta + Start:
    // start 1 and delta 0.5 give 1, 1.5, 2.
    bool ok = !uniform || (in.F32(&a_Head->Start) && in.F32(&a_Head->Delta));
    for (int32_t i = 0; ok && i < count; ++i)
    {
        float* time = static_cast<float*>(TKArray_Element(array, i));
        if (uniform)
            *time = static_cast<float>(i) * a_Head->Delta + a_Head->Start;
        else
            ok = in.F32(time);
    }
    if (!ok)
    {
        Mem_Free(data);
        FailKeys(array, ACTOR_ERR_FORMAT, (what + " keys").c_str());
        return false;
    }
    *a_Data = data;
    *a_In = in;
    *a_Array = array;
    return true;
}

} // namespace ActorIO
