// A menu: an item that owns an ordered list of items and opens (is pushed on
// the cursor's stack) when Enter is pressed on it.
#pragma once

#include "KovoMenuItem.h"

#include <vector>

class CKovoMenu : public CKovoMenuItem
{
public:
    CKovoMenu(const std::string& a_Text, const std::string& a_Title, int a_SoundType);
    // Deletes every item, and so every sub-menu.
    ~CKovoMenu() override;
    CKovoMenu(const CKovoMenu&) = delete;
    CKovoMenu& operator=(const CKovoMenu&) = delete;

    bool HandleKey(const MSG& a_Message, CKovoMenuCursor& a_Cursor) override;

    // The menu takes the item over; an item belongs to one menu only.
    void AddItem(CKovoMenuItem* a_Item);
    int GetItemCount() const { return static_cast<int>(m_Items.size()); }
    CKovoMenuItem* GetItem(int a_Index) const;
    const std::string& GetTitle() const { return m_Title; }

protected:
    std::vector<CKovoMenuItem*> m_Items;
    std::string m_Title;
};
