// The line-break glyph of a text printer: never placed nor drawn, and wider
// than any line, so the glyph after it starts a new line.
#pragma once

#include "KovoTextCharacter.h"

class CKovoTextCharacterNewline : public CKovoTextCharacter
{
public:
    CKovoTextCharacterNewline() : CKovoTextCharacter(10) {}

    void PlaceGlyph(CKovoBitmap&, CKovoFont&, int, int) override {}
    void Draw(IKovoTextScreen&, CKovoBitmap&, float, float, float) override {}
    std::string GetText() const override;
    float GetWidth() const override;
    int GetPixelWidth(CKovoFont& a_Font) const override;
};
