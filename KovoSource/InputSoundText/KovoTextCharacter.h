// One glyph of a text printer: a character and its rectangle in one page of
// the printer's glyph bitmaps, drawn as a screen-aligned quad cut from it.
#pragma once

#include "NaloObject.h"

#include <string>

class CKovoFont;
class CKovoBitmap;
class IKovoTextScreen;

class CKovoTextCharacter : public CNaloObject
{
public:
    // Extra pixels drawn right of and below a glyph, inside the gap between
    // glyph cells, so overhanging parts of a character are kept.
    static constexpr int DRAW_EXTRA_X = 2;
    static constexpr int DRAW_EXTRA_Y = 5;

    explicit CKovoTextCharacter(signed char a_Character) : m_Character(a_Character) {}
    ~CKovoTextCharacter() override = default;

    // Renders the character at a_X, a_Y (pixels) into the page's alpha map.
    virtual void PlaceGlyph(CKovoBitmap& a_Page, CKovoFont& a_Font, int a_X, int a_Y);
    // Draws the glyph with its top-left corner at a_X, a_Y (screen fractions).
    virtual void Draw(IKovoTextScreen& a_Screen, CKovoBitmap& a_Page, float a_X, float a_Y, float a_Alpha);
    virtual std::string GetText() const;
    // The size of the placed glyph as fractions of the screen.
    virtual float GetWidth() const;
    virtual float GetHeight() const;
    // The size the font gives the character, in pixels.
    virtual int GetPixelWidth(CKovoFont& a_Font) const;
    virtual int GetPixelHeight(CKovoFont& a_Font) const;

    signed char GetCharacter() const { return m_Character; }
    // The page of the glyph bitmaps that holds the glyph.
    int GetPage() const { return m_Page; }
    void SetPage(int a_Page) { m_Page = a_Page; }
    int GetLeft() const { return m_Left; }
    int GetRight() const { return m_Right; }
    int GetTop() const { return m_Top; }
    int GetBottom() const { return m_Bottom; }

private:
    signed char m_Character;
    int m_Left = 0;
    int m_Right = 0;
    int m_Top = 0;
    int m_Bottom = 0;
    int m_Page = 0;
};
