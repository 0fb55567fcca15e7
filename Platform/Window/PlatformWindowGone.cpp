// Windows that go from under the program on an X display: destroyed by
// another client (DestroyNotify, or the errors of requests that name them),
// or lost with the whole connection when the X server ends. Xlib's default
// answer to either ends the process on the spot (a printed "BadDrawable" or
// "fatal IO error", exit 1) with nothing saved; here the window counts as
// closed instead, so the application ends its run in order.
#include "Window/PlatformWindowInternal.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace PlatformWindowDetail
{
namespace
{
std::string g_Gone;
// The X windows known to be gone: errors about them are expected from then
// on (the shut-down still frees SDL's side of each).
std::vector<unsigned long> g_GoneIds;
// Set by the error handlers, which must not call back into SDL or Xlib;
// taken at the next pump of events.
std::vector<unsigned long> g_PendingIds;
bool g_ConnectionLost = false;
// A request about some window failed: X does not always name the window
// (SDL's own requests may name another), so each of ours is looked at.
bool g_WindowFailed = false;

bool IsGoneId(unsigned long a_Id)
{
    return std::find(g_GoneIds.begin(), g_GoneIds.end(), a_Id) != g_GoneIds.end();
}

bool IsOurWindowId(unsigned long a_Id)
{
    for (const auto& [handle, window] : GetState().m_Windows)
        if (window->m_XWindow != 0 && window->m_XWindow == a_Id)
            return true;
    return false;
}

void MarkGone(Window& a_Window, const char* a_Why)
{
    if (a_Window.m_Gone)
        return;
    a_Window.m_Gone = true;
    if (a_Window.m_XWindow != 0 && !IsGoneId(a_Window.m_XWindow))
        g_GoneIds.push_back(a_Window.m_XWindow);
    if (g_Gone.empty())
        g_Gone = a_Why;
    // As the close button asks: the application ends its run in order.
    if (IsTopLevel(a_Window))
        QueueClose(a_Window.m_Handle, a_Why);
}

#if defined(SDL_VIDEO_DRIVER_X11)
constexpr const char* c_Destroyed = "destroyed by another program";
constexpr const char* c_ServerGone = "the connection to the X server was lost";

XErrorHandler g_PreviousErrorHandler = nullptr;
Display* g_Display = nullptr;
// The process that installed the handlers. A copy made by fork (SDL shows a
// message box in one) inherits them; where Xlib would end such a copy with
// exit(), it ends with _exit() instead: exit() would run the program's exit
// handlers there, which write its settings files a second time, or hang on
// a lock another thread of the program held at the fork.
pid_t g_Owner = 0;
// The connections whose loss the program takes without Xlib's exit: SDL's
// (once its first window tells it) and the program's own.
std::vector<Display*> g_Watched;

bool InACopy()
{
    return g_Owner != 0 && getpid() != g_Owner;
}

int OnXError(Display* a_Display, XErrorEvent* a_Error)
{
    // Whatever is asked of a window that is gone fails; the first failure
    // because a window of ours is no more tells that it is gone.
    if (IsGoneId(a_Error->resourceid))
        return 0;
    if (a_Error->error_code == BadWindow || a_Error->error_code == BadDrawable)
    {
        if (IsOurWindowId(a_Error->resourceid))
            g_PendingIds.push_back(a_Error->resourceid);
        else
            g_WindowFailed = true;
        return 0;
    }
    if (InACopy())
    {
        // What the program's handler passes on ends the process (SDL's,
        // then Xlib's): said and ended here, without the exit handlers.
        std::fprintf(stderr, "%s: X error %d (request %d) in a forked process\n", program_invocation_short_name,
                     a_Error->error_code, a_Error->request_code);
        std::fflush(stderr);
        _exit(1);
    }
    return g_PreviousErrorHandler != nullptr ? g_PreviousErrorHandler(a_Display, a_Error) : 0;
}

// The one line a lost server gets when Xlib ends the process after the
// handler.
void SayCannotEndInOrder()
{
    std::fprintf(stderr, "%s: the window is gone (%s); the run cannot end in order\n", program_invocation_short_name,
                 c_ServerGone);
    std::fflush(stderr);
}

int OnXIOError(Display* a_Display)
{
    if (InACopy())
        _exit(1);
    g_ConnectionLost = true;
    // SDL's connection before its first window (its video starting): not
    // to be had, so Xlib ends the process after this handler. Said first.
    if (std::find(g_Watched.begin(), g_Watched.end(), a_Display) == g_Watched.end())
        SayCannotEndInOrder();
    return 0;
}

// Without an exit handler that may return (libX11 before 1.7) Xlib ends the
// process after the IO error handler: the line is said first, at least.
int OnXIOErrorFinal(Display*)
{
    if (InACopy())
        _exit(1);
    SayCannotEndInOrder();
    std::_Exit(1);
}

// The program goes on after the connection is lost: Xlib stops using it.
void OnXIOErrorExit(Display*, void*)
{
    if (InACopy())
        _exit(1);
    g_ConnectionLost = true;
}

// Whether the X server has closed the program's connection, as the socket
// tells without anything being read from it. Xlib takes the loss only when
// it next reads; a loss while nothing reads (a message box shows, the
// program is cleaning up) would otherwise be found inside one of SDL's
// waits for a window's map or unmap, which then never ends.
bool ConnectionClosed()
{
    if (g_Display == nullptr)
        return false;
    const int socket = ConnectionNumber(g_Display);
    if (socket < 0)
        return true;
    pollfd look{socket, POLLIN, 0};
    if (poll(&look, 1, 0) <= 0)
        return false;
    if ((look.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        return true;
    // Readable: events or replies waiting, or the end of the stream.
    char byte = 0;
    const ssize_t got = recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

using SetExitHandler = void (*)(Display*, void (*)(Display*, void*), void*);
#endif
} // namespace

void ForgetDisplay()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    g_Display = nullptr;
    g_Watched.clear();
    g_ConnectionLost = false;
#endif
}

void WatchForLostServer()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    g_Owner = getpid();
    // A new connection (video started again after a shut-down).
    ForgetDisplay();
    // Found at run time: older libX11 has no such function.
    const auto setExitHandler = reinterpret_cast<SetExitHandler>(dlsym(RTLD_DEFAULT, "XSetIOErrorExitHandler"));
    XSetIOErrorHandler(setExitHandler != nullptr ? OnXIOError : OnXIOErrorFinal);
#endif
}

void WatchForGoneWindows()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0)
        return;
    // The handlers are Xlib's, for the whole process; SDL's own (which puts
    // the display modes back before it ends the process) is kept for every
    // error that is not about one of our windows.
    XErrorHandler previous = XSetErrorHandler(OnXError);
    if (previous != OnXError)
        g_PreviousErrorHandler = previous;
    // SDL passes on the X events it gets; the one of a destroyed window is among them.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#endif
}

void WatchOwnConnection(void* a_Display)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const auto setExitHandler = reinterpret_cast<SetExitHandler>(dlsym(RTLD_DEFAULT, "XSetIOErrorExitHandler"));
    Display* display = static_cast<Display*>(a_Display);
    if (setExitHandler == nullptr || display == nullptr)
        return;
    setExitHandler(display, OnXIOErrorExit, nullptr);
    if (std::find(g_Watched.begin(), g_Watched.end(), display) == g_Watched.end())
        g_Watched.push_back(display);
#else
    (void)a_Display;
#endif
}

void UnwatchOwnConnection(void* a_Display)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    g_Watched.erase(std::remove(g_Watched.begin(), g_Watched.end(), static_cast<Display*>(a_Display)),
                    g_Watched.end());
#else
    (void)a_Display;
#endif
}

void NoteSdlWindow(Window& a_Window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(a_Window.m_Sdl, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
    {
        a_Window.m_XWindow = info.info.x11.window;
        g_Display = info.info.x11.display;
        WatchOwnConnection(info.info.x11.display);
    }
#else
    (void)a_Window;
#endif
}

unsigned long XWindowOf(Window& a_Window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (a_Window.m_Sdl != nullptr && SDL_GetWindowWMInfo(a_Window.m_Sdl, &info) == SDL_TRUE &&
        info.subsystem == SDL_SYSWM_X11)
        return info.info.x11.window;
#else
    (void)a_Window;
#endif
    return 0;
}

void NoteXWindows()
{
    // Should SDL ever make a window anew (another X window; the window layer
    // gives it no cause), the X window it destroyed is not taken for ours.
    for (auto& [handle, window] : GetState().m_Windows)
    {
        if (window->m_Sdl == nullptr || window->m_Gone || window->m_XWindow == 0)
            continue;
        if (const unsigned long id = XWindowOf(*window); id != 0)
            window->m_XWindow = id;
    }
}

void OnSystemEvent(const SDL_SysWMmsg& a_Message)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (a_Message.subsystem != SDL_SYSWM_X11 || a_Message.msg.x11.event.type != DestroyNotify)
        return;
    const unsigned long id = a_Message.msg.x11.event.xdestroywindow.window;
    for (auto& [handle, window] : GetState().m_Windows)
        if (window->m_XWindow == id && !window->m_Destroying)
            MarkGone(*window, c_Destroyed);
#else
    (void)a_Message;
#endif
}

bool DisplayLost()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!g_ConnectionLost && ConnectionClosed())
        g_ConnectionLost = true;
    // Xlib's handler may have found it first, with no pump since.
    if (g_ConnectionLost && g_Gone.empty())
    {
        // Said even when the loss is found as the last window goes.
        g_Gone = c_ServerGone;
        TakeGoneWindows();
    }
#endif
    return g_ConnectionLost;
}

void TakeGoneWindows()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (g_PendingIds.empty() && !g_ConnectionLost && !g_WindowFailed)
        return;
    const bool look = g_WindowFailed && !g_ConnectionLost && g_Display != nullptr;
    g_WindowFailed = false;
    std::vector<unsigned long> ids;
    ids.swap(g_PendingIds);
    for (auto& [handle, window] : GetState().m_Windows)
    {
        if (window->m_Destroying || window->m_Sdl == nullptr || window->m_Gone)
            continue;
        XWindowAttributes attributes;
        const bool named = std::find(ids.begin(), ids.end(), window->m_XWindow) != ids.end();
        if (g_ConnectionLost)
            MarkGone(*window, c_ServerGone);
        else if (named || (look && window->m_XWindow != 0 &&
                           XGetWindowAttributes(g_Display, window->m_XWindow, &attributes) == 0))
            MarkGone(*window, c_Destroyed);
    }
    g_PendingIds.clear(); // the looks' own errors
#endif
}
void ForgetGoneWindow(Window& a_Window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (g_Display == nullptr || a_Window.m_XWindow == 0)
        return;
    XEvent event{};
    event.xunmap.type = UnmapNotify;
    event.xunmap.display = g_Display;
    event.xunmap.event = a_Window.m_XWindow;
    event.xunmap.window = a_Window.m_XWindow;
    XPutBackEvent(g_Display, &event);
#else
    (void)a_Window;
#endif
}
} // namespace PlatformWindowDetail

const std::string& PlatformWindowGone()
{
    return PlatformWindowDetail::g_Gone;
}
