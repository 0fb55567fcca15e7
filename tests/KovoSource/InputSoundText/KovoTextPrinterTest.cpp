// The text printer on the software driver's screen: glyphs in glyph bitmaps
// that never overrun, printers of one font apart, word-wrapped layout with
// its fit test, and paragraphs drawn where they were laid out.
#include "PrinterTestSupport.h"

#include "KovoDebugSwitches.h"
#include "KovoTextCharacterNewline.h"
#include "KovoTextPrinter.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The laid-out glyphs as text, "|" for the newline glyph.
std::string Shown(const KovoTextCharacterList& a_List)
{
    std::string text;
    // Glyph code 10 becomes "|" so newline glyphs inserted by layout can be seen in the expected
    // strings; every other code is cast back to char.
    for (const CKovoTextCharacter* glyph : a_List)
        text += glyph->GetCharacter() == 10 ? '|' : static_cast<char>(glyph->GetCharacter());
    return text;
}

// Sizes are fractions of the 480-pixel screen height.
const float c_Size = 20.0f / 480.0f; // a font 20 pixels high

void AddNational(CKovoTextPrinter& a_Printer)
{
    // The printable range plus three single codes above 127; AddCharacters takes signed char, so
    // these arrive as negative values.
    a_Printer.AddCharacters(32, 126);
    for (unsigned char c : {0xe9, 0xdf, 0xfc})
        a_Printer.AddCharacters(static_cast<signed char>(c), static_cast<signed char>(c));
}
} // namespace

TEST_F(PrinterTest, CharactersAreAddedOnceInEitherOrder)
{
    // Both printers share font, size and flags; only the order in which the range is given
    // differs.
    CKovoTextPrinter forward("Arial", c_Size, 0, 0, false);
    CKovoTextPrinter backward("Arial", c_Size, 0, 0, false);
    forward.AddCharacters(32, 126);
    backward.AddCharacters(126, 32);
    EXPECT_EQ(forward.GetCharacterCount(), 96); // with the newline glyph
    EXPECT_EQ(backward.GetCharacterCount(), 96);
    // A range that lies wholly inside what was already added places nothing new.
    forward.AddCharacters(40, 50);
    EXPECT_EQ(forward.GetCharacterCount(), 96);
    EXPECT_EQ(CKovoTextPrinter::GetFontPixelSize(c_Size), 20);
    // The first row lies at the top; the second starts 5 pixels below the first.
    const CKovoTextCharacter* first = forward.FindCharacter(32);
    EXPECT_EQ(first->GetTop(), 0);
    // Collects the distinct top edges; glyph 32 is placed first, so its bottom is the first row's
    // bottom, and the second-smallest top belongs to the next row.
    std::set<int> rows;
    for (int c = 32; c <= 126; ++c)
        rows.insert(forward.FindCharacter(static_cast<signed char>(c))->GetTop());
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(*std::next(rows.begin()), forward.FindCharacter(32)->GetBottom() + 5);
}

TEST_F(PrinterTest, GlyphBitmapsNeverOverrunAndLargeFontsTakeMorePages)
{
    // At 64 pixels high the glyphs no longer fit on one 256-pixel page, so further pages are
    // opened.
    CKovoTextPrinter printer("Arial", 64.0f / 480.0f, 0, 0, true);
    AddNational(printer);
    EXPECT_GT(printer.GetPageCount(), 1);
    // Every value a signed char can hold is tried; codes without glyphs return null and are
    // skipped, as is the newline glyph.
    for (int c = -128; c <= 127; ++c)
    {
        const CKovoTextCharacter* glyph = printer.FindCharacter(static_cast<signed char>(c));
        if (glyph == nullptr || c == 10)
            continue;
        EXPECT_GE(glyph->GetLeft(), 0) << c;
        EXPECT_GE(glyph->GetTop(), 0) << c;
        // A glyph is drawn DRAW_EXTRA_X and DRAW_EXTRA_Y past its cell, so the cell plus that
        // margin must still end inside the 256-pixel page.
        EXPECT_LE(glyph->GetRight() + CKovoTextCharacter::DRAW_EXTRA_X, 256) << c;
        EXPECT_LE(glyph->GetBottom() + CKovoTextCharacter::DRAW_EXTRA_Y, 256) << c;
        EXPECT_LT(glyph->GetPage(), printer.GetPageCount()) << c;
    }
    // Cells of one page do not overlap.
    for (int a = 33; a <= 126; ++a)
        for (int b = a + 1; b <= 126; ++b)
        {
            const CKovoTextCharacter* g = printer.FindCharacter(static_cast<signed char>(a));
            const CKovoTextCharacter* h = printer.FindCharacter(static_cast<signed char>(b));
            if (g->GetPage() != h->GetPage())
                continue;
            // Two cells are apart when one ends at or before the start of the other on either
            // axis; touching edges count as apart.
            const bool apart = g->GetRight() <= h->GetLeft() || h->GetRight() <= g->GetLeft() ||
                               g->GetBottom() <= h->GetTop() || h->GetBottom() <= g->GetTop();
            EXPECT_TRUE(apart) << a << " " << b;
        }
}

TEST_F(PrinterTest, PrintersOfOneFontKeepTheirOwnGlyphs)
{
    CKovoTextPrinter first("Arial", c_Size, 0, 0, false);
    first.AddCharacters('A', 'Z');
    int width = 0;
    const CKovoTextCharacter* a = first.FindCharacter('A');
    // Counts the non-zero alpha texels inside the cell of A, reading page 0 back from the engine
    // bitmap on every call, so each count shows the page as it is now.
    auto litInA = [&] {
        const std::vector<uint8_t> alpha = printertest::ReadAlpha(first.GetPage(0).GetEngineBitmap(), &width);
        int lit = 0;
        for (int y = a->GetTop(); y < a->GetBottom(); ++y)
            for (int x = a->GetLeft(); x < a->GetRight(); ++x)
                lit += alpha[static_cast<size_t>(y * width + x)] != 0;
        return lit;
    };
    const int before = litInA();
    // More than 20 lit texels shows that A was really rendered, which gives the later equal counts
    // their meaning.
    ASSERT_GT(before, 20);

    CKovoTextPrinter second("Arial", c_Size, 0, 0, false);
    second.SetFontColor({255, 0, 0, 255});
    second.AddCharacters('0', '9');
    // Distinct page objects show that the second printer opened its own bitmap instead of writing
    // into the first one's.
    EXPECT_NE(&first.GetPage(0), &second.GetPage(0));
    EXPECT_EQ(litInA(), before);
    // Recolouring renders the placed glyphs again.
    first.SetFontColor({0, 255, 0, 255});
    // The count is the same after recolouring, so the glyph was redrawn in place and not cleared.
    EXPECT_EQ(litInA(), before);
}

TEST_F(PrinterTest, LayoutCases)
{
    CKovoTextPrinter printer("Arial", c_Size, 0, 0, false);
    printer.AddCharacters(32, 126);
    const float wide = 0.9f;
    const struct
    {
        const char* m_Text;
        float m_Right;
        const char* m_Expected;
    } cases[] = {
        {"word", wide, "word"},
        {"", wide, ""},
        {"ends\n", wide, "ends|"},
        {"one\ntwo", wide, "one |two"},
        {"two words", wide, "two words"},
        {"a b", 0.1f, "|a|b"}, // right equal to left
        {"a\x80\x01z", wide, "az"}, // characters without glyphs are left out
    };
    // One list is reused for every case; each print replaces its contents. A newline in mid-text
    // is laid out as a space followed by the newline glyph, and when right equals left every word
    // is put after a break.
    KovoTextCharacterList list;
    for (const auto& c : cases)
    {
        printer.PrintTextToScreen(c.m_Text, 0.1f, c.m_Right, 0.1f, 0.9f, list);
        EXPECT_EQ(Shown(list), c.m_Expected) << c.m_Text;
    }
    // A word wider than the rectangle gets a new line first.
    printer.PrintTextToScreen("Wordwiderthanthearea", 0.1f, 0.15f, 0.1f, 0.9f, list);
    // The word cannot fit even on a new line, yet it is placed after the break with no report, as
    // the empty report list shows.
    EXPECT_EQ(Shown(list), "|Wordwiderthanthearea");
    EXPECT_TRUE(kovotest::g_Reports.empty());
}

TEST_F(PrinterTest, OverlongTextsWarnAndLineFeedsCount)
{
    CKovoTextPrinter printer("Arial", c_Size, 0, 0, false);
    printer.AddCharacters(32, 126);
    // The height of A is the line height; a bottom edge 2.5 lines down leaves room for two whole
    // lines, and a width of seven s glyphs holds one of the first two words per line.
    const float line = printer.FindCharacter('A')->GetHeight();
    KovoTextCharacterList list;
    // Room for two lines: the third word does not fit.
    printer.PrintTextToScreen("first second third", 0.1f, 0.1f + printer.FindCharacter('s')->GetWidth() * 7, 0.1f,
                              0.1f + line * 2.5f, list);
    ASSERT_EQ(kovotest::g_Reports.size(), 1u);
    // The report quotes the part that still fits, trailing space included.
    EXPECT_EQ(kovotest::g_Reports[0], "CKovoTextPrinter::PrintTextToScreen : Text is too long to fit in area. "
                                      "Part that still fits: \"first second \"");
    EXPECT_EQ(Shown(list), "first |second |"); // with the break before the word that did not fit

    kovotest::g_Reports.clear();
    // Explicit newlines use up lines too: with room for two, only a and b with their breaks fit,
    // so the report is made again.
    printer.PrintTextToScreen("a\nb\nc\nd", 0.1f, 0.9f, 0.1f, 0.1f + line * 2.5f, list);
    ASSERT_EQ(kovotest::g_Reports.size(), 1u);
    EXPECT_NE(kovotest::g_Reports[0].find("\"a\nb\n\""), std::string::npos) << kovotest::g_Reports[0];
}

TEST_F(PrinterTest, ParagraphShowsItsGlyphsAtTheWrappedPlaces)
{
    CKovoTextPrinter printer("Arial", c_Size, 0, 0, false);
    AddNational(printer);
    // The literal is split because a hex escape takes in every hex digit that follows, so "\xdfe"
    // would be read as a single escape.
    const std::string text = "Caf\xe9 stra\xdf" "e \xfc" "ber alles und noch mehr";
    // The rectangle starts at pixel 64,48 on the 640 by 480 screen and is 150 pixels wide.
    const float left = 64.0f / 640.0f, top = 48.0f / 480.0f;
    const float right = left + 150.0f / 640.0f;
    KovoTextCharacterList list;
    printer.PrintTextToScreen(text, left, right, top, 0.9f, list);
    ASSERT_TRUE(kovotest::g_Reports.empty());

    // The lines as laid out: no line is wider than the rectangle.
    std::vector<std::vector<const CKovoTextCharacter*>> lines(1);
    // Splits the list at newline glyphs; lines starts with one empty line, so the glyphs before
    // the first break land in lines[0].
    for (const CKovoTextCharacter* glyph : list)
        if (glyph->GetCharacter() == 10)
            lines.emplace_back();
        else
            lines.back().push_back(glyph);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Shown(list).substr(0, 5), "Caf\xe9 ");

    ASSERT_TRUE(m_Screen->BeginFrame());
    // Drawn at full alpha 255, so each lit texel of the page shows as one lit screen pixel.
    printer.DrawCharacters(*m_Screen, list, left, right, top, 0.9f, 255.0f);
    ASSERT_TRUE(m_Screen->EndFrame());
    const fonttest::Picture screen = m_Engine->Shown();
    ASSERT_GT(screen.LitIn(0, 640, 0, 480), 0) << m_Screen->m_Draws;

    int width = 0;
    // The expected picture is rebuilt from the glyph page: each cell with its extra margins is
    // copied to its laid-out place, x advancing by cell width along a line.
    const std::vector<uint8_t> alpha = printertest::ReadAlpha(printer.GetPage(0).GetEngineBitmap(), &width);
    // Every glyph shows one texel per pixel at its place on its line, with
    // the strips beside and below it that keep overhanging parts.
    std::vector<bool> expected(640 * 480, false);
    int y = 48, lit = 0;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (i > 0)
            y += lines[i].front()->GetBottom() - lines[i].front()->GetTop();
        int x = 64;
        for (const CKovoTextCharacter* glyph : lines[i])
        {
            const int w = glyph->GetRight() - glyph->GetLeft();
            // The summed cell widths of a line must stay within the 150-pixel width of the
            // rectangle.
            EXPECT_LE(x + w, 64 + 150);
            for (int gy = 0; gy < glyph->GetBottom() - glyph->GetTop() + CKovoTextCharacter::DRAW_EXTRA_Y; ++gy)
                for (int gx = 0; gx < w + CKovoTextCharacter::DRAW_EXTRA_X; ++gx)
                    if (alpha[static_cast<size_t>((glyph->GetTop() + gy) * width + glyph->GetLeft() + gx)] != 0)
                        expected[static_cast<size_t>((y + gy) * 640 + x + gx)] = true;
            x += w;
        }
    }
    for (int py = 0; py < 480; ++py)
        for (int px = 0; px < 640; ++px)
        {
            // Every pixel of the screen is compared, so anything drawn outside the expected cells
            // fails as well; the first mismatch stops the test.
            ASSERT_EQ(screen.Lit(px, py), expected[static_cast<size_t>(py * 640 + px)]) << px << "," << py;
            lit += screen.Lit(px, py) ? 1 : 0;
        }
    // Guards against a screen and an expected picture that match only because both are empty.
    EXPECT_GT(lit, 300);
    // Nothing outside the rectangle's lines.
    EXPECT_EQ(screen.LitIn(0, 640, 0, 48), 0);
    EXPECT_EQ(screen.LitIn(0, 64, 0, 480), 0);
}

TEST_F(PrinterTest, WithoutFontsNothingIsAddedAndNothingLaidOut)
{
    // The switch is read while the printer is built, so setting it back at once affects only later
    // printers.
    GET_GLOBAL_SETTING_DebugSkipFonts().SetValue("1");
    CKovoTextPrinter printer("Arial", c_Size, 0, 0, false);
    GET_GLOBAL_SETTING_DebugSkipFonts().SetValue("0");
    EXPECT_TRUE(printer.GetFont().IsNull());
    // Even without a font a page exists, with a name starting with the NoFont prefix.
    EXPECT_EQ(printer.GetPage(0).GetName().rfind("NoFont's Characters", 0), 0u);
    // The test never calls AddCharacters, so this single report comes from building the printer.
    ASSERT_EQ(kovotest::g_Reports.size(), 1u);
    EXPECT_EQ(kovotest::g_Reports[0],
              "CKovoTextPrinter::AddCharacters : Can't add characters to text printer if there is no font.");
    KovoTextCharacterList list;
    printer.PrintTextToScreen("any text", 0.1f, 0.9f, 0.1f, 0.9f, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(PrinterTest, GlyphBitmapIsDrawnWholeAtTheTopLeft)
{
    CKovoTextPrinter printer("Arial", c_Size, 0, 0, false);
    printer.AddCharacters('A', 'Z');
    ASSERT_TRUE(m_Screen->BeginFrame());
    // The page is drawn at the screen origin without scaling, so glyph cells match screen pixels
    // and nothing is lit outside the 256-pixel square.
    printer.DrawCharactersBitmap(*m_Screen);
    ASSERT_TRUE(m_Screen->EndFrame());
    const fonttest::Picture screen = m_Engine->Shown();
    const CKovoTextCharacter* z = printer.FindCharacter('Z');
    EXPECT_GT(screen.LitIn(z->GetLeft(), z->GetRight(), z->GetTop(), z->GetBottom()), 10);
    EXPECT_EQ(screen.LitIn(256, 640, 0, 480) + screen.LitIn(0, 256, 256, 480), 0);
}
