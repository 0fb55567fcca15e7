// Engine bitmap file of one level: tag, version, header (size as exponents,
// as single bytes or as 16-bit words), the level's pixels and the end byte.
#include "ActorWriter/Bitmap.h"

namespace ActorWriter
{

namespace
{

constexpr uint8_t kFormatRgb24 = 9; // "24bit RGB": bytes R, G, B
constexpr uint8_t kFlagSizeExponents = 1;
constexpr uint8_t kFlagSizeBytes = 32;

int Log2IfPowerOfTwo(int a_V)
{
    if (a_V <= 0 || (a_V & (a_V - 1)) != 0)
    {
        return -1;
    }
    int n = 0;
    while ((1 << n) != a_V)
    {
        ++n;
    }
    return n;
}

} // namespace

Bitmap::Bitmap(int a_Width, int a_Height) : m_Width(a_Width), m_Height(a_Height)
{
    if (a_Width < 1 || a_Height < 1 || a_Width > 0xFFFF || a_Height > 0xFFFF)
    {
        throw WriteError("bitmap size out of range");
    }
    m_Rgb.assign(static_cast<size_t>(a_Width) * static_cast<size_t>(a_Height) * 3, 0);
}

void Bitmap::SetPixel(int a_X, int a_Y, uint8_t a_R, uint8_t a_G, uint8_t a_B)
{
    if (a_X < 0 || a_Y < 0 || a_X >= m_Width || a_Y >= m_Height)
    {
        throw WriteError("pixel outside the bitmap");
    }
    const size_t i = (static_cast<size_t>(a_Y) * static_cast<size_t>(m_Width) + static_cast<size_t>(a_X)) * 3;
    m_Rgb[i] = a_R;
    m_Rgb[i + 1] = a_G;
    m_Rgb[i + 2] = a_B;
}

void Bitmap::WriteGeBm(ByteWriter& a_Out) const
{
    const int logW = Log2IfPowerOfTwo(m_Width);
    const int logH = Log2IfPowerOfTwo(m_Height);
    a_Out.Tag("GeBm");
    a_Out.U8(0x40);
    if (logW >= 0 && logH >= 0 && logW <= 15 && logH <= 15)
    {
        a_Out.U8(kFlagSizeExponents);
        a_Out.U8(kFormatRgb24);
        a_Out.U8(0x01); // highest level held 0, one level wanted on the driver
        a_Out.U8(static_cast<uint8_t>((logW << 4) | logH));
    }
    else if (m_Width <= 255 && m_Height <= 255)
    {
        a_Out.U8(kFlagSizeBytes);
        a_Out.U8(kFormatRgb24);
        a_Out.U8(0x01);
        a_Out.U8(static_cast<uint8_t>(m_Width));
        a_Out.U8(static_cast<uint8_t>(m_Height));
    }
    else
    {
        a_Out.U8(0);
        a_Out.U8(kFormatRgb24);
        a_Out.U8(0x01);
        a_Out.U16(static_cast<uint16_t>(m_Width));
        a_Out.U16(static_cast<uint16_t>(m_Height));
    }
    a_Out.U8(0); // level 0, pixels follow
    a_Out.Bytes(m_Rgb);
    a_Out.U8(15); // end of the levels
}

} // namespace ActorWriter
