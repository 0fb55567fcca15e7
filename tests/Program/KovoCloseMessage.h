// The close a window manager sends when a title bar's close button is
// clicked: a WM_PROTOCOLS client message naming WM_DELETE_WINDOW. Shared by
// the test programs that close the game's window.
#pragma once

#include <X11/Xlib.h>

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
