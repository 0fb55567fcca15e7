// Little-endian field writers over a byte vector.
#include "ActorWriter/ByteWriter.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

namespace ActorWriter
{

void ByteWriter::U8(uint8_t a_V)
{
    m_Data.push_back(a_V);
}

// Low byte first: 0x1234 is written as 34 12.
void ByteWriter::U16(uint16_t a_V)
{
    U8(static_cast<uint8_t>(a_V));
    U8(static_cast<uint8_t>(a_V >> 8));
}

// The cast keeps the two's-complement bits, so -1 is written as FF FF.
void ByteWriter::I16(int16_t a_V)
{
    U16(static_cast<uint16_t>(a_V));
}

void ByteWriter::U32(uint32_t a_V)
{
    for (int i = 0; i < 4; ++i)
    {
        // Byte i is bits 8i to 8i+7, so 0x01020304 is written as 04 03 02 01.
        U8(static_cast<uint8_t>(a_V >> (8 * i)));
    }
}

void ByteWriter::I32(int32_t a_V)
{
    U32(static_cast<uint32_t>(a_V));
}

void ByteWriter::F32(float a_V)
{
    uint32_t bits;
    // memcpy copies the float's IEEE bits without breaking aliasing rules. For example, 1.0f
    // becomes 0x3F800000 and is written as 00 00 80 3F.
    std::memcpy(&bits, &a_V, sizeof bits);
    U32(bits);
}

void ByteWriter::Tag(const char (&a_Tag)[5])
{
    // Only four characters are written; the literal's terminating zero is dropped.
    Bytes(a_Tag, 4);
}

void ByteWriter::Bytes(const void* a_Data, size_t a_Size)
{
    const auto* p = static_cast<const uint8_t*>(a_Data);
    m_Data.insert(m_Data.end(), p, p + a_Size);
}

void ByteWriter::Bytes(const std::vector<uint8_t>& a_Data)
{
    m_Data.insert(m_Data.end(), a_Data.begin(), a_Data.end());
}

void ByteWriter::Text(std::string_view a_Text)
{
    Bytes(a_Text.data(), a_Text.size());
}

void ByteWriter::Printf(const char* a_Format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, a_Format);
    const int n = std::vsnprintf(buffer, sizeof buffer, a_Format, args);
    va_end(args);
    // vsnprintf returns the full length it needed. A result of 512 or more means the text was cut
    // off, so the call throws instead of writing a truncated line. At most 511 characters get
    // through.
    if (n < 0 || static_cast<size_t>(n) >= sizeof buffer)
    {
        throw WriteError("text line too long");
    }
    Bytes(buffer, static_cast<size_t>(n));
}

void ByteWriter::PatchU32(size_t a_Position, uint32_t a_V)
{
    // With 10 bytes written, position 6 is accepted (6 + 4 = 10) but position 7 throws.
    if (a_Position + 4 > m_Data.size())
    {
        throw WriteError("patch outside the written bytes");
    }
    for (int i = 0; i < 4; ++i)
    {
        m_Data[a_Position + i] = static_cast<uint8_t>(a_V >> (8 * i));
    }
}

int16_t CheckedI16(size_t a_Value, const char* a_What)
{
    // The largest accepted value is 32767; 32768 throws with a_What in the message.
    if (a_Value > static_cast<size_t>(std::numeric_limits<int16_t>::max()))
    {
        throw WriteError(std::string(a_What) + " does not fit a 16-bit field");
    }
    return static_cast<int16_t>(a_Value);
}

int32_t CheckedI32(size_t a_Value, const char* a_What)
{
    if (a_Value > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    {
        throw WriteError(std::string(a_What) + " does not fit a 32-bit field");
    }
    return static_cast<int32_t>(a_Value);
}

} // namespace ActorWriter
