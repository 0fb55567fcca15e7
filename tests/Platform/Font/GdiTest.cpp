// GDI text layer on the installed fonts (fonts-liberation, fonts-dejavu-core):
// face choice, metrics, glyph bitmaps of Windows-1252 characters, extents,
// enumeration, drawing into 8-bit DIB sections, and handle safety.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Font/Gdi.h"

namespace {

// Each MAT2 entry is a FIXED of {fraction, whole}, so {0, 1} is 1.0 and this is the identity
// transform; the layer refuses a missing or any other matrix.
const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// The height is passed negated, which in GDI asks for the em height instead of the cell height;
// ANSI_CHARSET and OUT_TT_ONLY_PRECIS request Windows-1252 TrueType output.
HFONT MakeFont(const char* a_Name, int a_Height, int a_Weight = FW_NORMAL, bool a_Italic = false)
{
    return CreateFontA(-a_Height, 0, 0, 0, a_Weight, a_Italic, 0, 0, ANSI_CHARSET, OUT_TT_ONLY_PRECIS, 0, 0, 0,
                       a_Name);
}

// Each Use creates a font, records it for deletion and selects it into the screen DC; the DC's own
// font from the first selection is kept so TearDown can put it back before deleting.
class GdiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Dc = GetDC(nullptr);
        ASSERT_NE(m_Dc, nullptr);
    }
    void TearDown() override
    {
        // The DC's own font goes back in first, so no test font is still selected when it is
        // deleted.
        if (m_Old != nullptr) {
            SelectObject(m_Dc, m_Old);
        }
        for (HFONT f : m_Fonts) {
            EXPECT_TRUE(DeleteObject(f));
        }
        // Releasing the screen DC gives 1; the handle test below shows that a second release of
        // the same DC gives 0.
        EXPECT_EQ(ReleaseDC(nullptr, m_Dc), 1);
    }

    void Use(const char* a_Name, int a_Height, int a_Weight = FW_NORMAL, bool a_Italic = false)
    {
        HFONT font = MakeFont(a_Name, a_Height, a_Weight, a_Italic);
        ASSERT_NE(font, nullptr);
        m_Fonts.push_back(font);
        HGDIOBJ old = SelectObject(m_Dc, font);
        ASSERT_NE(old, nullptr);
        // Only the first selection returns the DC's original font; later ones return earlier test
        // fonts, which m_Fonts already owns.
        if (m_Old == nullptr) {
            m_Old = old;
        }
    }

    std::string Face()
    {
        char name[64] = {};
        // The returned count includes the terminating null, so a value above 1 means the face name
        // has at least one character.
        EXPECT_GT(GetTextFaceA(m_Dc, sizeof name, name), 1);
        return name;
    }

    TEXTMETRICA Metrics()
    {
        TEXTMETRICA tm{};
        EXPECT_TRUE(GetTextMetricsA(m_Dc, &tm));
        return tm;
    }

    LONG ExtentX(const std::string& a_Text)
    {
        SIZE size{-1, -1};
        EXPECT_TRUE(GetTextExtentPoint32A(m_Dc, a_Text.data(), static_cast<int>(a_Text.size()), &size));
        return size.cx;
    }

    // The glyph of a character in a bitmap format, checked for GDI's layout.
    std::vector<uint8_t> Glyph(uint8_t a_Char, UINT a_Format, GLYPHMETRICS* a_Metrics)
    {
        // A zero-sized call with no buffer returns only the byte count the glyph needs and fills
        // the metrics.
        const DWORD size = GetGlyphOutlineA(m_Dc, a_Char, a_Format, a_Metrics, 0, nullptr, &kIdentity);
        EXPECT_NE(size, GDI_ERROR);
        if (size == GDI_ERROR) {
            return {};
        }
        const UINT w = a_Metrics->gmBlackBoxX;
        const UINT h = a_Metrics->gmBlackBoxY;
        // A 1-bit row holds 8 pixels per byte padded to 32 bits, and a gray row holds one byte per
        // pixel padded to 4 bytes; a box 33 pixels wide gives a pitch of 8 bytes in GGO_BITMAP and
        // 36 in GGO_GRAY8_BITMAP.
        const DWORD pitch = a_Format == GGO_BITMAP ? (w + 31) / 32 * 4 : (w + 3) / 4 * 4;
        // A size of 0 is allowed for a glyph without ink, such as a space, so the layout check
        // only applies to glyphs that have a bitmap.
        if (size != 0) {
            EXPECT_EQ(size, pitch * h) << "rows padded to 32 bits";
        }
        // Sixteen extra bytes are filled with a marker value so any write beyond the reported size
        // shows up in the loop below.
        std::vector<uint8_t> data(size + 16, 238);
        GLYPHMETRICS again{};
        EXPECT_EQ(GetGlyphOutlineA(m_Dc, a_Char, a_Format, &again, static_cast<DWORD>(data.size()), data.data(),
                                   &kIdentity),
                  size);
        // The second call must report metrics identical, byte for byte, to those of the sizing
        // call.
        EXPECT_EQ(std::memcmp(&again, a_Metrics, sizeof again), 0);
        for (size_t i = size; i < data.size(); ++i) {
            EXPECT_EQ(data[i], 238) << "nothing written past the glyph";
        }
        // The guard bytes are dropped, so callers get exactly the glyph's bytes.
        data.resize(size);
        return data;
    }

    HDC m_Dc = nullptr;
    HGDIOBJ m_Old = nullptr;
    std::vector<HFONT> m_Fonts;
};

TEST_F(GdiTest, WindowsFacesResolveToInstalledFaces)
{
    Use("Times New Roman", 20);
    // Windows face names are mapped to the installed Liberation faces: Times New Roman to
    // Liberation Serif and Arial to Liberation Sans.
    EXPECT_EQ(Face(), "Liberation Serif");
    Use("arial", 20);
    EXPECT_EQ(Face(), "Liberation Sans");
    // A serif face: a machine with the URW fonts has a Bookman of its own.
    Use("Bookman Old Style", 20);
    EXPECT_TRUE(Face().find("Serif") != std::string::npos || Face().find("Bookman") != std::string::npos)
        << Face();
    // These names get no fixed expectation; each only has to resolve to some face with a positive
    // height.
    for (const char* name : {"Comic Sans MS", "MS Sans Serif", "Attic"}) {
        Use(name, 20);
        EXPECT_FALSE(Face().empty()) << name;
        EXPECT_GT(Metrics().tmHeight, 0) << name;
    }
}

TEST_F(GdiTest, MissingFaceFallsBackToAnInstalledOne)
{
    Use("No Such Font At All", 24);
    EXPECT_FALSE(Face().empty());
    GLYPHMETRICS gm{};
    EXPECT_FALSE(Glyph('A', GGO_BITMAP, &gm).empty());
    // A name longer than GDI keeps is cut, not overrun.
    const std::string longName(70, 'x');
    Use(longName.c_str(), 24);
    EXPECT_GT(Metrics().tmHeight, 0);
}

TEST_F(GdiTest, HeightsFollowGdiConventions)
{
    // Negative: em height; the cell adds internal leading.
    Use("Times New Roman", 32);
    TEXTMETRICA tm = Metrics();
    // The -32 request makes the em height, that is the cell height minus internal leading, exactly
    // 32.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 32);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmWeight, 400);
    EXPECT_EQ(tm.tmItalic, 0);
    // Positive: cell height.
    HFONT cell = CreateFontA(32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
    m_Fonts.push_back(cell);
    SelectObject(m_Dc, cell);
    // A positive height names the whole cell, and rounding may leave it one pixel off.
    EXPECT_NEAR(Metrics().tmHeight, 32, 1);
    // Bold and italic pick those faces.
    Use("Arial", 20, FW_BOLD, true);
    tm = Metrics();
    // A bold request must report a weight of at least 700, and an italic request must set
    // tmItalic.
    EXPECT_GE(tm.tmWeight, 700);
    EXPECT_EQ(tm.tmItalic, 1);
}

TEST_F(GdiTest, GlyphBitmapsOfWindows1252CharactersLieWithinTheirMetrics)
{
    Use("Times New Roman", 32);
    const TEXTMETRICA tm = Metrics();
    // A, g, e-acute, e-diaeresis, euro, sharp s, o-slash.
    for (uint8_t c : {uint8_t{'A'}, uint8_t{'g'}, uint8_t{0xE9}, uint8_t{0xEB}, uint8_t{0x80}, uint8_t{0xDF},
                      uint8_t{0xF8}}) {
        SCOPED_TRACE(testing::Message() << "character " << int(c));
        GLYPHMETRICS gm{};
        const std::vector<uint8_t> bits = Glyph(c, GGO_BITMAP, &gm);
        ASSERT_FALSE(bits.empty());
        // In 1-bit glyph data the most significant bit of each byte is the leftmost pixel, hence
        // the mask 0x80 >> (x % 8).
        const DWORD pitch = (gm.gmBlackBoxX + 31) / 32 * 4;
        int lit = 0;
        for (UINT y = 0; y < gm.gmBlackBoxY; ++y) {
            // The loop runs over every bit of the padded row, so bits beyond the black box width
            // can be checked to be clear.
            for (UINT x = 0; x < pitch * 8; ++x) {
                const bool on = (bits[y * pitch + x / 8] & (0x80 >> (x % 8))) != 0;
                if (x >= gm.gmBlackBoxX) {
                    EXPECT_FALSE(on) << "padding bit set at " << x << "," << y;
                }
                lit += on;
            }
        }
        EXPECT_GT(lit, 0);
        EXPECT_GT(gm.gmCellIncX, 0);
        // gmptGlyphOrigin.y is the top of the black box measured up from the baseline, so the top
        // must stay within the ascent and the bottom (origin.y minus the box height) within the
        // descent, each with one pixel of tolerance.
        EXPECT_LE(gm.gmptGlyphOrigin.y, tm.tmAscent + 1);
        EXPECT_GE(gm.gmptGlyphOrigin.y - static_cast<LONG>(gm.gmBlackBoxY), -tm.tmDescent - 1);

        GLYPHMETRICS grayMetrics{};
        const std::vector<uint8_t> gray = Glyph(c, GGO_GRAY8_BITMAP, &grayMetrics);
        ASSERT_FALSE(gray.empty());
        const DWORD grayPitch = (grayMetrics.gmBlackBoxX + 3) / 4 * 4;
        int full = 0;
        for (UINT y = 0; y < grayMetrics.gmBlackBoxY; ++y) {
            for (UINT x = 0; x < grayPitch; ++x) {
                const uint8_t v = gray[y * grayPitch + x];
                // GGO_GRAY8_BITMAP uses coverage levels 0 to 64, and padding bytes must be 0; at
                // least one pixel must be fully covered.
                EXPECT_LE(v, 64);
                if (x >= grayMetrics.gmBlackBoxX) {
                    EXPECT_EQ(v, 0);
                }
                full += v == 64;
            }
        }
        EXPECT_GT(full, 0);
        // The advance must not depend on the bitmap format requested.
        EXPECT_EQ(grayMetrics.gmCellIncX, gm.gmCellIncX);

        GLYPHMETRICS only{};
        // A metrics-only request returns 1 here and must fill the same GLYPHMETRICS as the 1-bit
        // call.
        EXPECT_EQ(GetGlyphOutlineA(m_Dc, c, GGO_METRICS, &only, 0, nullptr, &kIdentity), 1u);
        EXPECT_EQ(std::memcmp(&only, &gm, sizeof gm), 0);
    }
    // The accents and the euro are their own glyphs: not the plain letter,
    // and not the empty box of a code the font lacks.
    GLYPHMETRICS e{}, eAcute{}, euro{}, undefined{};
    Glyph('e', GGO_BITMAP, &e);
    Glyph(0xE9, GGO_BITMAP, &eAcute);
    // The acute accent raises the top of the black box above that of a plain e.
    EXPECT_GT(eAcute.gmptGlyphOrigin.y, e.gmptGlyphOrigin.y);
    const std::vector<uint8_t> euroBits = Glyph(0x80, GGO_BITMAP, &euro);
    // 0x81 is left undefined in Windows-1252, so it gets whatever the font draws for a missing
    // code, and the euro must not look the same.
    const std::vector<uint8_t> undefinedBits = Glyph(0x81, GGO_BITMAP, &undefined);
    EXPECT_NE(euroBits, undefinedBits);
    // 'g' reaches below the baseline.
    GLYPHMETRICS g{};
    Glyph('g', GGO_BITMAP, &g);
    // The bottom of g's black box lies below the baseline, that is at a negative y.
    EXPECT_LT(g.gmptGlyphOrigin.y - static_cast<LONG>(g.gmBlackBoxY), 0);
}

TEST_F(GdiTest, WideOneBitGlyphRowsArePaddedToWholeWords)
{
    // At 60 pixels a W is between 33 and 64 pixels wide, so each 1-bit row takes two 32-bit words,
    // or 8 bytes.
    Use("Arial", 60);
    GLYPHMETRICS gm{};
    const std::vector<uint8_t> bits = Glyph('W', GGO_BITMAP, &gm);
    ASSERT_GT(gm.gmBlackBoxX, 32u);
    ASSERT_LE(gm.gmBlackBoxX, 64u);
    EXPECT_EQ(bits.size(), 8u * gm.gmBlackBoxY);
}

TEST_F(GdiTest, BlankGlyphAndRefusedRequests)
{
    Use("Arial", 20);
    GLYPHMETRICS gm{};
    // A space has no ink, so the size is 0, yet it still reports a 1 x 1 black box and a positive
    // advance.
    EXPECT_EQ(GetGlyphOutlineA(m_Dc, ' ', GGO_GRAY8_BITMAP, &gm, 0, nullptr, &kIdentity), 0u);
    EXPECT_EQ(gm.gmBlackBoxX, 1u);
    EXPECT_EQ(gm.gmBlackBoxY, 1u);
    EXPECT_GT(gm.gmCellIncX, 0);

    const DWORD size = GetGlyphOutlineA(m_Dc, 'M', GGO_BITMAP, &gm, 0, nullptr, &kIdentity);
    ASSERT_NE(size, GDI_ERROR);
    // M has ink, so size is at least 1; a buffer one byte short must be refused outright with
    // GDI_ERROR.
    std::vector<uint8_t> small(size - 1);
    EXPECT_EQ(GetGlyphOutlineA(m_Dc, 'M', GGO_BITMAP, &gm, size - 1, small.data(), &kIdentity), GDI_ERROR);
    // {0, 2} is 2.0, a scaled matrix, and it is refused like a null matrix. The format value 2 and
    // the code 0x141, which does not fit in one byte, are refused as well.
    const MAT2 twice = {{0, 2}, {0, 0}, {0, 0}, {0, 2}};
    EXPECT_EQ(GetGlyphOutlineA(m_Dc, 'M', GGO_BITMAP, &gm, 0, nullptr, &twice), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(m_Dc, 'M', GGO_BITMAP, &gm, 0, nullptr, nullptr), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(m_Dc, 'M', 2, &gm, 0, nullptr, &kIdentity), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(m_Dc, 0x141, GGO_BITMAP, &gm, 0, nullptr, &kIdentity), GDI_ERROR);
}

TEST_F(GdiTest, TextExtentsAddTheAdvances)
{
    Use("Times New Roman", 24);
    // The empty string has no width.
    EXPECT_EQ(ExtentX(""), 0);
    LONG sum = 0;
    LONG previous = 0;
    // The text mixes ASCII with Windows-1252 é and the euro, and includes a space.
    const std::string text = "Tr\xE9sor \x80";
    for (size_t n = 1; n <= text.size(); ++n) {
        GLYPHMETRICS gm{};
        ASSERT_NE(GetGlyphOutlineA(m_Dc, static_cast<uint8_t>(text[n - 1]), GGO_METRICS, &gm, 0, nullptr, &kIdentity),
                  GDI_ERROR);
        sum += gm.gmCellIncX;
        const LONG width = ExtentX(text.substr(0, n));
        // Every prefix's width equals the running sum of the glyph advances, so no kerning is
        // applied; each added character, the space included, makes the width grow strictly.
        EXPECT_EQ(width, sum);
        EXPECT_GT(width, previous);
        previous = width;
    }
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(m_Dc, "x", 1, &size));
    // The height of the extent is the full cell height from the text metrics.
    EXPECT_EQ(size.cy, Metrics().tmHeight);
    // GetTextExtentPoint32A does not accept -1 as a length, unlike DrawTextA.
    EXPECT_FALSE(GetTextExtentPoint32A(m_Dc, "x", -1, &size));
    // A larger font gives larger extents.
    const LONG small = ExtentX("Hello");
    Use("Times New Roman", 48);
    EXPECT_GT(ExtentX("Hello"), small);
}

// The enumeration context: the family names collected so far, and a name at which the callback
// asks enumeration to stop.
struct Found {
    std::vector<std::string> names;
    std::string stopAt;
};

int CollectFamilies(const LOGFONTA* a_LogFont, const TEXTMETRICA*, DWORD a_Type, LPARAM a_Param)
{
    Found* found = reinterpret_cast<Found*>(a_Param);
    // Every face reported must claim to be TrueType.
    EXPECT_EQ(a_Type, TRUETYPE_FONTTYPE);
    found->names.push_back(a_LogFont->lfFaceName);
    // Returning 0 stops the enumeration and 1 continues; EnumFontFamiliesExA returns whatever the
    // last callback returned.
    return found->stopAt == a_LogFont->lfFaceName ? 0 : 1;
}

TEST_F(GdiTest, EnumerationListsFamiliesAndStopsWhenAsked)
{
    LOGFONTA query{};
    query.lfCharSet = DEFAULT_CHARSET;
    Found all;
    // A full run ends with the last callback's 1. DEFAULT_CHARSET with an empty face name asks for
    // every family.
    EXPECT_EQ(EnumFontFamiliesExA(m_Dc, &query, CollectFamilies, reinterpret_cast<LPARAM>(&all), 0), 1);
    auto has = [&](const std::vector<std::string>& a_Names, const char* a_Name) {
        return std::find(a_Names.begin(), a_Names.end(), a_Name) != a_Names.end();
    };
    // Both the Windows names that are mapped onto installed faces and the installed faces
    // themselves are listed.
    EXPECT_TRUE(has(all.names, "Times New Roman"));
    EXPECT_TRUE(has(all.names, "Arial"));
    EXPECT_TRUE(has(all.names, "Liberation Serif"));
    EXPECT_TRUE(has(all.names, "DejaVu Sans"));
    EXPECT_FALSE(has(all.names, "No Such Font At All"));

    // Stopping at a family returns 0, which is how a caller tests that a font exists.
    Found stop;
    stop.stopAt = "Arial";
    // The run stops at Arial, so the list ends there, is shorter than the full list, and the call
    // returns 0.
    EXPECT_EQ(EnumFontFamiliesExA(m_Dc, &query, CollectFamilies, reinterpret_cast<LPARAM>(&stop), 0), 0);
    EXPECT_EQ(stop.names.back(), "Arial");
    EXPECT_LT(stop.names.size(), all.names.size());

    // A named family lists its styles.
    std::strcpy(query.lfFaceName, "liberation serif");
    Found styles;
    EnumFontFamiliesExA(m_Dc, &query, CollectFamilies, reinterpret_cast<LPARAM>(&styles), 0);
    EXPECT_GE(styles.names.size(), 2u);
    for (const std::string& name : styles.names) {
        EXPECT_EQ(name, "Liberation Serif");
    }
}

// The GDI side of drawing a string into a bitmap: an 8-bit top-down DIB
// with a ramp colour table, text in the ramp's top colour on black.
class GdiDrawTextTest : public ::testing::Test {
protected:
    static constexpr LONG kWidth = 100;
    static constexpr LONG kHeight = 80;

    void SetUp() override
    {
        m_Dc = CreateCompatibleDC(nullptr);
        ASSERT_NE(m_Dc, nullptr);
        // An 8-bit DIB needs the header followed by a 256-entry colour table, so both are laid out
        // in one buffer.
        std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        BITMAPINFOHEADER h{};
        h.biSize = sizeof h;
        h.biWidth = kWidth;
        // A negative height makes the DIB top-down, so row y starts at m_Bits + y * kWidth; a
        // width of 100 is a multiple of 4, so rows have no padding.
        h.biHeight = -kHeight;
        h.biPlanes = 1;
        h.biBitCount = 8;
        h.biCompression = BI_RGB;
        std::memcpy(info.data(), &h, sizeof h);
        for (int i = 0; i < 256; ++i) {
            // RGBQUAD stores blue, green, red: entry 255 is {200, 100, 50}, which is exactly
            // RGB(50, 100, 200), the text colour, and entry 0 is black, the background. Text
            // pixels therefore map to index 255.
            const RGBQUAD q{static_cast<BYTE>(i * 200 / 255), static_cast<BYTE>(i * 100 / 255),
                            static_cast<BYTE>(i * 50 / 255), 0};
            std::memcpy(info.data() + sizeof h + i * sizeof q, &q, sizeof q);
        }
        LPVOID bits = nullptr;
        m_Bitmap = CreateDIBSection(m_Dc, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits,
                                    nullptr, 0);
        ASSERT_NE(m_Bitmap, nullptr);
        m_Bits = static_cast<uint8_t*>(bits);
        m_OldBitmap = SelectObject(m_Dc, m_Bitmap);
        ASSERT_NE(m_OldBitmap, nullptr);
        m_Font = MakeFont("Arial", 16);
        m_OldFont = SelectObject(m_Dc, m_Font);
        SetTextColor(m_Dc, RGB(50, 100, 200));
        SetBkColor(m_Dc, RGB(0, 0, 0));
        // OPAQUE paints the text background in black, which is index 0, so the background stays
        // indistinguishable from untouched pixels.
        SetBkMode(m_Dc, OPAQUE);
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(m_Dc, &tm));
        // DrawTextA returns the height it used, which the tests compare against multiples of this
        // line height.
        m_LineHeight = tm.tmHeight;
    }
    void TearDown() override
    {
        SelectObject(m_Dc, m_OldFont);
        SelectObject(m_Dc, m_OldBitmap);
        EXPECT_TRUE(DeleteObject(m_Font));
        EXPECT_TRUE(DeleteObject(m_Bitmap));
        EXPECT_TRUE(DeleteDC(m_Dc));
    }

    // Pixels of the ramp's top entry (the text colour) in rows [a_Top, a_Bottom).
    int Lit(LONG a_Top, LONG a_Bottom, LONG a_Left = 0, LONG a_Right = kWidth) const
    {
        int n = 0;
        for (LONG y = a_Top; y < a_Bottom; ++y) {
            for (LONG x = a_Left; x < a_Right; ++x) {
                // Index 255 is the ramp entry equal to the text colour.
                n += m_Bits[y * kWidth + x] == 255;
            }
        }
        return n;
    }
    int Any() const
    {
        int n = 0;
        for (LONG i = 0; i < kWidth * kHeight; ++i) {
            n += m_Bits[i] != 0;
        }
        return n;
    }

    HDC m_Dc = nullptr;
    HBITMAP m_Bitmap = nullptr;
    HFONT m_Font = nullptr;
    HGDIOBJ m_OldBitmap = nullptr;
    HGDIOBJ m_OldFont = nullptr;
    uint8_t* m_Bits = nullptr;
    LONG m_LineHeight = 0;
};

TEST_F(GdiDrawTextTest, DrawsInsideTheRectangleOnly)
{
    RECT r{10, 5, 60, 40};
    // A length of -1 means a null-terminated string; one line is drawn, so the return value is one
    // line height.
    EXPECT_EQ(DrawTextA(m_Dc, "Hi\xE9", -1, &r, 0), m_LineHeight);
    EXPECT_GT(Lit(5, 40, 10, 60), 0);
    int outside = 0;
    for (LONG y = 0; y < kHeight; ++y) {
        for (LONG x = 0; x < kWidth; ++x) {
            // Every pixel outside the rectangle must still be 0, including the opaque background.
            if (x < 10 || x >= 60 || y < 5 || y >= 40) {
                outside += m_Bits[y * kWidth + x] != 0;
            }
        }
    }
    EXPECT_EQ(outside, 0);
    // Only the two ends of the ramp are used: aliased text on black.
    for (LONG i = 0; i < kWidth * kHeight; ++i) {
        EXPECT_TRUE(m_Bits[i] == 0 || m_Bits[i] == 255);
    }
}

TEST_F(GdiDrawTextTest, WordBreakPutsWordsOnSeparateLines)
{
    RECT r{0, 0, 40, kHeight};
    // Forty pixels cannot hold "Wide Word", so the break at the space puts each word on its own
    // line and the height doubles.
    EXPECT_EQ(DrawTextA(m_Dc, "Wide Word", -1, &r, DT_WORDBREAK), 2 * m_LineHeight);
    EXPECT_GT(Lit(0, m_LineHeight), 0);
    EXPECT_GT(Lit(m_LineHeight, 2 * m_LineHeight), 0);

    // With DT_CALCRECT nothing is drawn; the bottom is set from the lines needed and the right
    // edge shrinks to the widest line.
    RECT calc{0, 0, 40, 0};
    EXPECT_EQ(DrawTextA(m_Dc, "Wide Word", -1, &calc, DT_WORDBREAK | DT_CALCRECT), 2 * m_LineHeight);
    EXPECT_EQ(calc.bottom, 2 * m_LineHeight);
    EXPECT_LE(calc.right, 40);
}

TEST_F(GdiDrawTextTest, WithoutWordBreakTheLineIsCutAtTheEdge)
{
    RECT r{0, 0, 40, kHeight};
    EXPECT_EQ(DrawTextA(m_Dc, "Wide Word", -1, &r, 0), m_LineHeight);
    EXPECT_GT(Lit(0, m_LineHeight, 0, 40), 0);
    // Without DT_WORDBREAK there is a single line, clipped at x = 40, with nothing below the first
    // line or right of the edge.
    EXPECT_EQ(Lit(m_LineHeight, kHeight), 0);
    EXPECT_EQ(Lit(0, kHeight, 40, kWidth), 0);
}

TEST_F(GdiDrawTextTest, PrefixMarksAreDroppedUnlessAsked)
{
    RECT a{0, 0, kWidth, kHeight};
    RECT b = a;
    // A lone & is dropped as a prefix mark and && becomes one &, so "&A&&" is measured as "A&";
    // with DT_NOPREFIX all four characters count and the box is wider.
    EXPECT_EQ(DrawTextA(m_Dc, "&A&&", -1, &a, DT_CALCRECT), m_LineHeight);
    EXPECT_EQ(DrawTextA(m_Dc, "&A&&", -1, &b, DT_CALCRECT | DT_NOPREFIX), m_LineHeight);
    SIZE plain{};
    ASSERT_TRUE(GetTextExtentPoint32A(m_Dc, "A&", 2, &plain));
    EXPECT_EQ(a.right, plain.cx);
    EXPECT_GT(b.right, a.right);
}

TEST_F(GdiDrawTextTest, ExtremeRectanglesAndSizesAreSafe)
{
    RECT huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    // A rectangle spanning the full int32 range, with centring and word breaks, must still give
    // one line without overflowing.
    EXPECT_EQ(DrawTextA(m_Dc, "Far away", -1, &huge, DT_CENTER | DT_WORDBREAK), m_LineHeight);
    // A rectangle with left beyond right and top below bottom draws nothing at all.
    RECT inverted{80, 60, 10, 5};
    DrawTextA(m_Dc, "Nothing", -1, &inverted, DT_WORDBREAK);
    EXPECT_EQ(Any(), 0);
    // Measuring from near INT32_MAX, the right edge is clamped to INT32_MAX instead of wrapping
    // around.
    RECT calc{INT32_MAX - 5, 0, INT32_MAX, 0};
    DrawTextA(m_Dc, "Long text", -1, &calc, DT_CALCRECT);
    EXPECT_EQ(calc.right, INT32_MAX);
    // Heights far beyond any screen are capped, not turned into huge glyphs.
    for (int height : {INT32_MIN, INT32_MAX, -100000}) {
        HFONT font = CreateFontA(height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        HGDIOBJ old = SelectObject(m_Dc, font);
        TEXTMETRICA tm{};
        EXPECT_TRUE(GetTextMetricsA(m_Dc, &tm));
        // Each extreme request, whether positive, negative or minimal, must give a cell no taller
        // than 4 * 2048.
        EXPECT_LE(tm.tmHeight, 4 * 2048);
        SelectObject(m_Dc, old);
        EXPECT_TRUE(DeleteObject(font));
    }
}

TEST(GdiHandleTest, StaleAndForeignHandlesAreRefused)
{
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    HFONT font = MakeFont("Arial", 12);
    HGDIOBJ old = SelectObject(dc, font);
    ASSERT_NE(old, nullptr);
    // Deleting a selected font waits until it is deselected.
    EXPECT_TRUE(DeleteObject(font));
    TEXTMETRICA tm{};
    EXPECT_TRUE(GetTextMetricsA(dc, &tm));
    // Deselecting hands back the deleted font and frees it, so it can then be neither selected nor
    // deleted again.
    EXPECT_EQ(SelectObject(dc, old), font);
    EXPECT_EQ(SelectObject(dc, font), nullptr);
    EXPECT_FALSE(DeleteObject(font));
    int local = 0;
    // A pointer to an ordinary variable is not a GDI handle and is refused by both calls.
    EXPECT_FALSE(DeleteObject(&local));
    EXPECT_EQ(SelectObject(dc, &local), nullptr);
    // A bitmap cannot go into the screen context.
    BITMAPINFO info{};
    // The fields in order: header size, width 4, height 4, 1 plane, 8 bits, BI_RGB, then image
    // size, the two resolutions, 1 colour used and 0 important.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 8, BI_RGB, 0, 0, 0, 1, 0};
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    // Selecting the bitmap into the screen DC fails with null, and the bitmap can still be deleted
    // afterwards.
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
    // Once released, the DC is stale: metrics fail, a second release gives 0 and DrawTextA draws
    // nothing.
    EXPECT_FALSE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
    RECT r{0, 0, 10, 10};
    EXPECT_EQ(DrawTextA(dc, "x", 1, &r, 0), 0);
    // DIB sections outside what is supported are refused.
    info.bmiHeader.biBitCount = 24;
    // Only 8-bit sections are accepted here, and a width of 1 << 20 pixels is refused as well.
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    info.bmiHeader.biBitCount = 8;
    info.bmiHeader.biWidth = 1 << 20;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

} // namespace
