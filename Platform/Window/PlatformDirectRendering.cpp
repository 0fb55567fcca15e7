// Whether OpenGL on this X display can draw on a graphics card: only then is
// a window made for OpenGL. Without direct rendering OpenGL is a software
// rasterizer, whose renderer the first frame refuses anyway (it costs more
// than the window's own surface), while loading it takes a good part of the
// start, and the OpenGL library ends the process if the X server goes
// meanwhile.
#include "Window/PlatformWindowInternal.h"

#include <cstdlib>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace PlatformWindowDetail
{
bool DisplayOffersDirectRendering()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0)
        return true;
    // Asked on a connection of its own: SDL's is not to be had before its
    // first window. The same server as SDL's (DISPLAY).
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    WatchOwnConnection(display);
    int opcode = 0;
    int event = 0;
    int error = 0;
    // DRI2 and DRI3 for the open drivers, NV-GLX for NVIDIA's own.
    bool direct = false;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
        if (XQueryExtension(display, extension, &opcode, &event, &error) != 0)
        {
            direct = true;
            break;
        }
    XCloseDisplay(display);
    UnwatchOwnConnection(display);
    return direct && !DisplayLost();
#else
    return true;
#endif
}
} // namespace PlatformWindowDetail
