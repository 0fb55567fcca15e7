// Key tables of the window layer: SDL scancode -> Windows virtual key and
// DirectInput key code (the key's set-1 scan code, 0x80 marking extended keys).
#pragma once

struct PlatformKeyCodes
{
    int m_VirtualKey = 0;    // as WM_KEYDOWN carries it (VK_SHIFT, not VK_LSHIFT)
    int m_SideKey = 0;       // left/right variant for the key state, or 0
    int m_Dik = 0;           // DirectInput key code, 0 when none
};

// a_NumLock selects the keypad's digits (on) or its navigation keys (off).
PlatformKeyCodes PlatformKeyFromScancode(int a_SdlScancode, bool a_NumLock);

// The SDL scancode of the key that gives a_VirtualKey (-1 when none);
// a_Extended picks the right-hand or navigation-block key of a shared code.
int PlatformScancodeFromVirtualKey(int a_VirtualKey, bool a_Extended);
