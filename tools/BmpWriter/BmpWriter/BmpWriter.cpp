/*
 * Encodes pixels as an uncompressed 24-bit BMP: a 14-byte file header and a 40-byte info header,
 * written little-endian byte by byte, followed by rows stored bottom-up and padded to four bytes.
 * Solid24 fills a pixel list with one colour and passes it to Make24. WriteFile stores any byte
 * vector after creating its parent folders.
 */
#include "BmpWriter/BmpWriter.h"

#include <filesystem>
#include <fstream>

namespace BmpWriter {

namespace {

// The low byte goes first (little-endian).
void Le16(std::vector<uint8_t>& a_Out, uint32_t a_Value)
{
    a_Out.push_back(static_cast<uint8_t>(a_Value & 0xFF));
    a_Out.push_back(static_cast<uint8_t>((a_Value >> 8) & 0xFF));
}

void Le32(std::vector<uint8_t>& a_Out, uint32_t a_Value)
{
    // The low half goes first, which keeps the four bytes in little-endian order.
    Le16(a_Out, a_Value & 0xFFFF);
    Le16(a_Out, a_Value >> 16);
}

} // namespace

std::vector<uint8_t> Make24(int a_Width, int a_Height, const std::vector<uint32_t>& a_Pixels)
{
    // Each row is padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, and (15+3)/4*4 =
    // 16 leaves one byte of padding.
    const uint32_t rowBytes = (static_cast<uint32_t>(a_Width) * 3 + 3) / 4 * 4;
    const uint32_t dataOffset = 14 + 40;
    const uint32_t dataSize = rowBytes * static_cast<uint32_t>(a_Height);
    std::vector<uint8_t> out = {'B', 'M'};
    Le32(out, dataOffset + dataSize);
    Le32(out, 0);
    Le32(out, dataOffset);
    Le32(out, 40);
    Le32(out, static_cast<uint32_t>(a_Width));
    Le32(out, static_cast<uint32_t>(a_Height));
    Le16(out, 1);
    Le16(out, 24);
    Le32(out, 0);
    Le32(out, dataSize);
    // These are the horizontal and vertical resolution fields, in pixels per metre.
    Le32(out, 2835);
    Le32(out, 2835);
    Le32(out, 0);
    Le32(out, 0);
    // The bottom row is written first, because BMP stores rows bottom-up.
    for (int row = a_Height - 1; row >= 0; --row)
    {
        for (int x = 0; x < a_Width; ++x)
        {
            const size_t index = static_cast<size_t>(row) * static_cast<size_t>(a_Width) + static_cast<size_t>(x);
            // A pixel list that is too short is filled with black (0).
            const uint32_t pixel = index < a_Pixels.size() ? a_Pixels[index] : 0;
            // Bytes are stored blue, green, red, so 0x00RRGGBB is written low byte first.
            out.push_back(static_cast<uint8_t>(pixel & 0xFF));
            out.push_back(static_cast<uint8_t>((pixel >> 8) & 0xFF));
            out.push_back(static_cast<uint8_t>((pixel >> 16) & 0xFF));
        }
        for (uint32_t pad = static_cast<uint32_t>(a_Width) * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> Solid24(int a_Width, int a_Height, uint32_t a_Color)
{
    return Make24(a_Width, a_Height,
                  std::vector<uint32_t>(static_cast<size_t>(a_Width) * static_cast<size_t>(a_Height), a_Color));
}

bool WriteFile(const std::string& a_Path, const std::vector<uint8_t>& a_Bytes)
{
    const std::filesystem::path path(a_Path);
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream file(path, std::ios::binary);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(a_Bytes.data()), static_cast<std::streamsize>(a_Bytes.size()));
    // The result is the stream state after the write, so a short write returns false.
    return static_cast<bool>(file);
}

} // namespace BmpWriter
