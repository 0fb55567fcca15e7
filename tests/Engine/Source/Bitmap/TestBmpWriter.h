// A tiny Windows BMP writer for tests, written from the format alone so it
// shares nothing with the engine's reader.
#pragma once

#include <cstdint>
#include <vector>

namespace TestBmp
{
struct RGB
{
    uint8_t r, g, b;
};

inline void Le16(std::vector<uint8_t>& a_Out, uint32_t a_V)
{
    a_Out.push_back(a_V & 0xFF);
    a_Out.push_back((a_V >> 8) & 0xFF);
}

inline void Le32(std::vector<uint8_t>& a_Out, uint32_t a_V)
{
    Le16(a_Out, a_V & 0xFFFF);
    Le16(a_Out, a_V >> 16);
}

// A 24-bit uncompressed BMP; Pixels row by row from the top; TopDown stores a
// negative height.
inline std::vector<uint8_t> Write24(int a_W, int a_H, const std::vector<RGB>& a_Pixels, bool a_TopDown = false)
{
    const uint32_t rowBytes = (a_W * 3 + 3) / 4 * 4;
    const uint32_t dataOffset = 14 + 40;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Le32(out, dataOffset + rowBytes * a_H);
    Le32(out, 0);
    Le32(out, dataOffset);
    Le32(out, 40);
    Le32(out, a_W);
    Le32(out, a_TopDown ? static_cast<uint32_t>(-a_H) : static_cast<uint32_t>(a_H));
    Le16(out, 1);
    Le16(out, 24);
    Le32(out, 0);
    Le32(out, rowBytes * a_H);
    Le32(out, 2835);
    Le32(out, 2835);
    Le32(out, 0);
    Le32(out, 0);
    for (int i = 0; i < a_H; ++i)
    {
        const int y = a_TopDown ? i : a_H - 1 - i;
        for (int x = 0; x < a_W; ++x)
        {
            const RGB& p = a_Pixels[y * a_W + x];
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
        for (uint32_t pad = a_W * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

// An 8-bit BMP with a palette of Colors entries (B, G, R, 0 each).
inline std::vector<uint8_t> Write8(int a_W, int a_H, const std::vector<RGB>& a_Palette,
                                   const std::vector<uint8_t>& a_Indices)
{
    const uint32_t rowBytes = (a_W + 3) / 4 * 4;
    const uint32_t dataOffset = 14 + 40 + 4 * static_cast<uint32_t>(a_Palette.size());
    std::vector<uint8_t> out = {'B', 'M'};
    Le32(out, dataOffset + rowBytes * a_H);
    Le32(out, 0);
    Le32(out, dataOffset);
    Le32(out, 40);
    Le32(out, a_W);
    Le32(out, a_H);
    Le16(out, 1);
    Le16(out, 8);
    Le32(out, 0);
    Le32(out, rowBytes * a_H);
    Le32(out, 0);
    Le32(out, 0);
    Le32(out, static_cast<uint32_t>(a_Palette.size()));
    Le32(out, 0);
    for (const RGB& c : a_Palette)
    {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int i = 0; i < a_H; ++i)
    {
        const int y = a_H - 1 - i;
        for (int x = 0; x < a_W; ++x)
            out.push_back(a_Indices[y * a_W + x]);
        for (uint32_t pad = a_W; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}
} // namespace TestBmp
