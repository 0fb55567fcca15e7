// The format blit, seen through the bitmap blits: keys, alpha, palettes.
#include "Bitmap.h"
#include "BitmapTestSupport.h"
#include "Palette.h"

#include <gtest/gtest.h>

using namespace BitmapTestSupport;

TEST(Blit, SameFormatSwapsDifferingKeys)
{
    const uint32_t src[3] = {0x0000, 0xF81F, 0x1234};
    // The source key is 0x0000. Its pixel 1 equals the target's key 0xF81F.
    geBitmap* a = Make(3, 1, GE_PIXELFORMAT_16BIT_565_RGB, [&](int x, int) { return src[x]; });
    geBitmap_SetColorKey(a, 1, 0x0000, 0);
    geBitmap* b = geBitmap_CreateFromInfo(3, 1, 1, GE_PIXELFORMAT_16BIT_565_RGB);
    geBitmap_SetColorKey(b, 1, 0xF81F, 0);
    // Between keyed bitmaps of the same format the keys trade places. The source key 0x0000
    // becomes the target key 0xF81F, a source pixel equal to the target key becomes the source key
    // 0x0000, and 0x1234 passes unchanged.
    ASSERT_TRUE(geBitmap_BlitBitmap(a, b));
    EXPECT_EQ(Pixel(b, 0, 0, 0), 0xF81Fu);
    EXPECT_EQ(Pixel(b, 0, 1, 0), 0x0000u);
    EXPECT_EQ(Pixel(b, 0, 2, 0), 0x1234u);

    // Only the target keyed: a pixel equal to its key is flipped.
    geBitmap* plain = Make(1, 1, GE_PIXELFORMAT_16BIT_565_RGB, [](int, int) { return 0xF81Fu; });
    ASSERT_TRUE(geBitmap_BlitBitmap(plain, b));
    // An unkeyed source pixel equal to the target key becomes 0xF81E, so it does not read as
    // transparent in the target.
    EXPECT_EQ(Pixel(b, 0, 0, 0), 0xF81Eu);
    geBitmap_Destroy(&plain);
    geBitmap_Destroy(&a);
    geBitmap_Destroy(&b);
}

TEST(Blit, AlphaBelow80BecomesTheTargetKey)
{
    const uint32_t src[2] = {0x4FFF0000u, 0x50FF0000u}; // alpha 79 and 80, red
    geBitmap* a = Make(2, 1, GE_PIXELFORMAT_32BIT_ARGB, [&](int x, int) { return src[x]; });
    geBitmap* b = geBitmap_CreateFromInfo(2, 1, 1, GE_PIXELFORMAT_16BIT_565_RGB);
    geBitmap_SetColorKey(b, 1, 0x001F, 0);
    // Alpha 79 lies below the threshold and becomes the target key 0x001F. Alpha 80 stays as
    // opaque red, which 565 stores as 0xF800.
    ASSERT_TRUE(geBitmap_BlitBitmap(a, b));
    EXPECT_EQ(Pixel(b, 0, 0, 0), 0x001Fu);
    EXPECT_EQ(Pixel(b, 0, 1, 0), 0xF800u);
    geBitmap_Destroy(&a);
    geBitmap_Destroy(&b);
}

TEST(Blit, DirectIntoPaletteBuildsOneForTheTarget)
{
    const uint32_t colors[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    geBitmap* a = Make(2, 2, GE_PIXELFORMAT_32BIT_XRGB, [&](int x, int y) { return colors[y * 2 + x]; });
    geBitmap* b = geBitmap_CreateFromInfo(2, 2, 1, GE_PIXELFORMAT_8BIT);
    // The 8-bit target had no palette. The blit builds one for it and writes indices into it.
    ASSERT_TRUE(geBitmap_BlitBitmap(a, b));
    Palette* pal = geBitmap_GetPalette(b);
    ASSERT_NE(pal, nullptr);
    for (int i = 0; i < 4; ++i)
    {
        int r, g, bl, al;
        ASSERT_TRUE(Palette_GetEntryColor(pal, static_cast<int>(Pixel(b, 0, i % 2, i / 2)), &r, &g, &bl, &al));
        // Palette entries are checked to within 3 per channel, not exactly.
        EXPECT_NEAR(r, static_cast<int>((colors[i] >> 16) & 0xFF), 3) << i;
        EXPECT_NEAR(g, static_cast<int>((colors[i] >> 8) & 0xFF), 3) << i;
        EXPECT_NEAR(bl, static_cast<int>(colors[i] & 0xFF), 3) << i;
    }
    // And back to direct colour through that palette.
    geBitmap* c = geBitmap_CreateFromInfo(2, 2, 1, GE_PIXELFORMAT_24BIT_RGB);
    ASSERT_TRUE(geBitmap_BlitBitmap(b, c));
    // Pixel (1, 0) came from the second source colour, so its green channel returns near 255
    // through the built palette.
    EXPECT_NEAR(static_cast<int>(Pixel(c, 0, 1, 0) >> 8 & 0xFF), 255, 3);
    geBitmap_Destroy(&a);
    geBitmap_Destroy(&b);
    geBitmap_Destroy(&c);
}

TEST(Blit, PaletteKeyBecomesTargetKey)
{
    geBitmap* a = Make(3, 1, GE_PIXELFORMAT_8BIT, [](int x, int) { return static_cast<uint32_t>(x); });
    Palette* pal = Palette_Create(GE_PIXELFORMAT_24BIT_RGB, 256);
    Palette_SetEntryColor(pal, 0, 10, 20, 30, 255);
    // Entry 1 is (0xF8, 0, 0xF8), which in 565 is the target key 0xF81F.
    Palette_SetEntryColor(pal, 1, 0xF8, 0, 0xF8, 255); // equals the target key
    Palette_SetEntryColor(pal, 2, 40, 50, 60, 255);
    geBitmap_SetPalette(a, pal);
    Palette_Destroy(&pal);
    // The source key is index 2, not a colour.
    geBitmap_SetColorKey(a, 1, 2, 0);
    geBitmap* b = geBitmap_CreateFromInfo(3, 1, 1, GE_PIXELFORMAT_16BIT_565_RGB);
    geBitmap_SetColorKey(b, 1, 0xF81F, 0);
    // Index 0 converts normally. Index 1 would land on the target key and becomes 0xF81E. Index 2,
    // the source key, becomes the target key 0xF81F.
    ASSERT_TRUE(geBitmap_BlitBitmap(a, b));
    EXPECT_EQ(Pixel(b, 0, 0, 0), PixelFormat_ComposePixel(GE_PIXELFORMAT_16BIT_565_RGB, 10, 20, 30, 255));
    EXPECT_EQ(Pixel(b, 0, 1, 0), 0xF81Eu);
    EXPECT_EQ(Pixel(b, 0, 2, 0), 0xF81Fu);
    geBitmap_Destroy(&a);
    geBitmap_Destroy(&b);
}

TEST(Blit, SeparateAlphaMergesIntoAlphaFormats)
{
    geBitmap* color = Make(2, 1, GE_PIXELFORMAT_24BIT_RGB, [](int, int) { return 0x102030u; });
    // The separate gray alpha is 0 for pixel 0 and 200 for pixel 1.
    geBitmap* alpha = Make(2, 1, GE_PIXELFORMAT_8BIT_GRAY, [](int x, int) { return x ? 200u : 0u; });
    ASSERT_TRUE(geBitmap_SetAlpha(color, alpha));
    geBitmap* target = geBitmap_CreateFromInfo(2, 1, 1, GE_PIXELFORMAT_32BIT_ARGB);
    // Blitting into ARGB merges the separate alpha into the top byte: 200 is 0xC8, giving
    // 0xC8102030 and 0x00102030.
    ASSERT_TRUE(geBitmap_BlitBitmap(color, target));
    EXPECT_EQ(Pixel(target, 0, 0, 0), 0x00102030u);
    EXPECT_EQ(Pixel(target, 0, 1, 0), 0xC8102030u);

    // And split off again into a colour target with its own gray alpha.
    geBitmap* split = geBitmap_CreateFromInfo(2, 1, 1, GE_PIXELFORMAT_24BIT_RGB);
    geBitmap* splitAlpha = geBitmap_CreateFromInfo(2, 1, 1, GE_PIXELFORMAT_8BIT_GRAY);
    // The target's alpha bitmap starts at 7, so the checks after the blit show it was overwritten.
    ASSERT_TRUE(Fill(splitAlpha, 0, [](int, int) { return 7u; }));
    ASSERT_TRUE(geBitmap_SetAlpha(split, splitAlpha));
    // Blitting ARGB into a colour target with its own alpha bitmap splits the alpha back out into
    // that bitmap.
    ASSERT_TRUE(geBitmap_BlitBitmap(target, split));
    EXPECT_EQ(Pixel(split, 0, 1, 0), 0x102030u);
    EXPECT_EQ(Pixel(splitAlpha, 0, 0, 0), 0u);
    EXPECT_EQ(Pixel(splitAlpha, 0, 1, 0), 200u);
    for (geBitmap* b : {color, alpha, target, split, splitAlpha})
        geBitmap_Destroy(&b);
}

TEST(Blit, RectanglesMustFit)
{
    geBitmap* a = Make(4, 4, GE_PIXELFORMAT_8BIT_GRAY, [](int x, int y) { return static_cast<uint32_t>(x + 10 * y); });
    geBitmap* b = Make(3, 3, GE_PIXELFORMAT_8BIT_GRAY, [](int, int) { return 0u; });
    // One column and two rows are taken from source (1, 2) to target (2, 1). The source values are
    // 1 + 10*2 = 21 and 1 + 10*3 = 31, and target pixel (1, 1) is untouched.
    ASSERT_TRUE(geBitmap_Blit(a, 1, 2, b, 2, 1, 1, 2));
    EXPECT_EQ(Pixel(b, 0, 2, 1), 21u);
    EXPECT_EQ(Pixel(b, 0, 2, 2), 31u);
    EXPECT_EQ(Pixel(b, 0, 1, 1), 0u);
    // Source x 3 plus width 2 passes the source width of 4. The next line likewise passes the
    // target width of 3 with target x 2 plus width 2.
    EXPECT_FALSE(geBitmap_Blit(a, 3, 0, b, 0, 0, 2, 1));
    EXPECT_FALSE(geBitmap_Blit(a, 0, 0, b, 2, 0, 2, 1));
    EXPECT_FALSE(geBitmap_Blit(a, -1, 0, b, 0, 0, 1, 1));
    // Level 8 does not exist on the one-level source.
    EXPECT_FALSE(geBitmap_BlitMip(a, 8, b, 0));
    // The copied area is the shared 3 x 3 corner, so b(2, 2) takes a(2, 2), which is 2 + 20 = 22.
    ASSERT_TRUE(geBitmap_BlitBitmap(a, b)); // the smaller of the two
    EXPECT_EQ(Pixel(b, 0, 2, 2), 22u);
    geBitmap_Destroy(&a);
    geBitmap_Destroy(&b);
}
