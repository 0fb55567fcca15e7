// The Win32-shaped window, message and cursor calls, built on SDL2: window
// classes and windows, the message queue of WM_ messages made from SDL
// events, key state, cursor placement and clipping, message boxes.
#pragma once

#include "Library/PlatformError.h"
#include "Runtime/PlatformMessageBox.h"
#include "Runtime/PlatformTypes.h"

#include <string>
#include <string_view>

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSA
{
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

struct CREATESTRUCTA
{
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct PAINTSTRUCT
{
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSDEADCHAR = 0x0107;
constexpr UINT WM_KEYLAST = 0x0108;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSELAST = 0x020A;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// WM_ACTIVATE states (low word of wParam).
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;

// WM_SYSCOMMAND commands; WM_SETCURSOR hit-test code of the client area.
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WORD HTCLIENT = 1;

// Mouse-message key flags (wParam).
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;

// PeekMessageA removal.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// MsgWaitForMultipleObjects: what wakes it, what it answers, no time limit.
constexpr DWORD QS_ALLINPUT = 0x04FF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD INFINITE = 0xFFFFFFFF;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

// Window styles and extended styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// GetWindowLongA / SetWindowLongA indexes.
constexpr int GWL_WNDPROC = -4;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos flags and z-order handles.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline const HWND HWND_TOP = nullptr;

// GetSystemMetrics indexes.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// Stock objects, standard cursor and icon ids.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
inline LPCSTR const IDC_ARROW = reinterpret_cast<LPCSTR>(32512);
inline LPCSTR const IDI_APPLICATION = reinterpret_cast<LPCSTR>(32512);

// Virtual-key codes.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_XBUTTON1 = 0x05;
constexpr int VK_XBUTTON2 = 0x06;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_NUMPAD1 = 0x61;
constexpr int VK_NUMPAD2 = 0x62;
constexpr int VK_NUMPAD3 = 0x63;
constexpr int VK_NUMPAD4 = 0x64;
constexpr int VK_NUMPAD5 = 0x65;
constexpr int VK_NUMPAD6 = 0x66;
constexpr int VK_NUMPAD7 = 0x67;
constexpr int VK_NUMPAD8 = 0x68;
constexpr int VK_NUMPAD9 = 0x69;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_F13 = 0x7C;
constexpr int VK_F14 = 0x7D;
constexpr int VK_F15 = 0x7E;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_OEM_1 = 0xBA;      // ;:
constexpr int VK_OEM_PLUS = 0xBB;   // =+
constexpr int VK_OEM_COMMA = 0xBC;  // ,<
constexpr int VK_OEM_MINUS = 0xBD;  // -_
constexpr int VK_OEM_PERIOD = 0xBE; // .>
constexpr int VK_OEM_2 = 0xBF;      // /?
constexpr int VK_OEM_3 = 0xC0;      // `~
constexpr int VK_OEM_4 = 0xDB;      // [{
constexpr int VK_OEM_5 = 0xDC;      // \|
constexpr int VK_OEM_6 = 0xDD;      // ]}
constexpr int VK_OEM_7 = 0xDE;      // '"
constexpr int VK_OEM_102 = 0xE2;    // the extra key of European keyboards

// --- classes and windows ---
ATOM RegisterClassA(const WNDCLASSA* a_Class);
BOOL UnregisterClassA(LPCSTR a_ClassName, HINSTANCE a_Instance);
HWND CreateWindowExA(DWORD a_ExStyle, LPCSTR a_ClassName, LPCSTR a_WindowName, DWORD a_Style,
                     int a_X, int a_Y, int a_Width, int a_Height, HWND a_Parent, HMENU a_Menu,
                     HINSTANCE a_Instance, LPVOID a_Param);
BOOL DestroyWindow(HWND a_Window);
BOOL IsWindow(HWND a_Window);
BOOL IsWindowVisible(HWND a_Window);
BOOL ShowWindow(HWND a_Window, int a_Command);
BOOL UpdateWindow(HWND a_Window);
BOOL SetWindowPos(HWND a_Window, HWND a_InsertAfter, int a_X, int a_Y, int a_Width, int a_Height,
                  UINT a_Flags);
BOOL MoveWindow(HWND a_Window, int a_X, int a_Y, int a_Width, int a_Height, BOOL a_Repaint);
LONG GetWindowLongA(HWND a_Window, int a_Index);
LONG SetWindowLongA(HWND a_Window, int a_Index, LONG a_Value);
LONG_PTR GetWindowLongPtrA(HWND a_Window, int a_Index);
LONG_PTR SetWindowLongPtrA(HWND a_Window, int a_Index, LONG_PTR a_Value);
BOOL SetWindowTextA(HWND a_Window, LPCSTR a_Text);
int GetWindowTextA(HWND a_Window, LPSTR a_Text, int a_Size);
BOOL GetWindowRect(HWND a_Window, LPRECT a_Rect);
BOOL GetClientRect(HWND a_Window, LPRECT a_Rect);
BOOL ClientToScreen(HWND a_Window, LPPOINT a_Point);
BOOL ScreenToClient(HWND a_Window, LPPOINT a_Point);
BOOL AdjustWindowRect(LPRECT a_Rect, DWORD a_Style, BOOL a_Menu);
BOOL AdjustWindowRectEx(LPRECT a_Rect, DWORD a_Style, BOOL a_Menu, DWORD a_ExStyle);
HWND GetDesktopWindow();
int GetSystemMetrics(int a_Index);

// --- activation and focus ---
HWND SetFocus(HWND a_Window);
HWND GetFocus();
HWND GetActiveWindow();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND a_Window);

// --- painting ---
BOOL InvalidateRect(HWND a_Window, const RECT* a_Rect, BOOL a_Erase);
BOOL ValidateRect(HWND a_Window, const RECT* a_Rect);
BOOL GetUpdateRect(HWND a_Window, LPRECT a_Rect, BOOL a_Erase);
HDC BeginPaint(HWND a_Window, PAINTSTRUCT* a_Paint);
BOOL EndPaint(HWND a_Window, const PAINTSTRUCT* a_Paint);
HGDIOBJ GetStockObject(int a_Object);
HCURSOR LoadCursorA(HINSTANCE a_Instance, LPCSTR a_Name);
HICON LoadIconA(HINSTANCE a_Instance, LPCSTR a_Name);

// --- messages ---
BOOL PeekMessageA(LPMSG a_Msg, HWND a_Window, UINT a_FilterMin, UINT a_FilterMax, UINT a_Remove);
BOOL GetMessageA(LPMSG a_Msg, HWND a_Window, UINT a_FilterMin, UINT a_FilterMax);
BOOL TranslateMessage(const MSG* a_Msg);
LRESULT DispatchMessageA(const MSG* a_Msg);
LRESULT DefWindowProcA(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam);
LRESULT CallWindowProcA(WNDPROC a_Proc, HWND a_Window, UINT a_Message, WPARAM a_WParam,
                        LPARAM a_LParam);
BOOL PostMessageA(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam);
LRESULT SendMessageA(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam);
void PostQuitMessage(int a_ExitCode);
// Waits until a message is waiting or a_Milliseconds pass. Only the message
// queue is waited for: a_Count must be 0 (no objects); every wake mask
// counts as QS_ALLINPUT. WAIT_OBJECT_0 + 0 when a message waits (also when
// one waited already), WAIT_TIMEOUT when the time ran out, WAIT_FAILED for
// objects.
DWORD MsgWaitForMultipleObjects(DWORD a_Count, const HANDLE* a_Handles, BOOL a_WaitAll, DWORD a_Milliseconds,
                                DWORD a_WakeMask);

// --- keyboard and cursor ---
SHORT GetAsyncKeyState(int a_VirtualKey);
SHORT GetKeyState(int a_VirtualKey);
BOOL GetCursorPos(LPPOINT a_Point);
BOOL SetCursorPos(int a_X, int a_Y);
BOOL ClipCursor(const RECT* a_Rect);
BOOL GetClipCursor(LPRECT a_Rect);
int ShowCursor(BOOL a_Show);
HCURSOR SetCursor(HCURSOR a_Cursor);

// --- platform services for the rest of Platform/ and for tests ---

// True when SDL runs without a display (offscreen or dummy video).
bool PlatformIsHeadless();

// Why the last top-level window could not be made, in the video driver's own
// words ("" when it was made): CreateWindowEx answers only with an error code.
const std::string& PlatformWindowFailure();
// Why a window went from under the program ("" while none did): "destroyed
// by another program", or "the connection to the X server was lost". Such a
// window is closed as by its close button, so the run ends in order.
const std::string& PlatformWindowGone();

// The keys pressed since they were last asked for (the bit GetAsyncKeyState
// answers in its lowest bit), all at once: each pressed key's byte of
// a_Pressed becomes 1 (the others keep theirs) and its bit is cleared. A key
// pressed and let go between two looks at the key state is seen this way.
void PlatformTakeKeyPresses(BYTE a_Pressed[256]);

// A debug log's line for each event the window system sends a window, each
// close queued for a window (its close button, a quit request, the window
// gone) and each close handled (the window's procedure called with it);
// null (the default) says nothing. Called on the thread that pumps events.
using PlatformWindowTrace = void (*)(const char* a_Line);
void PlatformSetWindowTrace(PlatformWindowTrace a_Trace);

// Destroys every window, forgets every class, empties the queue and the key,
// cursor and clip state, and shuts SDL's video down (program end, tests).
void PlatformWindowShutdown();
