// Input injection for tests: every call pushes the SDL event that real input
// would produce, so it runs through the same conversion as the hardware.
#include "Window/PlatformWindowTesting.h"

#include "Window/PlatformKeyMap.h"
#include "Window/PlatformWindowInternal.h"

#include <cstring>

using namespace PlatformWindowDetail;

namespace
{
// A null handle means the foreground window; an unknown handle, or a window without an SDL window,
// gives ID 0, which the event then carries.
Uint32 SdlId(HWND a_Window)
{
    Window* window = FindWindow(a_Window != nullptr ? a_Window : GetState().m_Foreground);
    return window != nullptr && window->m_Sdl != nullptr ? SDL_GetWindowID(window->m_Sdl) : 0;
}

void Push(SDL_Event& a_Event)
{
    // Video is started on first use here; when no video driver works, the event is dropped without
    // a word.
    if (EnsureVideo())
        SDL_PushEvent(&a_Event);
}
} // namespace

// An unknown handle returns the state as default-constructed, with nothing filled in.
PlatformWindowState PlatformGetWindowState(HWND a_Window)
{
    PlatformWindowState result;
    Window* window = FindWindow(a_Window);
    if (window == nullptr)
        return result;
    result.m_Exists = true;
    result.m_Visible = window->m_Visible;
    result.m_Rect = window->m_Rect;
    // Both sizes are taken from the outer rectangle m_Rect.
    result.m_ClientWidth = window->m_Rect.right - window->m_Rect.left;
    result.m_ClientHeight = window->m_Rect.bottom - window->m_Rect.top;
    // Visibility is kept in m_Visible, not in m_Style, so WS_VISIBLE is folded back in here.
    result.m_Style = window->m_Style | (window->m_Visible ? WS_VISIBLE : 0);
    result.m_ExStyle = window->m_ExStyle;
    result.m_Title = window->m_Title;
    // What the window asks of the desktop (headless SDL drivers keep no frame state).
    result.m_FullScreen = window->m_SdlFullScreen;
    // A full-screen window never counts as bordered, whatever its style bits; a windowed one does
    // with a caption or a thick frame.
    result.m_Bordered = !result.m_FullScreen && (window->m_Style & (WS_CAPTION | WS_THICKFRAME)) != 0;
    return result;
}

void PlatformInjectScancode(HWND a_Window, int a_SdlScancode, bool a_Down, unsigned a_SdlModifiers, bool a_Repeat)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = a_Down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SdlId(a_Window);
    event.key.state = a_Down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = a_Repeat ? 1 : 0;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(a_SdlScancode);
    // The key code comes from the scancode through SDL's current keymap, as a hardware key event
    // would carry it.
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    event.key.keysym.mod = static_cast<Uint16>(a_SdlModifiers);
    Push(event);
}

bool PlatformInjectKey(HWND a_Window, int a_VirtualKey, bool a_Down, bool a_Extended)
{
    const int scancode = PlatformScancodeFromVirtualKey(a_VirtualKey, a_Extended);
    // A virtual key with no known scancode pushes nothing and reports false.
    if (scancode < 0)
        return false;
    // Keypad digits exist only with num lock on.
    const unsigned modifiers = (a_VirtualKey >= VK_NUMPAD0 && a_VirtualKey <= VK_DECIMAL) ? KMOD_NUM : 0;
    // a_Repeat is left to its default here, so every injected key looks like a first press.
    PlatformInjectScancode(a_Window, scancode, a_Down, modifiers);
    return true;
}

void PlatformInjectText(HWND a_Window, const char* a_Utf8)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SdlId(a_Window);
    // At most size-1 bytes are copied and the memset leaves the last byte zero, so overlong text
    // is cut and still terminated; null text becomes an empty text event.
    std::strncpy(event.text.text, a_Utf8 != nullptr ? a_Utf8 : "", sizeof(event.text.text) - 1);
    Push(event);
}

void PlatformInjectMouseMove(HWND a_Window, int a_X, int a_Y, int a_Dx, int a_Dy)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SdlId(a_Window);
    event.motion.x = a_X;
    event.motion.y = a_Y;
    // Absolute and relative motion are set independently; nothing here checks that they agree.
    event.motion.xrel = a_Dx;
    event.motion.yrel = a_Dy;
    Push(event);
}

void PlatformInjectMouseButton(HWND a_Window, int a_Button, bool a_Down, int a_X, int a_Y)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = a_Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SdlId(a_Window);
    event.button.button = static_cast<Uint8>(a_Button);
    event.button.state = a_Down ? SDL_PRESSED : SDL_RELEASED;
    // Each injected press counts as a single click, so no double-click is produced this way.
    event.button.clicks = 1;
    event.button.x = a_X;
    event.button.y = a_Y;
    Push(event);
}

void PlatformInjectMouseWheel(HWND a_Window, int a_Notches)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = SdlId(a_Window);
    // Only vertical notches: x stays zero from the memset.
    event.wheel.y = a_Notches;
    Push(event);
}

void PlatformInjectFocus(HWND a_Window, bool a_Gained)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SdlId(a_Window);
    event.window.event = a_Gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Push(event);
}

void PlatformInjectClose(HWND a_Window)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SdlId(a_Window);
    // Goes the same way as a press on the close button, so the window procedure sees the same
    // close.
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(event);
}
