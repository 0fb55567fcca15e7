// A tiny reader of uncompressed Windows BMP files (8 and 24 bits per pixel),
// turning them into the 8-bit palettised texels that world textures store.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace LevelWriter {

struct PalettedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;        // width x height palette indices, top row first
    std::array<uint8_t, 768> palette{}; // 256 x red, green, blue
};

constexpr int MAX_BMP_SIDE = 4096;

// Reads a BMP held in memory. Fails with a reason on anything it does not
// support or on truncated or inconsistent data; never reads past size.
bool ReadBmp(const uint8_t* data, size_t size, PalettedImage& out, std::string& error);

// Reads a BMP file from disk.
bool ReadBmpFile(const std::string& path, PalettedImage& out, std::string& error);

// Maps 24-bit colours (red, green, blue per pixel) to a palette: exact when at
// most 256 colours are used, else a fixed 3-3-2 colour cube.
void QuantizeRgb(const std::vector<uint8_t>& rgb, int width, int height, PalettedImage& out);

} // namespace LevelWriter
