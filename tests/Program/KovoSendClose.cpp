// Sends a window the close a window manager sends when its title bar's close
// button is clicked: a WM_PROTOCOLS client message naming WM_DELETE_WINDOW.
//   kovo_send_close NAME [COUNT]
//   kovo_send_close --kill NAME
// Every window named NAME (WM_NAME or _NET_WM_NAME) on the display (DISPLAY) gets COUNT such messages
// (1 to 9, default 1), all sent at once. With --kill the X server closes
// the connection of the program that made the window instead (as xkill
// does): for that program it is as if the server had ended. Exit status 0
// when at least one window was found, 1 with a line on stderr otherwise.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "KovoCloseMessage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The windows named a_Name under a_Window, a_Window among them.
void FindNamed(Display* a_Display, Window a_Window, const char* a_Name, std::vector<Window>& a_Found)
{
    if (KovoWindowNamed(a_Display, a_Window, a_Name))
        a_Found.push_back(a_Window);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(a_Display, a_Window, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
        FindNamed(a_Display, children[i], a_Name, a_Found);
    if (children != nullptr)
        XFree(children);
}
} // namespace

int main(int a_Argc, char** a_Argv)
{
    const bool kill = a_Argc == 3 && std::strcmp(a_Argv[1], "--kill") == 0;
    const char* const name = kill ? a_Argv[2] : a_Argv[1];
    const int count = a_Argc == 3 && !kill ? std::atoi(a_Argv[2]) : 1;
    if ((a_Argc != 2 && a_Argc != 3) || count < 1 || count > 9)
    {
        std::fprintf(stderr, "usage: kovo_send_close NAME [COUNT] | --kill NAME\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "kovo_send_close: cannot open the display '%s'\n", XDisplayName(nullptr));
        return 1;
    }
    std::vector<Window> windows;
    FindNamed(display, DefaultRootWindow(display), name, windows);
    for (Window window : windows)
        if (kill)
            XKillClient(display, window);
    for (Window window : kill ? std::vector<Window>() : windows)
        KovoQueueCloseMessages(display, window, count);
    XSync(display, False);
    XCloseDisplay(display);
    if (windows.empty())
    {
        std::fprintf(stderr, "kovo_send_close: no window named '%s'\n", name);
        return 1;
    }
    return 0;
}
