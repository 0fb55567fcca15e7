// The text printer: glyph bitmaps, layout with word wrapping, and drawing.
#include "KovoTextPrinter.h"

#include "IKovoTextScreen.h"
#include "KovoDebugSwitches.h"
#include "KovoFontEngineLink.h"
#include "KovoTextCharacterNewline.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

#include <algorithm>
#include <set>

namespace
{
// The glyph bitmap names of the printers alive. Each printer's pages have
// names of their own; a new printer takes the lowest number free, so the
// pages a printer left in the bitmap manager serve the next one (colouring a
// page clears it) and a run keeps as many pages as printers lived at once.
std::set<std::string>& PageNamesInUse()
{
    // Built on the first call, so it exists before the first printer asks for a name.
    static std::set<std::string> s_Names;
    return s_Names;
}

const signed char c_Newline = 10;
const signed char c_Space = 32;
} // namespace

CKovoTextPrinter::CKovoTextPrinter(const std::string& a_FontName, float a_Size, float a_SpacingX, float a_SpacingY,
                                   bool a_AntiAliased)
    : m_SpacingX(a_SpacingX), m_SpacingY(a_SpacingY)
{
    // With DebugSkipFonts set no font is made, so m_FontHandle stays null and every later glyph
    // step is skipped.
    if (GET_GLOBAL_SETTING_DebugSkipFonts().GetBool())
    {
        if (GET_GLOBAL_SETTING_DebugFont().GetBool())
            NaloTrace("CKovoTextPrinter: didn't create font because of DebugSkipFont");
    }
    else
    {
        m_FontHandle = CKovoFont::CreateAlways(a_FontName, GetFontPixelSize(a_Size), 0, a_AntiAliased);
        NALO_ASSERT(m_FontHandle.IsNotNull());
    }
    // Example: with font name F, if "F's Characters 1" is held by a living printer the insert
    // fails and number 2 is tried; the loop ends at the first name the set accepts.
    const std::string base =
        NaloFormat("%s's Characters", m_FontHandle.IsNotNull() ? m_FontHandle->GetName().c_str() : "NoFont");
    for (int number = 1; m_PageName.empty(); ++number)
        if (PageNamesInUse().insert(base + NaloFormat(" %d", number)).second)
            m_PageName = base + NaloFormat(" %d", number);
    // The first page exists even without a font; AddCharacters then reports the missing font and
    // adds no line-break glyph, which makes PrintTextToScreen lay out nothing.
    AddPage();
    AddCharacters(c_Newline, c_Newline);
}

CKovoTextPrinter::~CKovoTextPrinter()
{
    // Freeing the name lets the next printer take it and reuse the pages under it.
    PageNamesInUse().erase(m_PageName);
}

void CKovoTextPrinter::AddPage()
{
    // The first page has the bare name, later ones " page 2", " page 3" and so on, counted before
    // the push.
    const std::string name =
        m_Pages.empty() ? m_PageName : m_PageName + NaloFormat(" page %d", static_cast<int>(m_Pages.size()) + 1);
    CNaloRCPointer<CKovoBitmap> page = GetOrCreateCharactersBitmap(name, GLYPH_BITMAP_SIZE_CLASS);
    NALO_ASSERT_TEXT(page.IsNotNull(), "m_CharactersBitmapHandle.IsNotNull()", std::string());
    // New pages take the current colour so they match the pages SetFontColor has already coloured.
    IKovoTextScreen::Get().SetBitmapColor(*page, m_Color);
    m_Pages.push_back(page);
    // The placement cursor restarts at the top-left of the empty page.
    m_NextCharX = 0;
    m_NextCharY = 0;
    m_RowBottom = 0;
}

int CKovoTextPrinter::GetFontPixelSize(float a_Size)
{
    // Example: a 768-pixel-high screen counts as 480, so a size of 0.05 gives 24 pixels; a
    // 200-pixel screen counts as 240, giving 12.
    const int height = std::clamp(CKovoFontEngineLink::Get().GetScreenHeight(), 240, 480);
    return static_cast<int>(static_cast<float>(height) * a_Size);
}

CNaloRCPointer<CKovoBitmap> CKovoTextPrinter::GetOrCreateCharactersBitmap(const std::string& a_Name,
                                                                                int a_SizeClass)
{
    NALO_ASSERT_TEXT((0 <= a_SizeClass) && (a_SizeClass <= 8), "(0<=a_Size) && (a_Size<=8)",
                     NaloFormat("! ( 0 <= a_Size (%i) <= 8 )", a_SizeClass));
    geBitmap_Info info{};
    // Square pages of 1 << a_SizeClass pixels: class 0 gives 1, class 8 gives 256.
    info.Width = info.Height = info.RowPixels = 1 << a_SizeClass;
    info.Format = GE_PIXELFORMAT_8BIT;
    info.LowMip = info.HighMip = 0;
    info.HasColorKey = 0;
    info.Palette = nullptr;
    CNaloRCPointer<CKovoBitmap> result = IKovoTextScreen::Get().GetOrCreateBitmapFromInfo(a_Name, info);
    NALO_ASSERT_TEXT(result.IsNotNull(), "result.IsNotNull( )", std::string());
    return result;
}

void CKovoTextPrinter::SetFontColor(const geRGBA& a_Color)
{
    m_Color = a_Color;
    for (const CNaloRCPointer<CKovoBitmap>& page : m_Pages)
        IKovoTextScreen::Get().SetBitmapColor(*page, m_Color);
    // Colouring clears the alpha maps: the glyphs already placed are
    // rendered again where they are.
    if (m_FontHandle.IsNotNull())
        for (const std::unique_ptr<CKovoTextCharacter>& character : m_Characters)
            if (character->GetCharacter() != c_Newline)
                character->PlaceGlyph(*m_Pages[static_cast<size_t>(character->GetPage())], *m_FontHandle,
                                      character->GetLeft(), character->GetTop());
    // Adds the line-break glyph only if it is missing; with it present the call changes nothing.
    AddCharacters(c_Newline, c_Newline);
}

CKovoTextCharacter* CKovoTextPrinter::FindCharacter(signed char a_Character) const
{
    // Needs m_Characters sorted by code, which AddCharacters keeps by inserting each glyph at its
    // lower bound.
    auto it = std::lower_bound(m_Characters.begin(), m_Characters.end(), a_Character,
                               [](const std::unique_ptr<CKovoTextCharacter>& a_Glyph, signed char a_Code) {
                                   return a_Glyph->GetCharacter() < a_Code;
                               });
    return it != m_Characters.end() && (*it)->GetCharacter() == a_Character ? it->get() : nullptr;
}

void CKovoTextPrinter::PlaceCharacter(CKovoTextCharacter& a_Character)
{
    CKovoFont& font = *m_FontHandle;
    const int size = 1 << GLYPH_BITMAP_SIZE_CLASS;
    // The cell holds the glyph and the strip drawn beside and below it; a
    // glyph larger than a whole page keeps what fits.
    const int w = std::min(a_Character.GetPixelWidth(font), size - CKovoTextCharacter::DRAW_EXTRA_X);
    const int h = std::min(a_Character.GetPixelHeight(font), size - CKovoTextCharacter::DRAW_EXTRA_Y);
    // Shelf packing: on a 256-pixel page with the cursor at x 240, a 20-pixel glyph needs 240 + 20
    // + 2 > 256, so it starts a new row GLYPH_GAP below the row's lowest glyph edge.
    if (m_NextCharX + w + CKovoTextCharacter::DRAW_EXTRA_X > size)
    {
        m_NextCharX = 0;
        m_NextCharY = m_RowBottom + GLYPH_GAP;
    }
    // A row that would pass the page's bottom edge moves to a fresh page, whose cursor AddPage
    // resets to the top-left.
    if (m_NextCharY + h + CKovoTextCharacter::DRAW_EXTRA_Y > size)
        AddPage();
    a_Character.SetPage(static_cast<int>(m_Pages.size()) - 1);
    a_Character.PlaceGlyph(*m_Pages.back(), font, m_NextCharX, m_NextCharY);
    // m_RowBottom tracks the lowest glyph edge in the row, which sets where the next row starts.
    m_RowBottom = std::max(m_RowBottom, m_NextCharY + h);
    m_NextCharX += w + GLYPH_GAP;
}

void CKovoTextPrinter::AddCharacters(signed char a_From, signed char a_To)
{
    if (m_FontHandle.IsNull())
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          "CKovoTextPrinter::AddCharacters : Can't add characters to text printer if there is no font.");
        return;
    }
    // Reversed bounds are swapped, and the loop counts in int so a_To of 127 ends instead of
    // wrapping the signed char.
    const int from = std::min<int>(a_From, a_To);
    const int to = std::max<int>(a_From, a_To);
    for (int code = from; code <= to; ++code)
    {
        const signed char character = static_cast<signed char>(code);
        // Characters already present are skipped, so overlapping ranges add each glyph once.
        if (FindCharacter(character) != nullptr)
            continue;
        std::unique_ptr<CKovoTextCharacter> glyph;
        // The line-break glyph takes no cell on a page.
        if (character == c_Newline)
            glyph = std::make_unique<CKovoTextCharacterNewline>();
        else
        {
            glyph = std::make_unique<CKovoTextCharacter>(character);
            PlaceCharacter(*glyph);
        }
        auto at = std::lower_bound(m_Characters.begin(), m_Characters.end(), character,
                                   [](const std::unique_ptr<CKovoTextCharacter>& a_Glyph, signed char a_Code) {
                                       return a_Glyph->GetCharacter() < a_Code;
                                   });
        m_Characters.insert(at, std::move(glyph));
    }
}

void CKovoTextPrinter::AppendWordCharacters(const std::string& a_Word, KovoTextCharacterList& a_List)
{
    // Characters the printer has no glyph for are left out of the list without a report.
    for (char c : a_Word)
        if (CKovoTextCharacter* glyph = FindCharacter(static_cast<signed char>(c)))
            a_List.push_back(glyph);
}

void CKovoTextPrinter::PrintTextToScreen(const std::string& a_Text, float a_Left, float a_Right, float a_Top,
                                         float a_Bottom, KovoTextCharacterList& a_List)
{
    // The list is always emptied first; without a line-break glyph (no font) it stays empty.
    a_List.clear();
    CKovoTextCharacter* newline = FindCharacter(c_Newline);
    CKovoTextCharacter* space = FindCharacter(c_Space);
    if (newline == nullptr)
        return; // no font: nothing to lay out with
    float x = a_Left;
    float y = a_Top;
    // After a line feed the next word opens a new line, which must fit too.
    bool lineFed = false;
    const size_t length = a_Text.size();
    size_t b = 0;
    while (b < length)
    {
        // Words end at a blank or a line feed; two separators in a row give an empty word of width
        // 0.
        size_t p = a_Text.find_first_of(" \n", b);
        if (p == std::string::npos)
            p = length;
        const std::string word = a_Text.substr(b, p - b);
        float w = 0.0f;
        float h = 0.0f;
        for (char c : word)
            if (const CKovoTextCharacter* glyph = FindCharacter(static_cast<signed char>(c)))
            {
                // A word's width includes m_SpacingX after each glyph; its height is that of its
                // tallest glyph.
                w += glyph->GetWidth() + m_SpacingX;
                h = std::max(h, glyph->GetHeight());
            }
        // A line feed always moves down, even when the next word would fit; otherwise a word that
        // passes the right edge is wrapped with a line-break glyph before it.
        if (lineFed)
        {
            // An empty line is as high as a blank.
            const float lineHeight = h > 0.0f || space == nullptr ? h : space->GetHeight();
            y = lineHeight + y + m_SpacingY;
            lineFed = false;
        }
        else if (w + x > a_Right)
        {
            a_List.push_back(newline);
            // The new line is advanced by the wrapped word's own height, not the previous line's.
            y = h + y + m_SpacingY;
            x = a_Left;
        }
        // On overflow the list keeps the words already laid out, and the report quotes the text
        // before this word.
        if (h + y > a_Bottom)
        {
            NaloReportErrorAt(__FILE__, __LINE__,
                              NaloFormat("CKovoTextPrinter::PrintTextToScreen : Text is too long to fit in area. "
                                         "Part that still fits: \"%s\"",
                                         a_Text.substr(0, b).c_str()));
            return;
        }
        AppendWordCharacters(word, a_List);
        // Skips the separator; at the end of the text b passes length and the loop ends.
        b = p + 1;
        // A blank is added only between words and only while it fits on the line; otherwise it is
        // dropped.
        if (b < length && space != nullptr && space->GetWidth() + w + x <= a_Right)
        {
            a_List.push_back(space);
            x += space->GetWidth() + w + m_SpacingX;
        }
        else
            x += w;
        // A line feed is kept as the line-break glyph, and x returns to the left edge.
        if (p < length && a_Text[p] == '\n')
        {
            a_List.push_back(newline);
            x = a_Left;
            lineFed = true;
        }
    }
}

void CKovoTextPrinter::DrawCharacters(IKovoTextScreen& a_Screen, const KovoTextCharacterList& a_List, float a_Left,
                                      float a_Right, float a_Top, float, float a_Alpha)
{
    float x = a_Left;
    float y = a_Top;
    for (CKovoTextCharacter* glyph : a_List)
    {
        // Lines are found again by width alone: the line-break glyph's width always makes this
        // true, and the advance uses the glyph's own height; a_Bottom is not used.
        if (glyph->GetWidth() + x > a_Right)
        {
            x = a_Left;
            y = glyph->GetHeight() + y + m_SpacingY;
        }
        glyph->Draw(a_Screen, *m_Pages[static_cast<size_t>(glyph->GetPage())], x, y, a_Alpha);
        x += glyph->GetWidth() + m_SpacingX;
    }
}

void CKovoTextPrinter::PrintText(IKovoTextScreen& a_Screen, const std::string& a_Text, float a_Left, float a_Right,
                                 float a_Top, float a_Bottom, float a_Alpha)
{
    KovoTextCharacterList list;
    PrintTextToScreen(a_Text, a_Left, a_Right, a_Top, a_Bottom, list);
    DrawCharacters(a_Screen, list, a_Left, a_Right, a_Top, a_Bottom, a_Alpha);
}

void CKovoTextPrinter::DrawCharactersBitmap(IKovoTextScreen& a_Screen)
{
    const CKovoFontEngineLink& engine = CKovoFontEngineLink::Get();
    const int size = 1 << GLYPH_BITMAP_SIZE_CLASS;
    // Only the first page is drawn, at the top-left corner, one page pixel per screen pixel and at
    // alpha 255.
    a_Screen.DrawBitmapScaled(*m_Pages.front(), geRect{0, size, 0, size}, 0.0f,
                              static_cast<float>(size) / static_cast<float>(engine.GetScreenWidth()), 0.0f,
                              static_cast<float>(size) / static_cast<float>(engine.GetScreenHeight()), 255.0f);
}
