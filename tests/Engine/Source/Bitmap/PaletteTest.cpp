// Palettes: YUV, the object and its colour key, builders, palOptimize and
// the nearest-colour cache.
#include "Bitmap.h"
#include "Palette.h"
#include "PaletteCache.h"
#include "YUV.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <vector>

TEST(YUV, EdgeColoursAndRoundTrip)
{
    int y, u, v;
    // White and black both give chroma 127, the neutral point; only Y differs.
    RGB_to_YUV(255, 255, 255, &y, &u, &v);
    EXPECT_EQ((std::array{y, u, v}), (std::array{255, 127, 127}));
    RGB_to_YUV(0, 0, 0, &y, &u, &v);
    EXPECT_EQ((std::array{y, u, v}), (std::array{0, 127, 127}));
    RGB_to_YUV(255, 0, 0, &y, &u, &v);
    EXPECT_LT(v, 127) << "V grows as red falls";
    // Eighteen colours with c from 0 to 255 must survive the round trip within 2 per channel.
    for (int c = 0; c < 256; c += 15)
    {
        int r, g, b;
        RGB_to_YUV(c, 255 - c, c / 2, &y, &u, &v);
        YUV_to_RGB(y, u, v, &r, &g, &b);
        EXPECT_NEAR(r, c, 2);
        EXPECT_NEAR(g, 255 - c, 2);
        EXPECT_NEAR(b, c / 2, 2);
    }
    const uint8_t rgb[6] = {255, 255, 255, 0, 0, 0};
    uint8_t yuv[6], back[6], bgr[3];
    // Two interleaved three-byte pixels, white then black; yuv[4] is a chroma byte of the black
    // pixel.
    RGBb_to_YUVb(rgb, yuv, 2);
    EXPECT_EQ(yuv[0], 255);
    EXPECT_EQ(yuv[4], 127);
    YUVb_to_RGBb(yuv, back, 2);
    // back[5] is the last byte of the black pixel, which must return to 0.
    EXPECT_EQ(back[5], 0);
    const uint8_t Y[1] = {255}, U[1] = {127}, V[1] = {127};
    // One sample in each plane; bgr[0] is blue, so white input must come out near 255.
    YUV_planar_to_BGRb(Y, U, V, bgr, 1);
    EXPECT_GE(bgr[0], 250);
}

TEST(Palette, CreationRefusals)
{
    EXPECT_EQ(Palette_Create(GE_PIXELFORMAT_8BIT, 256), nullptr) << "no red mask";
    // A zero-entry palette is refused, as is a format value the palette code does not accept.
    EXPECT_EQ(Palette_Create(GE_PIXELFORMAT_24BIT_RGB, 0), nullptr);
    EXPECT_EQ(Palette_Create(static_cast<gePixelFormat>(40), 16), nullptr);
    Palette* p = Palette_Create(GE_PIXELFORMAT_24BIT_RGB, 16);
    ASSERT_NE(p, nullptr);
    // The added reference lets the next Destroy succeed and null the caller's pointer while p
    // stays usable.
    EXPECT_TRUE(Palette_CreateRef(p));
    Palette* second = p;
    EXPECT_TRUE(Palette_Destroy(&second));
    EXPECT_EQ(second, nullptr);
    void* data;
    gePixelFormat format;
    int size;
    ASSERT_TRUE(Palette_Lock(p, &data, &format, &size));
    EXPECT_FALSE(Palette_Lock(p, &data, &format, &size)) << "locked once at a time";
    Palette* held = p;
    // Destroy is refused while the palette is locked; it succeeds only after UnLock.
    EXPECT_FALSE(Palette_Destroy(&held)) << "refused while locked";
    EXPECT_TRUE(Palette_UnLock(p));
    EXPECT_FALSE(Palette_UnLock(p));
    EXPECT_TRUE(Palette_Destroy(&p));
}

TEST(Palette, ColorKeyStaysAtItsIndexOnly)
{
    Palette* p = Palette_Create(GE_PIXELFORMAT_32BIT_XRGB, 16);
    // Key value 0 at index 5; entries are checked against it when the lock is released.
    Palette_SetColorKey(p, 1, 0, 5);
    void* data;
    gePixelFormat format;
    int size;
    ASSERT_TRUE(Palette_Lock(p, &data, &format, &size));
    auto* entries = static_cast<uint32_t*>(data);
    for (int i = 0; i < 16; ++i)
        entries[i] = i % 3 == 0 ? 0 : 0x00102030 + i;
    ASSERT_TRUE(Palette_UnLock(p));
    for (int i = 0; i < 16; ++i)
    {
        uint32_t v;
        Palette_GetEntry(p, i, &v);
        // Unlock forces the key index to the key value even though 0x00102035 was written there.
        if (i == 5)
            EXPECT_EQ(v, 0u);
        else
            EXPECT_NE(v, 0u) << i;
        if (i % 3 == 0)
        {
            EXPECT_EQ(v, 1u) << "a former key value gets its lowest bit flipped";
        }
    }
    // Low alpha in a format without alpha stores the key value; the key
    // index itself is left alone; a colour equal to the key is flipped.
    ASSERT_TRUE(Palette_SetEntryColor(p, 2, 90, 80, 70, 50));
    ASSERT_TRUE(Palette_SetEntryColor(p, 5, 90, 80, 70, 255));
    ASSERT_TRUE(Palette_SetEntryColor(p, 7, 0, 0, 0, 255));
    // Index 16 is past the sixteen entries and is refused.
    ASSERT_FALSE(Palette_SetEntryColor(p, 16, 0, 0, 0, 255));
    uint32_t v;
    Palette_GetEntry(p, 2, &v);
    EXPECT_EQ(v, 0u);
    Palette_GetEntry(p, 5, &v);
    EXPECT_EQ(v, 0u);
    Palette_GetEntry(p, 7, &v);
    EXPECT_EQ(v, 1u);
    int r, g, b, a;
    // An entry holding the key value reads back as all zero, alpha included.
    Palette_GetEntryColor(p, 2, &r, &g, &b, &a);
    EXPECT_EQ((std::array{r, g, b, a}), (std::array{0, 0, 0, 0}));
    Palette_GetEntryColor(p, 8, &r, &g, &b, &a);
    // Index 8 holds 0x00102038, so red 0x10, green 0x20, blue 0x38 and full alpha.
    EXPECT_EQ((std::array{r, g, b, a}), (std::array{0x10, 0x20, 0x38, 255}));
    Palette_Destroy(&p);
}

TEST(Palette, ConversionsCopyAndFormatChange)
{
    Palette* argb = Palette_Create(GE_PIXELFORMAT_32BIT_ARGB, 4);
    // The alphas are 0xFF, 0x10, 0x80 and 0x7F, so 128 is the threshold under test.
    const uint32_t src[4] = {0xFF102030, 0x10405060, 0x80708090, 0x7FA0B0C0};
    ASSERT_TRUE(Palette_SetData(argb, src, GE_PIXELFORMAT_32BIT_ARGB, 4));
    Palette* keyed = Palette_Create(GE_PIXELFORMAT_16BIT_565_RGB, 8);
    // Index -1 sets a key value without reserving an entry for it.
    Palette_SetColorKey(keyed, 1, 0xF81F, -1);
    ASSERT_TRUE(Palette_Copy(argb, keyed));
    uint32_t v;
    Palette_GetEntry(keyed, 0, &v);
    EXPECT_EQ(v, PixelFormat_ComposePixel(GE_PIXELFORMAT_16BIT_565_RGB, 0x10, 0x20, 0x30, 255));
    Palette_GetEntry(keyed, 1, &v);
    EXPECT_EQ(v, 0xF81Fu) << "alpha below 128 becomes the key";
    Palette_GetEntry(keyed, 2, &v);
    // Alpha 0x80 is exactly 128, which is not below the threshold, so the colour is kept.
    EXPECT_NE(v, 0xF81Fu);
    Palette_GetEntry(keyed, 3, &v);
    EXPECT_EQ(v, 0xF81Fu);
    // Copying eight entries into the four-entry palette fails.
    EXPECT_FALSE(Palette_Copy(keyed, argb)) << "the target has fewer entries";

    // The format change converts the entries, dropping alpha: entry 2, 0x80708090, reads back as
    // 0x70, 0x80, 0x90 with alpha 255.
    ASSERT_TRUE(Palette_SetFormat(argb, GE_PIXELFORMAT_24BIT_RGB));
    EXPECT_EQ(Palette_GetFormat(argb), GE_PIXELFORMAT_24BIT_RGB);
    int r, g, b, a;
    Palette_GetEntryColor(argb, 2, &r, &g, &b, &a);
    EXPECT_EQ((std::array{r, g, b, a}), (std::array{0x70, 0x80, 0x90, 255}));
    uint8_t out[12];
    // The count of 100 exceeds the palette's four entries yet the call succeeds; out[6] is the
    // first byte of entry 2 in BGR order, its blue 0x90.
    ASSERT_TRUE(Palette_GetData(argb, out, GE_PIXELFORMAT_24BIT_BGR, 100));
    EXPECT_EQ(out[6], 0x90);
    geBitmap_Info info;
    // The palette reports itself as an image one row high with one pixel per entry.
    Palette_GetInfo(argb, &info);
    EXPECT_EQ(info.Width, 4);
    EXPECT_EQ(info.Height, 1);
    EXPECT_EQ(info.Format, GE_PIXELFORMAT_24BIT_RGB);
    Palette* copy = Palette_CreateCopy(argb);
    Palette_GetEntry(copy, 3, &v);
    // Entry 3 was 0x7FA0B0C0, and the RGB format has already dropped its alpha.
    EXPECT_EQ(v, 0xA0B0C0u);
    Palette_Destroy(&copy);
    Palette_Destroy(&argb);
    Palette_Destroy(&keyed);
}

namespace
{
// Collects each entry's red, green and blue, ignoring alpha, so the tests can count distinct
// colours.
std::vector<std::array<int, 3>> Entries(Palette* a_Pal)
{
    std::vector<std::array<int, 3>> out;
    for (int i = 0; i < Palette_GetSize(a_Pal); ++i)
    {
        int r, g, b, a;
        Palette_GetEntryColor(a_Pal, i, &r, &g, &b, &a);
        out.push_back({r, g, b});
    }
    return out;
}

// A 10x10 image of ten distinct colours, ten pixels each.
std::vector<uint8_t> TenColours(geBitmap_Info* a_Info)
{
    std::vector<uint8_t> px;
    for (int i = 0; i < 100; ++i)
    {
        // With ten pixels per row, each row repeats the ten colours in order, so each column is
        // one colour.
        const int c = i % 10;
        // For c 9 this gives 225, 75 and 873 mod 256, which is 105; no two values of c share a
        // colour.
        px.insert(px.end(), {static_cast<uint8_t>(c * 25), static_cast<uint8_t>(255 - c * 20),
                             static_cast<uint8_t>((c * 97) % 256)});
    }
    *a_Info = geBitmap_Info{};
    // RowPixels equals Width, so the rows have no padding.
    a_Info->Width = a_Info->RowPixels = 10;
    a_Info->Height = 10;
    a_Info->Format = GE_PIXELFORMAT_24BIT_RGB;
    return px;
}
} // namespace

TEST(PaletteBuild, TenColoursRepeatInBothBuilders)
{
    geBitmap_Info info;
    const std::vector<uint8_t> px = TenColours(&info);
    // Both builders must always return 256 entries, filling spare slots with repeats, so only ten
    // distinct colours remain.
    for (Palette_Builder build : {createPalGood, createPalFast})
    {
        Palette* pal = build(&info, px.data());
        ASSERT_NE(pal, nullptr);
        EXPECT_EQ(Palette_GetSize(pal), 256);
        EXPECT_EQ(Palette_GetFormat(pal), GE_PIXELFORMAT_24BIT_RGB);
        const auto entries = Entries(pal);
        std::set<std::array<int, 3>> distinct(entries.begin(), entries.end());
        EXPECT_EQ(distinct.size(), 10u);
        for (int c = 0; c < 10; ++c)
        {
            bool found = false;
            // Each source colour must appear within 2 per channel.
            for (const auto& e : distinct)
                found = found || (std::abs(e[0] - c * 25) <= 2 && std::abs(e[1] - (255 - c * 20)) <= 2 &&
                                  std::abs(e[2] - (c * 97) % 256) <= 2);
            EXPECT_TRUE(found) << "colour " << c;
        }
        Palette_Destroy(&pal);
    }
}

TEST(PaletteBuild, ManyColoursAreReducedTo256)
{
    geBitmap_Info info{};
    info.Width = info.RowPixels = 64;
    info.Height = 64;
    info.Format = GE_PIXELFORMAT_32BIT_XRGB;
    std::vector<uint32_t> px(64 * 64);
    for (int i = 0; i < 64 * 64; ++i)
        px[i] = ((i * 4) & 0xFF) << 16 | ((i / 16) & 0xFF) << 8 | ((i * 37) & 0xFF);
    Palette* pal = createPalGood(&info, px.data());
    ASSERT_NE(pal, nullptr);
    const auto entries = Entries(pal);
    std::set<std::array<int, 3>> distinct(entries.begin(), entries.end());
    // Far more than 256 source colours must still fill most of the entries with distinct values.
    EXPECT_GT(distinct.size(), 200u);
    Palette_Destroy(&pal);

    geBitmap_Info none = info;
    // Zero width leaves no pixels to sample.
    none.Width = 0;
    Palette* empty = createPalGood(&none, px.data());
    ASSERT_NE(empty, nullptr) << "no pixels still gives a palette";
    Palette_Destroy(&empty);
}

TEST(PaletteBuild, GrayRampAndPalettizedSources)
{
    geBitmap_Info info{};
    info.Width = info.RowPixels = 1;
    info.Height = 1;
    info.Format = GE_PIXELFORMAT_8BIT_GRAY;
    uint8_t px = 7;
    // An 8-bit gray source yields a gray ramp, so entry 200 holds 200.
    Palette* ramp = Palette_CreateFromBits(&info, &px);
    ASSERT_NE(ramp, nullptr);
    uint32_t v;
    Palette_GetEntry(ramp, 200, &v);
    EXPECT_EQ(v, 200u);
    info.Format = GE_PIXELFORMAT_8BIT;
    EXPECT_EQ(Palette_CreateFromBits(&info, &px), nullptr) << "palettized without a palette";
    info.Palette = ramp;
    // With a palette in the info the same object comes back, and the test destroys it once for
    // each handle.
    Palette* same = Palette_CreateFromBits(&info, &px);
    EXPECT_EQ(same, ramp);
    Palette_Destroy(&same);
    Palette_Destroy(&ramp);
}

TEST(PaletteBuild, PalOptimizeFillsUnusedEntriesAndMovesTowardsTheImage)
{
    geBitmap_Info info;
    const std::vector<uint8_t> px = TenColours(&info);
    uint8_t pal[768];
    for (int i = 0; i < 256; ++i)
        pal[i * 3] = pal[i * 3 + 1] = pal[i * 3 + 2] = static_cast<uint8_t>(i);
    // Only the first 200 entries count as used; the last argument is 0.
    palOptimize(&info, px.data(), pal, 200, 0);
    // Every entry from 200 up is filled with the gray of entry 199.
    for (int i = 200; i < 256; ++i)
        EXPECT_EQ((std::array{pal[i * 3], pal[i * 3 + 1], pal[i * 3 + 2]}),
                  (std::array<uint8_t, 3>{199, 199, 199}))
            << i;
    // Gray entries near a colour have moved towards it.
    bool moved = false;
    // Any entry whose red differs from its green has left the gray ramp.
    for (int i = 0; i < 200; ++i)
        moved = moved || pal[i * 3] != pal[i * 3 + 1];
    EXPECT_TRUE(moved);
}

TEST(PaletteCache, ExactNearAndFallback)
{
    // Every entry is gray 200 except index 10 (10, 20, 30) and index 11 (100, 20, 30).
    uint8_t pal[768] = {};
    for (int i = 0; i < 256; ++i)
    {
        pal[i * 3] = 200;
        pal[i * 3 + 1] = 200;
        pal[i * 3 + 2] = 200;
    }
    pal[10 * 3] = 10, pal[10 * 3 + 1] = 20, pal[10 * 3 + 2] = 30;
    pal[11 * 3] = 100, pal[11 * 3 + 1] = 20, pal[11 * 3 + 2] = 30;
    PaletteCache* cache = PaletteCache_Create(pal);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(PaletteCache_Find(cache, 10, 20, 30), 10);
    EXPECT_EQ(PaletteCache_Find(cache, 12, 21, 29), 10);
    // Red 98 is far nearer to 100 than to 10, so index 11 wins.
    EXPECT_EQ(PaletteCache_Find(cache, 98, 22, 31), 11);
    EXPECT_EQ(PaletteCache_Find(cache, 200, 200, 200), 0) << "duplicates answer the lowest index";
    // In plain RGB squared distance, 10 scores 56225 against 66125 for entry 11 and 83025 for
    // gray.
    EXPECT_EQ(PaletteCache_Find(cache, 0, 255, 0), 10) << "an empty cell searches every entry";
    // White is nearest the gray entries, and the lowest of them is 0.
    EXPECT_EQ(PaletteCache_Find(cache, 255, 255, 255), 0);
    PaletteCache_Destroy(&cache);
    // Destroy also nulls the caller's pointer.
    EXPECT_EQ(cache, nullptr);
}
