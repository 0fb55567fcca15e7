// What the menu state asks of the menu stack and cursor (CKovoMenuCursor
// implements it).
#pragma once

#include "IKovoStateFont.h"

#include "NaloRCPointer.h"

#include "Window/PlatformWindow.h"

class IKovoMenuCursor
{
public:
    virtual ~IKovoMenuCursor() = default;

    // Key handling of the menu stack for one window message; true when used.
    virtual bool HandleKey(const MSG& a_Message) = 0;
    // Per-frame update and drawing of the top menu at screen fractions x, y.
    virtual void DrawMenu(float a_X, float a_Y, const CNaloRCPointer<IKovoStateFont>& a_Font) = 0;
    // True when no menu is left.
    virtual bool IsStackEmpty() = 0;
    // Closes every menu (the run is quitting).
    virtual void ClearStack() = 0;
    // Set while a selected item's action runs.
    virtual bool IsBusy() = 0;
};
