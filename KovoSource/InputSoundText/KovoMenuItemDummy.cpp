/*
 * Builds a silent line that the cursor's look-at search always skips.
 */
#include "KovoMenuItemDummy.h"

CKovoMenuItemDummy::CKovoMenuItemDummy(const std::string& a_Text) : CKovoMenuItem(a_Text, MENU_SOUND_NONE)
{
    m_Selectable = false;
}
