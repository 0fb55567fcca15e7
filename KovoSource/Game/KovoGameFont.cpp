// A framework font behind the states' font interface.
#include "KovoGameFont.h"

#include "KovoFont.h"

#include "NaloAssert.h"

// Keeps a counted reference to the framework font; every method below forwards to it unchanged and
// returns its result as is.
CKovoGameFont::CKovoGameFont(const CNaloRCPointer<CKovoFont>& a_Font) : m_Font(a_Font)
{
    // Every method dereferences m_Font without a check, so the font must be present from
    // construction on.
    NALO_ASSERT(m_Font.IsNotNull());
}

CKovoGameFont::~CKovoGameFont() = default;

float CKovoGameFont::GetTextWidth(const std::string& a_Text)
{
    return m_Font->GetTextWidth(a_Text);
}

float CKovoGameFont::GetTextHeight(const std::string& a_Text)
{
    return m_Font->GetTextHeight(a_Text);
}

bool CKovoGameFont::PrintTextAt(const std::string& a_Text, float a_X, float a_Y, float a_R, float a_G, float a_B,
                                float a_A)
{
    // Positions, colour and alpha go through untouched; any clipping or colour range is the
    // framework font's matter.
    return m_Font->PrintTextAt(a_Text, a_X, a_Y, a_R, a_G, a_B, a_A);
}

bool CKovoGameFont::PrintOutlinedText(const std::string& a_Text, float a_X, float a_Y, float a_R, float a_G,
                                      float a_B, float a_A, bool a_Thick)
{
    return m_Font->PrintOutlinedText(a_Text, a_X, a_Y, a_R, a_G, a_B, a_A, a_Thick);
}
