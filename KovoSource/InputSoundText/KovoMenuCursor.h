// Runs an open menu tree: the stack of open menus with the item each looks
// at, key messages turned into moves or handed to the looked-at item, the top
// menu drawn over the game picture, and the menu code a selecting item chose.
// The cursor never owns the menus.
#pragma once

#include "IKovoMenuCursor.h"
#include "KovoMenuItem.h"
#include "KovoMenuStackItem.h"

#include "KovoBitmap.h"

#include "NaloObject.h"

#include <vector>

class CKovoMenuCursor : public CNaloObject, public IKovoMenuCursor
{
public:
    // Takes both menu bitmaps from the engine wrapper's bitmap manager.
    CKovoMenuCursor();
    ~CKovoMenuCursor() override;

    void PushMenu(CKovoMenu* a_Menu);
    void PopMenu();
    void ClearStack() override { m_Stack.clear(); }
    void SetMenuCode(int a_Code) { m_MenuCode = a_Code; }
    int GetMenuCode() const { return m_MenuCode; }
    bool IsStackEmpty() override { return m_Stack.empty(); }
    bool IsBusy() override { return m_Busy; }

    // Looks at the first selectable item from a_Start on (wrapping), going
    // forward or back; -1 when the top menu has none.
    void SetLookAt(int a_Start, bool a_Forward);
    // The top menu's looked-at item index; -1 without a menu.
    int GetLookAt() const { return m_Stack.empty() ? -1 : m_Stack.back().m_LookAt; }
    CKovoMenu* GetTopMenu() const { return m_Stack.empty() ? nullptr : m_Stack.back().m_Menu; }

    bool HandleKey(const MSG& a_Message) override;
    void DrawMenu(float a_X, float a_Y, const KovoMenuFont& a_Font) override;

    // Set by a slider around a slow set call: keys are refused and the title
    // shows the wait text.
    bool m_Busy = false;

    static const char* const WAIT_TEXT;

protected:
    std::vector<CKovoMenuStackItem> m_Stack;
    int32_t m_MenuCode = 0;
    KovoMenuColour m_TitleColour{181.0f, 181.0f, 181.0f, 255.0f};
    KovoMenuColour m_ItemColour{255.0f, 255.0f, 255.0f, 255.0f};
    KovoMenuColour m_DimColour{160.0f, 160.0f, 160.0f, 255.0f};
    KovoMenuColour m_LookedAtColour{255.0f, 128.0f, 0.0f, 255.0f};
    CNaloRCPointer<CKovoBitmap> m_MenuBitmap1Handle;
    CNaloRCPointer<CKovoBitmap> m_MenuBitmap2Handle;
};
