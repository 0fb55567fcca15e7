// Engine fonts: glyph bitmaps against the platform's glyphs, line layout
// and word wrap, clipping and tint, the whole-string GDI path, oversized
// glyphs, and text drawn on the screen of the software driver.
#include "Font.h"

#include "Bitmap.h"
#include "Camera.h"
#include "DriverInterface.h"
#include "Engine/Engine.h"
#include "Font/Gdi.h"
#include "FontTestFramebuffer.h"
#include "SoftDriverMode.h"
#include "Palette.h"
#include "PixelFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
// The same face is used for the engine fonts and the GDI reference fonts, so both render from the
// same outlines.
const char* const c_Face = "Times New Roman";

// ---- The platform's own answers, as references ----

struct GdiFont
{
    // A screen DC with the reference font selected, as GDI's glyph and metric queries need.
    HDC Dc;
    HFONT Font;
    HGDIOBJ Old;
    GdiFont(int a_Size, int a_Weight = FW_NORMAL)
    {
        Dc = GetDC(nullptr);
        // A negative height asks GDI for a character height of a_Size rather than a cell height.
        // OUT_TT_ONLY_PRECIS keeps it to TrueType, whose glyph outlines the references need.
        Font = CreateFontA(-a_Size, 0, 0, 0, a_Weight, 0, 0, 0, 0, OUT_TT_ONLY_PRECIS, 0, 0, 0, c_Face);
        Old = SelectObject(Dc, Font);
    }
    ~GdiFont()
    {
        // The previous object is selected back before the font is deleted, because GDI should not
        // delete a font that is still selected into a DC.
        SelectObject(Dc, Old);
        DeleteObject(Font);
        ReleaseDC(nullptr, Dc);
    }
    TEXTMETRICA Metrics() const
    {
        TEXTMETRICA tm{};
        GetTextMetricsA(Dc, &tm);
        return tm;
    }
};

// A glyph as 0..255 levels, as the glyph bitmaps should hold it: 1-bit set
// pixels 255, gray g gives g * 4 below 64 and 255 from there. Gray glyphs
// whose data passes 32 KB come as 1-bit glyphs.
struct RefGlyph
{
    GLYPHMETRICS Metrics{};
    // Row-major values from the reference, with no row padding.
    std::vector<uint8_t> Levels; // BlackBoxX x BlackBoxY
    uint8_t At(uint32_t a_X, uint32_t a_Y) const { return Levels[a_Y * Metrics.gmBlackBoxX + a_X]; }
};

RefGlyph Reference(const GdiFont& a_Font, uint8_t a_C, bool a_Gray)
{
    // Each MAT2 entry is a FIXED written as {fract, value}. {0, 1} is 1.0, which makes this matrix
    // the identity.
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    RefGlyph g;
    UINT format = a_Gray ? GGO_GRAY8_BITMAP : GGO_BITMAP;
    // A null buffer asks GDI only for the size of the data.
    DWORD need = GetGlyphOutlineA(a_Font.Dc, a_C, format, &g.Metrics, 0, nullptr, &identity);
    // A failed or over-32768-byte gray request falls back to the 1-bit format, matching the rule
    // in the comment above.
    if (need == GDI_ERROR || need > 32768)
    {
        format = GGO_BITMAP;
        need = GetGlyphOutlineA(a_Font.Dc, a_C, format, &g.Metrics, 0, nullptr, &identity);
    }
    // The buffer has at least one byte so data() points at storage even for a glyph with no bits.
    std::vector<uint8_t> data(std::max<DWORD>(need, 1));
    GetGlyphOutlineA(a_Font.Dc, a_C, format, &g.Metrics, need, data.data(), &identity);
    const uint32_t w = g.Metrics.gmBlackBoxX, h = g.Metrics.gmBlackBoxY;
    g.Levels.assign(static_cast<size_t>(w) * h, 0);
    // A glyph with no data, such as a space, stays all zero.
    if (need == 0)
        return g;
    // GDI pads each row to a 32-bit boundary, so the total size divided by the rows gives the real
    // row pitch. For example, a 1-bit glyph 40 pixels wide has 5 bytes of bits but a pitch of 8.
    const uint32_t pitch = need / h;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
        {
            const uint8_t* row = data.data() + static_cast<size_t>(y) * pitch;
            uint8_t v;
            // In 1-bit rows the high bit of each byte is the leftmost pixel.
            if (format == GGO_BITMAP)
                v = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
            else
                v = row[x] >= 64 ? 255 : static_cast<uint8_t>(row[x] * 4);
            g.Levels[static_cast<size_t>(y) * w + x] = v;
        }
    return g;
}

// ---- Bitmap pixels ----

// Level 0 as 0x00RRGGBB values, Width x Height.
struct Image
{
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
    uint32_t At(int a_X, int a_Y) const { return Pixels[static_cast<size_t>(a_Y) * Width + a_X]; }
    // Any non-black pixel counts as lit. Every target from Blank starts all black.
    bool Lit(int a_X, int a_Y) const { return At(a_X, a_Y) != 0; }
    int LitCount() const
    {
        return static_cast<int>(std::count_if(Pixels.begin(), Pixels.end(), [](uint32_t p) { return p != 0; }));
    }
};

Image Read(geBitmap* a_Bitmap)
{
    // A failed lock yields an empty 0 x 0 image after recording the failure.
    Image image;
    geBitmap* lock = nullptr;
    EXPECT_TRUE(geBitmap_LockForRead(a_Bitmap, &lock, 0, 0));
    if (lock == nullptr)
        return image;
    geBitmap_Info info;
    geBitmap_GetInfo(lock, &info, nullptr);
    image.Width = info.Width;
    image.Height = info.Height;
    image.Pixels.resize(static_cast<size_t>(info.Width) * info.Height);
    const uint32_t bpp = PixelFormat_BytesPerPixel(info.Format);
    auto* bits = static_cast<uint8_t*>(geBitmap_GetBits(lock));
    for (int y = 0; y < info.Height; ++y)
    {
        uint8_t* cursor = bits + static_cast<size_t>(y) * info.RowPixels * bpp;
        for (int x = 0; x < info.Width; ++x)
        {
            int r, g, b, a;
            // GetColor moves the cursor on by one pixel. Alpha is read but left out of the packed
            // 0x00RRGGBB value.
            PixelFormat_GetColor(info.Format, &cursor, &r, &g, &b, &a);
            image.Pixels[static_cast<size_t>(y) * info.Width + x] = static_cast<uint32_t>(r << 16 | g << 8 | b);
        }
    }
    geBitmap_UnLockNoChange(lock);
    return image;
}

// The 8-bit pixel values of a glyph bitmap.
std::vector<uint8_t> ReadIndices(geBitmap* a_Bitmap, int* a_Stride)
{
    // The whole rows, including padding up to RowPixels, are copied out. a_Stride gives the caller
    // the row pitch for indexing.
    geBitmap* lock = nullptr;
    EXPECT_TRUE(geBitmap_LockForRead(a_Bitmap, &lock, 0, 0));
    if (lock == nullptr)
        return {};
    geBitmap_Info info;
    geBitmap_GetInfo(lock, &info, nullptr);
    EXPECT_EQ(info.Format, GE_PIXELFORMAT_8BIT);
    *a_Stride = info.RowPixels;
    const auto* bits = static_cast<const uint8_t*>(geBitmap_GetBits(lock));
    std::vector<uint8_t> out(bits, bits + static_cast<size_t>(info.RowPixels) * info.Height);
    geBitmap_UnLockNoChange(lock);
    return out;
}

geBitmap* Blank(int a_W, int a_H, gePixelFormat a_Format = GE_PIXELFORMAT_32BIT_XRGB)
{
    geBitmap* b = geBitmap_CreateFromInfo(a_W, a_H, 1, a_Format);
    // Palettized targets get a gray ramp palette in which index i reads as (i, i, i). Index 0,
    // which the memset below writes, reads as black.
    if (PixelFormat_IsPalettized(a_Format))
    {
        Palette* palette = Palette_Create(GE_PIXELFORMAT_24BIT_RGB, 256);
        for (int i = 0; i < 256; ++i)
            Palette_SetEntryColor(palette, i, i, i, i, 255);
        geBitmap_SetPalette(b, palette);
        Palette_Destroy(&palette);
    }
    geBitmap* lock = nullptr;
    EXPECT_TRUE(geBitmap_LockForWrite(b, &lock, 0, 0));
    geBitmap_Info info;
    geBitmap_GetInfo(lock, &info, nullptr);
    // All rows, padding included, are cleared, and UnLock marks the level as written.
    std::memset(geBitmap_GetBits(lock), 0,
                static_cast<size_t>(info.RowPixels) * info.Height * PixelFormat_BytesPerPixel(a_Format));
    geBitmap_UnLock(lock);
    return b;
}

struct LitBox
{
    // The sentinels stay in place when no pixel is lit. Right and Bottom are the last lit column
    // and row, not one past them.
    int Left = INT32_MAX, Right = INT32_MIN, Top = INT32_MAX, Bottom = INT32_MIN; // inclusive
};

LitBox Bounds(const Image& a_Image)
{
    LitBox box;
    for (int y = 0; y < a_Image.Height; ++y)
        for (int x = 0; x < a_Image.Width; ++x)
            if (a_Image.Lit(x, y))
                box = {std::min(box.Left, x), std::max(box.Right, x), std::min(box.Top, y), std::max(box.Bottom, y)};
    return box;
}

const geRGBA c_White = {255, 255, 255, 255};

// A font owned by a test.
struct FontHolder
{
    // The holder's font pointer, set to null by geFont_Destroy.
    geFont* Font;
    FontHolder(geEngine* a_Engine, int a_Size, bool a_AntiAlias, int a_First = 32, int a_Last = 255)
    {
        Font = geFont_Create(a_Engine, c_Face, a_Size, FW_NORMAL, a_AntiAlias);
        EXPECT_NE(Font, nullptr);
        // A first code above the last adds nothing. Calls such as (1, 0) make a font with no
        // rendered characters, which takes the whole-string path.
        if (a_First <= a_Last)
        {
            EXPECT_EQ(geFont_AddCharacters(Font, static_cast<uint8_t>(a_First), static_cast<uint8_t>(a_Last)), 1);
        }
    }
    ~FontHolder()
    {
        if (Font != nullptr)
        {
            // The holder expects to be the last holder, so Destroy must return 1.
            EXPECT_EQ(geFont_Destroy(&Font), 1);
        }
    }
    operator geFont*() const { return Font; }
};

// Draws a text into a fresh black bitmap and reads it back.
Image Draw(geFont* a_Font, const char* a_Text, const geRect& a_Rect, uint32_t a_Flags, const geRect* a_Clip = nullptr,
           int a_W = 400, int a_H = 160, const geRGBA& a_Color = c_White)
{
    // Each draw gets its own fresh black XRGB target, 400 x 160 by default.
    geBitmap* target = Blank(a_W, a_H);
    EXPECT_EQ(geFont_DrawTextToBitmap(a_Font, a_Text, &a_Rect, &a_Color, a_Flags, a_Clip, target), 1);
    Image image = Read(target);
    geBitmap_Destroy(&target);
    return image;
}

// ---------------------------------------------------------------------------

TEST(Font, CreateReferencesAndDestroy)
{
    // Sizes 0, -12 and 40000 are each refused. Fonts can be made without an engine, as every test
    // passing nullptr does.
    for (int size : {0, -12, 40000})
        EXPECT_EQ(geFont_Create(nullptr, c_Face, size, FW_NORMAL, 0), nullptr) << size;

    geFont* font = geFont_Create(nullptr, c_Face, 16, FW_BOLD, 1);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(geFont_IsAntialiased(font), 1);
    // Switching antialiasing off returns 1, and IsAntialiased then reads 0.
    EXPECT_EQ(geFont_EnableAntialiasing(font, 0), 1);
    EXPECT_EQ(geFont_IsAntialiased(font), 0);
    EXPECT_EQ(geFont_CreateRef(font), 1);
    geFont* held = font;
    // With a holder left, Destroy returns 0 and leaves the caller's pointer unchanged, unlike
    // geBitmap_Destroy. The last Destroy returns 1 and nulls it, and a further call on null
    // returns 0.
    EXPECT_EQ(geFont_Destroy(&held), 0); // one holder left
    EXPECT_EQ(held, font);
    EXPECT_EQ(geFont_Destroy(&font), 1);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(geFont_Destroy(&font), 0);
}

TEST(Font, LongNamesKeepSixtyThreeCharacters)
{
    // A name is only ever handed to GDI; 70 characters must not pass the
    // name field, and the font still measures.
    const std::string name(70, 'x');
    geFont* font = geFont_Create(nullptr, name.c_str(), 20, FW_NORMAL, 0);
    ASSERT_NE(font, nullptr);
    EXPECT_GT(geFont_GetStringPixelHeight(font, "x"), 0);
    geFont_Destroy(&font);
}

TEST(Font, EmptyRangeAddsNothing)
{
    // The range 65 to 64 is empty, so neither 'A' nor '@' gets glyph information.
    FontHolder font(nullptr, 20, false, 65, 64);
    EXPECT_EQ(geFont_GetCharacterInfo(font, 'A', nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(geFont_GetCharacterInfo(font, '@', nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

struct CellCase
{
    int Size;
    bool AntiAlias;
};

class FontCells : public ::testing::TestWithParam<CellCase>
{
};

// Every character of 32..255 keeps exactly the platform's glyph in its own
// rectangle after all of them were placed: rows and bitmaps never overlap,
// the real row pitch is used, and levels map as they should.
TEST_P(FontCells, EveryCellHoldsItsGlyph)
{
    // Each run renders 32 to 255 at one size, either antialiased or 1-bit. The reference uses the
    // gray format exactly when the font is antialiased.
    const CellCase param = GetParam();
    FontHolder font(nullptr, param.Size, param.AntiAlias);
    GdiFont gdi(param.Size);
    std::set<geBitmap*> bitmaps;
    bool sawWideGlyph = false;
    for (int c = 32; c <= 255; ++c)
    {
        SCOPED_TRACE(c);
        const RefGlyph ref = Reference(gdi, static_cast<uint8_t>(c), param.AntiAlias);
        geRect rect;
        geBitmap* bitmap = nullptr;
        int32_t advance, size, originX, originY;
        // The info gives the glyph's rectangle inside its bitmap, the bitmap, the advance, the
        // font size and the glyph origin. Each must match GDI's metrics for the same character.
        ASSERT_EQ(geFont_GetCharacterInfo(font, static_cast<uint8_t>(c), &rect, &bitmap, &advance, &size, &originX,
                                          &originY),
                  1);
        bitmaps.insert(bitmap);
        EXPECT_EQ(size, param.Size);
        EXPECT_EQ(advance, ref.Metrics.gmCellIncX);
        EXPECT_EQ(originX, ref.Metrics.gmptGlyphOrigin.x);
        EXPECT_EQ(originY, ref.Metrics.gmptGlyphOrigin.y);
        // The rectangle is exactly the black box and lies within a 256 x 256 area.
        ASSERT_EQ(rect.Right - rect.Left, static_cast<int32_t>(ref.Metrics.gmBlackBoxX));
        ASSERT_EQ(rect.Bottom - rect.Top, static_cast<int32_t>(ref.Metrics.gmBlackBoxY));
        ASSERT_GE(rect.Left, 0);
        ASSERT_GE(rect.Top, 0);
        ASSERT_LE(rect.Right, 256);
        ASSERT_LE(rect.Bottom, 256);
        sawWideGlyph = sawWideGlyph || ref.Metrics.gmBlackBoxX > 32;
        int stride = 0;
        const std::vector<uint8_t> pixels = ReadIndices(bitmap, &stride);
        int wrong = 0;
        // Glyph bitmaps hold the 0 to 255 levels directly as 8-bit pixel values, compared here one
        // to one. The real stride is used to index them.
        for (int y = rect.Top; y < rect.Bottom; ++y)
            for (int x = rect.Left; x < rect.Right; ++x)
                wrong += pixels[static_cast<size_t>(y) * stride + x] != ref.At(x - rect.Left, y - rect.Top);
        EXPECT_EQ(wrong, 0);
    }
    // At 48 pixels some glyph is wider than 32, and the 224 glyphs need more than one bitmap.
    if (param.Size >= 48)
    {
        EXPECT_TRUE(sawWideGlyph); // more than one 32-bit word per 1-bit row
        EXPECT_GT(bitmaps.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(SizesAndLevels, FontCells,
                         ::testing::Values(CellCase{12, false}, CellCase{20, false}, CellCase{20, true},
                                           CellCase{48, false}, CellCase{48, true}));

TEST(Font, AddingAgainRendersANewerCopy)
{
    FontHolder font(nullptr, 20, false, 'A', 'A');
    geRect first, second;
    // Adding 'A' a second time places a new copy directly right of the first in the same row.
    // GetCharacterInfo then reports the newer rectangle with the same width.
    ASSERT_EQ(geFont_GetCharacterInfo(font, 'A', &first, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(geFont_AddCharacters(font, 'A', 'A'), 1);
    ASSERT_EQ(geFont_GetCharacterInfo(font, 'A', &second, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(second.Left, first.Right);
    EXPECT_EQ(second.Top, first.Top);
    EXPECT_EQ(second.Right - second.Left, first.Right - first.Left);
}

TEST(Font, WindowsCodePageCharactersRender)
{
    FontHolder font(nullptr, 20, false, 'e', 'e');
    // Codes 0xE9 to 0xEB are added after 'e', so the accented letters go into the same glyph
    // bitmaps.
    ASSERT_EQ(geFont_AddCharacters(font, 0xE9, 0xEB), 1); // é ê ë
    // Each top is GDI's glyph origin y, the height of the glyph's top above the baseline, so a
    // larger value stands higher.
    int32_t eTop = 0, acuteTop = 0, diaeresisTop = 0;
    geRect e, acute;
    ASSERT_EQ(geFont_GetCharacterInfo(font, 'e', &e, nullptr, nullptr, nullptr, nullptr, &eTop), 1);
    ASSERT_EQ(geFont_GetCharacterInfo(font, 0xE9, &acute, nullptr, nullptr, nullptr, nullptr, &acuteTop), 1);
    ASSERT_EQ(geFont_GetCharacterInfo(font, 0xEB, nullptr, nullptr, nullptr, nullptr, nullptr, &diaeresisTop), 1);
    // The marks stand above the plain letter.
    EXPECT_GT(acuteTop, eTop + 2);
    EXPECT_GT(diaeresisTop, eTop + 2);
    EXPECT_GT(acute.Bottom - acute.Top, e.Bottom - e.Top);

    // geRect is given as Left, Right, Top, Bottom.
    const geRect rect = {10, 390, 10, 60};
    const Image accents = Draw(font, "\xE9\xEB", rect, 0);
    const Image plain = Draw(font, "ee", rect, 0);
    EXPECT_GT(accents.LitCount(), plain.LitCount());
    EXPECT_LT(Bounds(accents).Top, Bounds(plain).Top);
}

TEST(Font, LineLiesInsideTheReportedExtents)
{
    for (bool antiAlias : {false, true})
    {
        SCOPED_TRACE(antiAlias);
        const int size = 20;
        FontHolder font(nullptr, size, antiAlias);
        // The text holds descenders, the two accented letters and a closing '!'. It is drawn in
        // both antialiasing modes.
        const char* text = "Sphinx of black quartz, judge my vow: \xE9\xEB!";
        const geRect rect = {12, 390, 30, 90};
        const Image image = Draw(font, text, rect, 0);
        const int32_t width = geFont_GetStringPixelWidth(font, text);
        const int32_t height = geFont_GetStringPixelHeight(font, text);
        const TEXTMETRICA tm = GdiFont(size).Metrics();
        // The string height must equal the GDI font's tmHeight, and the width must fit the
        // rectangle so the text stays on one line.
        ASSERT_EQ(height, tm.tmHeight);
        ASSERT_LT(width, rect.Right - rect.Left); // one line
        const LitBox box = Bounds(image);
        ASSERT_GT(image.LitCount(), 200);
        EXPECT_GE(box.Left, rect.Left);
        // The ink of the last glyph ends inside its advance but within 12 pixels of the measured
        // width.
        EXPECT_LT(box.Right, rect.Left + width);
        EXPECT_GT(box.Right, rect.Left + width - 12);
        EXPECT_GE(box.Top, rect.Top);
        // The baseline lies the font size below the top; descenders reach
        // the font's descent below it.
        EXPECT_LE(box.Bottom, rect.Top + size + tm.tmDescent - 1);
        EXPECT_GT(box.Bottom, rect.Top + size); // "p", "q" and "j" descend
    }
}

struct WrapCase
{
    const char* Text;
    const char* Fit; // the rectangle is one pixel narrower than this text
    uint32_t Flags;
    std::vector<const char*> Lines;
    bool StaysInside = false; // every line fits the rectangle's width
};

TEST(Font, LinesBreakAsTheFlagsSay)
{
    const int size = 20;
    FontHolder font(nullptr, size, false);
    const WrapCase cases[] = {
        // Word wrap moves the second word down; without it the overflowing
        // character still ends the first line.
        {"Hello world", "Hello wo", GE_FONT_WORDWRAP, {"Hello", "world"}, true},
        {"Hello world", "Hello wo", 0, {"Hello wo", "rld"}},
        // Without white space the break stays at the overflow.
        {"Helloworld", "Hello", GE_FONT_WORDWRAP, {"Hello", "world"}},
        // Runs of white space are skipped at line starts.
        {"  one   two three", "one   two t", GE_FONT_WORDWRAP, {"one   two", "three"}, true},
        // A paragraph of several lines.
        {"The quick brown fox jumps over the lazy dog", "The quick bro", GE_FONT_WORDWRAP,
         {"The quick", "brown fox", "jumps over", "the lazy dog"}, true},
        // A rectangle narrower than any character gives one per line.
        {"ab", "", 0, {"a", "b"}},
    };
    for (const WrapCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.Text) + " / " + c.Fit);
        const int32_t fit = geFont_GetStringPixelWidth(font, c.Fit);
        // The right edge is Left + fit - 1, one pixel short of the Fit text's width, so the last
        // character of Fit overflows. An empty Fit gives a rectangle narrower than any character.
        const geRect rect = {8, 8 + fit - 1, 6, 150};
        const Image wrapped = Draw(font, c.Text, rect, c.Flags);

        // The expected image draws each line alone at Top + i * size inside a 1000-pixel-wide
        // rectangle that never wraps. The comparison therefore also checks that the line pitch
        // equals the font size.
        geBitmap* target = Blank(400, 160);
        for (size_t i = 0; i < c.Lines.size(); ++i)
        {
            const int32_t top = rect.Top + static_cast<int32_t>(i) * size;
            const geRect line = {rect.Left, rect.Left + 1000, top, top + size};
            ASSERT_EQ(geFont_DrawTextToBitmap(font, c.Lines[i], &line, &c_White, 0, nullptr, target), 1);
        }
        const Image expected = Read(target);
        geBitmap_Destroy(&target);
        EXPECT_GT(expected.LitCount(), 0);
        // Wrapped and expected images must match pixel for pixel, not only in their bounds.
        EXPECT_TRUE(wrapped.Pixels == expected.Pixels);
        // Glyphs such as "j" start left of their pen.
        int32_t leftmost = 0;
        for (const char* p = c.Text; *p != 0; ++p)
        {
            int32_t originX = 0;
            geFont_GetCharacterInfo(font, static_cast<uint8_t>(*p), nullptr, nullptr, nullptr, nullptr, &originX,
                                    nullptr);
            // leftmost is the smallest glyph origin x in the text, never above 0. The left-bound
            // check allows for glyphs drawn left of their pen.
            leftmost = std::min(leftmost, originX);
        }
        const LitBox box = Bounds(wrapped);
        EXPECT_GE(box.Left, rect.Left + leftmost);
        EXPECT_GE(box.Top, rect.Top);
        // Descenders may reach size / 3 below the last line. For example, four lines at size 20
        // allow rows up to Top + 80 + 6.
        EXPECT_LT(box.Bottom, rect.Top + static_cast<int32_t>(c.Lines.size()) * size + size / 3);
        if (c.StaysInside)
        {
            EXPECT_LT(box.Right, rect.Right);
        }
    }
}

TEST(Font, ClipRectangleKeepsItsInside)
{
    FontHolder font(nullptr, 24, true);
    const char* text = "Clipped text, two lines of it";
    // The text rectangle starts at negative coordinates, so part of the text lies off the target
    // even without a clip.
    const geRect rect = {-15, 200, -6, 150};
    const Image whole = Draw(font, text, rect, GE_FONT_WORDWRAP);
    // The clips are: the whole target, an inner box, one reaching off the top-left, and one with
    // Left above Right, inside which no pixel counts and so nothing may be lit.
    const geRect clips[] = {{0, 400, 0, 160}, {20, 120, 5, 30}, {-50, 40, -50, 12}, {100, 90, 0, 160}};
    for (const geRect& clip : clips)
    {
        SCOPED_TRACE(clip.Left);
        const Image clipped = Draw(font, text, rect, GE_FONT_WORDWRAP, &clip);
        int outside = 0, differing = 0;
        for (int y = 0; y < clipped.Height; ++y)
            for (int x = 0; x < clipped.Width; ++x)
            {
                // The clip is half-open: Right and Bottom are outside.
                const bool inside = x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
                if (!inside)
                    outside += clipped.Lit(x, y);
                else
                    differing += clipped.At(x, y) != whole.At(x, y);
            }
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(differing, 0);
    }
    // Text passing the target's edges without a clip rectangle is cut there.
    const Image unclipped = Draw(font, text, rect, GE_FONT_WORDWRAP, nullptr, 60, 30);
    EXPECT_GT(unclipped.LitCount(), 0);
}

TEST(Font, ColourTintsThePalette)
{
    FontHolder font(nullptr, 20, false);
    const geRect rect = {4, 390, 4, 60};
    const geRGBA orange = {200, 100, 0, 255};
    // With the 1-bit font every lit pixel takes the tint exactly: (200, 100, 0) is 0xC86400 and
    // (0, 128, 128) is 0x008080.
    const Image first = Draw(font, "Tint", rect, 0, nullptr, 400, 160, orange);
    const geRGBA teal = {0, 128, 128, 255};
    const Image second = Draw(font, "Tint", rect, 0, nullptr, 400, 160, teal);
    ASSERT_GT(first.LitCount(), 0);
    // The colour changes only the pixel values, so the same pixels are lit in both draws.
    ASSERT_EQ(first.LitCount(), second.LitCount());
    for (size_t i = 0; i < first.Pixels.size(); ++i)
    {
        if (first.Pixels[i] != 0)
        {
            ASSERT_EQ(first.Pixels[i], 0xC86400u) << i;
        }
        if (second.Pixels[i] != 0)
        {
            ASSERT_EQ(second.Pixels[i], 0x008080u) << i;
        }
    }
}

TEST(Font, WidthsAndHeights)
{
    const int size = 20;
    GdiFont gdi(size);
    // This font has no rendered characters, so its measures must equal GDI's text extent and
    // tmHeight.
    FontHolder bare(nullptr, size, false, 1, 0);
    SIZE extent{};
    GetTextExtentPoint32A(gdi.Dc, "Width", 5, &extent);
    EXPECT_EQ(geFont_GetStringPixelWidth(bare, "Width"), extent.cx);
    EXPECT_EQ(geFont_GetStringPixelHeight(bare, "Width"), gdi.Metrics().tmHeight);

    FontHolder font(nullptr, size, false, 'A', 'B');
    int32_t a = 0, b = 0;
    geFont_GetCharacterInfo(font, 'A', nullptr, nullptr, &a, nullptr, nullptr, nullptr);
    geFont_GetCharacterInfo(font, 'B', nullptr, nullptr, &b, nullptr, nullptr, nullptr);
    EXPECT_EQ(geFont_GetStringPixelWidth(font, ""), 0);
    // With rendered characters the width is the sum of their advances: "ABA" gives 2a + b, and the
    // unrendered 'z' adds nothing.
    EXPECT_EQ(geFont_GetStringPixelWidth(font, "ABA"), 2 * a + b);
    EXPECT_EQ(geFont_GetStringPixelWidth(font, "AzB"), a + b); // 'z' is not rendered
    EXPECT_EQ(geFont_GetStringPixelHeight(font, "AB"), gdi.Metrics().tmHeight);
}

// Glyphs larger than a glyph bitmap keep their top-left part; nothing is
// written past the bitmap and each add makes at most one bitmap.
TEST(Font, OversizedGlyphsAreClipped)
{
    // At 500 pixels the 'M' glyph is larger than 256 in both directions.
    const int size = 500;
    for (bool antiAlias : {false, true})
    {
        SCOPED_TRACE(antiAlias);
        FontHolder font(nullptr, size, antiAlias, 'M', 'M');
        GdiFont gdi(size);
        const RefGlyph ref = Reference(gdi, 'M', antiAlias);
        ASSERT_GT(ref.Metrics.gmBlackBoxX, 256u);
        ASSERT_GT(ref.Metrics.gmBlackBoxY, 256u);
        geRect rect;
        geBitmap* bitmap = nullptr;
        int32_t advance = 0;
        ASSERT_EQ(geFont_GetCharacterInfo(font, 'M', &rect, &bitmap, &advance, nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(advance, ref.Metrics.gmCellIncX);
        // The rectangle is clipped to 0 to 255 in each direction, and those 255 x 255 pixels must
        // match the top-left of the GDI glyph.
        EXPECT_EQ(rect.Left, 0);
        EXPECT_EQ(rect.Top, 0);
        EXPECT_EQ(rect.Right, 255);
        EXPECT_EQ(rect.Bottom, 255);
        int stride = 0;
        const std::vector<uint8_t> pixels = ReadIndices(bitmap, &stride);
        int wrong = 0, lit = 0;
        for (int y = 0; y < 255; ++y)
            for (int x = 0; x < 255; ++x)
            {
                wrong += pixels[static_cast<size_t>(y) * stride + x] != ref.At(x, y);
                lit += pixels[static_cast<size_t>(y) * stride + x] != 0;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(lit, 1000);

        std::set<geBitmap*> made = {bitmap};
        // Each further add of the oversized 'M' makes a new bitmap, giving four distinct bitmaps
        // for four adds.
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_EQ(geFont_AddCharacters(font, 'M', 'M'), 1);
            geFont_GetCharacterInfo(font, 'M', nullptr, &bitmap, nullptr, nullptr, nullptr, nullptr);
            made.insert(bitmap);
        }
        EXPECT_EQ(made.size(), 4u);

        const geRect where = {0, 2000, 0, 600};
        // Drawing two 'M's into a 300 x 300 target still lights pixels despite the clipped glyph.
        const Image image = Draw(font, "MM", where, 0, nullptr, 300, 300);
        EXPECT_GT(image.LitCount(), 1000);
    }
}

// ---- The whole-string path of fonts without rendered characters ----

TEST(Font, WholeStringIntoBitmaps)
{
    // The range 1 to 0 adds nothing, so this font draws whole strings through GDI.
    FontHolder font(nullptr, 20, false, 1, 0);
    const geRGBA red = {255, 0, 0, 255};
    const geRect rect = {10, 150, 5, 40};
    // A direct-colour target keeps its format; an 8-bit one becomes
    // "24bit RGB" with colour key 0.
    for (gePixelFormat format : {GE_PIXELFORMAT_32BIT_XRGB, GE_PIXELFORMAT_24BIT_RGB, GE_PIXELFORMAT_8BIT})
    {
        SCOPED_TRACE(format);
        // The 8-bit target starts with Blank's gray palette, all index 0.
        geBitmap* target = Blank(200, 60, format);
        ASSERT_EQ(geFont_DrawTextToBitmap(font, "Whole string", &rect, &red, 0, nullptr, target), 1);
        geBitmap_Info info, own;
        geBitmap_GetInfo(target, &info, &own);
        // After the draw, an 8-bit target has become 24-bit RGB with key 0, while direct-colour
        // targets keep their format.
        if (format == GE_PIXELFORMAT_8BIT)
        {
            EXPECT_EQ(own.Format, GE_PIXELFORMAT_24BIT_RGB);
            EXPECT_EQ(own.HasColorKey, 1);
            EXPECT_EQ(own.ColorKey, 0u);
        }
        else
            EXPECT_EQ(own.Format, format);
        Image image = Read(target);
        geBitmap_Destroy(&target);
        if (format == GE_PIXELFORMAT_8BIT)
            // The conversion keeps the old black pixels off the new key.
            std::replace(image.Pixels.begin(), image.Pixels.end(), 0x000001u, 0u);
        const LitBox box = Bounds(image);
        ASSERT_GT(image.LitCount(), 50);
        EXPECT_GE(box.Left, rect.Left);
        EXPECT_LE(box.Right, rect.Right);
        EXPECT_GE(box.Top, rect.Top);
        EXPECT_LE(box.Bottom, rect.Bottom);
        // Green and blue stay zero everywhere. Any lit pixel is red only.
        for (uint32_t p : image.Pixels)
            ASSERT_EQ(p & 0x00FFFF, 0u); // red only
    }

    // Rectangles reaching past the target, and a clip rectangle.
    geBitmap* small = Blank(30, 12);
    // This rectangle reaches past the 30 x 12 target on every side, and the next draw clips to an
    // inner box. Only the return values are checked.
    const geRect past = {-20, 500, -5, 400};
    EXPECT_EQ(geFont_DrawTextToBitmap(font, "Past the edges", &past, &c_White, GE_FONT_WORDWRAP, nullptr, small), 1);
    const geRect clip = {5, 20, 2, 9};
    EXPECT_EQ(geFont_DrawTextToBitmap(font, "Wide text", &rect, &c_White, 0, &clip, small), 1);
    geBitmap_Destroy(&small);
}

// ---- On the screen of the software driver ----

class FontOnScreen : public ::testing::Test
{
protected:
    // The software driver runs at 640 x 480.
    static constexpr int W = 640, H = 480;
    geEngine* m_Engine = nullptr;

    void SetUp() override
    {
        // Frame statistics are turned off so that the only lit pixels are the test's text. The
        // framebuffer reader is opened after the engine and closed before it is freed.
        m_Engine = geEngine_Create(nullptr, "FontTest", SOFTDRV_FOLDER, GE_ENGINE_VERSION);
        ASSERT_NE(m_Engine, nullptr);
        ASSERT_TRUE(SetSoftDriverMode(m_Engine, W, H)) << "no 640x480 mode of the software driver";
        geEngine_ShowFrameStatistics(m_Engine, 0); // only the text on the screen
        ASSERT_TRUE(FontTestFramebuffer::Open(SOFTDRV_FOLDER));
    }
    void TearDown() override
    {
        FontTestFramebuffer::Close();
        geEngine_Free(m_Engine);
    }
    Image Shown()
    {
        Image image;
        // The presented frame is read into an image. A failed read leaves it empty and records a
        // failure.
        if (!FontTestFramebuffer::Read(&image.Pixels, &image.Width, &image.Height))
            ADD_FAILURE() << "no framebuffer";
        return image;
    }
};

TEST_F(FontOnScreen, TextAppearsWhereItWasPlaced)
{
    FontHolder font(m_Engine, 20, false);
    const char* text = "Hello world, a paragraph on the screen";
    const geRect rect = {100, 250, 200, 300};
    const geRect clip = {120, 170, 0, 480};
    // The wrapped paragraph and a clipped single line are drawn in one frame.
    ASSERT_EQ(geEngine_BeginFrame(m_Engine, nullptr, 1), 1);
    EXPECT_EQ(geFont_DrawText(font, text, &rect, &c_White, GE_FONT_WORDWRAP, nullptr), 1);
    const geRect lower = {100, 500, 300, 360};
    EXPECT_EQ(geFont_DrawText(font, text, &lower, &c_White, 0, &clip), 1);
    ASSERT_EQ(geEngine_EndFrame(m_Engine), 1);
    const Image screen = Shown();
    ASSERT_EQ(screen.Width, W);

    // The same text drawn into a bitmap of the screen's size.
    geBitmap* target = Blank(W, H);
    ASSERT_EQ(geFont_DrawTextToBitmap(font, text, &rect, &c_White, GE_FONT_WORDWRAP, nullptr, target), 1);
    ASSERT_EQ(geFont_DrawTextToBitmap(font, text, &lower, &c_White, 0, &clip, target), 1);
    const Image expected = Read(target);
    geBitmap_Destroy(&target);
    ASSERT_GT(expected.LitCount(), 100);
    int differing = 0;
    for (size_t i = 0; i < expected.Pixels.size(); ++i)
        differing += (screen.Pixels[i] != 0) != (expected.Pixels[i] != 0);
    EXPECT_EQ(differing, 0);
    const LitBox box = Bounds(screen);
    EXPECT_GE(box.Left, rect.Left);
    EXPECT_LT(box.Right, rect.Right);
    EXPECT_GE(box.Top, rect.Top);
    EXPECT_LT(box.Bottom, lower.Top + 30);
    // The paragraph took several lines; the clipped line stays in its clip.
    EXPECT_GT(Bounds(expected).Bottom, rect.Top + 2 * 20);
    // The paragraph's rectangle ends at lower.Top, so lit pixels from there down belong to the
    // clipped line and must lie inside the clip's columns.
    for (int y = lower.Top; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (screen.Lit(x, y))
            {
                ASSERT_TRUE(x >= clip.Left && x < clip.Right) << x << "," << y;
            }
}

TEST_F(FontOnScreen, WholeStringThroughTheBuffer)
{
    FontHolder font(m_Engine, 20, false, 1, 0);
    const geRect rect = {50, 250, 100, 140};
    ASSERT_EQ(geEngine_BeginFrame(m_Engine, nullptr, 1), 1);
    // A font without rendered characters and without a bitmap buffer draws nothing on the screen
    // and returns 0.
    EXPECT_EQ(geFont_DrawText(font, "No buffer", &rect, &c_White, 0, nullptr), 0);
    ASSERT_EQ(geEngine_EndFrame(m_Engine), 1);

    // The 256 x 64 buffer lets the whole-string path draw on the screen once the next BeginFrame
    // has attached it.
    ASSERT_EQ(geFont_AddBitmapBuffer(font, 256, 64), 1);
    ASSERT_EQ(geEngine_BeginFrame(m_Engine, nullptr, 1), 1); // attaches the buffer
    EXPECT_EQ(geFont_DrawText(font, "Buffered", &rect, &c_White, 0, nullptr), 1);
    ASSERT_EQ(geEngine_EndFrame(m_Engine), 1);
    const Image screen = Shown();
    const LitBox box = Bounds(screen);
    ASSERT_GT(screen.LitCount(), 50);
    EXPECT_GE(box.Left, rect.Left);
    EXPECT_LE(box.Right, rect.Right);
    EXPECT_GE(box.Top, rect.Top);
    EXPECT_LE(box.Bottom, rect.Bottom);
}

TEST_F(FontOnScreen, OversizedGlyphsOnTheDriver)
{
    // An empty frame first lets the texture cache usage settle before its value is taken.
    ASSERT_EQ(geEngine_BeginFrame(m_Engine, nullptr, 1), 1);
    ASSERT_EQ(geEngine_EndFrame(m_Engine), 1);
    const int before = geEngine_GetTextureCacheUsage(m_Engine);
    {
        FontHolder font(m_Engine, 500, true, 'W', 'W');
        // The second add gives a second bitmap for the oversized 'W'. Bitmap index 1 is then drawn
        // and index 2 refused.
        geFont_AddCharacters(font, 'W', 'W');
        ASSERT_EQ(geEngine_BeginFrame(m_Engine, nullptr, 1), 1);
        const geRect rect = {0, 640, 0, 480};
        EXPECT_EQ(geFont_DrawText(font, "WW", &rect, &c_White, 0, nullptr), 1);
        EXPECT_EQ(geFont_DrawGlyphBitmap(font, 300, 0, 1), 1);
        EXPECT_EQ(geFont_DrawGlyphBitmap(font, 300, 0, 2), 0); // two bitmaps only
        ASSERT_EQ(geEngine_EndFrame(m_Engine), 1);
        EXPECT_GT(Shown().LitCount(), 1000);
    }
    // The font's bitmaps left the engine with it.
    ASSERT_EQ(geEngine_BeginFrame(m_Engine, nullptr, 1), 1);
    ASSERT_EQ(geEngine_EndFrame(m_Engine), 1);
    // After the font's scope ends and one more frame runs, the cache usage is back to the value
    // taken before.
    EXPECT_EQ(geEngine_GetTextureCacheUsage(m_Engine), before);
}
} // namespace
