// The message queue: SDL events become WM_ messages (keys with virtual-key
// codes, characters in Windows-1252, mouse, activation, close), taken with
// PeekMessageA/GetMessageA and handed to window procedures.
//
// As on Windows, activation, close and WM_SETCURSOR are "sent" messages: the
// queue delivers them to the window procedure inside PeekMessageA/GetMessageA
// and never returns them. Key, character and mouse messages are returned.
#include "Window/PlatformKeyMap.h"
#include "Window/PlatformWindowInternal.h"
#include "Runtime/PlatformCodePage.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace PlatformWindowDetail
{
namespace
{
// Posted messages stop at this count. Sent messages are allowed up to twice this many, so
// activation and close still get through a queue that posted input has filled.
constexpr size_t c_QueueLimit = 10000;
// The error PostMessageA reports when QueuePosted refuses a message because the queue is full.
constexpr DWORD ERROR_NOT_ENOUGH_QUOTA = 1816;
} // namespace

// Milliseconds from SDL; before video is initialised, each message carries time 0.
DWORD MessageTime()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetTicks() : 0;
}

namespace
{
// Like a Windows MSG, each message records the cursor's screen position at the moment it is made,
// not when it is taken.
MSG MakeMsg(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    const State& state = GetState();
    return MSG{a_Window, a_Message, a_WParam, a_LParam, MessageTime(), state.m_Cursor};
}
} // namespace

// A sent entry is delivered to its window procedure inside PeekMessageA and is never returned.
// Past twice the limit it is dropped without notice.
void QueueSent(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    if (GetState().m_Queue.size() >= 2 * c_QueueLimit)
        return;
    QueuedMessage entry;
    entry.m_Msg = MakeMsg(a_Window, a_Message, a_WParam, a_LParam);
    entry.m_Sent = true;
    GetState().m_Queue.push_back(std::move(entry));
}

// Returns false when the queue is full. PostMessageA turns that into an error, while the input
// conversions ignore it and lose the event.
bool QueuePosted(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    // Like Windows, a queue nobody empties stops growing at 10000 messages.
    if (GetState().m_Queue.size() >= c_QueueLimit)
        return false;
    QueuedMessage entry;
    entry.m_Msg = MakeMsg(a_Window, a_Message, a_WParam, a_LParam);
    GetState().m_Queue.push_back(std::move(entry));
    return true;
}

namespace
{
// While this is null, TraceWindow does nothing.
PlatformWindowTrace g_Trace = nullptr;
} // namespace

// Formats into a fixed 256-byte line; vsnprintf truncates anything longer.
void TraceWindow(const char* a_Format, ...)
{
    if (g_Trace == nullptr)
        return;
    char line[256];
    va_list arguments;
    va_start(arguments, a_Format);
    std::vsnprintf(line, sizeof(line), a_Format, arguments);
    va_end(arguments);
    g_Trace(line);
}

// Queued as a sent SC_CLOSE, so the window procedure sees the usual close path: DefWindowProcA
// turns it into WM_CLOSE, and that destroys the window.
void QueueClose(HWND a_Window, const char* a_Why)
{
    TraceWindow("close queued for window %p (%s), %zu messages before it", static_cast<void*>(a_Window), a_Why,
                GetState().m_Queue.size());
    QueueSent(a_Window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Removes every queued message, sent or posted, addressed exactly to this handle; children keep
// theirs. erase returns the next position, so no entry is skipped.
void PurgeWindowMessages(HWND a_Window)
{
    auto& queue = GetState().m_Queue;
    for (auto it = queue.begin(); it != queue.end();)
        it = it->m_Msg.hwnd == a_Window ? queue.erase(it) : it + 1;
}

// Right and bottom are exclusive: on a 1920-pixel-wide screen x ends up between 0 and 1919.
void ClampToClip(POINT& a_Point)
{
    const State& state = GetState();
    const RECT area = state.m_Clipped ? state.m_Clip : ScreenRect();
    a_Point.x = std::max(area.left, std::min(a_Point.x, area.right - 1));
    a_Point.y = std::max(area.top, std::min(a_Point.y, area.bottom - 1));
}

// The pointer shows only while the ShowCursor count is at least 0, a cursor is set and the mouse
// is not exclusive. SDL is called only when this result changes and video is up.
void UpdateCursorVisibility()
{
    State& state = GetState();
    const bool visible = state.m_ShowCount >= 0 && state.m_CurrentCursor != nullptr && !state.m_ExclusiveMouse;
    if (visible != state.m_CursorShown && SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    state.m_CursorShown = visible;
}

// Returns the input state to how it starts: no keys or buttons down, no presses or toggles, the
// arrow cursor shown at 0,0, no clip and no warp or remembered key-down.
void ResetInputState()
{
    State& state = GetState();
    std::memset(state.m_VkDown, 0, sizeof(state.m_VkDown));
    std::memset(state.m_VkPressed, 0, sizeof(state.m_VkPressed));
    std::memset(state.m_VkToggled, 0, sizeof(state.m_VkToggled));
    std::memset(state.m_DikDown, 0, sizeof(state.m_DikDown));
    state.m_Mouse = PlatformRawMouse{};
    state.m_Cursor = POINT{0, 0};
    state.m_Clipped = false;
    state.m_ShowCount = 0;
    state.m_CurrentCursor = LoadCursorA(nullptr, IDC_ARROW);
    state.m_CursorShown = true;
    state.m_ExclusiveMouse = false;
    state.m_WarpPending = false;
    state.m_HaveLastKeyDown = false;
    state.m_LastKeyDownChars.clear();
}

namespace
{
// Null for an SDL window id that no window here uses.
HWND WindowOfSdl(Uint32 a_Id)
{
    const State& state = GetState();
    auto it = state.m_BySdlId.find(a_Id);
    return it == state.m_BySdlId.end() ? nullptr : it->second;
}

// Keyboard input goes to the focus window; an event from SDL names its window.
HWND KeyboardTarget(Uint32 a_SdlId)
{
    // Input goes first to the focus window, then to the foreground window, and only then to the
    // window SDL names.
    const State& state = GetState();
    if (state.m_Focus != nullptr)
        return state.m_Focus;
    if (state.m_Foreground != nullptr)
        return state.m_Foreground;
    return WindowOfSdl(a_SdlId);
}

// The window SDL names comes first, and the foreground window only when that one is unknown.
HWND MouseTarget(Uint32 a_SdlId)
{
    const HWND window = WindowOfSdl(a_SdlId);
    return window != nullptr ? window : GetState().m_Foreground;
}

// Codes outside 1 to 255 are ignored. Only a change from up to down sets the pressed flag
// (consumed by GetAsyncKeyState and PlatformTakeKeyPresses) and flips the toggle (the low bit of
// GetKeyState), so auto-repeat changes neither. A down key is stored as 0x80.
void SetVk(int a_Vk, bool a_Down)
{
    State& state = GetState();
    if (a_Vk <= 0 || a_Vk > 255)
        return;
    if (a_Down && state.m_VkDown[a_Vk] == 0)
    {
        state.m_VkPressed[a_Vk] = 1;
        state.m_VkToggled[a_Vk] ^= 1;
    }
    state.m_VkDown[a_Vk] = a_Down ? 0x80 : 0;
}

// The wParam of mouse messages, built from the current key state; the X buttons are not included.
WPARAM MouseKeyFlags()
{
    const State& state = GetState();
    WPARAM flags = 0;
    if (state.m_VkDown[VK_LBUTTON] != 0)
        flags |= MK_LBUTTON;
    if (state.m_VkDown[VK_RBUTTON] != 0)
        flags |= MK_RBUTTON;
    if (state.m_VkDown[VK_MBUTTON] != 0)
        flags |= MK_MBUTTON;
    if (state.m_VkDown[VK_SHIFT] != 0)
        flags |= MK_SHIFT;
    if (state.m_VkDown[VK_CONTROL] != 0)
        flags |= MK_CONTROL;
    return flags;
}

// The DirectInput state is updated even for keys that have no virtual key.
void ConvertKey(const SDL_KeyboardEvent& a_Event)
{
    State& state = GetState();
    const bool down = a_Event.type == SDL_KEYDOWN;
    const PlatformKeyCodes codes =
        PlatformKeyFromScancode(a_Event.keysym.scancode, (a_Event.keysym.mod & KMOD_NUM) != 0);
    if (codes.m_Dik != 0)
        state.m_DikDown[codes.m_Dik] = down ? 0x80 : 0;
    if (codes.m_VirtualKey == 0)
        return;
    const bool wasDown = state.m_VkDown[codes.m_VirtualKey] != 0;
    // The side code is set first, and then the shared code is worked out from both sides. This
    // relies on each right-hand code being its left-hand code plus 1. With left Shift held,
    // releasing right Shift leaves VK_SHIFT down.
    if (codes.m_SideKey != 0)
    {
        SetVk(codes.m_SideKey, down);
        // The shared code is down while either side is.
        const int left = codes.m_VirtualKey == VK_SHIFT ? VK_LSHIFT : codes.m_VirtualKey == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        SetVk(codes.m_VirtualKey, state.m_VkDown[left] != 0 || state.m_VkDown[left + 1] != 0);
    }
    else
    {
        SetVk(codes.m_VirtualKey, down);
    }

    const HWND target = KeyboardTarget(a_Event.windowID);
    if (target == nullptr)
        return;
    const bool altDown = state.m_VkDown[VK_MENU] != 0;
    // A system key is one pressed with Alt but without Ctrl, F10, or the release of Alt itself.
    const bool sys = (altDown && state.m_VkDown[VK_CONTROL] == 0) || codes.m_VirtualKey == VK_F10 ||
                     (!down && codes.m_VirtualKey == VK_MENU);
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // The lParam bits are: a repeat count of 1 in bits 0 to 15, the scan code without its extended
    // bit in bits 16 to 23, the extended flag in bit 24, Alt context in bit 29, the previous state
    // in bit 30 and the transition in bit 31.
    uint32_t lParam = 1; // repeat count
    lParam |= static_cast<uint32_t>(codes.m_Dik & 0x7F) << 16;
    if ((codes.m_Dik & 0x80) != 0)
        lParam |= 1u << 24;
    if (sys && (altDown || (!down && codes.m_VirtualKey == VK_MENU)))
        lParam |= 1u << 29;
    // The previous-state bit is set on an SDL repeat and also when the virtual key was already
    // down, as when the other Shift is held.
    if (!down || a_Event.repeat != 0 || wasDown)
        lParam |= 1u << 30;
    if (!down)
        lParam |= 1u << 31;
    // Going through int32_t sign-extends bit 31 into a 64-bit LPARAM.
    QueuePosted(target, message, static_cast<WPARAM>(codes.m_VirtualKey),
                static_cast<LPARAM>(static_cast<int32_t>(lParam)));
}

// Characters with no Windows-1252 form leave the string empty, and nothing is queued.
void ConvertText(const SDL_TextInputEvent& a_Event)
{
    State& state = GetState();
    const std::string chars = PlatformUtf8ToCp1252(a_Event.text);
    if (chars.empty())
        return;
    // The text belongs to the key-down just before it; TranslateMessage turns it into WM_CHAR.
    if (!state.m_Queue.empty())
    {
        QueuedMessage& last = state.m_Queue.back();
        // Attached only to a posted key-down that has no text yet. Other text, such as a second
        // event for the same key, becomes WM_CHAR messages with a repeat count of 1.
        if (!last.m_Sent && (last.m_Msg.message == WM_KEYDOWN || last.m_Msg.message == WM_SYSKEYDOWN) &&
            last.m_Chars.empty())
        {
            last.m_Chars = chars;
            return;
        }
    }
    const HWND target = KeyboardTarget(a_Event.windowID);
    if (target == nullptr)
        return;
    for (char c : chars)
        QueuePosted(target, WM_CHAR, static_cast<unsigned char>(c), 1);
}

// The client position is packed into 16-bit words, so negative coordinates wrap as in Windows'
// packing. Before each new mouse message, a sent WM_SETCURSOR carries HTCLIENT and the mouse
// message, so DefWindowProcA can apply the class cursor.
void QueueMouseMessage(HWND a_Window, UINT a_Message)
{
    State& state = GetState();
    POINT client = state.m_Cursor;
    ScreenToClient(a_Window, &client);
    const LPARAM position = MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
    if (a_Message == WM_MOUSEMOVE && !state.m_Queue.empty())
    {
        // Like Windows, pending moves fold into one: only the newest position counts.
        QueuedMessage& last = state.m_Queue.back();
        if (!last.m_Sent && last.m_Msg.message == WM_MOUSEMOVE && last.m_Msg.hwnd == a_Window)
        {
            last.m_Msg.wParam = MouseKeyFlags();
            last.m_Msg.lParam = position;
            last.m_Msg.pt = state.m_Cursor;
            last.m_Msg.time = MessageTime();
            return;
        }
    }
    QueueSent(a_Window, WM_SETCURSOR, reinterpret_cast<WPARAM>(a_Window), MAKELPARAM(HTCLIENT, static_cast<WORD>(a_Message)));
    QueuePosted(a_Window, a_Message, MouseKeyFlags(), position);
}

// SDL coordinates are relative to the window; with no window they are taken as screen coordinates.
// The result is clamped to the clip.
void MoveCursorTo(HWND a_Window, int a_X, int a_Y)
{
    State& state = GetState();
    POINT point{a_X, a_Y};
    if (a_Window != nullptr)
        ClientToScreen(a_Window, &point);
    ClampToClip(point);
    state.m_Cursor = point;
}

void ConvertMotion(const SDL_MouseMotionEvent& a_Event)
{
    State& state = GetState();
    // The motion SDL reports for a warp made by SetCursorPos is the one that lands on the warp
    // target in the same window. It is left out of the raw mouse so that a warp does not look like
    // movement. Only the next motion is compared, because any motion clears the pending flag.
    const bool ownWarp = state.m_WarpPending && a_Event.windowID == state.m_WarpWindow &&
                         a_Event.x == state.m_WarpX && a_Event.y == state.m_WarpY;
    state.m_WarpPending = false;
    if (!ownWarp)
    {
        state.m_Mouse.m_X += a_Event.xrel;
        state.m_Mouse.m_Y += a_Event.yrel;
    }
    const HWND target = MouseTarget(a_Event.windowID);
    if (state.m_ExclusiveMouse)
        return; // an exclusive mouse sends no window messages and keeps the cursor still
    MoveCursorTo(target, a_Event.x, a_Event.y);
    if (target != nullptr)
        QueueMouseMessage(target, WM_MOUSEMOVE);
}

// The X buttons update only the raw mouse and the virtual-key state; their message stays 0, so no
// window message is sent for them.
void ConvertButton(const SDL_MouseButtonEvent& a_Event)
{
    State& state = GetState();
    const bool down = a_Event.type == SDL_MOUSEBUTTONDOWN;
    int raw = -1;
    int vk = 0;
    UINT message = 0;
    switch (a_Event.button)
    {
    case SDL_BUTTON_LEFT:
        raw = 0, vk = VK_LBUTTON, message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case SDL_BUTTON_RIGHT:
        raw = 1, vk = VK_RBUTTON, message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    case SDL_BUTTON_MIDDLE:
        raw = 2, vk = VK_MBUTTON, message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    case SDL_BUTTON_X1:
        raw = 3, vk = VK_XBUTTON1;
        break;
    case SDL_BUTTON_X2:
        raw = 4, vk = VK_XBUTTON2;
        break;
    default:
        return;
    }
    state.m_Mouse.m_Buttons[raw] = down ? 0x80 : 0;
    SetVk(vk, down);
    const HWND target = MouseTarget(a_Event.windowID);
    if (state.m_ExclusiveMouse || target == nullptr || message == 0)
        return;
    MoveCursorTo(target, a_Event.x, a_Event.y);
    Window* window = FindWindow(target);
    if (down && a_Event.clicks == 2 && window != nullptr && window->m_Class != nullptr &&
        (window->m_Class->m_Style & CS_DBLCLKS) != 0)
        message += 2; // the double-click message follows each button's down message
    QueueMouseMessage(target, message);
}

void ConvertWheel(const SDL_MouseWheelEvent& a_Event)
{
    State& state = GetState();
    // SDL counts notches, and each notch becomes WHEEL_DELTA: one notch away from the user gives
    // +120.
    const int delta = a_Event.y * WHEEL_DELTA;
    state.m_Mouse.m_Z += delta;
    const HWND target = KeyboardTarget(a_Event.windowID);
    if (state.m_ExclusiveMouse || target == nullptr || delta == 0)
        return;
    // Sent to the keyboard target, with screen coordinates rather than client coordinates in
    // lParam.
    QueuePosted(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(delta)),
                MAKELPARAM(static_cast<WORD>(state.m_Cursor.x), static_cast<WORD>(state.m_Cursor.y)));
}

// Indexed by SDL's window event number; used only for tracing.
const char* WindowEventName(Uint8 a_Event)
{
    static const char* const c_Names[] = {"none",      "shown",        "hidden",     "exposed",   "moved",
                                          "resized",   "size changed", "minimized",  "maximized", "restored",
                                          "enter",     "leave",        "focus gained", "focus lost", "close",
                                          "take focus", "hit test",    "colour profile changed", "display changed"};
    return a_Event < std::size(c_Names) ? c_Names[a_Event] : "other";
}

// Events for unknown windows are only traced. A move or size updates m_Rect and sends WM_MOVE or
// WM_SIZE only when the values differ, so SDL reporting a change made here brings no second
// message. Exposed and size events mark the window invalid, and PeekMessageA then produces
// WM_PAINT for it.
void ConvertWindowEvent(const SDL_WindowEvent& a_Event, bool& a_CloseSeen)
{
    State& state = GetState();
    const HWND target = WindowOfSdl(a_Event.windowID);
    Window* window = FindWindow(target);
    TraceWindow("window event: %s (SDL window %u, window %p)", WindowEventName(a_Event.event), a_Event.windowID,
                static_cast<void*>(target));
    if (window == nullptr)
        return;
    switch (a_Event.event)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Activate(target, false);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (state.m_Foreground == target)
            Deactivate(false);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // Noted so that the SDL_QUIT that follows the last window's close is not turned into a
        // second close.
        a_CloseSeen = true;
        QueueClose(target, "its close button");
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        window->m_Invalid = true;
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (window->m_Rect.left != a_Event.data1 || window->m_Rect.top != a_Event.data2)
        {
            const LONG width = window->m_Rect.right - window->m_Rect.left;
            const LONG height = window->m_Rect.bottom - window->m_Rect.top;
            // A move keeps the width and height.
            window->m_Rect = RECT{a_Event.data1, a_Event.data2, a_Event.data1 + width, a_Event.data2 + height};
            QueueSent(target, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(a_Event.data1), static_cast<WORD>(a_Event.data2)));
        }
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (window->m_Rect.right - window->m_Rect.left != a_Event.data1 ||
            window->m_Rect.bottom - window->m_Rect.top != a_Event.data2)
        {
            window->m_Rect.right = window->m_Rect.left + a_Event.data1;
            window->m_Rect.bottom = window->m_Rect.top + a_Event.data2;
            window->m_Invalid = true;
            QueueSent(target, WM_SIZE, SIZE_RESTORED,
                      MAKELPARAM(static_cast<WORD>(a_Event.data1), static_cast<WORD>(a_Event.data2)));
        }
        break;
    default:
        break;
    }
}
} // namespace
} // namespace PlatformWindowDetail

using namespace PlatformWindowDetail;

// Called at the start of every peek and key or cursor query. It drains all pending SDL events,
// each converted on its own, between NoteXWindows before the loop and TakeGoneWindows after it.
void PlatformPumpEvents()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    // A connection the X server closed is not read again: SDL would go on
    // asking the server about what it read (a changed key map, say), and
    // Xlib ends the process on some of the answers it never gets.
    if (DisplayLost())
    {
        TakeGoneWindows();
        return;
    }
    bool closeSeen = false;
    NoteXWindows();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        switch (event.type)
        {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ConvertKey(event.key);
            break;
        case SDL_TEXTINPUT:
            ConvertText(event.text);
            break;
        case SDL_MOUSEMOTION:
            ConvertMotion(event.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ConvertButton(event.button);
            break;
        case SDL_MOUSEWHEEL:
            ConvertWheel(event.wheel);
            break;
        case SDL_WINDOWEVENT:
            ConvertWindowEvent(event.window, closeSeen);
            break;
        case SDL_SYSWMEVENT:
            if (event.syswm.msg != nullptr)
                OnSystemEvent(*event.syswm.msg);
            break;
        case SDL_QUIT:
            // A quit request from outside (a signal, the desktop) closes the
            // main window; SDL sends one after the last window's close too.
            TraceWindow("quit request%s", closeSeen ? " after the close" : "");
            // Closes only the first top-level window in m_Windows order.
            if (!closeSeen)
                for (auto& [id, window] : GetState().m_Windows)
                    if (IsTopLevel(*window))
                    {
                        QueueClose(window->m_Handle, "a quit request");
                        break;
                    }
            break;
        default:
            break;
        }
    }
    TakeGoneWindows();
}

// Indexed by DirectInput code, 0x80 when the key is down. This is the live array, changed by every
// pump, not a copy.
const uint8_t* PlatformRawKeyboard()
{
    return GetState().m_DikDown;
}

const PlatformRawMouse& PlatformGetRawMouse()
{
    return GetState().m_Mouse;
}

uint32_t PlatformForegroundSerial()
{
    return GetState().m_ForegroundSerial;
}

// Does nothing when the mode does not change. Otherwise it switches SDL's relative mode and
// recomputes the pointer's visibility, which exclusive mode hides.
void PlatformSetExclusiveMouse(bool a_On)
{
    State& state = GetState();
    if (state.m_ExclusiveMouse == a_On)
        return;
    state.m_ExclusiveMouse = a_On;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_SetRelativeMouseMode(a_On ? SDL_TRUE : SDL_FALSE); // may be unsupported headless
    UpdateCursorVisibility();
}

namespace
{
// The window itself counts as within itself; an unknown handle is within nothing.
bool IsWithin(HWND a_Window, HWND a_Ancestor)
{
    for (Window* window = FindWindow(a_Window); window != nullptr; window = FindWindow(window->m_Parent))
        if (window->m_Handle == a_Ancestor)
            return true;
    return false;
}

// A window of -1 matches only messages without a window, null matches all, and any other handle
// matches that window and its descendants. A range of 0 to 0 means every message.
bool Matches(const MSG& a_Msg, HWND a_Window, UINT a_Min, UINT a_Max)
{
    if (a_Window == reinterpret_cast<HWND>(-1))
    {
        if (a_Msg.hwnd != nullptr)
            return false;
    }
    else if (a_Window != nullptr && !IsWithin(a_Msg.hwnd, a_Window))
    {
        return false;
    }
    if (a_Min == 0 && a_Max == 0)
        return true;
    return a_Msg.message >= a_Min && a_Msg.message <= a_Max;
}
} // namespace

// Sent messages found before a match are delivered whatever the filter, and the scan starts over
// because the procedure can change the queue. After the queue come WM_QUIT and then WM_PAINT.
// WM_PAINT is never queued: it is made from m_Invalid, so it keeps coming back while a window
// stays invalid.
BOOL PeekMessageA(LPMSG a_Msg, HWND a_Window, UINT a_FilterMin, UINT a_FilterMax, UINT a_Remove)
{
    if (a_Msg == nullptr)
        return FALSE;
    State& state = GetState();
    PlatformPumpEvents();
    bool restart = true;
    while (restart)
    {
        restart = false;
        for (size_t i = 0; i < state.m_Queue.size(); ++i)
        {
            QueuedMessage& entry = state.m_Queue[i];
            if (entry.m_Sent)
            {
                // Taken out before the call: the procedure may peek again.
                const MSG sent = entry.m_Msg;
                state.m_Queue.erase(state.m_Queue.begin() + static_cast<std::ptrdiff_t>(i));
                const bool close = sent.message == WM_SYSCOMMAND && (sent.wParam & 0xFFF0) == SC_CLOSE;
                if (close)
                    TraceWindow("close handled by window %p", static_cast<void*>(sent.hwnd));
                CallProc(sent.hwnd, sent.message, sent.wParam, sent.lParam);
                restart = true;
                break;
            }
            if (!Matches(entry.m_Msg, a_Window, a_FilterMin, a_FilterMax))
                continue;
            *a_Msg = entry.m_Msg;
            if ((a_Remove & PM_REMOVE) != 0)
            {
                // Remembers the removed key-down and its text so that TranslateMessage can tell it
                // apart from others.
                if (entry.m_Msg.message == WM_KEYDOWN || entry.m_Msg.message == WM_SYSKEYDOWN)
                {
                    state.m_LastKeyDown = entry.m_Msg;
                    state.m_LastKeyDownChars = entry.m_Chars;
                    state.m_HaveLastKeyDown = true;
                }
                state.m_Queue.erase(state.m_Queue.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return TRUE;
        }
    }
    // A quit is returned only to a peek that is not filtered to a window.
    if (state.m_QuitPosted && (a_Window == nullptr || a_Window == reinterpret_cast<HWND>(-1)))
    {
        *a_Msg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(state.m_QuitCode), 0);
        if ((a_Remove & PM_REMOVE) != 0)
            state.m_QuitPosted = false;
        return TRUE;
    }
    const bool paintInRange =
        (a_FilterMin == 0 && a_FilterMax == 0) || (a_FilterMin <= WM_PAINT && WM_PAINT <= a_FilterMax);
    if (paintInRange && a_Window != reinterpret_cast<HWND>(-1))
    {
        for (auto& [id, window] : state.m_Windows)
        {
            if (window->m_Invalid && window->m_Visible && !window->m_Destroying &&
                (a_Window == nullptr || IsWithin(window->m_Handle, a_Window)))
            {
                *a_Msg = MakeMsg(window->m_Handle, WM_PAINT, 0, 0);
                return TRUE;
            }
        }
    }
    return FALSE;
}

// A window filter naming no known window fails at once with -1. Otherwise it waits, peeking again
// at least every 20 ms (10 ms without video), and returns FALSE only for WM_QUIT.
BOOL GetMessageA(LPMSG a_Msg, HWND a_Window, UINT a_FilterMin, UINT a_FilterMax)
{
    if (a_Msg == nullptr ||
        (a_Window != nullptr && a_Window != reinterpret_cast<HWND>(-1) && FindWindow(a_Window) == nullptr))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    for (;;)
    {
        if (PeekMessageA(a_Msg, a_Window, a_FilterMin, a_FilterMax, PM_REMOVE))
            return a_Msg->message != WM_QUIT ? TRUE : FALSE;
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
            SDL_WaitEventTimeout(nullptr, 20);
        else
            SDL_Delay(10);
    }
}

namespace
{
// Characters that Windows makes from a key without the layout's text.
int ControlChar(int a_Vk)
{
    // Backspace, Tab, Enter and Escape have fixed codes; Ctrl with a letter and without Alt gives
    // 1 to 26, so Ctrl+C gives 3.
    const State& state = GetState();
    switch (a_Vk)
    {
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_RETURN:
        return 13;
    case VK_ESCAPE:
        return 27;
    default:
        break;
    }
    if (state.m_VkDown[VK_CONTROL] != 0 && state.m_VkDown[VK_MENU] == 0 && a_Vk >= 'A' && a_Vk <= 'Z')
        return a_Vk - 'A' + 1;
    return 0;
}
} // namespace

// Key-ups return TRUE and do nothing. A key-down gets its SDL text only when it is the exact
// key-down last removed, with every field including the time equal; any other gets only a control
// character. The characters go to the front of the queue in order, so the next peek returns them
// first.
BOOL TranslateMessage(const MSG* a_Msg)
{
    if (a_Msg == nullptr)
        return FALSE;
    const UINT message = a_Msg->message;
    if (message == WM_KEYUP || message == WM_SYSKEYUP)
        return TRUE;
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN)
        return FALSE;
    State& state = GetState();
    std::string chars;
    const MSG& last = state.m_LastKeyDown;
    if (state.m_HaveLastKeyDown && last.hwnd == a_Msg->hwnd && last.message == message &&
        last.wParam == a_Msg->wParam && last.lParam == a_Msg->lParam && last.time == a_Msg->time)
        chars = state.m_LastKeyDownChars;
    if (chars.empty())
    {
        const int c = ControlChar(static_cast<int>(a_Msg->wParam));
        if (c != 0)
            chars = std::string(1, static_cast<char>(c));
    }
    // The characters come next, ahead of anything queued after the key.
    const UINT charMessage = message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    size_t position = 0;
    for (char c : chars)
    {
        QueuedMessage entry;
        entry.m_Msg = *a_Msg;
        entry.m_Msg.message = charMessage;
        entry.m_Msg.wParam = static_cast<unsigned char>(c);
        state.m_Queue.insert(state.m_Queue.begin() + static_cast<std::ptrdiff_t>(position++), std::move(entry));
    }
    // Windows answers non-zero for every key message, translated or not.
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* a_Msg)
{
    // Messages without a window are not dispatched and give 0.
    if (a_Msg == nullptr || a_Msg->hwnd == nullptr)
        return 0;
    return CallProc(a_Msg->hwnd, a_Msg->message, a_Msg->wParam, a_Msg->lParam);
}

LRESULT CallWindowProcA(WNDPROC a_Proc, HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    return a_Proc != nullptr ? a_Proc(a_Window, a_Message, a_WParam, a_LParam) : 0;
}

// Only these defaults exist: a close destroys the window, Alt+F4 (context bit 29) leads through
// SC_CLOSE to WM_CLOSE, the class cursor is set over the client area, and every other message
// gives 0.
LRESULT DefWindowProcA(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    Window* window = FindWindow(a_Window);
    switch (a_Message)
    {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(a_Window);
        return 0;
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        BeginPaint(a_Window, &paint);
        EndPaint(a_Window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        if (window != nullptr && LOWORD(static_cast<uintptr_t>(a_LParam)) == HTCLIENT && window->m_Class != nullptr &&
            window->m_Class->m_Cursor != nullptr)
            SetCursor(window->m_Class->m_Cursor);
        return FALSE;
    case WM_SYSKEYDOWN:
        if (a_WParam == static_cast<WPARAM>(VK_F4) && (static_cast<uintptr_t>(a_LParam) & (1u << 29)) != 0)
            SendMessageA(a_Window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        if ((a_WParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(a_Window, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

BOOL PostMessageA(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    // A null window posts a message with no window, which only a peek with a null or -1 filter
    // returns.
    if (a_Window != nullptr && FindWindow(a_Window) == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!QueuePosted(a_Window, a_Message, a_WParam, a_LParam))
    {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    return TRUE;
}

// Calls the procedure directly, ahead of anything queued.
LRESULT SendMessageA(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    if (FindWindow(a_Window) == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return CallProc(a_Window, a_Message, a_WParam, a_LParam);
}

void PlatformSetWindowTrace(PlatformWindowTrace a_Trace)
{
    g_Trace = a_Trace;
}

// Only a flag and the latest code; PeekMessageA delivers the quit once nothing matching is queued.
void PostQuitMessage(int a_ExitCode)
{
    State& state = GetState();
    state.m_QuitPosted = true;
    state.m_QuitCode = a_ExitCode;
}

// Only the form that waits on no handles is accepted. It waits in slices of at most 1000 ms,
// pumping after each, until a message can be taken or the time runs out.
DWORD MsgWaitForMultipleObjects(DWORD a_Count, const HANDLE*, BOOL, DWORD a_Milliseconds, DWORD)
{
    if (a_Count != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // A message for any window, a sent one (activation), a quit or a paint.
    const auto messageWaits = [] {
        PlatformPumpEvents();
        const State& state = GetState();
        if (!state.m_Queue.empty() || state.m_QuitPosted)
            return true;
        MSG message;
        // Reached only when the queue is empty, so in practice this finds a pending paint.
        return PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
    };
    if (messageWaits())
        return WAIT_OBJECT_0;
    const Uint64 start = SDL_GetTicks64();
    for (;;)
    {
        const Uint64 elapsed = SDL_GetTicks64() - start;
        if (a_Milliseconds != INFINITE && elapsed >= a_Milliseconds)
            return WAIT_TIMEOUT;
        // SDL wakes for any event; one that makes no message waits again.
        const Uint64 left = a_Milliseconds == INFINITE ? 1000 : a_Milliseconds - elapsed;
        const int slice = static_cast<int>(std::min<Uint64>(left, 1000));
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
            SDL_WaitEventTimeout(nullptr, slice);
        else
            SDL_Delay(static_cast<Uint32>(std::min(slice, 10)));
        if (messageWaits())
            return WAIT_OBJECT_0;
    }
}

// The high bit means the key is down. The low bit means it was pressed since the last read, and
// reading clears it, the same flag PlatformTakeKeyPresses consumes.
SHORT GetAsyncKeyState(int a_VirtualKey)
{
    if (a_VirtualKey <= 0 || a_VirtualKey > 255)
        return 0;
    PlatformPumpEvents();
    State& state = GetState();
    uint16_t result = state.m_VkDown[a_VirtualKey] != 0 ? 0x8000 : 0;
    if (state.m_VkPressed[a_VirtualKey] != 0)
        result |= 1;
    state.m_VkPressed[a_VirtualKey] = 0;
    return static_cast<SHORT>(result);
}

// Only sets entries for new presses and leaves the rest of a_Pressed untouched, so the caller must
// clear the array first.
void PlatformTakeKeyPresses(BYTE a_Pressed[256])
{
    PlatformPumpEvents();
    State& state = GetState();
    for (int key = 0; key < 256; ++key)
        if (state.m_VkPressed[key] != 0)
        {
            a_Pressed[key] = 1;
            state.m_VkPressed[key] = 0;
        }
}

// Does not pump, so it gives the state as of the last pump; the low bit is the toggle.
SHORT GetKeyState(int a_VirtualKey)
{
    if (a_VirtualKey <= 0 || a_VirtualKey > 255)
        return 0;
    const State& state = GetState();
    uint16_t result = state.m_VkDown[a_VirtualKey] != 0 ? 0x8000 : 0;
    if (state.m_VkToggled[a_VirtualKey] != 0)
        result |= 1;
    return static_cast<SHORT>(result);
}

BOOL GetCursorPos(LPPOINT a_Point)
{
    if (a_Point == nullptr)
        return FALSE;
    PlatformPumpEvents();
    *a_Point = GetState().m_Cursor;
    return TRUE;
}

// The position is clamped first. The real pointer is moved only over a visible SDL window,
// preferring the foreground one, and only when the mouse is not exclusive. The warp is recorded so
// that ConvertMotion does not count it as movement.
BOOL SetCursorPos(int a_X, int a_Y)
{
    State& state = GetState();
    POINT point{a_X, a_Y};
    ClampToClip(point);
    state.m_Cursor = point;
    // Move the real pointer when it lies over one of our windows.
    HWND over = nullptr;
    for (auto& [id, window] : state.m_Windows)
    {
        const RECT& r = window->m_Rect;
        if (window->m_Sdl != nullptr && window->m_Visible && point.x >= r.left && point.x < r.right &&
            point.y >= r.top && point.y < r.bottom)
        {
            over = window->m_Handle;
            if (over == state.m_Foreground)
                break;
        }
    }
    Window* window = FindWindow(over);
    if (window != nullptr && !state.m_ExclusiveMouse)
    {
        state.m_WarpPending = true;
        state.m_WarpWindow = SDL_GetWindowID(window->m_Sdl);
        // The warp target is relative to the window's screen rectangle.
        state.m_WarpX = point.x - window->m_Rect.left;
        state.m_WarpY = point.y - window->m_Rect.top;
        SDL_WarpMouseInWindow(window->m_Sdl, state.m_WarpX, state.m_WarpY);
    }
    return TRUE;
}

// A null rectangle removes the clip from every window. Otherwise the rectangle is cut to the
// screen, and an empty one becomes 1 by 1. Each SDL window gets the clip in its own coordinates: a
// window at (100,100) with a clip of (200,150)-(400,300) gets {100,50,200,150}. A window the clip
// misses is left unrestricted.
BOOL ClipCursor(const RECT* a_Rect)
{
    State& state = GetState();
    if (a_Rect == nullptr)
    {
        state.m_Clipped = false;
        for (auto& [id, window] : state.m_Windows)
            if (window->m_Sdl != nullptr)
                SDL_SetWindowMouseRect(window->m_Sdl, nullptr);
        return TRUE;
    }
    const RECT screen = ScreenRect();
    RECT clip{std::max(a_Rect->left, screen.left), std::max(a_Rect->top, screen.top),
              std::min(a_Rect->right, screen.right), std::min(a_Rect->bottom, screen.bottom)};
    if (clip.right <= clip.left || clip.bottom <= clip.top)
    {
        // An empty rectangle pins the cursor to its top-left corner, as on Windows.
        clip.right = clip.left + 1;
        clip.bottom = clip.top + 1;
    }
    state.m_Clipped = true;
    state.m_Clip = clip;
    ClampToClip(state.m_Cursor);
    for (auto& [id, window] : state.m_Windows)
    {
        if (window->m_Sdl == nullptr)
            continue;
        const RECT& r = window->m_Rect;
        SDL_Rect inside{clip.left - r.left, clip.top - r.top, clip.right - clip.left, clip.bottom - clip.top};
        const bool overlaps = clip.left < r.right && clip.right > r.left && clip.top < r.bottom && clip.bottom > r.top;
        SDL_SetWindowMouseRect(window->m_Sdl, overlaps ? &inside : nullptr);
    }
    return TRUE;
}

BOOL GetClipCursor(LPRECT a_Rect)
{
    if (a_Rect == nullptr)
        return FALSE;
    const State& state = GetState();
    *a_Rect = state.m_Clipped ? state.m_Clip : ScreenRect();
    return TRUE;
}

// A counter as on Windows: the pointer shows while it is at least 0, so two hides need two shows.
// Returns the new count.
int ShowCursor(BOOL a_Show)
{
    State& state = GetState();
    state.m_ShowCount += a_Show ? 1 : -1;
    UpdateCursorVisibility();
    return state.m_ShowCount;
}

// A null cursor hides the pointer; the previous cursor is returned.
HCURSOR SetCursor(HCURSOR a_Cursor)
{
    State& state = GetState();
    const HCURSOR previous = state.m_CurrentCursor;
    state.m_CurrentCursor = a_Cursor;
    UpdateCursorVisibility();
    return previous;
}
