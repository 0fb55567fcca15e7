// A texture for a body material, written as an engine bitmap file ("GeBm"):
// one level of "24bit RGB" pixels, no palette, colour key or alpha.
#pragma once

#include "ActorWriter/ByteWriter.h"

#include <cstdint>
#include <vector>

namespace ActorWriter
{

class Bitmap
{
public:
    // 1..65535 pixels each way, every pixel black.
    Bitmap(int a_Width, int a_Height);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    void SetPixel(int a_X, int a_Y, uint8_t a_R, uint8_t a_G, uint8_t a_B);

    void WriteGeBm(ByteWriter& a_Out) const;

private:
    int m_Width;
    int m_Height;
    // R, G, B per pixel, rows top to bottom without padding.
    std::vector<uint8_t> m_Rgb;
};

} // namespace ActorWriter
