// Shared state of the window layer's source files; no other folder includes it.
#pragma once

#include "Window/PlatformRawInput.h"
#include "Window/PlatformWindow.h"

#include <SDL.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace PlatformWindowDetail
{
struct WindowClass
{
    std::string m_Name; // as registered; compared without regard to case
    UINT m_Style = 0;
    WNDPROC m_Proc = nullptr;
    HINSTANCE m_Instance = nullptr;
    HCURSOR m_Cursor = nullptr;
};

struct Window
{
    HWND m_Handle = nullptr;
    std::shared_ptr<WindowClass> m_Class;
    WNDPROC m_Proc = nullptr;
    DWORD m_Style = 0;
    DWORD m_ExStyle = 0;
    LONG_PTR m_UserData = 0;
    HWND m_Parent = nullptr;
    RECT m_Rect{};  // outer rectangle, screen coordinates
    bool m_Visible = false;
    bool m_Invalid = false; // has an update region (whole client area)
    bool m_Destroying = false;
    std::string m_Title;    // Windows-1252
    SDL_Window* m_Sdl = nullptr;
    bool m_SdlFullScreen = false;
    // Presentation: the last frame (0x00RRGGBB) and, with a display, its renderer.
    std::vector<uint32_t> m_Frame;
    int m_FrameWidth = 0;
    int m_FrameHeight = 0;
    SDL_Renderer* m_Renderer = nullptr;
    SDL_Texture* m_Texture = nullptr;
    int m_TextureWidth = 0;
    int m_TextureHeight = 0;
    // Shown through the window's own surface instead of a renderer: chosen
    // at the first frame shown (m_PathChosen) when there is no renderer or
    // it would draw on the processor too (see ChoosePath).
    bool m_OnSurface = false;
    bool m_PathChosen = false;
    // The performance counter when the last frame was shown (0: none yet).
    Uint64 m_LastShown = 0;
    // The SDL window's X window (0: not on X), and whether it went from
    // under the program (destroyed from outside, the X server gone): no
    // frame is shown in it then.
    unsigned long m_XWindow = 0;
    bool m_Gone = false;
};

// Frees a window's renderer and texture (before its SDL window goes).
void ReleasePresentation(Window& a_Window);
// SDL_CreateWindow for a top-level window, made (with a display) for the
// only renderer frames are ever shown with, so that SDL never makes the
// window anew: the first X window is the one that plays.
SDL_Window* MakeSdlWindow(const char* a_Title, int a_X, int a_Y, int a_Width, int a_Height, Uint32 a_Flags);

struct QueuedMessage
{
    MSG m_Msg{};
    bool m_Sent = false;     // delivered straight to the window procedure
    std::string m_Chars;     // Windows-1252 text typed with this key-down
};

struct State
{
    std::map<std::string, std::shared_ptr<WindowClass>> m_Classes; // lower-case name
    std::map<uintptr_t, std::unique_ptr<Window>> m_Windows;
    std::map<Uint32, HWND> m_BySdlId;
    uintptr_t m_NextHandle = 0x1000;
    std::deque<QueuedMessage> m_Queue;
    bool m_QuitPosted = false;
    int m_QuitCode = 0;

    HWND m_Foreground = nullptr;
    HWND m_Focus = nullptr;
    uint32_t m_ForegroundSerial = 0;

    BYTE m_VkDown[256] = {};      // async key state, 0x80 while down
    BYTE m_VkPressed[256] = {};   // pressed since the last GetAsyncKeyState
    BYTE m_VkToggled[256] = {};   // toggle keys (caps, num, scroll)
    uint8_t m_DikDown[256] = {};  // raw keyboard, DirectInput codes
    PlatformRawMouse m_Mouse;

    POINT m_Cursor{};
    bool m_Clipped = false;
    RECT m_Clip{};
    int m_ShowCount = 0;
    HCURSOR m_CurrentCursor = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0x7F00)); // the arrow
    bool m_CursorShown = true;
    bool m_ExclusiveMouse = false;
    bool m_WarpPending = false;   // the next motion to this spot is our own warp
    Uint32 m_WarpWindow = 0;
    int m_WarpX = 0;
    int m_WarpY = 0;

    // The key-down most recently taken from the queue, for TranslateMessage.
    MSG m_LastKeyDown{};
    std::string m_LastKeyDownChars;
    bool m_HaveLastKeyDown = false;
};

State& GetState();

// Gives the installed window trace (PlatformSetWindowTrace) a line made as
// printf makes it; nothing without one.
void TraceWindow(const char* a_Format, ...) __attribute__((format(printf, 1, 2)));
// Queues the close (WM_SYSCOMMAND SC_CLOSE) for a top-level window, as its
// close button does; a_Why names the cause for the trace.
void QueueClose(HWND a_Window, const char* a_Why);

// SDL video, started on first use; false when no video driver works at all.
// With a display it installs PresentMessageBox as the message-box presenter.
bool EnsureVideo();

// Shows a message box through SDL; 0 when it cannot be shown.
int PresentMessageBox(HWND a_Owner, LPCSTR a_Text, LPCSTR a_Caption, UINT a_Type);

// Windows that go from under the program (PlatformWindowGone.cpp):
// installs the X error handlers and asks SDL for the X events once video
// runs on X; notes an SDL window's X window when it is made, and every
// window's again before each pump of events (SDL may make it anew); takes
// an X event SDL passed on; and, at each pump of events, marks the windows
// the handlers found gone, each sending itself the close (WM_SYSCOMMAND
// SC_CLOSE) once.
void WatchForGoneWindows();
// Before SDL's video starts: the process's handler of a lost connection,
// so that a loss while SDL opens its display is told in the program's words.
void WatchForLostServer();
// Once SDL's video has ended: its connection is closed, none is lost.
void ForgetDisplay();
void NoteSdlWindow(Window& a_Window);
// The X window SDL shows a window in now (0: none, or not on X).
unsigned long XWindowOf(Window& a_Window);
void NoteXWindows();
void OnSystemEvent(const SDL_SysWMmsg& a_Message);
void TakeGoneWindows();
// Right before SDL destroys a gone window: SDL hides it first and waits for
// X to say it is unmapped, which X no longer can; the event is put in front
// of SDL's queue for it.
void ForgetGoneWindow(Window& a_Window);
// Whether OpenGL on the display may draw on a graphics card (on X: the
// server offers direct rendering); true for other video drivers.
bool DisplayOffersDirectRendering();
// A connection to the X server of the program's own, besides SDL's (an
// Xlib Display): its loss is taken as the loss of SDL's, without Xlib's
// exit.
void WatchOwnConnection(void* a_Display);
// Forgets such a connection once it is closed.
void UnwatchOwnConnection(void* a_Display);
// True once the connection to the X server was lost: nothing may be asked
// of SDL's video any more. Asked before each call that waits for the server
// (a window shown, hidden, resized or destroyed, a message box): a loss
// while nothing read from the connection is found here, from its socket,
// and the windows are marked gone then, as at a pump of events.
bool DisplayLost();

Window* FindWindow(HWND a_Window);
HWND DesktopHandle();
RECT ScreenRect();
RECT ClientRectOf(const Window& a_Window);
bool IsTopLevel(const Window& a_Window);

// Calls a window's procedure (nothing for a window that is gone).
LRESULT CallProc(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam);

// Activation: a_Sync runs the procedures now (calls made by the program);
// otherwise the messages are queued as sent messages (events from SDL).
void Activate(HWND a_Window, bool a_Sync);
void Deactivate(bool a_Sync);

// Queues a message that PeekMessageA delivers to the window procedure itself.
void QueueSent(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam);
// False when the queue is full (the message is dropped).
bool QueuePosted(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam);
void PurgeWindowMessages(HWND a_Window);
DWORD MessageTime();

// Cursor helpers shared by the message and cursor code.
void ClampToClip(POINT& a_Point);
void UpdateCursorVisibility();
void ResetInputState();
} // namespace PlatformWindowDetail
