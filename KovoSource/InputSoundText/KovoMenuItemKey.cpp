/*
 * Draws a label followed by the text of the keys bound to one action, asked again from the input
 * on every draw. The line is silent and unselectable, so it only shows bindings.
 */
#include "KovoMenuItemKey.h"

#include "KovoInput.h"

#include "NaloAssert.h"

CKovoMenuItemKey::CKovoMenuItemKey(const std::string& a_Text, CKovoInput* a_Input, const std::string& a_ActionName)
    : CKovoMenuItem(a_Text, MENU_SOUND_NONE), m_Input(a_Input), m_ActionName(a_ActionName)
{
    NALO_ASSERT(m_Input != 0);
    m_Selectable = false;
}

void CKovoMenuItemKey::Draw(float& a_X, float& a_Y, const KovoMenuFont& a_Font, bool a_LookedAt,
                            const KovoMenuColour& a_Colour, const KovoMenuColour& a_LookedAtColour,
                            const CNaloRCPointer<CKovoBitmap>& a_CursorBitmap)
{
    const std::string keys = m_Input->GetActionKeysText(m_ActionName);
    // Kept because the base Draw moves a_Y down a line, and the keys belong on the label's row.
    const float y = a_Y;
    CKovoMenuItem::Draw(a_X, a_Y, a_Font, a_LookedAt, a_Colour, a_LookedAtColour, a_CursorBitmap);
    // A label longer than the column (a longer translation) pushes its keys
    // right by a space instead of printing over them.
    float keyX = KEY_X_POS;
    if (a_X > keyX)
        keyX = a_X + a_Font->GetTextWidth(" ");
    a_Font->PrintOutlinedText(keys, keyX, y, a_Colour.m_R, a_Colour.m_G, a_Colour.m_B, a_Colour.m_A, false);
    // A label ending at 0.5 puts the keys at 0.5 plus one space width; a_X then ends after the
    // keys.
    a_X = keyX + a_Font->GetTextWidth(keys);
}
