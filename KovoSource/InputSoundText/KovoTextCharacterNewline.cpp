// The line-break glyph.
#include "KovoTextCharacterNewline.h"

#include <cstdint>
#include <limits>

std::string CKovoTextCharacterNewline::GetText() const
{
    return "\\n";
}

// Any x plus this width passes the right edge, so DrawCharacters starts a new line at this glyph.
float CKovoTextCharacterNewline::GetWidth() const
{
    return std::numeric_limits<float>::max();
}

int CKovoTextCharacterNewline::GetPixelWidth(CKovoFont&) const
{
    return std::numeric_limits<int32_t>::max();
}
