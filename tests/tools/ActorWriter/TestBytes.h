// Test-side byte builder and bounded reader, written apart from the writer so
// that hand-laid expectations do not reuse the code under test.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace TestBytes
{

struct Bytes
{
    // Bytes in the order they were appended.
    std::vector<uint8_t> v;

    Bytes& u8(uint8_t a_X)
    {
        v.push_back(a_X);
        return *this;
    }
    Bytes& u16(uint16_t a_X)
    {
        // Little-endian: low byte first.
        return u8(a_X & 0xFF).u8(a_X >> 8);
    }
    Bytes& i16(int16_t a_X)
    {
        // Negative values keep their two's-complement bits, so -1 writes FF FF.
        return u16(static_cast<uint16_t>(a_X));
    }
    Bytes& u32(uint32_t a_X)
    {
        return u8(a_X & 0xFF).u8((a_X >> 8) & 0xFF).u8((a_X >> 16) & 0xFF).u8(a_X >> 24);
    }
    Bytes& i32(int32_t a_X)
    {
        return u32(static_cast<uint32_t>(a_X));
    }
    Bytes& f32(float a_X)
    {
        uint32_t b;
        // Copies the float's bits unchanged, so 1.0f writes 00 00 80 3F.
        std::memcpy(&b, &a_X, 4);
        return u32(b);
    }
    Bytes& vec(float a_X, float a_Y, float a_Z)
    {
        return f32(a_X).f32(a_Y).f32(a_Z);
    }
    // Characters without a terminating zero.
    Bytes& chars(const std::string& a_S)
    {
        v.insert(v.end(), a_S.begin(), a_S.end());
        return *this;
    }
    // Characters with their terminating zero.
    Bytes& cstr(const std::string& a_S)
    {
        return chars(a_S).u8(0);
    }
    Bytes& add(const std::vector<uint8_t>& a_B)
    {
        v.insert(v.end(), a_B.begin(), a_B.end());
        return *this;
    }
    size_t size() const
    {
        return v.size();
    }
};

// Reads little-endian fields and throws on any read past the end.
class Reader
{
public:
    // An a_End of SIZE_MAX means the data's end. The Reader holds a reference, so a_Data must
    // outlive it.
    Reader(const std::vector<uint8_t>& a_Data, size_t a_Begin = 0, size_t a_End = SIZE_MAX)
        : m_Data(a_Data), m_Pos(a_Begin), m_End(a_End == SIZE_MAX ? a_Data.size() : a_End)
    {
        if (m_End > a_Data.size() || m_Pos > m_End)
        {
            throw std::runtime_error("range outside the data");
        }
    }
    uint8_t u8()
    {
        Need(1);
        return m_Data[m_Pos++];
    }
    uint16_t u16()
    {
        // lo is read in its own statement before the second call, because inside one expression
        // the two reads could run in either order.
        const uint16_t lo = u8();
        return static_cast<uint16_t>(lo | (u8() << 8));
    }
    uint32_t u32()
    {
        const uint32_t lo = u16();
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }
    int32_t i32()
    {
        return static_cast<int32_t>(u32());
    }
    int16_t i16()
    {
        return static_cast<int16_t>(u16());
    }
    float f32()
    {
        const uint32_t b = u32();
        float f;
        std::memcpy(&f, &b, 4);
        return f;
    }
    std::string chars(size_t a_N)
    {
        Need(a_N);
        std::string s(reinterpret_cast<const char*>(m_Data.data() + m_Pos), a_N);
        m_Pos += a_N;
        return s;
    }
    void Skip(size_t a_N)
    {
        Need(a_N);
        m_Pos += a_N;
    }
    size_t Pos() const
    {
        return m_Pos;
    }
    size_t Left() const
    {
        // Counts bytes left before m_End, which can lie before the data's end.
        return m_End - m_Pos;
    }

private:
    void Need(size_t a_N) const
    {
        // The test is written as a_N > m_End - m_Pos so no sum can overflow. It relies on m_Pos <=
        // m_End, which the constructor sets up and every read keeps.
        if (a_N > m_End - m_Pos)
        {
            throw std::runtime_error("read past the end");
        }
    }
    const std::vector<uint8_t>& m_Data;
    size_t m_Pos;
    size_t m_End;
};

} // namespace TestBytes
