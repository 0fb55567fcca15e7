// End to end: a BMP made by an independent writer becomes a keyed "8bit pal"
// bitmap, survives a GeBm round trip, attaches through a bitmap list to a
// recording driver that offers three formats, and takes gamma 2.0.
#include "Bitmap.h"
#include "BitmapFile.h"
#include "BitmapList.h"
#include "Palette.h"
#include "RecordingDriver.h"
#include "TestBmpWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// These are the five colours the fixture uses, and each must come back exactly from the palette.
const TestBmp::RGB kColors[5] = {
    {200, 30, 30}, {30, 180, 60}, {20, 40, 220}, {230, 220, 40}, {128, 128, 128}};

int ColorAt(int a_X, int a_Y)
{
    // Colours come in 2x2 blocks that step along the diagonals, so (5,3) is block 2 + 1 = 3.
    return (a_X / 2 + a_Y / 2) % 5;
}

std::vector<uint8_t> Fixture()
{
    // Pixels are listed top row first, 8 per row for 6 rows.
    std::vector<TestBmp::RGB> pixels;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.push_back(kColors[ColorAt(x, y)]);
    return TestBmp::Write24(8, 6, pixels);
}

// Reads level 0 of a bitmap as its raw bytes, row by row, packed.
std::vector<uint8_t> Level0(geBitmap* a_Bitmap)
{
    geBitmap* lock = nullptr;
    // Locks only level 0, and only for reading.
    EXPECT_TRUE(geBitmap_LockForRead(a_Bitmap, &lock, 0, 0));
    geBitmap_Info info;
    geBitmap_GetInfo(lock, &info, nullptr);
    const auto* bits = static_cast<const uint8_t*>(geBitmap_GetBits(lock));
    const uint32_t bpp = PixelFormat_BytesPerPixel(info.Format);
    std::vector<uint8_t> out;
    for (int y = 0; y < info.Height; ++y)
        out.insert(out.end(), bits + y * info.RowPixels * bpp, bits + (y * info.RowPixels + info.Width) * bpp);
    // Unlocks without marking the bitmap as changed.
    geBitmap_UnLockNoChange(lock);
    return out;
}

// Computes the reference gamma for one 8-bit channel. 0 and 255 stay as they are; other values
// become 255 * (v/255)^(1/gamma) plus 0.4, truncated and capped at 255. For 204 at gamma 2.0, 255
// * sqrt(0.8) is about 228.08, which gives 228.
int GammaOf(int a_Value, double a_Gamma)
{
    if (a_Value == 0 || a_Value == 255)
        return a_Value;
    const int v = static_cast<int>(std::pow(a_Value / 255.0, 1.0 / a_Gamma) * 255.0 + 0.4);
    return v > 255 ? 255 : v;
}
} // namespace

TEST(BitmapProof, BmpToKeyedPaletteThroughGeBmToDriverWithGamma)
{
    const std::vector<uint8_t> bmp = Fixture();
    geBitmap* bitmap = geBitmap_CreateFromMemory(bmp.data(), bmp.size());
    ASSERT_NE(bitmap, nullptr);
    geBitmap_Info info;
    geBitmap_GetInfo(bitmap, &info, nullptr);
    EXPECT_EQ(info.Format, GE_PIXELFORMAT_24BIT_BGR);
    EXPECT_EQ(info.Width, 8);
    EXPECT_EQ(info.Height, 6);

    // To "8bit pal" with a palette built from the pixels and key index 255.
    ASSERT_TRUE(geBitmap_SetFormat(bitmap, GE_PIXELFORMAT_8BIT, 1, 255, nullptr));
    geBitmap_GetInfo(bitmap, &info, nullptr);
    ASSERT_EQ(info.Format, GE_PIXELFORMAT_8BIT);
    ASSERT_NE(info.Palette, nullptr);
    EXPECT_TRUE(info.HasColorKey);
    EXPECT_EQ(info.ColorKey, 255u);
    const std::vector<uint8_t> indices = Level0(bitmap);
    // The 8 * 6 pixels come back packed, one index byte each.
    ASSERT_EQ(indices.size(), 48u);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const int index = indices[y * 8 + x];
            ASSERT_NE(index, 255) << "no pixel may land on the key";
            int r, g, b, a;
            // With only five colours in use, every pixel maps back to its exact colour.
            ASSERT_TRUE(Palette_GetEntryColor(info.Palette, index, &r, &g, &b, &a));
            const TestBmp::RGB& want = kColors[ColorAt(x, y)];
            EXPECT_EQ((std::array{r, g, b}), (std::array<int, 3>{want.r, want.g, want.b}))
                << x << "," << y << " index " << index;
        }

    // GeBm round trip: identical pixels, palette and key.
    geBitmap_MemorySink sink;
    ASSERT_TRUE(geBitmap_WriteToSink(bitmap, &sink));
    geBitmap* reread = geBitmap_CreateFromMemory(sink.Bytes.data(), sink.Bytes.size());
    ASSERT_NE(reread, nullptr);
    geBitmap_Info again;
    geBitmap_GetInfo(reread, &again, nullptr);
    EXPECT_EQ(again.Format, GE_PIXELFORMAT_8BIT);
    EXPECT_EQ(again.Width, 8);
    EXPECT_EQ(again.Height, 6);
    EXPECT_TRUE(again.HasColorKey);
    EXPECT_EQ(again.ColorKey, 255u);
    EXPECT_EQ(Level0(reread), indices);
    ASSERT_NE(again.Palette, nullptr);
    // All 256 entries are compared, not just the five in use.
    for (int i = 0; i < 256; ++i)
    {
        uint32_t p1, p2;
        ASSERT_TRUE(Palette_GetEntry(info.Palette, i, &p1));
        ASSERT_TRUE(Palette_GetEntry(again.Palette, i, &p2));
        EXPECT_EQ(p1, p2) << i;
    }
    geBitmap_Destroy(&bitmap);

    // Attach with three mip levels through a bitmap list: the keyed bitmap
    // scores "1555 ARGB" highest.
    RecordingDriver::Reset({{GE_PIXELFORMAT_16BIT_565_RGB, DRV_TEXTURE_3D},
                            {GE_PIXELFORMAT_16BIT_4444_ARGB, DRV_TEXTURE_3D},
                            {GE_PIXELFORMAT_16BIT_1555_ARGB, DRV_TEXTURE_3D}});
    // Three levels are requested before attaching, and the texture must carry all three.
    ASSERT_TRUE(geBitmap_SetMipCount(reread, 3));
    BitmapList* list = BitmapList_Create();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(BitmapList_Add(list, reread), 1);
    ASSERT_TRUE(BitmapList_AttachAll(list, RecordingDriver::Interface(), 1.0f));
    EXPECT_EQ(BitmapList_CountMembersAttached(list), 1);
    const RecordingDriver::Texture* texture = RecordingDriver::Find(geBitmap_GetDriverHandle(reread));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Format.PixelFormat, GE_PIXELFORMAT_16BIT_1555_ARGB);
    EXPECT_EQ(texture->Levels, 3);
    std::vector<uint32_t> before;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
        {
            int r, g, b, a;
            Palette_GetEntryColor(again.Palette, indices[y * 8 + x], &r, &g, &b, &a);
            // This is the expected "1555 ARGB" word: the top bit set, then the top five bits of
            // red, green and blue. {200,30,30} gives 0x8000 | 25<<10 | 3<<5 | 3 = 0xE463.
            const uint32_t want = 0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
            EXPECT_EQ(texture->Pixel(0, x, y), want) << x << "," << y;
            before.push_back(texture->Pixel(0, x, y));
        }
    // Even the smallest of the three levels has a width.
    EXPECT_GT(texture->LevelWidth(2), 0);

    // Gamma 2.0: each 5-bit channel read back to 8 bits goes through the table.
    ASSERT_TRUE(BitmapList_SetGamma(list, 2.0f));
    texture = RecordingDriver::Find(geBitmap_GetDriverHandle(reread));
    ASSERT_NE(texture, nullptr);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint32_t old = before[y * 8 + x];
            // Widens a 5-bit channel to 8 bits with 4 in the low bits, applies gamma 2.0 and keeps
            // the top five bits. For example, 25 becomes 204, then 228, then 28.
            auto channel = [&](int a_Shift) { return GammaOf(static_cast<int>(((old >> a_Shift) & 31) << 3 | 4), 2.0) >> 3; };
            const uint32_t want = (old & 0x8000) | (channel(10) << 10) | (channel(5) << 5) | channel(0);
            EXPECT_EQ(texture->Pixel(0, x, y), want) << x << "," << y;
            // Every pixel of the fixture changes under this gamma.
            EXPECT_NE(texture->Pixel(0, x, y), old);
        }

    EXPECT_TRUE(BitmapList_Destroy(list));
    // Destroying the list detached the texture.
    EXPECT_EQ(RecordingDriver::LiveTextures(), 0);
    // The list held no reference, so this Destroy returns 1.
    EXPECT_EQ(geBitmap_Destroy(&reread), 1);
}
