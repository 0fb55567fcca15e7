/*
 * Makes a menu an item that owns its children. AddItem links each item to this menu and keeps it
 * in order; Enter on the menu plays its sound and pushes it on the cursor's stack; destruction
 * cuts each child's link back and deletes it.
 */
#include "KovoMenu.h"

#include "KovoMenuCursor.h"

#include "NaloAssert.h"

CKovoMenu::CKovoMenu(const std::string& a_Text, const std::string& a_Title, int a_SoundType)
    : CKovoMenuItem(a_Text, a_SoundType), m_Title(a_Title)
{
}

CKovoMenu::~CKovoMenu()
{
    for (CKovoMenuItem* item : m_Items)
    {
        item->m_ParentMenu = nullptr;
        delete item;
    }
}

bool CKovoMenu::HandleKey(const MSG& a_Message, CKovoMenuCursor& a_Cursor)
{
    if (GetKeyDownCode(a_Message) != VK_RETURN)
        return false;
    PlaySound();
    // The pushed menu starts looking at item 0; DrawMenu then moves that forward to the first
    // selectable item.
    a_Cursor.PushMenu(this);
    return true;
}

void CKovoMenu::AddItem(CKovoMenuItem* a_Item)
{
    NALO_ASSERT(a_Item != 0);
    NALO_ASSERT_TEXT(a_Item->m_ParentMenu == 0, "a_Item->m_ParentMenu==0", "The item is in a menu already.");
    a_Item->m_ParentMenu = this;
    m_Items.push_back(a_Item);
}

CKovoMenuItem* CKovoMenu::GetItem(int a_Index) const
{
    NALO_ASSERT(a_Index >= 0 && a_Index < GetItemCount());
    return m_Items[static_cast<size_t>(a_Index)];
}
