// The bitmap object: creation, locks, mips, keys, formats, the texture
// format choice and the driver copy.
#include "Bitmap.h"
#include "BitmapTestSupport.h"
#include "Palette.h"
#include "RecordingDriver.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace BitmapTestSupport;

namespace
{
// Builds the driver format entry for RecordingDriver::Reset from a pixel format and its usage
// flags. The default DRV_TEXTURE_3D makes a format 3D-only unless a test passes other flags.
DRV_PixelFormat F(gePixelFormat a_Format, uint32_t a_Flags = DRV_TEXTURE_3D)
{
    return {a_Format, a_Flags};
}

// Looks up the recording driver's record for the texture behind the bitmap's driver handle. The
// tests dereference the result, so they call it only after an attach succeeded.
const RecordingDriver::Texture* TextureOf(geBitmap* a_Bitmap)
{
    return RecordingDriver::Find(geBitmap_GetDriverHandle(a_Bitmap));
}
} // namespace

TEST(Bitmap, CreationAndReferences)
{
    geBitmap* b = geBitmap_CreateFromInfo(64, 64, 0, GE_PIXELFORMAT_16BIT_555_RGB);
    ASSERT_NE(b, nullptr);
    // The wavelet format, a zero width and a width of 70000 are each refused with a null bitmap.
    EXPECT_EQ(geBitmap_CreateFromInfo(64, 64, 1, GE_PIXELFORMAT_WAVELET), nullptr);
    EXPECT_EQ(geBitmap_CreateFromInfo(0, 64, 1, GE_PIXELFORMAT_8BIT_GRAY), nullptr);
    EXPECT_EQ(geBitmap_CreateFromInfo(70000, 1, 1, GE_PIXELFORMAT_8BIT_GRAY), nullptr);
    geBitmap_Info info, own;
    // The first info describes the bitmap as it is used and the second its own data. Once a bitmap
    // is attached, the first reports the driver's format.
    ASSERT_TRUE(geBitmap_GetInfo(b, &info, &own));
    EXPECT_EQ(info.RowPixels, 64);
    EXPECT_EQ(info.LowMip, 0);
    EXPECT_EQ(info.HighMip, 0);
    EXPECT_FALSE(info.HasColorKey);
    EXPECT_EQ(info.Palette, nullptr);

    // Mip count 0 counts as one level on the driver.
    RecordingDriver::Reset({F(GE_PIXELFORMAT_16BIT_555_RGB)});
    // Level 0 is written before the attach, so there is data for the driver to take.
    ASSERT_TRUE(Fill(b, 0, [](int, int) { return 0u; }));
    ASSERT_TRUE(geBitmap_AttachToDriver(b, RecordingDriver::Interface(), 0));
    EXPECT_EQ(TextureOf(b)->Levels, 1);

    // RowPixels 3 is smaller than the width of 64. Creating from this info raises it to the width.
    geBitmap_Info from = own;
    from.RowPixels = 3;
    geBitmap* copy = geBitmap_CreateFromBitmapInfo(&from);
    ASSERT_NE(copy, nullptr);
    geBitmap_GetInfo(copy, &info, nullptr);
    EXPECT_EQ(info.RowPixels, 64) << "raised to the width";

    // CreateRef adds a second holder. Destroy then returns 0 for the first release and nulls only
    // the caller's pointer, while b stays usable until the last Destroy returns 1.
    EXPECT_TRUE(geBitmap_CreateRef(b));
    geBitmap* second = b;
    EXPECT_EQ(geBitmap_Destroy(&second), 0);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(geBitmap_Destroy(&b), 1);
    // Freeing the last holder also frees the driver texture, so no recorded texture is left alive.
    EXPECT_EQ(RecordingDriver::LiveTextures(), 0);
    geBitmap_Destroy(&copy);
}

TEST(Bitmap, LocksExcludeEachOther)
{
    // The bitmap is 10 x 6 gray with value x + y and has three mip levels, 0 to 2.
    geBitmap* b = Make(10, 6, GE_PIXELFORMAT_8BIT_GRAY, [](int x, int y) { return static_cast<uint32_t>(x + y); }, 3);
    geBitmap* read = nullptr;
    ASSERT_TRUE(geBitmap_LockForRead(b, &read, 0, 0));
    geBitmap* write = nullptr;
    EXPECT_FALSE(geBitmap_LockForWrite(b, &write, 0, 0));
    // A format change is refused while any lock is held.
    EXPECT_FALSE(geBitmap_SetFormat(b, GE_PIXELFORMAT_32BIT_XRGB, 0, 0, nullptr));
    geBitmap* read2 = nullptr;
    EXPECT_TRUE(geBitmap_LockForRead(b, &read2, 0, 0)) << "reads share";
    EXPECT_TRUE(geBitmap_UnLockNoChange(read2));
    // read is itself a lock, and a lock cannot be locked again.
    EXPECT_FALSE(geBitmap_LockForRead(read, &read2, 0, 0)) << "a lock cannot be locked";
    EXPECT_TRUE(geBitmap_UnLockNoChange(read));
    ASSERT_TRUE(geBitmap_LockForWrite(b, &write, 0, 0));
    EXPECT_FALSE(geBitmap_LockForRead(b, &read, 0, 0));
    EXPECT_TRUE(geBitmap_UnLockNoChange(write));
    // b is the bitmap, not a lock. UnLock fails and GetBits gives null, because bits are reached
    // only through a lock.
    EXPECT_FALSE(geBitmap_UnLock(b)) << "not a lock";
    EXPECT_EQ(geBitmap_GetBits(b), nullptr);
    // A high mip of 8 lies past the three levels the bitmap was made with.
    EXPECT_FALSE(geBitmap_LockForWrite(b, &write, 0, 8));

    // Level 2 of 10 x 6 is 3 x 2.
    geBitmap* locks[3] = {};
    // Locking levels 0 to 2 fills the array with one lock per level, indexed by level, so locks[2]
    // is level 2. Sizes halve rounding up: the width goes 10, 5, 3 and the height 6, 3, 2.
    ASSERT_TRUE(geBitmap_LockForWrite(b, locks, 0, 2));
    geBitmap_Info info;
    geBitmap_GetInfo(locks[2], &info, nullptr);
    EXPECT_EQ(info.Width, 3);
    EXPECT_EQ(info.Height, 2);
    EXPECT_EQ(info.LowMip, 2);
    EXPECT_TRUE(geBitmap_UnLockArrayNoChange(locks, 3));
    geBitmap_GetInfo(b, &info, nullptr);
    // After the levels were locked for write, the bitmap reports 2 as its highest level.
    EXPECT_EQ(info.HighMip, 2);
    geBitmap_Destroy(&b);
}

TEST(Bitmap, RefreshMipsRebuildsUnwrittenLevels)
{
    geBitmap* b = Make(4, 4, GE_PIXELFORMAT_32BIT_XRGB, [](int, int) { return 0x000000u; }, 3);
    geBitmap* locks[3] = {};
    // Locking and releasing all three levels without change makes levels 1 and 2 exist without
    // marking them as written.
    ASSERT_TRUE(geBitmap_LockForWrite(b, locks, 0, 2));
    geBitmap_UnLockArrayNoChange(locks, 3);
    // Level 0 is a checkerboard in which x + y odd is pure red. Each 2x2 block of it therefore
    // holds two red and two black pixels.
    ASSERT_TRUE(Fill(b, 0, [](int x, int y) { return (x + y) % 2 ? 0x00FF0000u : 0x00000000u; }));
    ASSERT_TRUE(Fill(b, 2, [](int, int) { return 0x00000077u; })); // written: kept
    // RefreshMips rebuilds only the levels not written since they were made. Level 1 is averaged
    // from level 0 with rounding, and level 2 keeps the 0x77 written by Fill.
    ASSERT_TRUE(geBitmap_RefreshMips(b));
    EXPECT_EQ(Pixel(b, 1, 0, 0), 0x00800000u) << "(0 + 255 + 255 + 0 + 2) / 4";
    EXPECT_EQ(Pixel(b, 2, 0, 0), 0x00000077u);
    geBitmap_Destroy(&b);
}

TEST(Bitmap, KeyedMipsKeepTheKey)
{
    // 2x2 blocks: top-left key -> key; top-right key -> replaced by top-left.
    const uint32_t key = 0xF81F;
    // Row 0 is key, 0, 0xFFFF, 0xFFFF and row 1 is 0, 0xFFFF, key, 0xFFFF. Level 1 is 2 x 1: one
    // pixel for the left 2x2 block and one for the right.
    const uint32_t px[2][4] = {{key, 0x0000, 0xFFFF, 0xFFFF}, {0x0000, 0xFFFF, key, 0xFFFF}};
    geBitmap* b = Make(4, 2, GE_PIXELFORMAT_16BIT_565_RGB, [&](int x, int y) { return px[y][x]; }, 2);
    // The last argument 0 sets the key whether or not any pixel holds it.
    ASSERT_TRUE(geBitmap_SetColorKey(b, 1, key, 0));
    geBitmap* locks[2] = {};
    // Only level 1 is locked, so the single lock lands in locks[1]. Releasing it without change
    // leaves level 1 unwritten, so the refresh rebuilds it.
    ASSERT_TRUE(geBitmap_LockForWrite(b, locks + 1, 1, 1));
    geBitmap_UnLockNoChange(locks[1]);
    ASSERT_TRUE(geBitmap_RefreshMips(b));
    // The left block has the key at its top-left, so its level-1 pixel stays the key instead of a
    // mix.
    EXPECT_EQ(Pixel(b, 1, 0, 0), key);
    // In the right block every pixel that is not the key is 0xFFFF, so the key does not darken the
    // result.
    EXPECT_EQ(Pixel(b, 1, 1, 0), 0xFFFFu) << "bottom-left key replaced by bottom-right";
    geBitmap_Destroy(&b);
}

TEST(Bitmap, TextureFormatChoiceFollowsTheScores)
{
    // The driver offers three 16-bit formats, all 3D-only. Each case below names which one the
    // score should pick for its source format.
    RecordingDriver::Reset({F(GE_PIXELFORMAT_16BIT_565_RGB), F(GE_PIXELFORMAT_16BIT_4444_ARGB),
                            F(GE_PIXELFORMAT_16BIT_1555_ARGB)});
    struct Case
    {
        gePixelFormat format;
        bool keyed;
        gePixelFormat expected;
    } cases[] = {
        {GE_PIXELFORMAT_32BIT_ARGB, false, GE_PIXELFORMAT_16BIT_4444_ARGB}, // good alpha
        {GE_PIXELFORMAT_24BIT_RGB, true, GE_PIXELFORMAT_16BIT_1555_ARGB},   // key, no alpha
        {GE_PIXELFORMAT_24BIT_RGB, false, GE_PIXELFORMAT_16BIT_565_RGB},    // likeness
        {GE_PIXELFORMAT_16BIT_1555_ARGB, false, GE_PIXELFORMAT_16BIT_1555_ARGB}, // own format
    };
    for (const Case& c : cases)
    {
        // All pixels are 0x10 and no pixel holds the key 0x123456 used below. The keyed case
        // depends only on the key being set, which the 0 flag forces.
        geBitmap* b = Make(4, 4, c.format, [](int, int) { return 0x10u; });
        if (c.keyed)
        {
            ASSERT_TRUE(geBitmap_SetColorKey(b, 1, 0x123456, 0));
        }
        // Usage flags 0 fit the 3D-only formats, which a 2D-only request below does not.
        ASSERT_TRUE(geBitmap_AttachToDriver(b, RecordingDriver::Interface(), 0));
        EXPECT_EQ(TextureOf(b)->Format.PixelFormat, c.expected) << PixelFormat_GetName(c.format);
        geBitmap_Info info;
        geBitmap_GetInfo(b, &info, nullptr);
        // Once attached, the first info reports the texture format the driver was given.
        EXPECT_EQ(info.Format, c.expected) << "attached: the driver's info";
        geBitmap_Destroy(&b);
    }
    // Usage must fit: a screen-only bitmap finds no 3D-only format.
    geBitmap* screen = Make(2, 2, GE_PIXELFORMAT_24BIT_RGB, [](int, int) { return 0u; });
    // None of the offered formats carries DRV_TEXTURE_2D, so the attach fails and no driver handle
    // is left.
    EXPECT_FALSE(geBitmap_AttachToDriver(screen, RecordingDriver::Interface(), DRV_TEXTURE_2D));
    EXPECT_EQ(geBitmap_GetDriverHandle(screen), nullptr);
    geBitmap_Destroy(&screen);
    // Neither the attached nor the failed bitmaps leave a driver texture behind after Destroy.
    EXPECT_EQ(RecordingDriver::LiveTextures(), 0);
}

TEST(Bitmap, AttachDetachAndDriverWrites)
{
    RecordingDriver::Reset({F(GE_PIXELFORMAT_32BIT_XRGB)});
    // Each pixel is 0x010101 times x, so column 3 of level 0 is 0x030303. The bitmap has two
    // levels.
    geBitmap* b = Make(4, 4, GE_PIXELFORMAT_32BIT_XRGB, [](int x, int) { return 0x010101u * x; }, 2);
    DriverInterface* d = RecordingDriver::Interface();
    ASSERT_TRUE(geBitmap_AttachToDriver(b, d, 0));
    // Counting CreateTexture calls after the first attach lets the next line show that attaching
    // again makes no new texture.
    const int creates = RecordingDriver::CountCalls("CreateTexture");
    EXPECT_TRUE(geBitmap_AttachToDriver(b, d, 0));
    EXPECT_EQ(RecordingDriver::CountCalls("CreateTexture"), creates) << "a second attach does nothing";
    // Both levels reach the driver. Level 1 pixel (1, 0) averages columns 2 and 3 of level 0 with
    // rounding.
    EXPECT_EQ(TextureOf(b)->Levels, 2);
    EXPECT_EQ(TextureOf(b)->Pixel(0, 3, 0) & 0xFFFFFF, 0x030303u);
    EXPECT_EQ(TextureOf(b)->Pixel(1, 1, 0) & 0xFFFFFF, 0x030303u) << "(2 + 3 + 2 + 3 + 2) / 4";

    // A write lock on an attached bitmap writes the driver copy; detaching
    // with copy-back brings it home.
    geBitmap* lock = nullptr;
    ASSERT_TRUE(geBitmap_LockForWrite(b, &lock, 0, 0));
    auto* bits = static_cast<uint32_t*>(geBitmap_GetBits(lock));
    ASSERT_NE(bits, nullptr);
    bits[0] = 0x00ABCDEF;
    // UnLock, not UnLockNoChange, so the write counts. It then shows in the driver texture without
    // a detach.
    ASSERT_TRUE(geBitmap_UnLock(lock));
    EXPECT_EQ(TextureOf(b)->Pixel(0, 0, 0) & 0xFFFFFF, 0xABCDEFu);
    // A copy-back flag of 1 brings the driver's pixels into the bitmap's own data before the
    // handle is dropped.
    ASSERT_TRUE(geBitmap_DetachDriver(b, 1));
    EXPECT_EQ(geBitmap_GetDriverHandle(b), nullptr);
    EXPECT_EQ(Pixel(b, 0, 0, 0) & 0xFFFFFF, 0xABCDEFu);

    // A failing texture creation leaves the bitmap unattached.
    RecordingDriver::FailNextCreate();
    EXPECT_FALSE(geBitmap_AttachToDriver(b, d, 0));
    EXPECT_EQ(geBitmap_GetDriverHandle(b), nullptr);
    geBitmap_Destroy(&b);
    EXPECT_EQ(RecordingDriver::LiveTextures(), 0);
}

TEST(Bitmap, PalettizedBitmapOnADirectDriverFormat)
{
    RecordingDriver::Reset({F(GE_PIXELFORMAT_16BIT_565_RGB)});
    // Pixel x holds index x, so pixel 0 shows palette entry 0 and pixel 1 entry 1.
    geBitmap* b = Make(2, 1, GE_PIXELFORMAT_8BIT, [](int x, int) { return static_cast<uint32_t>(x); });
    Palette* pal = Palette_Create(GE_PIXELFORMAT_24BIT_RGB, 256);
    Palette_SetEntryColor(pal, 0, 255, 0, 0, 255);
    Palette_SetEntryColor(pal, 1, 0, 0, 255, 255);
    ASSERT_TRUE(geBitmap_SetPalette(b, pal));
    ASSERT_TRUE(geBitmap_AttachToDriver(b, RecordingDriver::Interface(), 0));
    // Entry 0 is (255, 0, 0), which the 565 driver format stores as 0xF800.
    EXPECT_EQ(TextureOf(b)->Pixel(0, 0, 0), 0xF800u);
    // A new palette uploads again.
    Palette_SetEntryColor(pal, 0, 0, 255, 0, 255);
    // Entry 0 is now (0, 255, 0), and a copy gives a palette object different from the one set
    // before. Setting it on the attached bitmap uploads again, and the texture shows 0x07E0.
    Palette* other = Palette_CreateCopy(pal);
    ASSERT_TRUE(geBitmap_SetPalette(b, other));
    EXPECT_EQ(TextureOf(b)->Pixel(0, 0, 0), 0x07E0u);
    Palette_Destroy(&other);
    Palette_Destroy(&pal);
    geBitmap_Destroy(&b);
}

TEST(Bitmap, DriverFlagsAndColorKeys)
{
    geBitmap* b = Make(2, 2, GE_PIXELFORMAT_16BIT_565_RGB, [](int x, int) { return x ? 0x1234u : 0x4321u; });
    // A set containing WORLD and PALETTE is refused and leaves the flags at 0.
    EXPECT_FALSE(geBitmap_SetDriverFlags(b, DRV_TEXTURE_WORLD | DRV_TEXTURE_PALETTE));
    EXPECT_EQ(geBitmap_GetDriverFlags(b), 0u);
    // COLORKEY alongside 3D is accepted, but only 3D is kept. COLORKEY alone is refused below.
    EXPECT_TRUE(geBitmap_SetDriverFlags(b, DRV_TEXTURE_COLORKEY | DRV_TEXTURE_3D));
    EXPECT_EQ(geBitmap_GetDriverFlags(b), DRV_TEXTURE_3D);
    // WORLD alone is added to the 3D kept before instead of replacing it.
    EXPECT_TRUE(geBitmap_SetDriverFlags(b, DRV_TEXTURE_WORLD));
    EXPECT_EQ(geBitmap_GetDriverFlags(b), DRV_TEXTURE_WORLD | DRV_TEXTURE_3D);
    EXPECT_FALSE(geBitmap_SetDriverFlags(b, DRV_TEXTURE_COLORKEY));

    geBitmap_Info info;
    // With the last argument 1 the key counts only if some pixel holds it. The pixels are 0x4321
    // and 0x1234, so 0x5555 leaves HasColorKey false, and ColorKey then reads 1.
    ASSERT_TRUE(geBitmap_SetColorKey(b, 1, 0x5555, 1));
    geBitmap_GetInfo(b, &info, nullptr);
    EXPECT_FALSE(info.HasColorKey) << "only if used: no pixel has it";
    EXPECT_EQ(info.ColorKey, 1u);
    ASSERT_TRUE(geBitmap_SetColorKey(b, 1, 0x1234, 1));
    geBitmap_GetInfo(b, &info, nullptr);
    EXPECT_TRUE(info.HasColorKey);
    // 0x10000 needs 17 bits and does not fit the 16-bit 565 format.
    EXPECT_FALSE(geBitmap_SetColorKey(b, 1, 0x10000, 0)) << "does not fit 16 bits";
    geBitmap_Destroy(&b);
}

TEST(Bitmap, FormatChanges)
{
    // Pixel (0, 0) is 0xFF00FF, which is made the key next. The other five pixels are 0x204080,
    // and the bitmap has two levels.
    geBitmap* b = Make(3, 2, GE_PIXELFORMAT_24BIT_RGB, [](int x, int y) { return x == 0 && y == 0 ? 0xFF00FFu : 0x204080u; }, 2);
    ASSERT_TRUE(geBitmap_SetColorKey(b, 1, 0xFF00FF, 0));
    // The key moves with the format: (255, 0, 255) composed in 565 is 11111 000000 11111, which is
    // 0xF81F. The key pixel at (0, 0) takes that value.
    ASSERT_TRUE(geBitmap_SetFormatKeepColorKey(b, GE_PIXELFORMAT_16BIT_565_RGB));
    geBitmap_Info info;
    geBitmap_GetInfo(b, &info, nullptr);
    EXPECT_EQ(info.Format, GE_PIXELFORMAT_16BIT_565_RGB);
    EXPECT_EQ(info.ColorKey, 0xF81Fu);
    EXPECT_EQ(info.RowPixels, 3);
    EXPECT_EQ(Pixel(b, 0, 0, 0), 0xF81Fu);
    EXPECT_EQ(Pixel(b, 0, 1, 0), PixelFormat_ComposePixel(GE_PIXELFORMAT_16BIT_565_RGB, 0x20, 0x40, 0x80, 255));
    // Same format, other key: the old key pixels take the new key.
    ASSERT_TRUE(geBitmap_SetFormat(b, GE_PIXELFORMAT_16BIT_565_RGB, 1, 0x0001, nullptr));
    EXPECT_EQ(Pixel(b, 0, 0, 0), 0x0001u);
    // Key flag 0 drops the key. The 565 pixels widen to 32 bits, so 0x204080 returns as 0x244284
    // rather than its 24-bit value.
    ASSERT_TRUE(geBitmap_SetFormat(b, GE_PIXELFORMAT_32BIT_XRGB, 0, 0, nullptr));
    EXPECT_EQ(Pixel(b, 0, 2, 1) & 0xFFFFFF, 0x244284u) << "565 read back with its fills";
    EXPECT_FALSE(geBitmap_SetFormat(b, GE_PIXELFORMAT_WAVELET, 0, 0, nullptr));
    geBitmap_Destroy(&b);
}

TEST(Bitmap, AverageColorAndAlphaLoops)
{
    // Pixel 0 has alpha 0x10 and pixel 1 is opaque. The average comes out as pixel 1 alone, so the
    // low-alpha pixel is left out.
    geBitmap* b = Make(2, 1, GE_PIXELFORMAT_32BIT_ARGB, [](int x, int) { return x ? 0xFF204060u : 0x10FFFFFFu; });
    int r, g, bl;
    ASSERT_TRUE(geBitmap_GetAverageColor(b, &r, &g, &bl));
    EXPECT_EQ((std::array{r, g, bl}), (std::array{0x20, 0x40, 0x60})) << "low alpha is skipped";
    geBitmap* a = Make(2, 1, GE_PIXELFORMAT_8BIT_GRAY, [](int, int) { return 1u; });
    // a becomes b's alpha. Making b the alpha of a would close a chain back to b, so it is
    // refused, as is a bitmap being its own alpha.
    ASSERT_TRUE(geBitmap_SetAlpha(b, a));
    EXPECT_FALSE(geBitmap_SetAlpha(a, b)) << "an alpha chain may not loop";
    EXPECT_FALSE(geBitmap_SetAlpha(b, b));
    EXPECT_TRUE(geBitmap_IsValid(b));
    EXPECT_FALSE(geBitmap_IsValid(nullptr));
    geBitmap_Destroy(&a);
    geBitmap_Destroy(&b);
}

TEST(Bitmap, DirectBitmapOnAPalettizedDriverFormat)
{
    // The driver offers 8-bit textures plus a 32-bit XRGB format flagged DRV_TEXTURE_PALETTE,
    // which is used for the palette texture.
    RecordingDriver::Reset({F(GE_PIXELFORMAT_8BIT), F(GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_PALETTE)});
    const uint32_t colors[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    // The colour index (x / 2 + 2 * (y / 2)) % 4 gives 2x2 blocks of four colours. For example (3,
    // 3) gives 1 + 2 = 3, which is 0xFFFF00.
    geBitmap* b = Make(4, 4, GE_PIXELFORMAT_32BIT_XRGB, [&](int x, int y) { return colors[(x / 2 + 2 * (y / 2)) % 4]; });
    ASSERT_TRUE(geBitmap_AttachToDriver(b, RecordingDriver::Interface(), 0));
    const RecordingDriver::Texture* t = TextureOf(b);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Format.PixelFormat, GE_PIXELFORMAT_8BIT);
    // The 8-bit texture's record holds the handle of its palette texture, which the test finds in
    // the same recording driver.
    const RecordingDriver::Texture* pal = RecordingDriver::Find(t->Palette);
    ASSERT_NE(pal, nullptr) << "the driver was told the texture's palette";
    EXPECT_EQ(pal->Format.PixelFormat, GE_PIXELFORMAT_32BIT_XRGB);
    // Every texel's index, looked up in the palette texture, must give back the exact source
    // colour of that pixel.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pal->Pixel(0, static_cast<int>(t->Pixel(0, x, y)), 0) & 0xFFFFFF, colors[(x / 2 + 2 * (y / 2)) % 4])
                << x << "," << y;
    // Detaching copies the driver palette back without harm.
    ASSERT_TRUE(geBitmap_DetachDriver(b, 1));
    EXPECT_EQ(Pixel(b, 0, 3, 3) & 0xFFFFFF, 0xFFFF00u);
    geBitmap_Destroy(&b);
    EXPECT_EQ(RecordingDriver::LiveTextures(), 0);
}

TEST(Bitmap, PaletteSetThroughAWriteLockStays)
{
    // The bitmap is a bare 2 x 2 8-bit bitmap with no palette.
    geBitmap* b = geBitmap_CreateFromInfo(2, 2, 1, GE_PIXELFORMAT_8BIT);
    geBitmap* lock = nullptr;
    ASSERT_TRUE(geBitmap_LockForWrite(b, &lock, 0, 0));
    // Each of the first four bytes gets index 1.
    std::memset(geBitmap_GetBits(lock), 1, 4);
    Palette* pal = Palette_Create(GE_PIXELFORMAT_24BIT_RGB, 256);
    Palette_SetEntryColor(pal, 1, 9, 8, 7, 255);
    // The palette is set on the lock, not on b. After the UnLock, b reports the same palette
    // object.
    ASSERT_TRUE(geBitmap_SetPalette(lock, pal));
    ASSERT_TRUE(geBitmap_UnLock(lock));
    EXPECT_EQ(geBitmap_GetPalette(b), pal);
    geBitmap* rgb = geBitmap_CreateFromInfo(2, 2, 1, GE_PIXELFORMAT_24BIT_RGB);
    // Blitting into 24-bit RGB looks each index up in that palette, so index 1 with entry (9, 8,
    // 7) becomes 0x090807.
    ASSERT_TRUE(geBitmap_BlitBitmap(b, rgb));
    EXPECT_EQ(Pixel(rgb, 0, 1, 1), 0x090807u);
    Palette_Destroy(&pal);
    geBitmap_Destroy(&b);
    geBitmap_Destroy(&rgb);
}
