// A list of value texts, one of them chosen, read and applied through two
// value functions.
#pragma once

#include "KovoMenuItemSlider.h"

#include <vector>

// Derives from CKovoMenuItem rather than from the slider; it takes the slider header only for the
// get and set function types.
class CKovoMenuItemList : public CKovoMenuItem
{
public:
    CKovoMenuItemList(const std::string& a_Text, KovoMenuGetValueFunc a_GetValueFunc,
                      KovoMenuSetValueFunc a_SetValueFunc, const std::vector<std::string>& a_Values, int a_SoundType);

    bool HandleKey(const MSG& a_Message, CKovoMenuCursor& a_Cursor) override;
    void Draw(float& a_X, float& a_Y, const KovoMenuFont& a_Font, bool a_LookedAt, const KovoMenuColour& a_Colour,
              const KovoMenuColour& a_LookedAtColour, const CNaloRCPointer<CKovoBitmap>& a_CursorBitmap) override;

    void RefreshValue();
    int GetValue() const { return m_Value; }

protected:
    KovoMenuGetValueFunc m_GetValueFunc = nullptr;
    KovoMenuSetValueFunc m_SetValueFunc = nullptr;
    int32_t m_MaxValue = 0;
    std::vector<std::string> m_Values;
    // The chosen entry; CKovoMenuItemSelectableList also writes it in Draw to show its start
    // value.
    int32_t m_Value = 0;
    // False here; CKovoMenuItemSelectableList turns it on in its constructor.
    bool m_WrapAround = false;
};
