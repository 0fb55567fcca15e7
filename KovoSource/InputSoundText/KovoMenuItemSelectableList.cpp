/*
 * Extends the list with a menu code: with a_ActsOnEnter set, Enter stores the code, plays the
 * close sound and clears the whole menu stack, and any other key goes to the list's handling. Draw
 * puts back the value held at construction while the item is not looked at.
 */
#include "KovoMenuItemSelectableList.h"

#include "KovoMenuCursor.h"

CKovoMenuItemSelectableList::CKovoMenuItemSelectableList(const std::string& a_Text,
                                                         KovoMenuGetValueFunc a_GetValueFunc,
                                                         KovoMenuSetValueFunc a_SetValueFunc,
                                                         const std::vector<std::string>& a_Values, int a_MenuCode,
                                                         int a_SoundType, bool a_ActsOnEnter)
    : CKovoMenuItemList(a_Text, a_GetValueFunc, a_SetValueFunc, a_Values, a_SoundType), m_MenuCode(a_MenuCode),
      m_ActsOnEnter(a_ActsOnEnter), m_InitialValue(m_Value)
{
    m_WrapAround = true;
}

bool CKovoMenuItemSelectableList::HandleKey(const MSG& a_Message, CKovoMenuCursor& a_Cursor)
{
    if (m_ActsOnEnter && GetKeyDownCode(a_Message) == VK_RETURN)
    {
        a_Cursor.SetMenuCode(m_MenuCode);
        // Always the close sound here, not the item's own sound type.
        PlayMenuSound(MENU_SOUND_CLOSE);
        a_Cursor.ClearStack();
        return true;
    }
    return CKovoMenuItemList::HandleKey(a_Message, a_Cursor);
}

void CKovoMenuItemSelectableList::Draw(float& a_X, float& a_Y, const KovoMenuFont& a_Font, bool a_LookedAt,
                                       const KovoMenuColour& a_Colour, const KovoMenuColour& a_LookedAtColour,
                                       const CNaloRCPointer<CKovoBitmap>& a_CursorBitmap)
{
    if (!a_LookedAt && m_ActsOnEnter)
        m_Value = m_InitialValue;
    CKovoMenuItemList::Draw(a_X, a_Y, a_Font, a_LookedAt, a_Colour, a_LookedAtColour, a_CursorBitmap);
}
