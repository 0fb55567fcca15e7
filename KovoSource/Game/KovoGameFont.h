// A font of the framework (CKovoFont) as the game states and menus use it.
#pragma once

#include "IKovoStateFont.h"

#include "NaloRCPointer.h"

class CKovoFont;

class CKovoGameFont : public IKovoStateFont
{
public:
    // Asserts a font.
    explicit CKovoGameFont(const CNaloRCPointer<CKovoFont>& a_Font);
    ~CKovoGameFont() override;

    float GetTextWidth(const std::string& a_Text) override;
    float GetTextHeight(const std::string& a_Text) override;
    bool PrintTextAt(const std::string& a_Text, float a_X, float a_Y, float a_R, float a_G, float a_B,
                     float a_A) override;
    bool PrintOutlinedText(const std::string& a_Text, float a_X, float a_Y, float a_R, float a_G, float a_B,
                           float a_A, bool a_Thick) override;

    const CNaloRCPointer<CKovoFont>& GetFont() const { return m_Font; }

private:
    CNaloRCPointer<CKovoFont> m_Font;
};
