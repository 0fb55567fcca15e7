/*
 * Shows a label with one of a fixed list of value texts in brackets and steps through them on
 * keys. RefreshValue hands the get function, the top index and the value and selectable fields to
 * KovoMenuReadValue; a key's step goes through KovoMenuStepValue to the set function, and the
 * value is read back, so the shown index is what the getter gives after the change.
 */
#include "KovoMenuItemList.h"

#include "NaloAssert.h"

CKovoMenuItemList::CKovoMenuItemList(const std::string& a_Text, KovoMenuGetValueFunc a_GetValueFunc,
                                     KovoMenuSetValueFunc a_SetValueFunc, const std::vector<std::string>& a_Values,
                                     int a_SoundType)
    : CKovoMenuItem(a_Text, a_SoundType), m_GetValueFunc(a_GetValueFunc), m_SetValueFunc(a_SetValueFunc),
      m_MaxValue(static_cast<int32_t>(a_Values.size()) - 1), m_Values(a_Values)
{
    NALO_ASSERT(m_GetValueFunc);
    NALO_ASSERT(m_SetValueFunc);
    NALO_ASSERT(m_MaxValue >= 0);
    // Read at once, so the first Draw already has an index.
    RefreshValue();
}

void CKovoMenuItemList::RefreshValue()
{
    KovoMenuReadValue(m_GetValueFunc, m_MaxValue, m_Value, m_Selectable);
}

bool CKovoMenuItemList::HandleKey(const MSG& a_Message, CKovoMenuCursor&)
{
    bool enter = false;
    const int step = KovoMenuValueStep(a_Message, enter);
    // Keys that give no step stay unhandled, so the cursor returns false.
    if (step == 0)
        return false;
    PlaySound();
    // Enter is passed on like the wrap-around flag.
    m_SetValueFunc(KovoMenuStepValue(m_Value, step, m_MaxValue, enter || m_WrapAround), m_MaxValue);
    RefreshValue();
    return true;
}

void CKovoMenuItemList::Draw(float& a_X, float& a_Y, const KovoMenuFont& a_Font, bool a_LookedAt,
                             const KovoMenuColour& a_Colour, const KovoMenuColour& a_LookedAtColour,
                             const CNaloRCPointer<CKovoBitmap>& a_CursorBitmap)
{
    const float y = a_Y;
    CKovoMenuItem::Draw(a_X, a_Y, a_Font, a_LookedAt, a_Colour, a_LookedAtColour, a_CursorBitmap);
    const KovoMenuColour& colour = a_LookedAt ? a_LookedAtColour : a_Colour;
    // Indexes the list unchecked, so it relies on m_Value lying in 0..m_MaxValue.
    const std::string text = "[ " + m_Values[static_cast<size_t>(m_Value)] + " ]";
    // The value sits at a fixed column on the label's row, in the looked-at colour when the line
    // is looked at.
    a_Font->PrintOutlinedText(text, 0.6f, y, colour.m_R, colour.m_G, colour.m_B, colour.m_A, false);
    a_X += a_Font->GetTextWidth(text);
}
