// GeBm and BMP files: golden bytes, header encodings, refused fields, and
// every truncated prefix and flipped header byte of small files.
#include "Bitmap.h"
#include "BitmapFile.h"
#include "BitmapTestSupport.h"
#include "Palette.h"
#include "TestBmpWriter.h"
#include "VFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{
using Bytes = std::vector<uint8_t>;

// Prepends the four-byte GeBm tag, so each test lists only the version byte and what follows it.
Bytes Tag(std::initializer_list<uint8_t> a_Rest)
{
    Bytes b = {'G', 'e', 'B', 'm'};
    b.insert(b.end(), a_Rest);
    return b;
}

geBitmap* Load(const Bytes& a_Bytes)
{
    // The size is passed along with the data, and the truncation tests below require any shorter
    // input to be refused.
    return geBitmap_CreateFromMemory(a_Bytes.data(), a_Bytes.size());
}

Bytes Save(const geBitmap* a_Bitmap)
{
    geBitmap_MemorySink sink;
    // A failed write is recorded as a test failure, and whatever bytes the sink holds are still
    // returned.
    EXPECT_TRUE(geBitmap_WriteToSink(a_Bitmap, &sink));
    return sink.Bytes;
}

using BitmapTestSupport::Make;
using BitmapTestSupport::Pixel;

// A small GeBm with a palette, a key, two written levels and an alpha bitmap.
Bytes RichGeBm()
{
    // Indices x + y*6 run from 0 to 17 row by row, so (4,2) holds 16.
    geBitmap* b = Make(6, 3, GE_PIXELFORMAT_8BIT, [](int x, int y) { return static_cast<uint32_t>(x + y * 6); });
    Palette* pal = Palette_Create(GE_PIXELFORMAT_24BIT_RGB, 16);
    for (int i = 0; i < 16; ++i)
        Palette_SetEntryColor(pal, i, i * 16, 255 - i * 16, i * 3, 255);
    geBitmap_SetPalette(b, pal);
    Palette_Destroy(&pal);
    // Sets index 5 as the colour key; the round-trip test reads back ColorKey 5.
    geBitmap_SetColorKey(b, 1, 5, 0);
    geBitmap* lock = nullptr;
    // Writing level 1 makes it a stored level. The file then has highest level 1, and the six
    // bytes set to 3 are read back at (2,1) of that level.
    EXPECT_TRUE(geBitmap_LockForWrite(b, &lock, 1, 1));
    std::memset(geBitmap_GetBits(lock), 3, 3 * 2);
    geBitmap_UnLock(lock);
    // Alpha values are x*40, so column 5 holds 200.
    geBitmap* alpha = Make(6, 3, GE_PIXELFORMAT_8BIT_GRAY, [](int x, int) { return static_cast<uint32_t>(x * 40); });
    geBitmap_SetAlpha(b, alpha);
    geBitmap_Destroy(&alpha);
    Bytes bytes = Save(b);
    geBitmap_Destroy(&b);
    return bytes;
}

Bytes SmallBmp8()
{
    // The loaded bitmap reads the index list top row first: row 0 is 0,1,2 and row 1 is 2,1,0.
    return TestBmp::Write8(3, 2, {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}, {0, 1, 2, 2, 1, 0});
}
} // namespace

TEST(BitmapFile, GoldenSmallestGeBm)
{
    // 1x1 "8bit gray": flags 1 (exponent size), format 2, highest level 0 and
    // one mip wanted, size byte 0, level 0 with one pixel, end byte 15.
    const Bytes golden = Tag({0x40, 0x01, 0x02, 0x01, 0x00, 0x00, 0x7A, 0x0F});
    geBitmap* b = Load(golden);
    ASSERT_NE(b, nullptr);
    geBitmap_Info info;
    geBitmap_GetInfo(b, &info, nullptr);
    EXPECT_EQ(info.Width, 1);
    EXPECT_EQ(info.Height, 1);
    EXPECT_EQ(info.Format, GE_PIXELFORMAT_8BIT_GRAY);
    EXPECT_EQ(Pixel(b, 0, 0, 0), 0x7Au);
    // Reading and writing again gives the same bytes, so the writer must pick the same size
    // encoding and flags that the reader saw.
    EXPECT_EQ(Save(b), golden);
    geBitmap_Destroy(&b);
}

TEST(BitmapFile, GoldenBmp24IsReadBottomUpWithPaddedRows)
{
    // 3x2, 24 bits: rows of 9 bytes padded to 12, bottom row first.
    Bytes golden = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0,
                    1, 0, 24, 0, 0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The header declares a file of 78 bytes (54 header bytes plus two 12-byte rows), pixel data
    // at offset 54, a 40-byte info header, width 3, height 2 and 24 bits. A positive height means
    // the first stored row is the bottom one.
    const Bytes bottom = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
    const Bytes top = {11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
    golden.insert(golden.end(), bottom.begin(), bottom.end());
    golden.insert(golden.end(), top.begin(), top.end());
    geBitmap* b = Load(golden);
    ASSERT_NE(b, nullptr);
    geBitmap_Info info;
    geBitmap_GetInfo(b, &info, nullptr);
    EXPECT_EQ(info.Format, GE_PIXELFORMAT_24BIT_BGR);
    // A bitmap 3 pixels wide is kept with rows of 4 pixels.
    EXPECT_EQ(info.RowPixels, 4);
    // A BMP carries no colour key.
    EXPECT_FALSE(info.HasColorKey);
    // "24bit BGR" pixel values read most significant byte first: B, G, R.
    EXPECT_EQ(Pixel(b, 0, 0, 0), 0x0B0C0Du);
    // (2,1) is the last pixel of the bottom row, with bytes 7, 8, 9.
    EXPECT_EQ(Pixel(b, 0, 2, 1), 0x070809u);
    geBitmap_Destroy(&b);
}

TEST(BitmapFile, BmpTopDownAnd8BitPalette)
{
    std::vector<TestBmp::RGB> px = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    // The same pixels are written once as a top-down file and once as a bottom-up file, and both
    // must load to identical pixels.
    geBitmap* down = Load(TestBmp::Write24(2, 2, px, true));
    geBitmap* up = Load(TestBmp::Write24(2, 2, px, false));
    ASSERT_NE(down, nullptr);
    ASSERT_NE(up, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Pixel(down, 0, i % 2, i / 2), Pixel(up, 0, i % 2, i / 2));
    // px lists the top row first, so (1,0) is {4,5,6}. It is stored blue first as 6,5,4 and read
    // as 0x060504.
    EXPECT_EQ(Pixel(down, 0, 1, 0), 0x060504u);
    geBitmap_Destroy(&down);
    geBitmap_Destroy(&up);

    geBitmap* pal = Load(SmallBmp8());
    ASSERT_NE(pal, nullptr);
    geBitmap_Info info;
    geBitmap_GetInfo(pal, &info, nullptr);
    EXPECT_EQ(info.Format, GE_PIXELFORMAT_8BIT);
    ASSERT_NE(info.Palette, nullptr);
    // The palette holds exactly the three colours written, not 256 entries.
    EXPECT_EQ(Palette_GetSize(info.Palette), 3);
    EXPECT_EQ(Palette_GetFormat(info.Palette), GE_PIXELFORMAT_32BIT_XRGB);
    int r, g, b, a;
    Palette_GetEntryColor(info.Palette, 1, &r, &g, &b, &a);
    EXPECT_EQ((std::array{r, g, b}), (std::array{40, 50, 60}));
    // Row 0 holds indices 0,1,2 and row 1 holds 2,1,0, so (0,0) is 0, (2,1) is 0 and (2,0) is 2.
    EXPECT_EQ(Pixel(pal, 0, 0, 0), 0u);
    EXPECT_EQ(Pixel(pal, 0, 2, 1), 0u);
    EXPECT_EQ(Pixel(pal, 0, 2, 0), 2u);
    geBitmap_Destroy(&pal);
}

TEST(BitmapFile, SizeEncodingsAndPaletteBlock)
{
    // Lists three sizes and the header bytes each one must produce. Flags 1 stores both sides as
    // powers of two in one byte, with the width exponent in the high nibble, so 0x86 is 2^8 by
    // 2^6. Flags 0x20 stores one byte per side: 100 and 50. Flags 0 stores two little-endian bytes
    // per side: 0x2C,0x01 is 300 and 20,0 is 20.
    struct Case
    {
        int w, h;
        Bytes header; // flags, format, mips, size bytes
    } cases[] = {
        {256, 64, {0x01, 0x02, 0x01, 0x86}},
        {100, 50, {0x20, 0x02, 0x01, 100, 50}},
        {300, 20, {0x00, 0x02, 0x01, 0x2C, 0x01, 20, 0}},
    };
    for (const Case& c : cases)
    {
        geBitmap* b = Make(c.w, c.h, GE_PIXELFORMAT_8BIT_GRAY, [](int x, int y) { return static_cast<uint32_t>(x ^ y); });
        const Bytes bytes = Save(b);
        // The header starts after the four tag bytes and the version byte, at offset 5.
        ASSERT_GE(bytes.size(), 5 + c.header.size());
        EXPECT_EQ(Bytes(bytes.begin() + 5, bytes.begin() + 5 + c.header.size()), c.header) << c.w << "x" << c.h;
        geBitmap* back = Load(bytes);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(geBitmap_Width(back), c.w);
        EXPECT_EQ(geBitmap_Height(back), c.h);
        // The pixel value is cut to 8 bits. For 300x20 the last pixel is 299 ^ 19 = 312, which is
        // stored as 56.
        EXPECT_EQ(Pixel(back, 0, c.w - 1, c.h - 1), static_cast<uint32_t>(((c.w - 1) ^ (c.h - 1)) & 0xFF));
        geBitmap_Destroy(&back);
        geBitmap_Destroy(&b);
    }

    for (int count : {256, 16})
    {
        Palette* pal = Palette_Create(GE_PIXELFORMAT_24BIT_RGB, count);
        geBitmap_MemorySink sink;
        ASSERT_TRUE(Palette_WriteToSink(pal, &sink));
        // A full 256-entry palette sets 0x20 in the first byte and needs no count, leaving 768
        // bytes of 3-byte entries. With 16 entries a count byte of 16 follows, then 48 bytes of
        // entries.
        if (count == 256)
        {
            EXPECT_EQ(sink.Bytes[0], 0x20 | 9);
            EXPECT_EQ(sink.Bytes.size(), 1u + 768);
        }
        else
        {
            EXPECT_EQ(sink.Bytes[0], 9);
            EXPECT_EQ(sink.Bytes[1], 16);
            EXPECT_EQ(sink.Bytes.size(), 2u + 48);
        }
        // Reading the block back must give the same entry count.
        geBitmap_MemorySource source(sink.Bytes.data(), sink.Bytes.size());
        Palette* back = Palette_ReadFromSource(&source);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Palette_GetSize(back), count);
        Palette_Destroy(&back);
        Palette_Destroy(&pal);
    }
}

TEST(BitmapFile, VersionsLevelFlagsAndRefusedFields)
{
    // Each case changes the smallest GeBm and states whether the result loads. After the tag come
    // the version, flags, format, a mips byte with the highest level in its high nibble, the size,
    // then each level's flag byte and pixels, and finally the end byte. Level flag 16 stores a
    // level with no pixel byte. Flags 0x09 add a palette block whose first byte must not carry 64
    // and whose count must not be 0. A huge level with no pixels is still refused, while format
    // 0x14 loads with nothing after the header.
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool loads;
    } cases[] = {
        {"version 0x41", Tag({0x41, 0x01, 0x02, 0x01, 0x00, 0x00, 0x7A, 0x0F}), true},
        {"version 0x30", Tag({0x30, 0x01, 0x02, 0x01, 0x00, 0x00, 0x7A, 0x0F}), false},
        {"level flag 16: no pixels", Tag({0x40, 0x01, 0x02, 0x01, 0x00, 0x10, 0x0F}), true},
        {"level flag 32", Tag({0x40, 0x01, 0x02, 0x01, 0x00, 0x20, 0x7A, 0x0F}), false},
        {"highest level 8 of 8 slots", Tag({0x40, 0x01, 0x02, 0x81, 0x00, 0x08, 0x7A, 0x0F}), false},
        {"highest level 15", Tag({0x40, 0x01, 0x02, 0xF1, 0x00, 0x0E, 0x7A, 0x0F}), false},
        {"format 21", Tag({0x40, 0x01, 0x15, 0x01, 0x00, 0x00, 0x7A, 0x0F}), false},
        {"format 0", Tag({0x40, 0x01, 0x00, 0x01, 0x00, 0x00, 0x0F}), false},
        {"palette flag 64", Tag({0x40, 0x09, 0x01, 0x01, 0x00, 0x49, 0x0F}), false},
        {"empty palette", Tag({0x40, 0x09, 0x01, 0x01, 0x00, 0x09, 0x00, 0x00, 0x01, 0x0F}), false},
        {"zero width", Tag({0x40, 0x20, 0x02, 0x01, 0x00, 0x01, 0x00, 0x7A, 0x0F}), false},
        {"huge empty level", Tag({0x40, 0x00, 0x11, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x0F}), false},
        {"wavelet: header only", Tag({0x40, 0x01, 0x14, 0x01, 0x00}), true},
        {"not a bitmap", Bytes{'X', 'Y', 'Z', 'W', 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases)
    {
        geBitmap* b = Load(c.bytes);
        EXPECT_EQ(b != nullptr, c.loads) << c.what;
        // Destroy is also called for the refused cases, where b is null.
        geBitmap_Destroy(&b);
    }
    geBitmap* empty = Load(Tag({0x40, 0x01, 0x02, 0x01, 0x00, 0x10, 0x0F}));
    ASSERT_NE(empty, nullptr);
    // A level stored without pixels reads as 0.
    EXPECT_EQ(Pixel(empty, 0, 0, 0), 0u);
    geBitmap_Destroy(&empty);
}

TEST(BitmapFile, NestedAlphaHasADepthLimit)
{
    // Each alpha bitmap announces another alpha bitmap: a chain of 20.
    Bytes chain;
    for (int i = 0; i < 20; ++i)
    {
        // Flags 0x05 add 4 to the plain 0x01, which announces that another bitmap follows as this
        // one's alpha.
        Bytes one = Tag({0x40, 0x05, 0x02, 0x01, 0x00, 0x00, 0x7A, 0x0F});
        chain.insert(chain.end(), one.begin(), one.end());
    }
    // Twenty nested alphas are refused, while the two-deep chain below loads.
    EXPECT_EQ(Load(chain), nullptr);
    // Two levels deep is fine.
    Bytes two = Tag({0x40, 0x05, 0x02, 0x01, 0x00, 0x00, 0x7A, 0x0F});
    // Flags 0x01 end the chain, and this bitmap's pixel 0x7B becomes the alpha's pixel.
    Bytes last = Tag({0x40, 0x01, 0x02, 0x01, 0x00, 0x00, 0x7B, 0x0F});
    two.insert(two.end(), last.begin(), last.end());
    geBitmap* b = Load(two);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(geBitmap_GetAlpha(b), nullptr);
    EXPECT_EQ(Pixel(geBitmap_GetAlpha(b), 0, 0, 0), 0x7Bu);
    geBitmap_Destroy(&b);
}

TEST(BitmapFile, BmpRefusedHeaders)
{
    // Overwrites little-endian fields of a valid 8-bit BMP at their standard header offsets: 10 is
    // the pixel-data offset, 14 the info header size, 18 the width, 22 the height, 28 the bits per
    // pixel, 30 the compression and 46 the colours used.
    auto patched = [](size_t a_Offset, std::initializer_list<uint8_t> a_Bytes) {
        Bytes b = SmallBmp8();
        std::copy(a_Bytes.begin(), a_Bytes.end(), b.begin() + a_Offset);
        return b;
    };
    struct Case
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"info header below 40", patched(14, {39, 0, 0, 0})},
        {"compressed", patched(30, {1, 0, 0, 0})},
        {"4 bits per pixel", patched(28, {4, 0})},
        {"colours used 257", patched(46, {1, 1, 0, 0})},
        {"colours used huge", patched(46, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"width huge", patched(18, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"width negative", patched(18, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"height most negative", patched(22, {0, 0, 0, 0x80})},
        {"pixel offset inside the palette", patched(10, {60, 0, 0, 0})},
        {"pixel offset past the end", patched(10, {0xFF, 0xFF, 0, 0})},
    };
    // Every patched header must be refused outright.
    for (const Case& c : cases)
        EXPECT_EQ(Load(c.bytes), nullptr) << c.what;
}

TEST(BitmapFile, RichGeBmRoundTripsWithAlphaAndWrittenLevels)
{
    const Bytes bytes = RichGeBm();
    geBitmap* b = Load(bytes);
    ASSERT_NE(b, nullptr);
    // Written again before any lock makes derived levels: the same bytes.
    EXPECT_EQ(Save(b), bytes);
    geBitmap_Info info;
    geBitmap_GetInfo(b, &info, nullptr);
    EXPECT_EQ(info.Format, GE_PIXELFORMAT_8BIT);
    EXPECT_TRUE(info.HasColorKey);
    EXPECT_EQ(info.ColorKey, 5u);
    // The write to level 1 made it the highest stored level.
    EXPECT_EQ(info.HighMip, 1);
    EXPECT_EQ(Palette_GetSize(info.Palette), 16);
    // (4,2) holds index 4 + 2*6 = 16.
    EXPECT_EQ(Pixel(b, 0, 4, 2), 16u);
    EXPECT_EQ(Pixel(b, 1, 2, 1), 3u);
    ASSERT_NE(geBitmap_GetAlpha(b), nullptr);
    // The alpha at column 5 is 5*40.
    EXPECT_EQ(Pixel(geBitmap_GetAlpha(b), 0, 5, 0), 200u);
    geBitmap_Destroy(&b);
}

TEST(BitmapFile, EveryTruncatedPrefixFailsAndFlippedHeadersNeverCrash)
{
    const Bytes files[] = {RichGeBm(), SmallBmp8(), TestBmp::Write24(3, 2, std::vector<TestBmp::RGB>(6, {9, 8, 7}))};
    for (const Bytes& file : files)
    {
        geBitmap* whole = Load(file);
        ASSERT_NE(whole, nullptr);
        geBitmap_Destroy(&whole);
        // Every proper prefix, from empty to one byte short, must be refused.
        for (size_t n = 0; n < file.size(); ++n)
        {
            const Bytes prefix(file.begin(), file.begin() + n);
            EXPECT_EQ(Load(prefix), nullptr) << "prefix of " << n << " bytes";
        }
        // These are the header bytes to flip: the first 70 of a BMP, which starts with 'B', or the
        // first 32 of a GeBm, but never more than the file holds.
        const size_t header = std::min<size_t>(file.size(), file[0] == 'B' ? 70 : 32);
        for (size_t i = 0; i < header; ++i)
            for (uint8_t mask : {0x01, 0x10, 0x80, 0xFF})
            {
                Bytes flipped = file;
                flipped[i] ^= mask;
                geBitmap* b = Load(flipped);
                // A flipped file may still load. It must then report a positive width and survive
                // being written again; the result of that write is not checked.
                if (b)
                {
                    geBitmap_Info info;
                    geBitmap_GetInfo(b, &info, nullptr);
                    EXPECT_GT(info.Width, 0);
                    Bytes again;
                    geBitmap_MemorySink sink;
                    geBitmap_WriteToSink(b, &sink);
                }
                geBitmap_Destroy(&b);
            }
    }
}

TEST(BitmapFile, ThroughVirtualFiles)
{
    // Two bitmaps back to back in a memory file: each read ends where the
    // next begins.
    Bytes both = Tag({0x40, 0x01, 0x02, 0x01, 0x00, 0x00, 0x11, 0x0F});
    const Bytes second = Tag({0x40, 0x01, 0x02, 0x01, 0x00, 0x00, 0x22, 0x0F});
    both.insert(both.end(), second.begin(), second.end());
    // The memory block covers both bitmaps, so the file position carries over from one read to the
    // next.
    VFile_MemoryBlock block{both.data(), static_cast<int32_t>(both.size())};
    geVFile* memory = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    ASSERT_NE(memory, nullptr);
    geBitmap* a = geBitmap_CreateFromFile(memory);
    geBitmap* b = geBitmap_CreateFromFile(memory);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Pixel(a, 0, 0, 0), 0x11u);
    EXPECT_EQ(Pixel(b, 0, 0, 0), 0x22u);
    // After two reads the file position is at its end.
    EXPECT_EQ(geBitmap_CreateFromFile(memory), nullptr) << "nothing left";
    geVFile_Close(memory);

    // Truncated files fail through a virtual file too.
    Bytes rich = RichGeBm();
    // Tries every seventh prefix length starting from 1, each shorter than the whole file.
    for (size_t n = 1; n < rich.size(); n += 7)
    {
        VFile_MemoryBlock part{rich.data(), static_cast<int32_t>(n)};
        geVFile* file = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &part, VFILE_OPEN_READONLY);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(geBitmap_CreateFromFile(file), nullptr) << n;
        geVFile_Close(file);
    }

    // A plain file by name, written and read back.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kovo_bitmap_" + std::to_string(::getpid()) + ".gebm")).string();
    // Writes b, whose pixel is 0x22, to a real file and then reads it back by name.
    ASSERT_TRUE(geBitmap_WriteToFileName(b, nullptr, path.c_str()));
    geBitmap* c = geBitmap_CreateFromFileName(nullptr, path.c_str());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Pixel(c, 0, 0, 0), 0x22u);
    std::filesystem::remove(path);
    // Once the file is removed, loading by that name fails.
    EXPECT_EQ(geBitmap_CreateFromFileName(nullptr, path.c_str()), nullptr);
    // Destroy nulls only the loop copy x; a, b and c are not used afterwards.
    for (geBitmap* x : {a, b, c})
        geBitmap_Destroy(&x);
}
