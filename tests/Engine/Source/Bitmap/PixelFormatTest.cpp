/*
 * Checks the pixel-format functions through their results: splitting packed pixels into 0 to 255
 * channels, packing channels back, moving pixels through a byte cursor, and the per-format table
 * queries. Each test walks a table of cases and tags any failure with the format's name. Decompose
 * widens a short colour channel by filling its dropped low bits with half a step, and compose
 * drops those bits again, so every raw format's own pixels survive the round trip checked below.
 */
#include "PixelFormat.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
struct DecomposeCase
{
    gePixelFormat format;
    uint32_t pixel;
    int r, g, b, a;
};

struct ComposeCase
{
    gePixelFormat format;
    int r, g, b, a;
    uint32_t pixel;
};
} // namespace

TEST(PixelFormat, DecomposeFillsTheLostLowBits)
{
    // Traced fills: a 5-bit channel of 31 gives 31 << 3 | 4 = 252 and of 0 gives 4, 6-bit green 63
    // gives 63 << 2 | 2 = 254, and a 4-bit red of 1 gives 0x10 | 8 = 0x18. Alpha gets no fill: one
    // 1555 bit becomes 128 or 0, a 4444 nibble F becomes 0xF0, and formats without alpha report
    // 255.
    const DecomposeCase cases[] = {
        {GE_PIXELFORMAT_16BIT_555_RGB, 0x0000, 4, 4, 4, 255},
        {GE_PIXELFORMAT_16BIT_555_RGB, 0x7FFF, 252, 252, 252, 255},
        {GE_PIXELFORMAT_16BIT_565_RGB, 0xFFFF, 252, 254, 252, 255},
        {GE_PIXELFORMAT_16BIT_565_BGR, 0x001F, 252, 2, 4, 255},
        {GE_PIXELFORMAT_16BIT_1555_ARGB, 0x8000, 4, 4, 4, 128},
        {GE_PIXELFORMAT_16BIT_1555_ARGB, 0x0000, 4, 4, 4, 0},
        {GE_PIXELFORMAT_16BIT_4444_ARGB, 0xF123, 0x18, 0x28, 0x38, 0xF0},
        {GE_PIXELFORMAT_8BIT_GRAY, 77, 77, 77, 77, 255},
        {GE_PIXELFORMAT_32BIT_XRGB, 0xAA102030, 0x10, 0x20, 0x30, 255},
        {GE_PIXELFORMAT_32BIT_RGBA, 0x10203040, 0x10, 0x20, 0x30, 0x40},
        {GE_PIXELFORMAT_32BIT_ABGR, 0x40302010, 0x10, 0x20, 0x30, 0x40},
        {GE_PIXELFORMAT_24BIT_BGR, 0x302010, 0x10, 0x20, 0x30, 255},
    };
    for (const auto& c : cases)
    {
        int r, g, b, a;
        PixelFormat_DecomposePixel(c.format, c.pixel, &r, &g, &b, &a);
        EXPECT_EQ((std::array{r, g, b, a}), (std::array{c.r, c.g, c.b, c.a}))
            << PixelFormat_GetName(c.format) << " pixel " << std::hex << c.pixel;
    }
}

TEST(PixelFormat, ComposeDropsLowBitsAndPlacesChannels)
{
    // Compose keeps each channel's top bits: 555 red 0xF8 is 31 at bit 10 and blue 0x08 is 1,
    // giving 0x7C01; the 1555 alpha bit is set only from 0x80 up; gray keeps green; XRGB writes a
    // zero X byte; 32-bit names run from the high byte down, so BGRA of (1, 2, 3, 4) is
    // 0x03020104.
    const ComposeCase cases[] = {
        {GE_PIXELFORMAT_16BIT_565_RGB, 255, 255, 255, 0, 0xFFFF},
        {GE_PIXELFORMAT_16BIT_555_RGB, 0xF8, 0, 0x08, 0, 0x7C01},
        {GE_PIXELFORMAT_16BIT_1555_ARGB, 0, 0, 0, 0x80, 0x8000},
        {GE_PIXELFORMAT_16BIT_1555_ARGB, 0, 0, 0, 0x7F, 0x0000},
        {GE_PIXELFORMAT_16BIT_4444_ARGB, 0x1F, 0x2F, 0x3F, 0xAF, 0xA123},
        {GE_PIXELFORMAT_8BIT_GRAY, 10, 200, 30, 0, 200},
        {GE_PIXELFORMAT_32BIT_ARGB, 1, 2, 3, 4, 0x04010203},
        {GE_PIXELFORMAT_32BIT_BGRA, 1, 2, 3, 4, 0x03020104},
        {GE_PIXELFORMAT_32BIT_XRGB, 1, 2, 3, 4, 0x00010203},
        {GE_PIXELFORMAT_24BIT_RGB, 1, 2, 3, 4, 0x010203},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PixelFormat_ComposePixel(c.format, c.r, c.g, c.b, c.a), c.pixel)
            << PixelFormat_GetName(c.format);
}

TEST(PixelFormat, MemoryLayoutOfPutColor)
{
    // The 32-bit formats land in memory as little-endian words, RGBA 0x01020304 becoming 4, 3, 2,
    // 1, while the 24-bit formats are written in name order; every byte past the pixel must keep
    // its 0xEE fill.
    struct Case
    {
        gePixelFormat format;
        std::array<uint8_t, 4> expected; // bytes after putting (1, 2, 3, 4) over 0xEE
    } cases[] = {
        {GE_PIXELFORMAT_24BIT_RGB, {1, 2, 3, 0xEE}},
        {GE_PIXELFORMAT_24BIT_BGR, {3, 2, 1, 0xEE}},
        {GE_PIXELFORMAT_32BIT_XRGB, {3, 2, 1, 0xEE}}, // the X byte is left as it was
        {GE_PIXELFORMAT_32BIT_RGBA, {4, 3, 2, 1}},
        {GE_PIXELFORMAT_32BIT_ARGB, {3, 2, 1, 4}},
        {GE_PIXELFORMAT_8BIT_GRAY, {3, 0xEE, 0xEE, 0xEE}},
    };
    for (const auto& c : cases)
    {
        std::array<uint8_t, 4> mem;
        mem.fill(0xEE);
        uint8_t* cursor = mem.data();
        PixelFormat_PutColor(c.format, &cursor, 1, 2, 3, 4);
        EXPECT_EQ(mem, c.expected) << PixelFormat_GetName(c.format);
        // The cursor moves by exactly one pixel's size, so repeated calls walk along a row.
        EXPECT_EQ(cursor - mem.data(), static_cast<long>(PixelFormat_BytesPerPixel(c.format)));

        uint8_t* reader = mem.data();
        int r, g, b, a;
        PixelFormat_GetColor(c.format, &reader, &r, &g, &b, &a);
        EXPECT_EQ(reader, cursor);
    }
}

TEST(PixelFormat, EveryRawFormatRoundTripsItsOwnPixels)
{
    for (int f = 0; f < GE_PIXELFORMAT_COUNT; ++f)
    {
        const auto format = static_cast<gePixelFormat>(f);
        if (!PixelFormat_IsRaw(format))
            continue;
        const uint32_t bytes = PixelFormat_BytesPerPixel(format);
        for (uint32_t seed = 0; seed < 300; ++seed)
        {
            // Seeds are scrambled over the pixel's width; 1u << 32 is undefined, so four-byte
            // formats take the full mask directly, while a two-byte format gets 0xFFFF.
            uint32_t pixel = (seed * 2654435761u) & (bytes == 4 ? 0xFFFFFFFFu : ((1u << (8 * bytes)) - 1));
            const auto* ops = PixelFormat_GetOperations(format);
            // Bits outside every channel, such as an X byte, are lost by decompose, so they are
            // cleared here or the composed pixel could not match.
            pixel &= ops->RMask | ops->GMask | ops->BMask | ops->AMask;
            // Gray instead takes the seed's low byte, covering every value from 0 to 255.
            if (format == GE_PIXELFORMAT_8BIT_GRAY)
                pixel = seed & 0xFF;
            int r, g, b, a;
            PixelFormat_DecomposePixel(format, pixel, &r, &g, &b, &a);
            ASSERT_EQ(PixelFormat_ComposePixel(format, r, g, b, a), pixel) << ops->Description;

            uint8_t mem[4] = {};
            uint8_t* w = mem;
            PixelFormat_PutPixel(format, &w, pixel);
            uint8_t* rd = mem;
            ASSERT_EQ(PixelFormat_GetPixel(format, &rd), pixel) << ops->Description;
        }
    }
}

TEST(PixelFormat, TableQueries)
{
    // Format 21 and the values -3 and 1000 fall outside the table; lookups answer with null, the
    // name "invalid", false or a size of 0.
    EXPECT_EQ(PixelFormat_GetOperations(static_cast<gePixelFormat>(21)), nullptr);
    EXPECT_STREQ(PixelFormat_GetName(static_cast<gePixelFormat>(21)), "invalid");
    EXPECT_FALSE(PixelFormat_IsValid(static_cast<gePixelFormat>(21)));
    EXPECT_TRUE(PixelFormat_IsValid(GE_PIXELFORMAT_WAVELET));
    EXPECT_EQ(PixelFormat_GetOperations(static_cast<gePixelFormat>(-3)), nullptr);
    EXPECT_EQ(PixelFormat_BytesPerPixel(static_cast<gePixelFormat>(1000)), 0u);

    for (int f = 0; f <= 21; ++f)
    {
        const auto format = static_cast<gePixelFormat>(f);
        // Formats 7 and 16 to 19 have good alpha, 2 to 19 are raw and only 1 is palettized; 0, 20
        // and 21 are none of these.
        const bool goodAlpha = f == 7 || (f >= 16 && f <= 19);
        EXPECT_EQ(PixelFormat_HasGoodAlpha(format), goodAlpha) << f;
        EXPECT_EQ(PixelFormat_IsRaw(format), f >= 2 && f <= 19) << f;
        EXPECT_EQ(PixelFormat_IsPalettized(format), f == 1) << f;
    }
    EXPECT_STREQ(PixelFormat_GetName(GE_PIXELFORMAT_24BIT_YUV), "24bit YUV");
    EXPECT_EQ(PixelFormat_GetOperations(GE_PIXELFORMAT_24BIT_YUV)->ComposePixel,
              PixelFormat_GetOperations(GE_PIXELFORMAT_24BIT_RGB)->ComposePixel);
    uint8_t one = 0;
    uint8_t* c = &one;
    // Putting a pixel in the 8-bit format keeps only the low byte: 0x1A5 is stored as 0xA5.
    PixelFormat_PutPixel(GE_PIXELFORMAT_8BIT, &c, 0x1A5);
    EXPECT_EQ(one, 0xA5);
    EXPECT_EQ(PixelFormat_GetOperations(GE_PIXELFORMAT_8BIT)->ComposePixel, nullptr);
}
