// Little-endian output buffer for the level writer: every field is written
// with an explicit width, never by copying a struct.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace LevelWriter {

class ByteWriter {
public:
    void U8(uint8_t v) { m_Bytes.push_back(v); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Bytes(const void* data, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), p, p + n);
    }
    void Text(std::string_view s) { Bytes(s.data(), s.size()); }
    // A text in a fixed-size field, zero padded; the caller guarantees it fits with its zero.
    void FixedText(std::string_view s, size_t fieldSize)
    {
        size_t n = s.size() < fieldSize ? s.size() : fieldSize - 1;
        Bytes(s.data(), n);
        m_Bytes.insert(m_Bytes.end(), fieldSize - n, 0);
    }
    void Zeros(size_t n) { m_Bytes.insert(m_Bytes.end(), n, 0); }

    size_t Size() const { return m_Bytes.size(); }
    const std::vector<uint8_t>& Data() const { return m_Bytes; }
    std::vector<uint8_t>& Data() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

} // namespace LevelWriter
