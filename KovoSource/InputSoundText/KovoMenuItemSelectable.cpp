/*
 * On Enter, puts the item's menu code in the cursor, plays the item's sound, then closes its own
 * menu or, when built with a_ClearStack, every menu; any other key returns false, unhandled.
 */
#include "KovoMenuItemSelectable.h"

#include "KovoMenuCursor.h"

CKovoMenuItemSelectable::CKovoMenuItemSelectable(const std::string& a_Text, int a_MenuCode, int a_SoundType,
                                                 bool a_ClearStack)
    : CKovoMenuItem(a_Text, a_SoundType), m_MenuCode(a_MenuCode), m_ClearStack(a_ClearStack)
{
}

bool CKovoMenuItemSelectable::HandleKey(const MSG& a_Message, CKovoMenuCursor& a_Cursor)
{
    if (GetKeyDownCode(a_Message) != VK_RETURN)
        return false;
    a_Cursor.SetMenuCode(m_MenuCode);
    PlaySound();
    if (m_ClearStack)
        a_Cursor.ClearStack();
    else
        a_Cursor.PopMenu();
    return true;
}
