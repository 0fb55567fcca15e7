// A font of the game states over the framework's font (CKovoFont).
#pragma once

#include "IKovoStateFont.h"
#include "KovoFont.h"

// Adapts a CKovoFont to the game states' font interface; each call goes straight to m_Font with
// its arguments unchanged, and its result is returned.
class CKovoDemoStateFont : public IKovoStateFont
{
public:
    explicit CKovoDemoStateFont(const CNaloRCPointer<CKovoFont>& a_Font) : m_Font(a_Font) {}

    float GetTextWidth(const std::string& a_Text) override { return m_Font->GetTextWidth(a_Text); }
    float GetTextHeight(const std::string& a_Text) override { return m_Font->GetTextHeight(a_Text); }
    bool PrintTextAt(const std::string& a_Text, float a_X, float a_Y, float a_R, float a_G, float a_B,
                     float a_A) override
    {
        return m_Font->PrintTextAt(a_Text, a_X, a_Y, a_R, a_G, a_B, a_A);
    }
    bool PrintOutlinedText(const std::string& a_Text, float a_X, float a_Y, float a_R, float a_G, float a_B, float a_A,
                           bool a_Thick) override
    {
        return m_Font->PrintOutlinedText(a_Text, a_X, a_Y, a_R, a_G, a_B, a_A, a_Thick);
    }

private:
    // Never checked for null here; CKovoDemoTexts::CreateFontAlways builds this class only from a
    // non-null font.
    CNaloRCPointer<CKovoFont> m_Font;
};
