// SDL scancodes to Windows virtual keys and DirectInput codes (US layout
// positions; letters and digits follow the key's label).
#include "Window/PlatformKeyMap.h"

#include "Window/PlatformWindow.h"

#include <SDL.h>

namespace
{
// One row per key that is not a letter or a digit. m_SideKey is non-zero only for the Shift, Ctrl
// and Alt rows, and bit 0x80 of m_Dik marks an extended key.
struct Entry
{
    SDL_Scancode m_Scancode;
    int m_VirtualKey;
    int m_SideKey;
    int m_Dik;
    int m_NumLockOffKey; // keypad keys: the navigation key when num lock is off
};

// DirectInput codes of the letters A..Z and the digits 1..9, 0.
constexpr int c_LetterDik[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Searched in order in both directions, and the first match wins. Return and keypad Enter both
// give VK_RETURN and differ only in the extended bit of m_Dik. Backslash and the non-US hash key
// share every code, so the reverse lookup finds Backslash.
const Entry c_Table[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN, 0, 0x1C, 0},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0, 0x01, 0},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0, 0x0E, 0},
    {SDL_SCANCODE_TAB, VK_TAB, 0, 0x0F, 0},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0, 0x39, 0},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0, 0x0C, 0},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0, 0x0D, 0},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0, 0x1A, 0},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0, 0x1B, 0},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0, 0x2B, 0},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5, 0, 0x2B, 0},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0, 0x27, 0},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0, 0x28, 0},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0, 0x29, 0},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0, 0x33, 0},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0, 0x34, 0},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0, 0x35, 0},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0, 0x3A, 0},
    {SDL_SCANCODE_F1, VK_F1, 0, 0x3B, 0},
    {SDL_SCANCODE_F2, VK_F2, 0, 0x3C, 0},
    {SDL_SCANCODE_F3, VK_F3, 0, 0x3D, 0},
    {SDL_SCANCODE_F4, VK_F4, 0, 0x3E, 0},
    {SDL_SCANCODE_F5, VK_F5, 0, 0x3F, 0},
    {SDL_SCANCODE_F6, VK_F6, 0, 0x40, 0},
    {SDL_SCANCODE_F7, VK_F7, 0, 0x41, 0},
    {SDL_SCANCODE_F8, VK_F8, 0, 0x42, 0},
    {SDL_SCANCODE_F9, VK_F9, 0, 0x43, 0},
    {SDL_SCANCODE_F10, VK_F10, 0, 0x44, 0},
    {SDL_SCANCODE_F11, VK_F11, 0, 0x57, 0},
    {SDL_SCANCODE_F12, VK_F12, 0, 0x58, 0},
    {SDL_SCANCODE_F13, VK_F13, 0, 0x64, 0},
    {SDL_SCANCODE_F14, VK_F14, 0, 0x65, 0},
    {SDL_SCANCODE_F15, VK_F15, 0, 0x66, 0},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0, 0xB7, 0},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0, 0x46, 0},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0, 0xC5, 0},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0, 0xD2, 0},
    {SDL_SCANCODE_HOME, VK_HOME, 0, 0xC7, 0},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0, 0xC9, 0},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0, 0xD3, 0},
    {SDL_SCANCODE_END, VK_END, 0, 0xCF, 0},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0, 0xD1, 0},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0, 0xCD, 0},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0, 0xCB, 0},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0, 0xD0, 0},
    {SDL_SCANCODE_UP, VK_UP, 0, 0xC8, 0},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0, 0x45, 0},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0, 0xB5, 0},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0, 0x37, 0},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0, 0x4A, 0},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0, 0x4E, 0},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0, 0x9C, 0},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1, 0, 0x4F, VK_END},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2, 0, 0x50, VK_DOWN},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3, 0, 0x51, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4, 0, 0x4B, VK_LEFT},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5, 0, 0x4C, VK_CLEAR},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6, 0, 0x4D, VK_RIGHT},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7, 0, 0x47, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8, 0, 0x48, VK_UP},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9, 0, 0x49, VK_PRIOR},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0, 0x52, VK_INSERT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0, 0x53, VK_DELETE},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0, 0x56, 0},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0, 0xDD, 0},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, VK_LCONTROL, 0x1D, 0},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, VK_LSHIFT, 0x2A, 0},
    {SDL_SCANCODE_LALT, VK_MENU, VK_LMENU, 0x38, 0},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0, 0xDB, 0},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, VK_RCONTROL, 0x9D, 0},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, VK_RSHIFT, 0x36, 0},
    {SDL_SCANCODE_RALT, VK_MENU, VK_RMENU, 0xB8, 0},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0, 0xDC, 0},
};
} // namespace

// Letters and digits are worked out from their position in the contiguous SDL scancode ranges. A
// scancode found in no range or row gives all-zero codes. For example, SDL_SCANCODE_C is index 2,
// so it gives 'C' and c_LetterDik[2].
PlatformKeyCodes PlatformKeyFromScancode(int a_SdlScancode, bool a_NumLock)
{
    PlatformKeyCodes codes;
    if (a_SdlScancode >= SDL_SCANCODE_A && a_SdlScancode <= SDL_SCANCODE_Z)
    {
        const int index = a_SdlScancode - SDL_SCANCODE_A;
        codes.m_VirtualKey = 'A' + index;
        codes.m_Dik = c_LetterDik[index];
        return codes;
    }
    if (a_SdlScancode >= SDL_SCANCODE_1 && a_SdlScancode <= SDL_SCANCODE_0)
    {
        // SDL puts 0 after 9, so index 9 is '0'. The DirectInput codes are consecutive from 0x02:
        // the key 5 is index 4 and gets 0x06.
        const int index = a_SdlScancode - SDL_SCANCODE_1; // 1..9 then 0
        codes.m_VirtualKey = index == 9 ? '0' : '1' + index;
        codes.m_Dik = 0x02 + index;
        return codes;
    }
    for (const Entry& entry : c_Table)
    {
        if (entry.m_Scancode != a_SdlScancode)
            continue;
        // With num lock off, a keypad key reports its navigation key but keeps its own DirectInput
        // code: KP_8 gives VK_UP. The raw keyboard therefore does not depend on num lock.
        codes.m_VirtualKey =
            (entry.m_NumLockOffKey != 0 && !a_NumLock) ? entry.m_NumLockOffKey : entry.m_VirtualKey;
        codes.m_SideKey = entry.m_SideKey;
        codes.m_Dik = entry.m_Dik;
        return codes;
    }
    return codes;
}

// Letters and digits are computed as in the forward direction. In the table, a side key matches at
// once (VK_LSHIFT gives LSHIFT). For a shared code, the first row whose extended bit equals
// a_Extended wins, so VK_RETURN with a_Extended gives keypad Enter. Keypad navigation keys are
// never searched, so VK_UP always gives the arrow key.
int PlatformScancodeFromVirtualKey(int a_VirtualKey, bool a_Extended)
{
    if (a_VirtualKey >= 'A' && a_VirtualKey <= 'Z')
        return SDL_SCANCODE_A + (a_VirtualKey - 'A');
    if (a_VirtualKey >= '1' && a_VirtualKey <= '9')
        return SDL_SCANCODE_1 + (a_VirtualKey - '1');
    if (a_VirtualKey == '0')
        return SDL_SCANCODE_0;
    int plain = -1;
    for (const Entry& entry : c_Table)
    {
        if (entry.m_SideKey == a_VirtualKey)
            return entry.m_Scancode;
        if (entry.m_VirtualKey != a_VirtualKey)
            continue;
        const bool extended = (entry.m_Dik & 0x80) != 0;
        if (extended == a_Extended)
            return entry.m_Scancode;
        if (plain < 0)
            plain = entry.m_Scancode;
    }
    // Falls back to the first row with this code; stays -1 when there is none.
    return plain;
}
