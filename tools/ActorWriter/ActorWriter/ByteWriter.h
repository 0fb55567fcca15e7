// A growing little-endian byte buffer: every file the actor writer makes is
// laid out field by field into one of these.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ActorWriter
{

// Thrown for anything the files cannot hold (a count past its field, a key
// time too close to another, a name the readers would refuse).
class WriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class ByteWriter
{
public:
    void U8(uint8_t a_V);
    void I16(int16_t a_V);
    void U16(uint16_t a_V);
    void I32(int32_t a_V);
    void U32(uint32_t a_V);
    void F32(float a_V);
    // Four tag characters exactly as given.
    void Tag(const char (&a_Tag)[5]);
    void Bytes(const void* a_Data, size_t a_Size);
    void Bytes(const std::vector<uint8_t>& a_Data);
    // Text without a terminating zero.
    void Text(std::string_view a_Text);
    // printf-style text without a terminating zero.
    void Printf(const char* a_Format, ...) __attribute__((format(printf, 2, 3)));

    // Overwrites four bytes already written.
    void PatchU32(size_t a_Position, uint32_t a_V);

    size_t Size() const { return m_Data.size(); }
    const std::vector<uint8_t>& Data() const { return m_Data; }
    std::vector<uint8_t> Take() { return std::move(m_Data); }

private:
    std::vector<uint8_t> m_Data;
};

// A count or size that must fit a signed 16- or 32-bit file field.
int16_t CheckedI16(size_t a_Value, const char* a_What);
int32_t CheckedI32(size_t a_Value, const char* a_What);

} // namespace ActorWriter
