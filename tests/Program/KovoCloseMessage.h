// The close a window manager sends when a title bar's close button is
// clicked: a WM_PROTOCOLS client message naming WM_DELETE_WINDOW, and how a
// window to close is known by its name. Shared by the test programs that
// close the game's window.
#pragma once

#include <X11/Xlib.h>

#include <cstring>
#include <string>

// Whether a_Window's name, WM_NAME or the UTF-8 _NET_WM_NAME (which alone
// names a message box SDL shows), is a_Name.
inline bool KovoWindowNamed(Display* a_Display, Window a_Window, const char* a_Name)
{
    bool named = false;
    char* name = nullptr;
    if (XFetchName(a_Display, a_Window, &name) != 0 && name != nullptr)
    {
        named = std::strcmp(name, a_Name) == 0;
        XFree(name);
    }
    if (named)
        return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* text = nullptr;
    if (XGetWindowProperty(a_Display, a_Window, XInternAtom(a_Display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(a_Display, "UTF8_STRING", False), &type, &format, &count, &after,
                           &text) == Success &&
        text != nullptr)
    {
        named = format == 8 && std::string(reinterpret_cast<char*>(text), count) == a_Name;
        XFree(text);
    }
    return named;
}

// Queues a_Count such messages for a_Window (the caller flushes).
inline void KovoQueueCloseMessages(Display* a_Display, Window a_Window, int a_Count)
{
    const Atom protocols = XInternAtom(a_Display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(a_Display, "WM_DELETE_WINDOW", False);
    for (int i = 0; i < a_Count; ++i)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = a_Window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(a_Display, a_Window, False, NoEventMask, &event);
    }
}
