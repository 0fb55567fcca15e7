// Prints text with one font through glyph bitmaps: every character the
// printer knows is rendered once into the alpha map of a square glyph
// bitmap (a further page when one is full). A text is laid out once into a
// list of glyphs with word wrapping inside a rectangle, and that list is
// drawn every frame as one quad per glyph. Positions on the screen are
// fractions of the screen width and height.
#pragma once

#include "KovoBitmap.h"
#include "KovoFont.h"
#include "KovoTextCharacter.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include "Engine/Engine.h"

#include <memory>
#include <string>
#include <vector>

class IKovoTextScreen;

// A laid-out text: the printer's glyphs in drawing order, with the newline
// glyph where lines break. Valid as long as the printer lives.
using KovoTextCharacterList = std::vector<CKovoTextCharacter*>;

class CKovoTextPrinter : public CNaloObject
{
public:
    // The glyph bitmaps are 2^8 = 256 pixels square.
    static constexpr int GLYPH_BITMAP_SIZE_CLASS = 8;
    // Pixels between glyph cells, across and down.
    static constexpr int GLYPH_GAP = 5;

    // a_Size is the font height as a fraction of the screen height. The
    // printer is made while a sub-level is current (its glyph bitmaps
    // belong to the sub-level's world).
    CKovoTextPrinter(const std::string& a_FontName, float a_Size, float a_SpacingX, float a_SpacingY,
                     bool a_AntiAliased);
    ~CKovoTextPrinter() override;

    CKovoTextPrinter(const CKovoTextPrinter&) = delete;
    CKovoTextPrinter& operator=(const CKovoTextPrinter&) = delete;

    // Colours the glyph bitmaps; the glyphs placed so far are rendered again.
    void SetFontColor(const geRGBA& a_Color);
    // Adds the glyphs of every code from the lower to the higher of the two
    // (signed), both included; codes the printer has are skipped.
    void AddCharacters(signed char a_From, signed char a_To);

    // Lays a text out inside the rectangle; a_List is cleared first.
    // Characters without a glyph are left out. A text that needs more room
    // than there is gives the warning "Text is too long to fit in area" and
    // the lines that fit.
    void PrintTextToScreen(const std::string& a_Text, float a_Left, float a_Right, float a_Top, float a_Bottom,
                           KovoTextCharacterList& a_List);
    // Draws a laid-out text inside a frame; a_Bottom is not used; a_Alpha 0
    // (invisible) to 255 (opaque) for every glyph.
    void DrawCharacters(IKovoTextScreen& a_Screen, const KovoTextCharacterList& a_List, float a_Left,
                        float a_Right, float a_Top, float a_Bottom, float a_Alpha);
    void PrintText(IKovoTextScreen& a_Screen, const std::string& a_Text, float a_Left, float a_Right, float a_Top,
                   float a_Bottom, float a_Alpha);
    // Draws the first glyph bitmap unscaled at the screen's top-left corner.
    void DrawCharactersBitmap(IKovoTextScreen& a_Screen);
    // Appends the glyph of every character of the word that has one.
    void AppendWordCharacters(const std::string& a_Word, KovoTextCharacterList& a_List);

    // The glyph bitmap of that name, side 2^a_SizeClass (0..8), 8-bit
    // palettised, one mip level, no colour key.
    static CNaloRCPointer<CKovoBitmap> GetOrCreateCharactersBitmap(const std::string& a_Name, int a_SizeClass);
    // The font height in pixels for a fraction of the screen height (the
    // height counted between 240 and 480 pixels).
    static int GetFontPixelSize(float a_Size);

    // The glyph of a code, or null.
    CKovoTextCharacter* FindCharacter(signed char a_Character) const;
    int GetCharacterCount() const { return static_cast<int>(m_Characters.size()); }
    int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
    CKovoBitmap& GetPage(int a_Page) const { return *m_Pages[static_cast<size_t>(a_Page)]; }
    const KovoFontHandle& GetFont() const { return m_FontHandle; }

private:
    void AddPage();
    void PlaceCharacter(CKovoTextCharacter& a_Character);

    // Sorted ascending by signed code, one glyph per code.
    std::vector<std::unique_ptr<CKovoTextCharacter>> m_Characters;
    // The glyph bitmaps: each printer has pages of its own, so printers of
    // one font never draw over each other's glyphs.
    std::vector<CNaloRCPointer<CKovoBitmap>> m_Pages;
    std::string m_PageName;
    KovoFontHandle m_FontHandle;
    geRGBA m_Color = {127.0f, 127.0f, 255.0f, 255.0f};
    int m_NextCharX = 0;
    int m_NextCharY = 0;
    // The bottom of the lowest glyph cell of the current row.
    int m_RowBottom = 0;
    float m_SpacingX;
    float m_SpacingY;
};
