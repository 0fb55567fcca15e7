// Window classes and windows over SDL windows: creation, styles, placement,
// activation and painting. The desktop draws the frame, so a window's outer
// and client rectangles are the same size.
#include "Window/PlatformWindowInternal.h"
#include "Runtime/PlatformCodePage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace PlatformWindowDetail
{
// Function-local static, made at the first call: the windows, classes, focus, input and message
// state every function here reads and changes.
State& GetState()
{
    static State s_State;
    return s_State;
}

namespace
{
// Whether a Wayland client can find a compositor's socket: a path in
// WAYLAND_DISPLAY, a socket handed over in WAYLAND_SOCKET, or a name in the
// runtime folder XDG_RUNTIME_DIR. Without any, libwayland only prints an
// error on stderr when SDL probes it.
bool WaylandMayConnect()
{
    const char* socket = std::getenv("WAYLAND_SOCKET");
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // WAYLAND_DISPLAY counts only as an absolute path here; a bare name passes only when
    // XDG_RUNTIME_DIR is an absolute path.
    return (socket != nullptr && socket[0] != '\0') || (display != nullptr && display[0] == '/') ||
           (runtime != nullptr && runtime[0] == '/');
}

// SDL's own choice of driver, without Wayland where it cannot connect.
bool StartDefaultVideo()
{
    // A driver named by the user, or a Wayland that may connect, leaves the choice to SDL
    // untouched.
    if (std::getenv("SDL_VIDEODRIVER") != nullptr || WaylandMayConnect())
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
    {
        const char* name = SDL_GetVideoDriver(i);
        if (name == nullptr || SDL_strcasecmp(name, "wayland") == 0)
            continue;
        if (!drivers.empty())
            drivers += ',';
        drivers += name;
    }
    // The hint lists every driver SDL offers except wayland, comma separated in SDL's order, and
    // is reset right after so it does not bind later starts.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return started;
}

bool StartVideo()
{
    if (StartDefaultVideo())
        return true;
    // No display and no driver chosen: run headless rather than fail.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr)
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The offscreen driver is tried first, then dummy; offscreen is set without overwriting,
        // and dummy overwrites it once offscreen fails.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
    }
    // A driver the user named that does not start is not replaced: the failure stands.
    return false;
}

bool IsHeadlessDriver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    // A null driver, as before video starts, counts as headless too.
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}
} // namespace

bool EnsureVideo()
{
    // Once video runs this returns at once, so the setup below happens once per start of the video
    // subsystem; PlatformWindowShutdown quits it and the next call starts it again.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    WatchForLostServer();
    if (!StartVideo())
        return false;
    // With a display, message boxes are shown; headless they are only logged.
    // A window's surface is shown as it is: SDL would otherwise make it a
    // texture of a renderer of its choice, which may make the window anew.
    if (!IsHeadlessDriver())
    {
        PlatformSetMessageBoxPresenter(&PresentMessageBox);
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    }
    WatchForGoneWindows();
    TraceWindow("video started (%s)", SDL_GetCurrentVideoDriver());
    return true;
}

namespace
{
// The desktop's handle: no Window is stored under it, yet IsWindow accepts it and GetRectOf and
// ClientOrigin answer the screen for it.
const uintptr_t c_DesktopHandle = 0x10;

// ASCII-only lowering: class names are found case-insensitively through this key, while each class
// keeps its name as given.
std::string Lower(const char* a_Text)
{
    std::string result = a_Text != nullptr ? a_Text : "";
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

bool HasFrame(DWORD a_Style)
{
    return (a_Style & (WS_CAPTION | WS_THICKFRAME)) != 0;
}

// Brings the SDL window in line with the window's style, rectangle and visibility.
void ApplyToSdl(Window& a_Window)
{
    // A window gone from under the program has nothing left to change (SDL
    // would wait for X events about it that never come).
    if (a_Window.m_Sdl == nullptr || a_Window.m_Gone || DisplayLost())
        return;
    const RECT screen = ScreenRect();
    const RECT& r = a_Window.m_Rect;
    // Full screen needs a window without caption or thick frame that covers the whole screen: on a
    // 1920x1080 desktop a popup at {0,0,1920,1080} goes full screen, one at {0,0,1280,720} does
    // not.
    const bool fullScreen = !HasFrame(a_Window.m_Style) && r.left <= screen.left &&
                            r.top <= screen.top && r.right >= screen.right && r.bottom >= screen.bottom;
    // SDL is told only when the full-screen state changes; m_SdlFullScreen remembers what it was
    // last told.
    if (fullScreen != a_Window.m_SdlFullScreen)
    {
        SDL_SetWindowFullscreen(a_Window.m_Sdl, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        a_Window.m_SdlFullScreen = fullScreen;
    }
    // While full screen, size and position are left to SDL; otherwise an empty rectangle still
    // gives SDL a 1x1 window.
    if (!fullScreen)
    {
        SDL_SetWindowBordered(a_Window.m_Sdl, HasFrame(a_Window.m_Style) ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowSize(a_Window.m_Sdl, std::max<LONG>(1, r.right - r.left), std::max<LONG>(1, r.bottom - r.top));
        SDL_SetWindowPosition(a_Window.m_Sdl, r.left, r.top);
    }
    if (a_Window.m_Visible)
        SDL_ShowWindow(a_Window.m_Sdl);
    else
        SDL_HideWindow(a_Window.m_Sdl);
}

void SendSizeAndMove(Window& a_Window, const RECT& a_Old)
{
    const HWND handle = a_Window.m_Handle;
    const RECT now = a_Window.m_Rect;
    // WM_SIZE goes only on a change of size and WM_MOVE only on a change of position, each with
    // its values cut to 16 bits.
    if (now.right - now.left != a_Old.right - a_Old.left || now.bottom - now.top != a_Old.bottom - a_Old.top)
        CallProc(handle, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(now.right - now.left), static_cast<WORD>(now.bottom - now.top)));
    // The WM_SIZE handler may have destroyed the window, so it is looked up again before WM_MOVE.
    if (FindWindow(handle) != nullptr && (now.left != a_Old.left || now.top != a_Old.top))
        CallProc(handle, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(now.left), static_cast<WORD>(now.top)));
}
} // namespace

Window* FindWindow(HWND a_Window)
{
    State& state = GetState();
    auto it = state.m_Windows.find(reinterpret_cast<uintptr_t>(a_Window));
    return it == state.m_Windows.end() ? nullptr : it->second.get();
}

HWND DesktopHandle()
{
    return reinterpret_cast<HWND>(c_DesktopHandle);
}

RECT ScreenRect()
{
    SDL_DisplayMode mode;
    // Display 0's desktop mode; without video or a usable mode the screen is taken as 640x480.
    if (EnsureVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
        return RECT{0, 0, mode.w, mode.h};
    return RECT{0, 0, 640, 480};
}

RECT ClientRectOf(const Window& a_Window)
{
    // An outer rectangle {100,50,740,530} gives the client rectangle {0,0,640,480}.
    return RECT{0, 0, a_Window.m_Rect.right - a_Window.m_Rect.left, a_Window.m_Rect.bottom - a_Window.m_Rect.top};
}

bool IsTopLevel(const Window& a_Window)
{
    return (a_Window.m_Style & WS_CHILD) == 0;
}

LRESULT CallProc(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    Window* window = FindWindow(a_Window);
    // An unknown handle or a window without procedure answers 0, which CreateWindowExA reads as a
    // refused WM_NCCREATE.
    if (window == nullptr || window->m_Proc == nullptr)
        return 0;
    return window->m_Proc(a_Window, a_Message, a_WParam, a_LParam);
}

namespace
{
void Deliver(bool a_Sync, HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    // Synchronous delivery runs the procedure now; otherwise the message joins the queue through
    // QueueSent.
    if (a_Sync)
        CallProc(a_Window, a_Message, a_WParam, a_LParam);
    else
        QueueSent(a_Window, a_Message, a_WParam, a_LParam);
}

std::vector<HWND> TopLevelWindows()
{
    // Returns a copy of the handles, so callers can loop over it while delivered messages add or
    // remove windows.
    std::vector<HWND> result;
    for (auto& [id, window] : GetState().m_Windows)
        if (IsTopLevel(*window))
            result.push_back(window->m_Handle);
    return result;
}
} // namespace

void Activate(HWND a_Window, bool a_Sync)
{
    State& state = GetState();
    Window* window = FindWindow(a_Window);
    // An unknown window or the one already in front changes nothing and sends nothing.
    if (window == nullptr || state.m_Foreground == a_Window)
        return;
    const HWND previous = state.m_Foreground;
    // WM_ACTIVATEAPP TRUE goes to every top-level window only when no window of the program was in
    // front before.
    const bool appWasActive = previous != nullptr;
    state.m_Foreground = a_Window;
    // Each change bumps the serial that PlatformForegroundSerial reports.
    ++state.m_ForegroundSerial;
    // Order: the old window's WA_INACTIVE, then WM_ACTIVATEAPP, then the new window's WA_ACTIVE
    // naming the old one, then the focus messages.
    if (previous != nullptr)
        Deliver(a_Sync, previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(a_Window));
    if (!appWasActive)
        for (HWND top : TopLevelWindows())
            Deliver(a_Sync, top, WM_ACTIVATEAPP, TRUE, 0);
    Deliver(a_Sync, a_Window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
    // The active window takes the keyboard focus (DefWindowProcA's part on Windows).
    const HWND oldFocus = state.m_Focus;
    // When the focus already sits in the new window, no focus messages follow.
    if (oldFocus == a_Window)
        return;
    state.m_Focus = a_Window;
    if (oldFocus != nullptr)
        Deliver(a_Sync, oldFocus, WM_KILLFOCUS, reinterpret_cast<WPARAM>(a_Window), 0);
    Deliver(a_Sync, a_Window, WM_SETFOCUS, reinterpret_cast<WPARAM>(oldFocus), 0);
}

void Deactivate(bool a_Sync)
{
    State& state = GetState();
    const HWND previous = state.m_Foreground;
    if (previous == nullptr)
        return;
    // Leaves the program with no foreground window: WA_INACTIVE to the old one, WM_ACTIVATEAPP
    // FALSE to every top-level window and WM_KILLFOCUS to the focused one.
    state.m_Foreground = nullptr;
    ++state.m_ForegroundSerial;
    Deliver(a_Sync, previous, WM_ACTIVATE, WA_INACTIVE, 0);
    for (HWND top : TopLevelWindows())
        Deliver(a_Sync, top, WM_ACTIVATEAPP, FALSE, 0);
    if (state.m_Focus != nullptr)
    {
        const HWND oldFocus = state.m_Focus;
        state.m_Focus = nullptr;
        Deliver(a_Sync, oldFocus, WM_KILLFOCUS, 0, 0);
    }
    // Keys held while the focus leaves are released for the program.
    std::memset(state.m_VkDown, 0, sizeof(state.m_VkDown));
    std::memset(state.m_DikDown, 0, sizeof(state.m_DikDown));
    std::memset(state.m_Mouse.m_Buttons, 0, sizeof(state.m_Mouse.m_Buttons));
}
} // namespace PlatformWindowDetail

using namespace PlatformWindowDetail;

bool PlatformIsHeadless()
{
    // Asking starts video when it has not started; a video that fails to start counts as headless.
    return !EnsureVideo() || IsHeadlessDriver();
}

namespace
{
// Why the last top-level creation failed, read through PlatformWindowFailure; each top-level
// CreateWindowExA clears it first, while child windows leave it as it is.
std::string g_WindowFailure;
} // namespace

const std::string& PlatformWindowFailure()
{
    return g_WindowFailure;
}

bool PlatformIsTopLevelWindow(HWND a_Window)
{
    Window* window = FindWindow(a_Window);
    return window != nullptr && IsTopLevel(*window);
}

ATOM RegisterClassA(const WNDCLASSA* a_Class)
{
    // A class needs a procedure and a non-empty string name; a name given as an integer resource
    // is refused.
    if (a_Class == nullptr || a_Class->lpfnWndProc == nullptr || a_Class->lpszClassName == nullptr ||
        IS_INTRESOURCE(a_Class->lpszClassName) || a_Class->lpszClassName[0] == '\0')
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    State& state = GetState();
    const std::string key = Lower(a_Class->lpszClassName);
    // Names differing only in ASCII case clash: registering "Main" after "main" fails with
    // ERROR_CLASS_ALREADY_EXISTS.
    if (state.m_Classes.count(key) != 0)
    {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->m_Name = a_Class->lpszClassName;
    windowClass->m_Style = a_Class->style;
    windowClass->m_Proc = a_Class->lpfnWndProc;
    windowClass->m_Instance = a_Class->hInstance;
    windowClass->m_Cursor = a_Class->hCursor;
    state.m_Classes[key] = windowClass;
    // The atom follows from the count of classes held once this one is added: with two already
    // registered, the third returns 0xC000 + 3.
    return static_cast<ATOM>(0xC000 + state.m_Classes.size());
}

BOOL UnregisterClassA(LPCSTR a_ClassName, HINSTANCE)
{
    State& state = GetState();
    auto it = state.m_Classes.find(Lower(a_ClassName));
    if (it == state.m_Classes.end())
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // A class any live window still uses is kept; the instance argument is not consulted.
    for (auto& [id, window] : state.m_Windows)
        if (window->m_Class == it->second)
        {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    state.m_Classes.erase(it);
    return TRUE;
}

HWND CreateWindowExA(DWORD a_ExStyle, LPCSTR a_ClassName, LPCSTR a_WindowName, DWORD a_Style, int a_X,
                     int a_Y, int a_Width, int a_Height, HWND a_Parent, HMENU a_Menu, HINSTANCE a_Instance,
                     LPVOID a_Param)
{
    State& state = GetState();
    if (a_ClassName == nullptr || IS_INTRESOURCE(a_ClassName))
    {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    auto classIt = state.m_Classes.find(Lower(a_ClassName));
    if (classIt == state.m_Classes.end())
    {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // A parent must be a live window, and a WS_CHILD window must have one.
    if ((a_Parent != nullptr && FindWindow(a_Parent) == nullptr) || ((a_Style & WS_CHILD) != 0 && a_Parent == nullptr))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const bool child = (a_Style & WS_CHILD) != 0;
    if (!child)
        g_WindowFailure.clear();
    // Only top-level windows need video; child windows get no SDL window of their own.
    if (!child && !EnsureVideo())
    {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        g_WindowFailure = std::string("the video driver") + (driver != nullptr ? std::string(" '") + driver + "'" : "") +
                          " does not start (" + SDL_GetError() + ")";
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }

    auto window = std::make_unique<Window>();
    // Handles come from a counter advanced by 4 for each window made.
    const HWND handle = reinterpret_cast<HWND>(state.m_NextHandle);
    state.m_NextHandle += 4;
    window->m_Handle = handle;
    window->m_Class = classIt->second;
    window->m_Proc = classIt->second->m_Proc;
    // WS_VISIBLE is kept out of m_Style: visibility lives in m_Visible, false until ShowWindow at
    // the end, so WM_SHOWWINDOW follows WM_CREATE; GWL_STYLE puts the bit back when read.
    window->m_Style = a_Style & ~WS_VISIBLE;
    window->m_ExStyle = a_ExStyle;
    window->m_Parent = a_Parent;
    window->m_Title = a_WindowName != nullptr ? a_WindowName : "";
    // When a_X is CW_USEDEFAULT a_Y is ignored and the window sits at 0,0; when a_Width is
    // CW_USEDEFAULT a_Height is ignored and the size is 640x480; negative sizes become 0.
    const int x = a_X == CW_USEDEFAULT ? 0 : a_X;
    const int y = a_X == CW_USEDEFAULT ? 0 : a_Y;
    const int width = a_Width == CW_USEDEFAULT ? 640 : std::max(0, a_Width);
    const int height = a_Width == CW_USEDEFAULT ? 480 : std::max(0, a_Height);
    window->m_Rect = RECT{x, y, x + width, y + height};

    if (!child && DisplayLost())
    {
        g_WindowFailure = "no window can be made (the connection to the X server was lost)";
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!child)
    {
        // The SDL window starts hidden and is shown only through ApplyToSdl once visible; no
        // caption and no thick frame make it borderless.
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (!HasFrame(a_Style))
            flags |= SDL_WINDOW_BORDERLESS;
        window->m_Sdl = MakeSdlWindow(PlatformCp1252ToUtf8(window->m_Title).c_str(), x, y, std::max(1, width),
                                      std::max(1, height), flags);
        if (window->m_Sdl == nullptr)
        {
            g_WindowFailure = std::string("no window can be made (") + SDL_GetError() + ")";
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // SDL's window id is mapped to the handle; DestroyWindow removes the entry.
        state.m_BySdlId[SDL_GetWindowID(window->m_Sdl)] = handle;
        NoteSdlWindow(*window);
    }
    // The window is stored before WM_NCCREATE, so CallProc reaches its procedure during creation.
    state.m_Windows[reinterpret_cast<uintptr_t>(handle)] = std::move(window);

    // CREATESTRUCTA carries the computed position and size, defaults already applied, and the
    // style as given with WS_VISIBLE included.
    CREATESTRUCTA create{a_Param, a_Instance, a_Menu, a_Parent, height, width, y, x,
                         static_cast<LONG>(a_Style), a_WindowName, a_ClassName, a_ExStyle};
    // A procedure that refuses WM_NCCREATE or answers -1 to WM_CREATE stops the creation.
    const bool created = CallProc(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) != 0 &&
                         FindWindow(handle) != nullptr &&
                         CallProc(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) != -1;
    // The check between the two messages keeps WM_CREATE from a window the WM_NCCREATE handler
    // destroyed; a failed creation destroys what is left and returns null.
    if (!created)
    {
        if (FindWindow(handle) != nullptr)
            DestroyWindow(handle);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if ((a_Style & WS_VISIBLE) != 0)
        ShowWindow(handle, SW_SHOW);
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL DestroyWindow(HWND a_Window)
{
    State& state = GetState();
    Window* window = FindWindow(a_Window);
    // m_Destroying turns away a second destroy of the same window started from its own messages
    // while the first is under way.
    if (window == nullptr || window->m_Destroying)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    window->m_Destroying = true;
    // Children go first, as on Windows.
    std::vector<HWND> children;
    // Children are collected before any is destroyed, since each destroy erases from m_Windows.
    for (auto& [id, other] : state.m_Windows)
        if (other->m_Parent == a_Window)
            children.push_back(other->m_Handle);
    for (HWND child : children)
        DestroyWindow(child);
    // The window stops being foreground or focus before WM_DESTROY, so its procedure sees those
    // messages first.
    if (state.m_Foreground == a_Window)
        Deactivate(true);
    if (state.m_Focus == a_Window)
        state.m_Focus = nullptr;
    if (window->m_Visible)
    {
        window->m_Visible = false;
        if (window->m_Sdl != nullptr && !window->m_Gone && !DisplayLost())
            SDL_HideWindow(window->m_Sdl);
    }
    CallProc(a_Window, WM_DESTROY, 0, 0);
    CallProc(a_Window, WM_NCDESTROY, 0, 0);
    PurgeWindowMessages(a_Window);
    // Looked up again after the procedure ran; only a window still stored is released and erased.
    window = FindWindow(a_Window);
    if (window != nullptr)
    {
        ReleasePresentation(*window);
        if (window->m_Sdl != nullptr)
        {
            state.m_BySdlId.erase(SDL_GetWindowID(window->m_Sdl));
            if (window->m_Gone || DisplayLost())
                ForgetGoneWindow(*window);
            SDL_DestroyWindow(window->m_Sdl);
        }
        state.m_Windows.erase(reinterpret_cast<uintptr_t>(a_Window));
    }
    return TRUE;
}

BOOL IsWindow(HWND a_Window)
{
    // The desktop handle counts as a window though none is stored for it.
    return FindWindow(a_Window) != nullptr || a_Window == DesktopHandle();
}

BOOL IsWindowVisible(HWND a_Window)
{
    Window* window = FindWindow(a_Window);
    return window != nullptr && window->m_Visible;
}

BOOL ShowWindow(HWND a_Window, int a_Command)
{
    Window* window = FindWindow(a_Window);
    if (window == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Returns the visibility from before the call.
    const BOOL wasVisible = window->m_Visible ? TRUE : FALSE;
    // Any command but SW_HIDE shows the window, SW_MINIMIZE and SW_SHOWMINNOACTIVE included;
    // nothing is minimized.
    const bool show = a_Command != SW_HIDE;
    if (show != window->m_Visible)
    {
        window->m_Visible = show;
        // Showing marks the window for painting, so the next UpdateWindow sends WM_PAINT.
        if (show)
            window->m_Invalid = true;
        CallProc(a_Window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        // WM_SHOWWINDOW's handler may destroy the window; then its former visibility is returned
        // at once.
        window = FindWindow(a_Window);
        if (window == nullptr)
            return wasVisible;
        ApplyToSdl(*window);
    }
    // Only top-level windows are raised and activated, and the no-activate commands show without
    // it.
    const bool activate = show && a_Command != SW_SHOWNA && a_Command != SW_SHOWNOACTIVATE &&
                          a_Command != SW_SHOWMINNOACTIVE && a_Command != SW_MINIMIZE && IsTopLevel(*window);
    if (activate)
    {
        if (window->m_Sdl != nullptr && !window->m_Gone && !DisplayLost())
            SDL_RaiseWindow(window->m_Sdl);
        Activate(a_Window, true);
    }
    else if (!show && GetState().m_Foreground == a_Window)
    {
        // Hiding the foreground window leaves the program with none in front.
        Deactivate(true);
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND a_Window)
{
    Window* window = FindWindow(a_Window);
    if (window == nullptr)
        return FALSE;
    // WM_PAINT goes straight to the procedure, only for a visible window marked invalid;
    // BeginPaint clears the mark.
    if (window->m_Invalid && window->m_Visible)
        CallProc(a_Window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL SetWindowPos(HWND a_Window, HWND, int a_X, int a_Y, int a_Width, int a_Height, UINT a_Flags)
{
    Window* window = FindWindow(a_Window);
    if (window == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const RECT old = window->m_Rect;
    RECT rect = old;
    // A move keeps the size: {10,10,110,60} moved to 0,0 becomes {0,0,100,50}; a resize then keeps
    // the new top-left and clamps negative sizes to 0.
    if ((a_Flags & SWP_NOMOVE) == 0)
    {
        rect.right = a_X + (rect.right - rect.left);
        rect.bottom = a_Y + (rect.bottom - rect.top);
        rect.left = a_X;
        rect.top = a_Y;
    }
    if ((a_Flags & SWP_NOSIZE) == 0)
    {
        rect.right = rect.left + std::max(0, a_Width);
        rect.bottom = rect.top + std::max(0, a_Height);
    }
    window->m_Rect = rect;
    // SWP_SHOWWINDOW and SWP_HIDEWINDOW set visibility directly, without WM_SHOWWINDOW; the
    // insert-after handle and SWP_NOZORDER play no part.
    if ((a_Flags & SWP_SHOWWINDOW) != 0)
        window->m_Visible = true;
    if ((a_Flags & SWP_HIDEWINDOW) != 0)
        window->m_Visible = false;
    if ((a_Flags & SWP_NOREDRAW) == 0)
        window->m_Invalid = true;
    // ApplyToSdl also carries out a frame style set earlier through SetWindowLongPtrA.
    ApplyToSdl(*window);
    SendSizeAndMove(*window, old);
    window = FindWindow(a_Window);
    // Activation follows only a shown top-level window without SWP_NOACTIVATE, looked up again
    // after WM_SIZE and WM_MOVE.
    if (window != nullptr && (a_Flags & SWP_NOACTIVATE) == 0 && (a_Flags & SWP_SHOWWINDOW) != 0 &&
        IsTopLevel(*window))
        Activate(a_Window, true);
    return TRUE;
}

BOOL MoveWindow(HWND a_Window, int a_X, int a_Y, int a_Width, int a_Height, BOOL a_Repaint)
{
    // Always passes SWP_NOACTIVATE, so moving never activates.
    return SetWindowPos(a_Window, nullptr, a_X, a_Y, a_Width, a_Height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (a_Repaint ? 0 : SWP_NOREDRAW));
}

LONG_PTR GetWindowLongPtrA(HWND a_Window, int a_Index)
{
    Window* window = FindWindow(a_Window);
    if (window == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (a_Index)
    {
    case GWL_STYLE:
        return static_cast<LONG>(window->m_Style | (window->m_Visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE:
        return static_cast<LONG>(window->m_ExStyle);
    case GWL_USERDATA:
        return window->m_UserData;
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->m_Proc);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND a_Window, int a_Index, LONG_PTR a_Value)
{
    Window* window = FindWindow(a_Window);
    if (window == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The old value is read first; for an unknown index that read already sets
    // ERROR_INVALID_PARAMETER.
    const LONG_PTR previous = GetWindowLongPtrA(a_Window, a_Index);
    switch (a_Index)
    {
    case GWL_STYLE:
    {
        // Like Windows, a new frame style takes effect at the next SetWindowPos.
        const DWORD style = static_cast<DWORD>(a_Value);
        window->m_Style = style & ~WS_VISIBLE;
        // Only a change of WS_VISIBLE reaches SDL now, without WM_SHOWWINDOW; a frame change waits
        // for SetWindowPos.
        if (((style & WS_VISIBLE) != 0) != window->m_Visible)
        {
            window->m_Visible = (style & WS_VISIBLE) != 0;
            ApplyToSdl(*window);
        }
        break;
    }
    case GWL_EXSTYLE:
        window->m_ExStyle = static_cast<DWORD>(a_Value);
        break;
    case GWL_USERDATA:
        window->m_UserData = a_Value;
        break;
    case GWL_WNDPROC:
        // A null procedure is refused and the old one stays.
        if (a_Value == 0)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        window->m_Proc = reinterpret_cast<WNDPROC>(a_Value);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return previous;
}

LONG GetWindowLongA(HWND a_Window, int a_Index)
{
    return static_cast<LONG>(GetWindowLongPtrA(a_Window, a_Index));
}

LONG SetWindowLongA(HWND a_Window, int a_Index, LONG a_Value)
{
    // Style values are widened through DWORD so a set high bit is not sign-extended where LONG_PTR
    // is wider: -2147483648 becomes 0x80000000; other indexes keep their sign.
    const LONG_PTR value = (a_Index == GWL_STYLE || a_Index == GWL_EXSTYLE)
                               ? static_cast<LONG_PTR>(static_cast<DWORD>(a_Value))
                               : static_cast<LONG_PTR>(a_Value);
    return static_cast<LONG>(SetWindowLongPtrA(a_Window, a_Index, value));
}

BOOL SetWindowTextA(HWND a_Window, LPCSTR a_Text)
{
    Window* window = FindWindow(a_Window);
    if (window == nullptr)
        return FALSE;
    // The title is kept in Windows-1252 and handed to SDL as UTF-8.
    window->m_Title = a_Text != nullptr ? a_Text : "";
    if (window->m_Sdl != nullptr)
        SDL_SetWindowTitle(window->m_Sdl, PlatformCp1252ToUtf8(window->m_Title).c_str());
    return TRUE;
}

int GetWindowTextA(HWND a_Window, LPSTR a_Text, int a_Size)
{
    Window* window = FindWindow(a_Window);
    if (window == nullptr || a_Text == nullptr || a_Size <= 0)
        return 0;
    // Cuts the title to a_Size - 1 characters plus the end mark: "Game" into a 3-byte buffer gives
    // "Ga" and returns 2.
    const size_t length = std::min(window->m_Title.size(), static_cast<size_t>(a_Size - 1));
    std::memcpy(a_Text, window->m_Title.data(), length);
    a_Text[length] = '\0';
    return static_cast<int>(length);
}

namespace
{
// The outer or the client rectangle of a window (the screen for the desktop).
BOOL GetRectOf(HWND a_Window, LPRECT a_Rect, bool a_Client)
{
    if (a_Rect == nullptr)
        return FALSE;
    if (a_Window == DesktopHandle())
    {
        *a_Rect = ScreenRect();
        return TRUE;
    }
    Window* window = FindWindow(a_Window);
    if (window == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *a_Rect = a_Client ? ClientRectOf(*window) : window->m_Rect;
    return TRUE;
}
} // namespace

BOOL GetWindowRect(HWND a_Window, LPRECT a_Rect)
{
    return GetRectOf(a_Window, a_Rect, false);
}

BOOL GetClientRect(HWND a_Window, LPRECT a_Rect)
{
    return GetRectOf(a_Window, a_Rect, true);
}

namespace
{
// The client origin of a window in screen coordinates (children sit inside parents).
bool ClientOrigin(HWND a_Window, POINT& a_Origin)
{
    a_Origin = POINT{0, 0};
    if (a_Window == DesktopHandle())
        return true;
    // Adds each window's left and top going up the parent chain: a child at 5,5 in a top-level
    // window at 100,50 has its origin at 105,55.
    for (Window* window = FindWindow(a_Window); window != nullptr; window = FindWindow(window->m_Parent))
    {
        a_Origin.x += window->m_Rect.left;
        a_Origin.y += window->m_Rect.top;
        if (window->m_Parent == nullptr)
            return true;
    }
    // Reached when a parent handle in the chain is not found; the sum so far stands if the
    // starting window exists.
    return FindWindow(a_Window) != nullptr;
}
} // namespace

BOOL ClientToScreen(HWND a_Window, LPPOINT a_Point)
{
    POINT origin;
    if (a_Point == nullptr || !ClientOrigin(a_Window, origin))
        return FALSE;
    a_Point->x += origin.x;
    a_Point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND a_Window, LPPOINT a_Point)
{
    POINT origin;
    if (a_Point == nullptr || !ClientOrigin(a_Window, origin))
        return FALSE;
    a_Point->x -= origin.x;
    a_Point->y -= origin.y;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT a_Rect, DWORD a_Style, BOOL a_Menu)
{
    return AdjustWindowRectEx(a_Rect, a_Style, a_Menu, 0);
}

// Returns the rectangle unchanged, true for any non-null pointer.
BOOL AdjustWindowRectEx(LPRECT a_Rect, DWORD, BOOL, DWORD)
{
    // The desktop's own frame lies outside the SDL window: nothing to add.
    return a_Rect != nullptr ? TRUE : FALSE;
}

HWND GetDesktopWindow()
{
    return DesktopHandle();
}

int GetSystemMetrics(int a_Index)
{
    const RECT screen = ScreenRect();
    // Only the screen's width and height are answered; every other metric is 0.
    switch (a_Index)
    {
    case SM_CXSCREEN:
        return screen.right - screen.left;
    case SM_CYSCREEN:
        return screen.bottom - screen.top;
    default:
        return 0;
    }
}

HWND SetFocus(HWND a_Window)
{
    State& state = GetState();
    const HWND previous = state.m_Focus;
    // A null focus removes the focus without touching the foreground window.
    if (a_Window == nullptr)
    {
        state.m_Focus = nullptr;
        if (previous != nullptr)
            CallProc(previous, WM_KILLFOCUS, 0, 0);
        return previous;
    }
    Window* window = FindWindow(a_Window);
    if (window == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (previous == a_Window)
        return previous;
    // The focus lives in the active window; focusing another top level activates it.
    HWND top = a_Window;
    // Climbs parents until a window without parent or without WS_CHILD, the top-level window
    // holding a_Window.
    while (Window* w = FindWindow(top))
    {
        if (w->m_Parent == nullptr || !((w->m_Style & WS_CHILD) != 0))
            break;
        top = w->m_Parent;
    }
    if (state.m_Foreground != top)
    {
        Activate(top, true);
        // When a_Window is that top-level window, Activate has already moved the focus and sent
        // the focus messages.
        if (state.m_Focus == a_Window)
            return previous;
    }
    state.m_Focus = a_Window;
    if (previous != nullptr)
        CallProc(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(a_Window), 0);
    CallProc(a_Window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus()
{
    return GetState().m_Focus;
}

HWND GetActiveWindow()
{
    return GetState().m_Foreground;
}

HWND GetForegroundWindow()
{
    return GetState().m_Foreground;
}

BOOL SetForegroundWindow(HWND a_Window)
{
    Window* window = FindWindow(a_Window);
    // Only a top-level window can be brought to the foreground.
    if (window == nullptr || !IsTopLevel(*window))
        return FALSE;
    if (window->m_Sdl != nullptr && !window->m_Gone && !DisplayLost())
        SDL_RaiseWindow(window->m_Sdl);
    Activate(a_Window, true);
    return TRUE;
}

BOOL InvalidateRect(HWND a_Window, const RECT*, BOOL)
{
    Window* window = FindWindow(a_Window);
    if (window == nullptr)
        return FALSE;
    // The rectangle is ignored: the whole client area becomes invalid, and GetUpdateRect and
    // BeginPaint report all of it.
    window->m_Invalid = true;
    return TRUE;
}

BOOL ValidateRect(HWND a_Window, const RECT*)
{
    Window* window = FindWindow(a_Window);
    if (window == nullptr)
        return FALSE;
    window->m_Invalid = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND a_Window, LPRECT a_Rect, BOOL)
{
    Window* window = FindWindow(a_Window);
    if (window == nullptr)
        return FALSE;
    if (a_Rect != nullptr)
        *a_Rect = window->m_Invalid ? ClientRectOf(*window) : RECT{0, 0, 0, 0};
    return window->m_Invalid ? TRUE : FALSE;
}

HDC BeginPaint(HWND a_Window, PAINTSTRUCT* a_Paint)
{
    Window* window = FindWindow(a_Window);
    if (window == nullptr || a_Paint == nullptr)
        return nullptr;
    *a_Paint = PAINTSTRUCT{};
    // A device context handle that only stands for "this window's client area".
    a_Paint->hdc = reinterpret_cast<HDC>(a_Window);
    a_Paint->fErase = FALSE;
    a_Paint->rcPaint = window->m_Invalid ? ClientRectOf(*window) : RECT{0, 0, 0, 0};
    // BeginPaint validates the window, so UpdateWindow sends no WM_PAINT until it is invalidated
    // again.
    window->m_Invalid = false;
    return a_Paint->hdc;
}

BOOL EndPaint(HWND a_Window, const PAINTSTRUCT*)
{
    // Nothing to release; answers only whether the window still exists.
    return FindWindow(a_Window) != nullptr ? TRUE : FALSE;
}

HGDIOBJ GetStockObject(int a_Object)
{
    // Indexes 0..20 each get their own handle value; anything else gives null.
    if (a_Object < 0 || a_Object > 20)
        return nullptr;
    return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0x900 + a_Object));
}

// Only IDC_ARROW with a null instance yields a cursor handle; any other name or instance gives
// null.
HCURSOR LoadCursorA(HINSTANCE a_Instance, LPCSTR a_Name)
{
    // The program carries no cursor resources; the system offers its arrow.
    if (a_Instance != nullptr || !IS_INTRESOURCE(a_Name) || a_Name != IDC_ARROW)
        return nullptr;
    return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0x7F00));
}

HICON LoadIconA(HINSTANCE a_Instance, LPCSTR a_Name)
{
    if (a_Instance != nullptr || !IS_INTRESOURCE(a_Name))
        return nullptr;
    // Any integer id with a null instance gives a handle derived from the id's low byte; string
    // names and module instances give null.
    return reinterpret_cast<HICON>(static_cast<uintptr_t>(0x7F00 + (reinterpret_cast<uintptr_t>(a_Name) & 0xFF)));
}

void PlatformWindowShutdown()
{
    State& state = GetState();
    std::vector<HWND> windows;
    // Only windows without parent are collected; DestroyWindow takes their children with them.
    for (auto& [id, window] : state.m_Windows)
        if (window->m_Parent == nullptr)
            windows.push_back(window->m_Handle);
    for (HWND window : windows)
        DestroyWindow(window);
    ClipCursor(nullptr);
    PlatformSetExclusiveMouse(false);
    state.m_Classes.clear();
    state.m_Queue.clear();
    state.m_QuitPosted = false;
    state.m_Foreground = nullptr;
    state.m_Focus = nullptr;
    ResetInputState();
    // Pending SDL events are flushed before the video subsystem quits, and the message box
    // presenter set in EnsureVideo is removed.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ForgetDisplay();
        PlatformSetMessageBoxPresenter(nullptr);
    }
}
