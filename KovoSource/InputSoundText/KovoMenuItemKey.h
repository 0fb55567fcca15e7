// A line that shows, beside its label, the keys bound to an input action.
#pragma once

#include "KovoMenuItem.h"

class CKovoInput;

class CKovoMenuItemKey : public CKovoMenuItem
{
public:
    CKovoMenuItemKey(const std::string& a_Text, CKovoInput* a_Input, const std::string& a_ActionName);

    void Draw(float& a_X, float& a_Y, const KovoMenuFont& a_Font, bool a_LookedAt, const KovoMenuColour& a_Colour,
              const KovoMenuColour& a_LookedAtColour, const CNaloRCPointer<CKovoBitmap>& a_CursorBitmap) override;

    // Where the key texts start: one column for the whole overview.
    static constexpr float KEY_X_POS = 0.46875f;

protected:
    CKovoInput* m_Input = nullptr;
    std::string m_ActionName;
};
