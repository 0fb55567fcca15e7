// Reads the numbers the heads-up display shows in a picture of a frame:
// the digits of the number icons at the places given, matched against the
// icon sheet and its alpha map of the data folder (as kovo_demodata writes
// them). One line a place: the number, or "-" when no digit is there.
// Usage: kovo_hud_number PICTURE.bmp DATA_FOLDER X Y [X Y ...]
#include "DemoHudIcons.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr int c_LargestSide = 8192;

uint32_t Le(const std::vector<uint8_t>& a_Bytes, size_t a_At, int a_Size)
{
    uint32_t value = 0;
    for (int i = a_Size - 1; i >= 0; --i)
        value = value << 8 | a_Bytes[a_At + static_cast<size_t>(i)];
    return value;
}

// An uncompressed 24-bit BMP (bottom-up or top-down) as 0x00RRGGBB row by
// row from the top; false with a reason for anything else.
bool ReadBmp24(const std::string& a_Path, int& a_Width, int& a_Height, std::vector<uint32_t>& a_Pixels,
               std::string& a_Error)
{
    std::ifstream in(a_Path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
    {
        a_Error = "no BMP file";
        return false;
    }
    const uint32_t offset = Le(bytes, 10, 4);
    const auto width = static_cast<int32_t>(Le(bytes, 18, 4));
    const auto height = static_cast<int32_t>(Le(bytes, 22, 4));
    const bool bottomUp = height > 0;
    a_Width = width;
    a_Height = bottomUp ? height : -height;
    if (Le(bytes, 28, 2) != 24 || Le(bytes, 30, 4) != 0 || width <= 0 || width > c_LargestSide || a_Height <= 0 ||
        a_Height > c_LargestSide)
    {
        a_Error = "not an uncompressed 24-bit picture of a usable size";
        return false;
    }
    const size_t row = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    if (offset > bytes.size() || (bytes.size() - offset) / row < static_cast<size_t>(a_Height))
    {
        a_Error = "truncated";
        return false;
    }
    a_Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(a_Height));
    for (int y = 0; y < a_Height; ++y)
    {
        const size_t start = offset + row * static_cast<size_t>(bottomUp ? a_Height - 1 - y : y);
        for (int x = 0; x < width; ++x)
            a_Pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                Le(bytes, start + static_cast<size_t>(x) * 3, 3);
    }
    return true;
}

bool ReadSheet(const std::string& a_Path, int a_Width, int a_Height, std::vector<uint32_t>& a_Pixels)
{
    int width = 0;
    int height = 0;
    std::string error;
    if (!ReadBmp24(a_Path, width, height, a_Pixels, error) || width != a_Width || height != a_Height)
    {
        std::fprintf(stderr, "kovo_hud_number: %s is not the demo's icon sheet%s%s\n", a_Path.c_str(),
                     error.empty() ? "" : ": ", error.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || argc % 2 != 1)
    {
        std::fprintf(stderr, "usage: kovo_hud_number PICTURE.bmp DATA_FOLDER X Y [X Y ...]\n");
        return 2;
    }
    DemoHudIcons::Sheet sheet;
    sheet.m_Width = DemoHudIcons::SHEET_WIDTH;
    sheet.m_Height = DemoHudIcons::SHEET_HEIGHT;
    const std::string bitmaps = std::string(argv[2]) + "/Bitmaps/";
    if (!ReadSheet(bitmaps + "HUDIcon.bmp", sheet.m_Width, sheet.m_Height, sheet.m_Colour) ||
        !ReadSheet(bitmaps + "HUDIconA.bmp", sheet.m_Width, sheet.m_Height, sheet.m_Alpha))
        return 1;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> picture;
    std::string error;
    if (!ReadBmp24(argv[1], width, height, picture, error))
    {
        std::fprintf(stderr, "kovo_hud_number: cannot read %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // The display's places are on a virtual screen of 640 x 480, which a
    // picture of that size shows pixel for pixel.
    if (width != 640 || height != 480)
    {
        std::fprintf(stderr, "kovo_hud_number: %s is %d x %d, not 640 x 480\n", argv[1], width, height);
        return 1;
    }
    for (int i = 3; i + 1 < argc; i += 2)
    {
        const std::optional<int> number = DemoHudIcons::ReadIconNumber(sheet, picture, width, height,
                                                                       std::atoi(argv[i]), std::atoi(argv[i + 1]));
        if (number.has_value())
            std::printf("%d\n", *number);
        else
            std::printf("-\n");
    }
    return 0;
}
