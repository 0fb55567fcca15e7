// Builds uncompressed 24-bit Windows BMP images byte by byte, for tests and
// demo data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace BmpWriter {

// An image of a_Width x a_Height from pixels 0x00RRGGBB, row by row from
// the top (stored bottom-up, as BMP files are).
std::vector<uint8_t> Make24(int a_Width, int a_Height, const std::vector<uint32_t>& a_Pixels);

// An image of one colour.
std::vector<uint8_t> Solid24(int a_Width, int a_Height, uint32_t a_Color);

// Writes the bytes to the file, creating its folders; false on failure.
bool WriteFile(const std::string& a_Path, const std::vector<uint8_t>& a_Bytes);

} // namespace BmpWriter
