// A list that can also choose a menu code: Enter stores the code and closes
// every menu; while not looked at it shows the value it had at the start.
#pragma once

#include "KovoMenuItemList.h"

class CKovoMenuItemSelectableList : public CKovoMenuItemList
{
public:
    CKovoMenuItemSelectableList(const std::string& a_Text, KovoMenuGetValueFunc a_GetValueFunc,
                                KovoMenuSetValueFunc a_SetValueFunc, const std::vector<std::string>& a_Values,
                                int a_MenuCode, int a_SoundType, bool a_ActsOnEnter);

    bool HandleKey(const MSG& a_Message, CKovoMenuCursor& a_Cursor) override;
    void Draw(float& a_X, float& a_Y, const KovoMenuFont& a_Font, bool a_LookedAt, const KovoMenuColour& a_Colour,
              const KovoMenuColour& a_LookedAtColour, const CNaloRCPointer<CKovoBitmap>& a_CursorBitmap) override;

protected:
    int32_t m_MenuCode = 0;
    bool m_ActsOnEnter = false;
    int32_t m_InitialValue = 0;
};
