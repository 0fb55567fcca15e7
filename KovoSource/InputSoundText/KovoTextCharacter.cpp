// Glyphs of the text printer.
#include "KovoTextCharacter.h"

#include "IKovoTextScreen.h"
#include "KovoFont.h"
#include "KovoFontEngineLink.h"

void CKovoTextCharacter::PlaceGlyph(CKovoBitmap& a_Page, CKovoFont& a_Font, int a_X, int a_Y)
{
    m_Left = a_X;
    m_Top = a_Y;
    // The rectangle is the font's full pixel size for the character, taken from the given corner.
    m_Right = a_X + GetPixelWidth(a_Font);
    m_Bottom = a_Y + GetPixelHeight(a_Font);
    a_Font.PrintTextToAlphaBitmap(GetText(), a_Page.GetEngineBitmap(), geRect{m_Left, m_Right, m_Top, m_Bottom});
}

void CKovoTextCharacter::Draw(IKovoTextScreen& a_Screen, CKovoBitmap& a_Page, float a_X, float a_Y,
                              float a_Alpha)
{
    const CKovoFontEngineLink& engine = CKovoFontEngineLink::Get();
    const float width = static_cast<float>(engine.GetScreenWidth());
    const float height = static_cast<float>(engine.GetScreenHeight());
    // The source reaches DRAW_EXTRA_X and DRAW_EXTRA_Y pixels past the glyph, and the destination
    // grows by the same pixels as screen fractions; example: a 10-pixel glyph on a 640-pixel-wide
    // screen ends at a_X + 12/640.
    const geRect source = {m_Left, m_Right + DRAW_EXTRA_X, m_Top, m_Bottom + DRAW_EXTRA_Y};
    a_Screen.DrawBitmapScaled(a_Page, source, a_X, a_X + GetWidth() + DRAW_EXTRA_X / width, a_Y,
                              a_Y + GetHeight() + DRAW_EXTRA_Y / height, a_Alpha);
}

std::string CKovoTextCharacter::GetText() const
{
    return std::string(1, static_cast<char>(m_Character));
}

float CKovoTextCharacter::GetWidth() const
{
    // Example: a 10-pixel glyph on a 640-pixel-wide screen is 0.015625 wide; a glyph never placed
    // is 0 wide.
    return static_cast<float>(m_Right - m_Left) / static_cast<float>(CKovoFontEngineLink::Get().GetScreenWidth());
}

float CKovoTextCharacter::GetHeight() const
{
    return static_cast<float>(m_Bottom - m_Top) / static_cast<float>(CKovoFontEngineLink::Get().GetScreenHeight());
}

int CKovoTextCharacter::GetPixelWidth(CKovoFont& a_Font) const
{
    return a_Font.GetTextPixelWidth(GetText());
}

int CKovoTextCharacter::GetPixelHeight(CKovoFont& a_Font) const
{
    return a_Font.GetTextPixelHeight(GetText());
}
