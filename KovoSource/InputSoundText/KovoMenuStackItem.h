// One open menu on the cursor's stack, with the item it looks at.
#pragma once

#include <cstdint>

class CKovoMenu;

struct CKovoMenuStackItem
{
    CKovoMenu* m_Menu = nullptr;
    // -1: the menu has nothing to look at.
    int32_t m_LookAt = -1;
};
