// Writes BMP files field by field, little-endian, rows bottom-up and padded
// to four bytes.
#include "SoftScreenShot.h"

#include <cstdio>
#include <vector>

namespace
{
// Low byte first, as BMP fields are little-endian.
void Put16(std::vector<uint8_t>& a_Out, uint32_t a_V)
{
    a_Out.push_back(static_cast<uint8_t>(a_V));
    a_Out.push_back(static_cast<uint8_t>(a_V >> 8));
}
void Put32(std::vector<uint8_t>& a_Out, uint32_t a_V)
{
    Put16(a_Out, a_V & 0xFFFF);
    Put16(a_Out, a_V >> 16);
}
} // namespace

bool SoftScreenShot_Write(const char* a_FileName, const uint32_t* a_Pixels, int32_t a_Width, int32_t a_Height)
{
    // The 65536 cap keeps width * 3 + 3 within 32 bits.
    if (!a_FileName || !*a_FileName || !a_Pixels || a_Width <= 0 || a_Height <= 0 || a_Width > 65536 ||
        a_Height > 65536)
        return false;
    // Rows are padded to a multiple of four bytes: width 5 gives 15 bytes, and (15 + 3) & ~3 = 16.
    const uint32_t row = (static_cast<uint32_t>(a_Width) * 3 + 3) & ~3u;
    const uint64_t imageBytes = static_cast<uint64_t>(row) * static_cast<uint32_t>(a_Height);
    // The file size, 54 header bytes plus pixels, must fit the 32-bit size field as a positive
    // signed value.
    if (imageBytes > 0x7FFFFFFFu - 54)
        return false;
    std::vector<uint8_t> out;
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<uint32_t>(54 + imageBytes)); // file size
    Put32(out, 0);                                      // reserved
    Put32(out, 54);                                     // pixel data offset
    Put32(out, 40);                                     // header size
    Put32(out, static_cast<uint32_t>(a_Width));
    Put32(out, static_cast<uint32_t>(a_Height)); // positive: bottom-up
    Put16(out, 1);                               // planes
    Put16(out, 24);                              // bits per pixel
    Put32(out, 0);                               // no compression
    Put32(out, static_cast<uint32_t>(imageBytes));
    Put32(out, 2835); // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // Bottom-up: the picture's last row is written first.
    for (int32_t y = a_Height - 1; y >= 0; --y)
    {
        const uint32_t* p = a_Pixels + static_cast<size_t>(y) * a_Width;
        for (int32_t x = 0; x < a_Width; ++x)
        {
            // A 0x00RRGGBB pixel is written as blue, green, red.
            out.push_back(static_cast<uint8_t>(p[x]));       // blue
            out.push_back(static_cast<uint8_t>(p[x] >> 8));  // green
            out.push_back(static_cast<uint8_t>(p[x] >> 16)); // red
        }
        for (uint32_t pad = static_cast<uint32_t>(a_Width) * 3; pad < row; ++pad)
            out.push_back(0);
    }
    // The file is created only after the image is built, so a rejected size leaves no file behind.
    FILE* f = std::fopen(a_FileName, "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose can fail while flushing buffered data, so both it and the write must succeed.
    return (std::fclose(f) == 0) && ok;
}
