/*
 * Reads an xwd dump from a file into packed 0x00RRGGBB pixels. ReadXwd loads the whole file, pulls
 * the 25 header words through Reader, checks them, and skips the rest of the header and the colour
 * entries. It then assembles each pixel from its bytes in the dump's byte order and scales each
 * channel through its mask with Channel.
 */
#include "XwdCapture.h"

#include <fstream>
#include <iterator>

namespace
{
class Reader
{
public:
    explicit Reader(const std::vector<uint8_t>& a_Bytes) : m_Bytes(a_Bytes) {}
    bool Word(uint32_t* a_V) // big-endian
    {
        // m_At only advances after a check, so it never passes the size and the subtraction cannot
        // wrap.
        if (m_Bytes.size() - m_At < 4)
            return false;
        *a_V = (uint32_t{m_Bytes[m_At]} << 24) | (uint32_t{m_Bytes[m_At + 1]} << 16) |
               (uint32_t{m_Bytes[m_At + 2]} << 8) | m_Bytes[m_At + 3];
        m_At += 4;
        return true;
    }
    bool Skip(uint64_t a_Count)
    {
        if (a_Count > m_Bytes.size() - m_At)
            return false;
        m_At += static_cast<size_t>(a_Count);
        return true;
    }
    size_t At() const { return m_At; }
    size_t Left() const { return m_Bytes.size() - m_At; }

private:
    const std::vector<uint8_t>& m_Bytes;
    size_t m_At = 0;
};

// Channel value 0..255 from a pixel and its mask.
uint32_t Channel(uint32_t a_Pixel, uint32_t a_Mask)
{
    if (!a_Mask)
        return 0;
    int shift = 0;
    while (!((a_Mask >> shift) & 1))
        ++shift;
    const uint32_t max = a_Mask >> shift;
    // Shifts the field down to bit 0 and rescales it to 0..255 with rounding. Example: mask 0x1F,
    // field 16 gives (16 * 255 + 15) / 31 = 132.
    return static_cast<uint32_t>((static_cast<uint64_t>((a_Pixel & a_Mask) >> shift) * 255 + max / 2) / max);
}

} // namespace

bool ReadXwd(const std::string& a_Path, XwdCapture* a_Out, std::string* a_Error)
{
    std::ifstream in(a_Path, std::ios::binary);
    // A missing file reads as no bytes, so it fails below as a short header.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Reader r(bytes);
    uint32_t h[25];
    for (uint32_t& w : h)
        if (!r.Word(&w))
            return *a_Error = "short xwd header", false;
    const uint32_t headerSize = h[0], version = h[1], format = h[2], width = h[4], height = h[5], byteOrder = h[7],
                   bitsPerPixel = h[11], bytesPerLine = h[12], redMask = h[14], greenMask = h[15],
                   blueMask = h[16], colours = h[19];
    if (version != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 ||
        width > 16384 || height > 16384 || headerSize < 100)
        return *a_Error = "unsupported xwd dump (needs a 24 or 32 bit ZPixmap)", false;
    if (static_cast<uint64_t>(bytesPerLine) < static_cast<uint64_t>(width) * (bitsPerPixel / 8))
        return *a_Error = "xwd row too short", false;
    // headerSize counts the 100 bytes of the 25 words just read; each colour entry is 12 bytes.
    if (!r.Skip(headerSize - 100) || !r.Skip(static_cast<uint64_t>(colours) * 12))
        return *a_Error = "truncated xwd header", false;
    if (static_cast<uint64_t>(bytesPerLine) * height > r.Left())
        return *a_Error = "truncated xwd pixels", false;
    a_Out->Width = static_cast<int>(width);
    a_Out->Height = static_cast<int>(height);
    a_Out->Pixels.resize(static_cast<size_t>(width) * height);
    const size_t base = r.At();
    const uint32_t bpp = bitsPerPixel / 8;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = bytes.data() + base + static_cast<size_t>(y) * bytesPerLine + x * bpp;
            uint32_t v = 0;
            for (uint32_t i = 0; i < bpp; ++i)
                v |= static_cast<uint32_t>(p[i]) << (byteOrder == 0 ? 8 * i : 8 * (bpp - 1 - i));
            a_Out->Pixels[static_cast<size_t>(y) * width + x] =
                (Channel(v, redMask) << 16) | (Channel(v, greenMask) << 8) | Channel(v, blueMask);
        }
    return true;
}
