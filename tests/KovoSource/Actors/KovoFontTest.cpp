// Fonts on the software driver's screen: the family fallback, glyphs of
// Windows-1252 letters, placement at screen fractions, outlines, measuring,
// and drawing into alpha maps.
#include "FontTestSupport.h"

#include "KovoDebugSwitches.h"
#include "KovoFont.h"

#include "Bitmap/Bitmap.h"
#include "Bitmap/Font.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Bounding box of the lit pixels; it starts inverted so the first lit pixel sets all four edges,
// and a picture with nothing lit keeps m_Right below m_Left.
struct Box
{
    int m_Left = 1 << 20, m_Right = -1, m_Top = 1 << 20, m_Bottom = -1;
};

// Scans every pixel and keeps the smallest and largest lit x and y, so all four edges are
// inclusive pixel coordinates.
Box Bounds(const fonttest::Picture& a_Picture)
{
    Box box;
    for (int y = 0; y < a_Picture.m_Height; ++y)
        for (int x = 0; x < a_Picture.m_Width; ++x)
            if (a_Picture.Lit(x, y))
            {
                box.m_Left = std::min(box.m_Left, x);
                box.m_Right = std::max(box.m_Right, x);
                box.m_Top = std::min(box.m_Top, y);
                box.m_Bottom = std::max(box.m_Bottom, y);
            }
    return box;
}

class KovoFontTest : public SoftEngineTest
{
protected:
    // Both debug switches go back to "0" after each test, so a test that turns one on cannot
    // change how later tests create or measure fonts.
    void TearDown() override
    {
        for (CNaloSetting* s : {&GET_GLOBAL_SETTING_DebugFontNoAntialias(), &GET_GLOBAL_SETTING_DebugSkipHighASCIIValues()})
            s->SetValue("0");
        SoftEngineTest::TearDown();
    }
    // Prints with a_Print inside one frame and returns what it showed.
    template <typename F> fonttest::Picture Frame(F a_Print)
    {
        // Printing only works between BeginFrame and EndFrame; Shown is read after EndFrame, so
        // the picture holds everything printed in the frame.
        EXPECT_TRUE(m_Engine->BeginFrame());
        a_Print();
        EXPECT_TRUE(m_Engine->EndFrame());
        return m_Engine->Shown();
    }
};
} // namespace

TEST_F(KovoFontTest, MissingFamilyFallsBackOnceAndNamesMatchWithoutCase)
{
    EXPECT_TRUE(CKovoFont::FontExists("times new roman"));
    EXPECT_TRUE(CKovoFont::FontExists("LIBERATION SANS"));
    EXPECT_FALSE(CKovoFont::FontExists("No Such Family"));

    // No family of that name exists, so CreateAlways reports once and then returns a font of the
    // fallback family.
    KovoFontHandle font = CKovoFont::CreateAlways("No Such Family", 20, 0, true);
    ASSERT_TRUE(font.IsNotNull());
    EXPECT_EQ(font->GetName(), "Times New Roman");
    ASSERT_EQ(kovotest::g_Reports.size(), 1u);
    EXPECT_EQ(kovotest::g_Reports[0], "CKovoFont::CreateAlways() : font 'No Such Family' not found, trying 'Times New Roman'.");
    // Create does not fall back: the missing family fails its FontExists assertion instead.
    EXPECT_ASSERTION(CKovoFont::Create("No Such Family", 20, 0, true), "CKovoFont::FontExists( a_FontName )");
    EXPECT_EQ(kovotest::g_LastMessage, "Font 'No Such Family' does not exist");
}

TEST_F(KovoFontTest, NoAntialiasSwitchMakesAliasedFonts)
{
    EXPECT_EQ(geFont_IsAntialiased(CKovoFont::CreateAlways("Arial", 16, 0, true)->GetEngineFont()), 1);
    GET_GLOBAL_SETTING_DebugFontNoAntialias().SetValue("1");
    // The switch is read when a font is created, so this second font comes out aliased while the
    // one above did not.
    EXPECT_EQ(geFont_IsAntialiased(CKovoFont::CreateAlways("Arial", 16, 0, true)->GetEngineFont()), 0);
}

TEST_F(KovoFontTest, TextStartsAtTheScreenFractionAndNationalLettersPrint)
{
    KovoFontHandle font = CKovoFont::CreateAlways("Arial", 24, 0, false);
    // Printing outside a frame trips the in-frame assertion.
    EXPECT_ASSERTION(font->PrintTextAt("x", 0.5f, 0.5f, 255, 255, 255, 255), "CKovoEngine::Instance().GetInFrame()");

    // On the 640x480 screen the fraction 0.5 is x = 320 and 0.25 is y = 120; the glyph's left
    // bearing may push the first lit pixel up to 4 pixels further right.
    const fonttest::Picture plain = Frame([&] { font->PrintTextAt("Hallo", 0.5f, 0.25f, 255, 255, 255, 255); });
    const Box box = Bounds(plain);
    EXPECT_GE(box.m_Left, 320);
    EXPECT_LT(box.m_Left, 325);
    EXPECT_GE(box.m_Top, 120);
    // Nothing is drawn past the start point plus the measured pixel width.
    EXPECT_LE(box.m_Right, 320 + font->GetTextPixelWidth("Hallo"));

    // Five bytes above 127, each one letter in Windows-1252.
    const std::string national = "\xe9\xdf\xfc\xf8\xc4";
    const fonttest::Picture letters = Frame([&] { font->PrintTextAt(national, 0.1f, 0.1f, 255, 255, 255, 255); });
    // At 0.1 the text starts at x = 64 and y = 48; more than 40 lit pixels in that strip and a
    // width over 5 pixels per letter show that real glyphs are drawn and measured for the high
    // bytes.
    EXPECT_GT(letters.LitIn(64, 64 + font->GetTextPixelWidth(national), 48, 48 + 30), 40);
    EXPECT_GT(font->GetTextPixelWidth(national), 5 * 5);
}

// The outline width is a fraction of the 480-pixel screen height, so 1/480 is exactly one pixel
// and the box must grow by one on every side.
TEST_F(KovoFontTest, OutlineReachesOnePixelAroundOn640x480)
{
    KovoFontHandle font = CKovoFont::CreateAlways("Arial", 24, 0, false);
    const Box plain = Bounds(Frame([&] { font->PrintTextAt("Kovo", 0.25f, 0.25f, 255, 255, 255, 255); }));
    const Box outlined = Bounds(Frame([&] {
        EXPECT_TRUE(font->PrintTextWithOutline("Kovo", 0.25f, 0.25f, 1.0f / 480.0f, 255, 255, 255, 255, 255, 0, 0, 255));
    }));
    EXPECT_EQ(outlined.m_Left, plain.m_Left - 1);
    EXPECT_EQ(outlined.m_Right, plain.m_Right + 1);
    EXPECT_EQ(outlined.m_Top, plain.m_Top - 1);
    EXPECT_EQ(outlined.m_Bottom, plain.m_Bottom + 1);
}

TEST_F(KovoFontTest, MeasuresAreScreenFractions)
{
    KovoFontHandle font = CKovoFont::CreateAlways("Arial", 20, 0, true);
    const int width = geFont_GetStringPixelWidth(font->GetEngineFont(), "Width");
    EXPECT_GT(width, 0);
    // The width is the pixel width over the 640-pixel screen width, and the height is the pixel
    // height over the 480-pixel screen height.
    EXPECT_FLOAT_EQ(font->GetTextWidth("Width"), static_cast<float>(width) / 640.0f);
    EXPECT_FLOAT_EQ(font->GetTextHeight("Width"),
                    static_cast<float>(geFont_GetStringPixelHeight(font->GetEngineFont(), "Width")) / 480.0f);
}

TEST_F(KovoFontTest, HighCharactersAreSkippedWhenSwitchedOff)
{
    EXPECT_EQ(CKovoFont::SkipHighASCIIValues("\xe9\xe9n\xf8!"), "..no!");
    KovoFontHandle font = CKovoFont::CreateAlways("Arial", 20, 0, true);
    GET_GLOBAL_SETTING_DebugSkipHighASCIIValues().SetValue("1");
    // With the switch on, measuring sees each high byte as a dot, so the two strings come out the
    // same width.
    EXPECT_EQ(font->GetTextPixelWidth("\xe9\xe9n"), font->GetTextPixelWidth("..n"));
}

TEST_F(KovoFontTest, TextIntoAnAlphaMapStaysInsideItsRectangle)
{
    KovoFontHandle font = CKovoFont::CreateAlways("Arial", 20, 0, false);
    geBitmap* bitmap = geBitmap_CreateFromInfo(64, 32, 1, GE_PIXELFORMAT_8BIT);
    geBitmap* alpha = geBitmap_CreateFromInfo(64, 32, 1, GE_PIXELFORMAT_8BIT_GRAY);
    ASSERT_TRUE(geBitmap_SetAlpha(bitmap, alpha));
    geBitmap_Destroy(&alpha);
    // In geRect order (Left, Right, Top, Bottom): the loop below counts x from 10 to 29 and y from
    // 4 to 27 as inside.
    const geRect rect = {10, 30, 4, 28};
    EXPECT_TRUE(font->PrintTextToAlphaBitmap("W", bitmap, rect));

    geBitmap* lock = nullptr;
    ASSERT_TRUE(geBitmap_LockForRead(geBitmap_GetAlpha(bitmap), &lock, 0, 0));
    geBitmap_Info info;
    geBitmap_GetInfo(lock, &info, nullptr);
    const auto* bits = static_cast<const uint8_t*>(geBitmap_GetBits(lock));
    int inside = 0, outside = 0;
    // Rows are stepped by RowPixels, not by the width, because a locked bitmap's rows can be
    // longer than its width.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            if (bits[y * info.RowPixels + x] != 0)
                (x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom ? inside : outside)++;
    geBitmap_UnLock(lock);
    EXPECT_GT(inside, 20);
    // Any nonzero alpha byte outside the rectangle means the text spilled out of it.
    EXPECT_EQ(outside, 0);
    geBitmap_Destroy(&bitmap);
}

namespace
{
// Counts pixels whose colour bits are not zero, read as 32-bit XRGB so that the top byte is
// ignored; returns -1 if the lock fails.
int LitPixels(geBitmap* a_Bitmap)
{
    geBitmap* lock = nullptr;
    if (!geBitmap_LockForReadFormat(a_Bitmap, &lock, 0, 0, GE_PIXELFORMAT_32BIT_XRGB, 0, 0))
        return -1;
    geBitmap_Info info;
    geBitmap_GetInfo(lock, &info, nullptr);
    const auto* bits = static_cast<const uint32_t*>(geBitmap_GetBits(lock));
    int lit = 0;
    for (int y = 0; y < info.Height; ++y)
        for (int x = 0; x < info.Width; ++x)
            lit += (bits[y * info.RowPixels + x] & 0xFFFFFF) != 0;
    geBitmap_UnLock(lock);
    return lit;
}

// A 24-bit texture with every pixel black.
geBitmap* BlackTexture(int a_Width, int a_Height)
{
    geBitmap* bitmap = geBitmap_CreateFromInfo(a_Width, a_Height, 1, GE_PIXELFORMAT_24BIT_RGB);
    geBitmap* lock = nullptr;
    if (geBitmap_LockForWrite(bitmap, &lock, 0, 0))
    {
        geBitmap_Info info;
        geBitmap_GetInfo(lock, &info, nullptr);
        // Three bytes per pixel over the whole padded row length; if the lock fails, the texture
        // is returned without being cleared.
        std::memset(geBitmap_GetBits(lock), 0, static_cast<size_t>(info.RowPixels) * info.Height * 3);
        geBitmap_UnLock(lock);
    }
    return bitmap;
}

// Counts how often the drawing asks for the texture to be restored.
struct CountingRestore : IKovoTextureAnimationBackup
{
    void Restore() override { ++m_Restores; }
    int m_Restores = 0;
};
} // namespace

TEST_F(KovoFontTest, TextScrollsOverATexture)
{
    KovoFontHandle font = CKovoFont::CreateAlways("Arial", 16, 0, false);
    geBitmap* texture = BlackTexture(32, 16);
    CountingRestore backup;
    EXPECT_TRUE(font->DrawTextToTexture(texture, "MMMM", 0, 0, true, &backup));
    EXPECT_EQ(backup.m_Restores, 1);
    const int whole = LitPixels(texture);
    EXPECT_GT(whole, 20);
    // Scrolled past its end, the text leaves the texture as it was.
    geBitmap* empty = BlackTexture(32, 16);
    // A scroll offset equal to the text's full pixel width leaves no part of the text on the
    // texture.
    EXPECT_TRUE(font->DrawTextToTexture(empty, "MMMM", font->GetTextPixelWidth("MMMM"), 0, true, nullptr));
    EXPECT_EQ(LitPixels(empty), 0);
    EXPECT_ASSERTION(font->DrawTextToTexture(nullptr, "x", 0, 0, true, nullptr), "a_TextureBitmap!=0");
    geBitmap_Destroy(&texture);
    geBitmap_Destroy(&empty);
}
