// A line that, on Enter, stores its menu code in the cursor and closes its
// menu (or every menu).
#pragma once

#include "KovoMenuItem.h"

class CKovoMenuItemSelectable : public CKovoMenuItem
{
public:
    CKovoMenuItemSelectable(const std::string& a_Text, int a_MenuCode, int a_SoundType, bool a_ClearStack);

    bool HandleKey(const MSG& a_Message, CKovoMenuCursor& a_Cursor) override;

protected:
    int32_t m_MenuCode = 0;
    bool m_ClearStack = false;
};
