// The level writer's BMP reader: 8- and 24-bit files, both row orders, and
// damaged files that must fail cleanly.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "BmpImage.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Le16(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Le32(Bytes& b, uint32_t v)
{
    Le16(b, v & 0xFFFF);
    Le16(b, v >> 16);
}

// A BMP built by hand: file header, 40-byte info header, palette, rows.
Bytes MakeBmp(int width, int height, int bits, const Bytes& palette, const Bytes& rows)
{
    Bytes b = {'B', 'M'};
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
    Le32(b, offset + static_cast<uint32_t>(rows.size()));
    Le32(b, 0);
    Le32(b, offset);
    Le32(b, 40);
    Le32(b, static_cast<uint32_t>(width));
    Le32(b, static_cast<uint32_t>(height));
    Le16(b, 1);
    Le16(b, static_cast<uint32_t>(bits));
    Le32(b, 0);
    Le32(b, static_cast<uint32_t>(rows.size()));
    Le32(b, 2835);
    Le32(b, 2835);
    Le32(b, static_cast<uint32_t>(palette.size() / 4));
    Le32(b, 0);
    b.insert(b.end(), palette.begin(), palette.end());
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// 3 x 2, 8-bit, bottom-up: rows padded to 4 bytes; palette in blue, green, red order.
Bytes Small8()
{
    const Bytes palette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
    const Bytes rows = {2, 1, 0, 0, /* bottom row */ 0, 1, 2, 0 /* top row */};
    return MakeBmp(3, 2, 8, palette, rows);
}

TEST(BmpImage, Reads8BitBottomUp)
{
    const Bytes b = Small8();
    LevelWriter::PalettedImage img;
    std::string error;
    ASSERT_TRUE(LevelWriter::ReadBmp(b.data(), b.size(), img, error)) << error;
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.pixels, (Bytes{0, 1, 2, 2, 1, 0}));
    EXPECT_EQ(img.palette[0], 255); // entry 0 is red
    EXPECT_EQ(img.palette[4], 255); // entry 1 is green
    EXPECT_EQ(img.palette[8], 255); // entry 2 is blue
}

TEST(BmpImage, Reads24BitTopDown)
{
    // 2 x 2, negative height = top row first; each row 6 bytes + 2 padding.
    const Bytes rows = {0, 0, 255, 0, 255, 0, 0, 0, /* top */ 255, 0, 0, 0, 255, 0, 0, 0};
    Bytes b = MakeBmp(2, -2, 24, {}, rows);
    LevelWriter::PalettedImage img;
    std::string error;
    ASSERT_TRUE(LevelWriter::ReadBmp(b.data(), b.size(), img, error)) << error;
    ASSERT_EQ(img.pixels.size(), 4u);
    // Three colours: red, green, blue; the first pixel of the top row is red.
    EXPECT_EQ(img.palette[3 * img.pixels[0]], 255);
    EXPECT_EQ(img.palette[3 * img.pixels[1] + 1], 255);
    EXPECT_EQ(img.palette[3 * img.pixels[2] + 2], 255);
    EXPECT_EQ(img.pixels[1], img.pixels[3]);
}

TEST(BmpImage, ManyColoursFallBackToAColourCube)
{
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 300; ++i) {
        rgb.push_back(static_cast<uint8_t>(i));
        rgb.push_back(static_cast<uint8_t>(i / 2));
        rgb.push_back(static_cast<uint8_t>(255 - i % 256));
    }
    LevelWriter::PalettedImage img;
    LevelWriter::QuantizeRgb(rgb, 300, 1, img);
    // White-ish and black map to the cube's corners.
    EXPECT_EQ(img.palette[3 * 255], 255);
    EXPECT_EQ(img.palette[3 * 255 + 2], 255);
    EXPECT_EQ(img.pixels[0], (0 << 5) | (0 << 2) | 3); // (0, 0, 255)
}

TEST(BmpImage, DamagedFilesFailCleanly)
{
    const Bytes good = Small8();
    LevelWriter::PalettedImage img;
    std::string error;
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(LevelWriter::ReadBmp(good.data(), n, img, error)) << "prefix " << n;
    // Flipping any header byte either still reads or fails; it never reads out of bounds.
    for (size_t i = 0; i < 54; ++i)
        for (uint8_t x : {0x01, 0x80, 0xFF}) {
            Bytes bad = good;
            bad[i] ^= x;
            (void)LevelWriter::ReadBmp(bad.data(), bad.size(), img, error);
        }
    const struct {
        size_t at;
        uint8_t value;
        const char* why;
    } cases[] = {
        {0, 'X', "not a BMP"},
        {14, 12, "40-byte"},
        {28, 4, "8- and 24-bit"},
        {30, 1, "8- and 24-bit"},
        {46, 2, "refers past the palette"},
        {47, 1, "more than 256"},
    };
    for (const auto& c : cases) {
        Bytes bad = good;
        bad[c.at] = c.value;
        error.clear();
        EXPECT_FALSE(LevelWriter::ReadBmp(bad.data(), bad.size(), img, error)) << c.at;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.at << ": " << error;
    }
}

} // namespace
