// Test-facing access to the window layer: input injected as SDL events (so it
// takes the same path as real input) and a read-out of a window's state.
#pragma once

#include "Window/PlatformWindow.h"

#include <string>

struct PlatformWindowState
{
    bool m_Exists = false;
    bool m_Visible = false;
    bool m_Bordered = false;   // the desktop draws a frame and a title bar
    bool m_FullScreen = false; // borderless over the whole desktop
    RECT m_Rect{};             // outer rectangle in screen coordinates
    int m_ClientWidth = 0;
    int m_ClientHeight = 0;
    DWORD m_Style = 0;
    DWORD m_ExStyle = 0;
    std::string m_Title;       // Windows-1252
};

PlatformWindowState PlatformGetWindowState(HWND a_Window);

// A key by its SDL scancode number (SDL_SCANCODE_*), with SDL modifier bits
// (KMOD_*, e.g. 0x1000 for num lock); a_Window null means the active window.
void PlatformInjectScancode(HWND a_Window, int a_SdlScancode, bool a_Down, unsigned a_SdlModifiers = 0,
                            bool a_Repeat = false);
// A key by virtual-key code; a_Extended picks the right-hand or navigation-
// block key where two keys share a code (right control, keypad enter, ...).
// Returns false for a code no key produces.
bool PlatformInjectKey(HWND a_Window, int a_VirtualKey, bool a_Down, bool a_Extended = false);
// Typed text (UTF-8), as the keyboard layout produces it after a key press.
void PlatformInjectText(HWND a_Window, const char* a_Utf8);
// The pointer moved to (a_X, a_Y) in client coordinates by (a_Dx, a_Dy).
void PlatformInjectMouseMove(HWND a_Window, int a_X, int a_Y, int a_Dx, int a_Dy);
// a_Button: 1 left, 2 middle, 3 right (SDL's numbering).
void PlatformInjectMouseButton(HWND a_Window, int a_Button, bool a_Down, int a_X, int a_Y);
void PlatformInjectMouseWheel(HWND a_Window, int a_Notches);
// The desktop gives or takes the keyboard focus, or the user closes the window.
void PlatformInjectFocus(HWND a_Window, bool a_Gained);
void PlatformInjectClose(HWND a_Window);

// The X window a top-level window is shown in (0: none, or not on X): one
// and the same from the window's creation to its end.
unsigned long PlatformGetXWindow(HWND a_Window);
// How the window's frames reach the screen: "renderer", "surface", or
// "none" before the first frame shown (and headless).
const char* PlatformGetPresentPath(HWND a_Window);
