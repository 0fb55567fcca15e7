// Byte-level primitives of compiled script object files: a bounded reader
// over the file's bytes and the writer that mirrors it.
#pragma once

#include "NSBounds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The object-file version this runtime reads and writes.
constexpr int32_t NS_OBJECTFILE_VERSION = 27;

// Reads little-endian fields from memory. Every read knows the bytes left;
// a short read, or a field that breaks the format, raises runtime error
// 3016 "Malformed objectfile" with the reason and the byte position.
class CNSObjectReader
{
public:
    static constexpr int32_t MAX_STRING = 1023;
    // Item records nest (class, handler, override, argument); deeper files are refused.
    static constexpr int32_t MAX_NESTING = 6;

    CNSObjectReader(const uint8_t* a_Data, size_t a_Size);

    int32_t ReadByte();
    int32_t PeekByte() const;
    int16_t ReadInt16();
    int32_t ReadInt32();
    double ReadDouble();
    std::string ReadString();
    // The dimension list of an array item: int32 count, then per dimension
    // an open byte and, for a closed one, the lower and upper int32.
    CNSBounds ReadBounds();

    // A count of records that each take at least a_MinBytes: refused when
    // negative or when the bytes left cannot hold them.
    void CheckCount(int64_t a_Count, int64_t a_MinBytes, const char* a_What) const;

    size_t GetPosition() const { return m_Position; }
    size_t GetRemaining() const { return m_Size - m_Position; }

    // Nesting of item lists, so a crafted file cannot recurse without end.
    void EnterList();
    void LeaveList() { --m_Depth; }

    [[noreturn]] void Fail(const std::string& a_Reason) const;

private:
    const uint8_t* Take(size_t a_Bytes, const char* a_What);

    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position;
    int32_t m_Depth;
};

// Appends little-endian fields to a byte buffer.
class CNSObjectWriter
{
public:
    void WriteByte(int32_t a_Byte);
    void WriteInt16(int16_t a_Value);
    void WriteInt32(int32_t a_Value);
    void WriteDouble(double a_Value);
    // Texts longer than the reader accepts are refused (std::length_error).
    void WriteString(const std::string& a_Text);
    void WriteBounds(const CNSBounds& a_Bounds);

    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }
    // False when the file cannot be written completely.
    bool SaveToFile(const std::string& a_FileName) const;

private:
    std::vector<uint8_t> m_Bytes;
};

// The standard calendar text of a time ("Thu Jan  1 00:00:00 1970\n"), in UTC.
std::string NSCalendarText(int32_t a_Time);
