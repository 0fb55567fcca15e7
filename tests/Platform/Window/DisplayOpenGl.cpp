// Whether the X display offers OpenGL, asked apart from the platform layer:
// the server has the GLX extension and the OpenGL library loads, which is
// what SDL's OpenGL renderer needs. In a file of its own: the X headers'
// macros (None, Bool, Status) stay out of the tests.
#include "DisplayOpenGl.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

bool DisplayOffersOpenGl()
{
    void* library = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    dlclose(library);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    int opcode = 0, event = 0, error = 0;
    const bool glx = XQueryExtension(display, "GLX", &opcode, &event, &error) != 0;
    XCloseDisplay(display);
    return glx;
}
