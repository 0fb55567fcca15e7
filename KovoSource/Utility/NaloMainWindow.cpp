// The main window: creation and styles, the message pump and window
// procedure, activation and the DirectInput devices, mouse and cursor
// control, input handles and the virtual-key to DirectInput-key table.
#include "NaloMainWindow.h"

#include "NaloApplicationHooks.h"
#include "NaloAssert.h"
#include "NaloDebugSwitches.h"
#include "NaloFormat.h"
#include "NaloInputHandle.h"
#include "NaloReportError.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include <algorithm>

// Set by CreateInstance and cleared by FreeInstance; WindowProc forwards messages through it, so
// messages that arrive while it is null go straight to DefWindowProcA.
CNaloMainWindow* CNaloMainWindow::m_Instance = nullptr;
// Written by OnActivate on every WM_ACTIVATE, including those that arrive before the window handle
// is stored, so it follows activation even when the rest of OnActivate returns early.
bool CNaloMainWindow::m_ProcessActive = false;

namespace
{
// Kept apart from m_Instance so CreateInstance can assert that only one window object exists at a
// time; FreeInstance clears it again, so create, free and create again is allowed.
bool m_Created = false;

// Any nonzero integer value counts as on, not only 1.
bool IsOn(CNaloSetting& a_Switch)
{
    return a_Switch.GetInt() != 0;
}

// Styles that windowed mode removes: popup, system menu, minimise and
// maximise boxes; full screen removes the caption and the same boxes.
constexpr DWORD c_WindowedRemoves = 0x800B0000;
constexpr DWORD c_FullScreenRemoves = 0x00CB0000;
constexpr DWORD c_WindowedExStyle = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE; // 0x300

// A per-key cache of DirectInput codes; m_NrTranslations stays 0 until GetKeyTranslationCount
// first fills the entry, so a zero count means the entry has not been looked up yet.
struct DIKLookupEntry
{
    int m_Translation[2] = {0, 0};
    int m_NrTranslations = 0;
};
// Indexed by virtual-key code 0 to 255; as a namespace-scope array it starts zeroed, so every
// entry begins as not looked up.
DIKLookupEntry MODULE_DIKLookup[256];

// Must list exactly the keys in c_TwoTranslations: a key left out here would only ever get its
// first code, and TranslateKey asserts when asked for a second code of a key not in that table.
bool HasTwoTranslations(int a_Key)
{
    return a_Key == 13 || (a_Key >= 16 && a_Key <= 18) || (a_Key >= 33 && a_Key <= 40) || a_Key == 45 ||
           a_Key == 46 || a_Key == 107 || (a_Key >= 109 && a_Key <= 111);
}

// In c_OneTranslation, m_Second is always 0 and is never read.
struct KeyPair
{
    int m_Key;
    int m_First;
    int m_Second;
};

// Keys with a main-keyboard and a keypad (or left and right) code.
const KeyPair c_TwoTranslations[] = {
    {13, 28, 156},  {16, 42, 54},   {17, 29, 157},  {18, 56, 184},  {33, 201, 73},  {34, 209, 81},
    {35, 207, 79},  {36, 199, 71},  {37, 203, 75},  {38, 200, 72},  {39, 205, 77},  {40, 208, 80},
    {45, 210, 82},  {46, 211, 83},  {107, 13, 78},  {109, 12, 74},  {110, 52, 83},  {111, 53, 181},
};

// Keys with one code.
const KeyPair c_OneTranslation[] = {
    {8, 14, 0},    {9, 15, 0},    {19, 197, 0},  {20, 58, 0},   {27, 1, 0},    {32, 57, 0},   {44, 183, 0},
    {106, 55, 0},  {122, 87, 0},  {123, 88, 0},  {144, 69, 0},  {145, 70, 0},  {160, 42, 0},  {161, 54, 0},
    {162, 29, 0},  {163, 157, 0}, {164, 56, 0},  {165, 184, 0}, {186, 39, 0},  {187, 13, 0},  {188, 51, 0},
    {189, 12, 0},  {190, 52, 0},  {191, 53, 0},  {192, 41, 0},  {219, 26, 0},  {220, 43, 0},  {221, 27, 0},
    {222, 40, 0},  {97, 79, 0},   {98, 80, 0},   {99, 81, 0},   {100, 75, 0},  {101, 76, 0},  {102, 77, 0},
    {103, 71, 0},  {104, 72, 0},  {105, 73, 0},
};

// Rows of characters and the first code of each row.
struct CharacterRow
{
    const char* m_Characters;
    int m_FirstCode;
};
// A character's code is the row's first code plus its position in the row: for 'E' in
// "QWERTYUIOP", index 2 gives 16 + 2 = 18. Characters are compared with the virtual-key value, so
// this works only where the key's virtual code equals the character.
const CharacterRow c_CharacterRows[] = {{"1234567890", 2}, {"QWERTYUIOP", 16}, {"ASDFGHJKL;'", 30}, {"ZXCVBNM", 44}};
} // namespace

// --- making and freeing ---

CNaloMainWindow& CNaloMainWindow::CreateInstance()
{
    // FreeInstance must come before a second CreateInstance, or this assert fires.
    NALO_ASSERT(! m_Created);
    m_Instance = new CNaloMainWindow();
    m_Created = true;
    return *m_Instance;
}

void CNaloMainWindow::FreeInstance(CNaloMainWindow& a_Window)
{
    // Only the object made by CreateInstance may be freed. m_Instance stays set while the
    // destructor runs, so the messages sent by DestroyWindow still reach HandleMessage.
    NALO_ASSERT(&a_Window==m_Instance);
    delete m_Instance;
    m_Instance = nullptr;
    m_Created = false;
}

CNaloMainWindow::CNaloMainWindow() = default;

CNaloMainWindow::~CNaloMainWindow()
{
    // Releases first, and the flags are cleared afterwards, so a release that reports failure is
    // not attempted again by a later call.
    if (m_DevicesMade)
        DInput_ReleaseDevices();
    m_DevicesMade = false;
    // Lifts a clip set by SetMouseClipped so the cursor is not left confined after the object is
    // gone.
    if (m_Clipped)
        ClipCursor(nullptr);
    m_Clipped = false;
    // The object owns every handle made by CreateInputHandle; pointers held elsewhere dangle once
    // this runs.
    for (CNaloInputHandle* handle : m_InputHandles)
        delete handle;
    m_InputHandles.clear();
    m_ActiveInputHandle = nullptr;
    // The window and its class go with the object, so its procedure is
    // never called for an object that is gone.
    if (m_Window != nullptr)
        DestroyWindow(m_Window);
    m_Window = nullptr;
    if (m_ClassRegistered)
        UnregisterClassA(m_Name.c_str(), m_InstanceHandle);
}

// Messages sent during CreateWindowExA reach HandleMessage while m_Window is still null, because
// m_Window is stored only after that call returns; the null checks in HandleMessage and OnActivate
// exist for that case.
bool CNaloMainWindow::Create(HINSTANCE a_Instance, const std::string& a_Name, int a_Width, int a_Height,
                             bool a_Windowed)
{
    m_InstanceHandle = a_Instance;
    m_Name = a_Name;
    m_WindowClass = WNDCLASSA{};
    m_WindowClass.style = CS_HREDRAW | CS_VREDRAW;
    // A static function, since the class procedure cannot carry the object; it finds the object
    // through m_Instance.
    m_WindowClass.lpfnWndProc = &CNaloMainWindow::WindowProc;
    m_WindowClass.hInstance = a_Instance;
    // The program's own resources hold no cursor 32512, so the class has none.
    m_WindowClass.hCursor = LoadCursorA(a_Instance, MAKEINTRESOURCEA(32512));
    m_WindowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    m_WindowClass.lpszMenuName = nullptr;
    // Points into m_Name, which therefore must not change while the class is registered; the
    // destructor unregisters by the same name.
    m_WindowClass.lpszClassName = m_Name.c_str();
    m_WindowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    if (RegisterClassA(&m_WindowClass) == 0)
    {
        NaloReportErrorAt(__FILE__, __LINE__, "RegisterClass() fails");
        NALO_ASSERT(false);
        return false;
    }
    m_ClassRegistered = true;

    // Created with style 0 at 0,0; SetWindowMode then sets the real styles, position and size.
    m_Window = CreateWindowExA(0, m_Name.c_str(), m_Name.c_str(), 0, 0, 0, a_Width, a_Height, nullptr, nullptr,
                               a_Instance, nullptr);
    if (m_Window == nullptr)
    {
        NaloReportErrorAt(__FILE__, __LINE__, "CreateWindowEx() fails");
        NALO_ASSERT(false);
        return false;
    }

    // Happens only after the window exists; on either failure above, Create returns before this
    // and no style is applied.
    m_Joystick.SetDefaultKeys();
    SetWindowMode(a_Width, a_Height, a_Windowed);
    return true;
}

// The size and mode are stored before the null check, so a call before Create is remembered,
// though nothing is applied to a window.
void CNaloMainWindow::SetWindowMode(int a_Width, int a_Height, bool a_Windowed)
{
    m_Width = a_Width;
    m_Height = a_Height;
    m_Windowed = a_Windowed;
    if (m_Window == nullptr)
        return;
    DWORD style = static_cast<DWORD>(GetWindowLongA(m_Window, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(GetWindowLongA(m_Window, GWL_EXSTYLE));
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    if (a_Windowed)
    {
        style = (style | WS_CAPTION) & ~c_WindowedRemoves;
        exStyle |= c_WindowedExStyle;
        // The rectangle is inclusive, so it is one short and 1 is added back after adjusting. If
        // the frame adds 16 across, a 640-wide client gives a 656-wide window, and on a 1920-wide
        // desktop x = (1920 - 656) / 2 = 632.
        RECT rect{0, 0, a_Width - 1, a_Height - 1};
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
        width = rect.right - rect.left + 1;
        height = rect.bottom - rect.top + 1;
        RECT desktop{};
        GetWindowRect(GetDesktopWindow(), &desktop);
        x = desktop.left + (desktop.right - desktop.left - width) / 2;
        y = desktop.top + (desktop.bottom - desktop.top - height) / 2;
    }
    else
    {
        // A popup without caption, system menu or boxes over the whole screen.
        style = (style & ~c_FullScreenRemoves) | WS_POPUP;
        // x and y stay 0 here, so the popup covers the primary screen from its top left corner.
        exStyle |= WS_EX_APPWINDOW;
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
    }
    SetWindowLongA(m_Window, GWL_STYLE, static_cast<LONG>(style));
    SetWindowLongA(m_Window, GWL_EXSTYLE, static_cast<LONG>(exStyle));
    // SWP_NOZORDER makes the HWND_TOP argument have no effect, so the window keeps its place in
    // the z-order.
    SetWindowPos(m_Window, HWND_TOP, x, y, width, height, SWP_NOZORDER | SWP_NOCOPYBITS);
    ShowWindow(m_Window, SW_SHOWNORMAL);
    UpdateWindow(m_Window);
    SetFocus(m_Window);
}

// Only switches from full screen to windowed at the stored size; a window that is already windowed
// is left alone.
void CNaloMainWindow::Show()
{
    if (!m_Windowed)
        SetWindowMode(m_Width, m_Height, true);
}

void CNaloMainWindow::SetApplicationActive(bool a_Active)
{
    // The callback runs only on a real change, so repeated WM_ACTIVATEAPP messages with the same
    // state do not call it again.
    if (a_Active == m_ApplicationActive)
        return;
    m_ApplicationActive = a_Active;
    if (m_ActivateCallback != nullptr)
        m_ActivateCallback(*this);
}

// --- messages ---

bool CNaloMainWindow::ProcessMessage(MSG& a_Message)
{
    // Filtered to m_Window, so thread messages with no window, such as a posted quit, are not
    // taken here; DeliverSentMessages takes those.
    if (!PeekMessageA(&a_Message, m_Window, 0, 0, PM_REMOVE))
    {
        // Cleared so a caller looking at a_Message after false never sees stale data.
        a_Message = MSG{};
        return false;
    }
    if (IsOn(GET_GLOBAL_SETTING_DebugWindowsMessage()))
        GetMessage(a_Message);
    // A key message turned into character messages is not dispatched itself.
    if (!TranslateMessage(&a_Message))
        DispatchMessageA(&a_Message);
    return true;
}

// Only traces the message number and names three messages; it takes nothing from the queue.
void CNaloMainWindow::GetMessage(const MSG& a_Message)
{
    NaloTrace("CNaloMainWindow::GetMessage( %d/%x )", a_Message.message, a_Message.message);
    if (a_Message.message == WM_QUIT)
        NaloTrace("CNaloMainWindow::GetMessage() : WM_QUIT");
    else if (a_Message.message == WM_CLOSE)
        NaloTrace("CNaloMainWindow::GetMessage() : WM_CLOSE");
    else if (a_Message.message == WM_DESTROY)
        NaloTrace("CNaloMainWindow::GetMessage() : WM_DESTROY");
}

// Messages that arrive before CreateInstance or after FreeInstance get default handling.
LRESULT CNaloMainWindow::WindowProc(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    if (m_Instance == nullptr)
        return DefWindowProcA(a_Window, a_Message, a_WParam, a_LParam);
    return m_Instance->HandleMessage(a_Window, a_Message, a_WParam, a_LParam);
}

LRESULT CNaloMainWindow::HandleMessage(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    if (IsOn(GET_GLOBAL_SETTING_DebugWindowsMessage()))
        NaloTrace("CNaloMainWindow::WindowProc( %d/%x )", a_Message, a_Message);
    const bool debugMouse = IsOn(GET_GLOBAL_SETTING_DebugMouse());
    switch (a_Message)
    {
    // Returns 0 without posting a quit; ending the program goes through WM_CLOSE instead.
    case WM_DESTROY:
        if (m_Window != nullptr)
            NaloTrace("CNaloMainWindow::WindowProc( WM_DESTROY )");
        return 0;
    case WM_ACTIVATE:
        OnActivate(LOWORD(a_WParam) != 0);
        break;
    // BeginPaint and EndPaint validate the update region, so Windows stops sending WM_PAINT for
    // it; no drawing is done.
    case WM_PAINT:
        NaloTrace("CNaloMainWindow::WindowProc( WM_PAINT )");
        if (m_Window != nullptr)
        {
            RECT update{};
            if (GetUpdateRect(a_Window, &update, FALSE))
            {
                PAINTSTRUCT paint{};
                BeginPaint(a_Window, &paint);
                EndPaint(a_Window, &paint);
            }
        }
        return 0;
    // Because this does not reach DefWindowProcA, closing does not destroy the window; it only
    // calls NaloSetQuit(1).
    case WM_CLOSE:
        if (m_Window != nullptr)
        {
            NaloTrace("CNaloMainWindow::WindowProc( WM_CLOSE )");
            NaloSetQuit(1);
        }
        return 0;
    case WM_QUIT:
        NaloTrace("CNaloMainWindow::WindowProc( WM_QUIT )");
        break;
    // Application activation sets the active flag (calling the callback on change), lets
    // RestrictMouse act, and clips or unclips the cursor, all before default handling.
    case WM_ACTIVATEAPP:
    {
        const bool active = a_WParam != 0;
        NaloTrace("CNaloMainWindow::WindowProc( WM_ACTIVATEAPP ) active %d", active ? 1 : 0);
        SetApplicationActive(active);
        m_WindowActive = active;
        SetMouseClipped(active);
        break;
    }
    case WM_SETCURSOR:
        // Hides the cursor by clearing it on every WM_SETCURSOR, then the message still goes on to
        // DefWindowProcA.
        if (m_HideCursor)
            SetCursor(nullptr);
        break;
    case WM_MOUSEMOVE:
        if (debugMouse)
            NaloTrace("WM_MOUSEMOVE");
        // Warping happens only while the application is active and restriction is switched on;
        // RestrictMouse itself also does nothing once DirectInput devices exist.
        if (m_ApplicationActive && m_RestrictMouse)
            RestrictMouse();
        break;
    case WM_LBUTTONDOWN:
        if (debugMouse)
            NaloTrace("WM_LBUTTONDOWN");
        // Button messages return at once without default handling. When DirectInput devices are
        // made, UpdateMouse overwrites these flags with the device's buttons.
        m_LeftButton = 1;
        return 0;
    case WM_LBUTTONUP:
        if (debugMouse)
            NaloTrace("WM_LBUTTONUP");
        m_LeftButton = 0;
        return 0;
    case WM_RBUTTONDOWN:
        m_RightButton = 1;
        return 0;
    case WM_RBUTTONUP:
        m_RightButton = 0;
        return 0;
    case WM_MBUTTONDOWN:
        m_MiddleButton = 1;
        return 0;
    case WM_MBUTTONUP:
        m_MiddleButton = 0;
        return 0;
    default:
        break;
    }
    return DefWindowProcA(a_Window, a_Message, a_WParam, a_LParam);
}

// The first activation makes the devices, later ones re-acquire them, and deactivation unacquires
// them.
void CNaloMainWindow::OnActivate(bool a_Active)
{
    const bool debugDInput = IsOn(GET_GLOBAL_SETTING_DebugDInput());
    NaloTrace("CNaloMainWindow::WindowProc( WM_ACTIVATE ) active %d", a_Active ? 1 : 0);
    m_ProcessActive = a_Active;
    if (m_Window == nullptr)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("WM_ACTIVATE (%d) arrives before window exists, or after window destroyed(?)",
                                     a_Active ? 1 : 0));
        return;
    }
    // Once NaloUseDirectInput has said no on the first activation, every later WM_ACTIVATE stops
    // here.
    if (!m_UseDirectInput)
    {
        NaloTrace("CNaloMainWindow::WindowProc( WM_ACTIVATE ) Ignored (no DInput); active %d", a_Active ? 1 : 0);
        return;
    }
    if (!a_Active)
    {
        if (debugDInput)
            NaloTrace("WM_ACTIVATE -> *not* active -> UnAcquireInputDevices()");
        UnAcquireInputDevices(true, true);
        return;
    }
    if (m_DevicesStarted)
    {
        if (debugDInput)
            NaloTrace("WM_ACTIVATE (not first) -> active -> ReAcquireInputDevices()");
        ReAcquireInputDevices(true, true);
        return;
    }
    // Set before the attempt, so a failed InitInputDevices is not retried on a later activation;
    // m_DevicesMade then stays false and input falls back to GetAsyncKeyState and cursor warping.
    m_DevicesStarted = true;
    m_UseDirectInput = NaloUseDirectInput();
    if (!m_UseDirectInput)
        return;
    if (debugDInput)
        NaloTrace("WM_ACTIVATE (first) -> active -> InitInputDevices()");
    m_DevicesMade = InitInputDevices(m_InstanceHandle, m_Window, true, true, &m_DInputMouse);
    if (!m_DevicesMade)
        DInput_ReleaseDevices();
}

// --- keys and mouse ---

bool CNaloMainWindow::IsKeyDown(int a_VirtualKey, const CNaloInputHandle* a_Handle)
{
    // A handle barred by IsInputAllowed reads every key as up, and nothing is recorded for
    // TakeKeyPress.
    if (!IsInputAllowed(a_Handle))
        return false;
    if (!m_DevicesMade)
    {
        // This look takes the key's pressed bit: a press whose key is up
        // again is kept for TakeKeyPress (a held one is answered here).
        const uint16_t state = static_cast<uint16_t>(GetAsyncKeyState(a_VirtualKey));
        // Low bit set and high bit clear means the key went down and came up since the last look.
        // Keys 0 and above 255 are not recorded, as they fall outside m_KeyPresses.
        if ((state & 0x8001u) == 1u && a_VirtualKey > 0 && a_VirtualKey < 256)
            m_KeyPresses[a_VirtualKey] = 1;
        return (state & 0x8000u) != 0;
    }
    // A key down on any of its codes counts, so for example either the main or the keypad variant
    // reports the key as held. Codes of -1 (no translation) are skipped.
    const int count = GetKeyTranslationCount(a_VirtualKey);
    for (int i = 0; i < count; ++i)
    {
        const int code = GetKeyTranslation(a_VirtualKey, i);
        if (code >= 0 && code < 256 && DInput_IsKeyDown(code))
            return true;
    }
    return false;
}

bool CNaloMainWindow::TakeKeyPress(int a_VirtualKey, const CNaloInputHandle* a_Handle)
{
    // Reading clears the press, so only the first caller after a press sees it; a barred handle
    // neither sees the press nor clears it.
    if (a_VirtualKey <= 0 || a_VirtualKey > 255 || !IsInputAllowed(a_Handle))
        return false;
    const bool pressed = m_KeyPresses[a_VirtualKey] != 0;
    m_KeyPresses[a_VirtualKey] = 0;
    return pressed;
}

bool CNaloMainWindow::WaitForMessage(int a_MaxMs)
{
    // A wait of zero or less returns true at once without sleeping.
    if (a_MaxMs <= 0 || PlatformIsHeadless())
        return true;
    // With no handles, the call ends early only when input arrives for the thread; any result
    // other than a timeout counts as a message waiting.
    return MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(a_MaxMs), QS_ALLINPUT) != WAIT_TIMEOUT;
}

bool CNaloMainWindow::DeliverSentMessages()
{
    // Sent messages are delivered on the way through the queue; the filter
    // matches no posted message but the quit.
    MSG message{};
    return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

void CNaloMainWindow::UpdateMouse()
{
    // With devices made, movement and buttons come from the device and overwrite what the window
    // messages and RestrictMouse set, replacing the movement rather than adding to it.
    if (m_DevicesMade && m_ApplicationActive)
    {
        DInput_ReadKeyboard();
        const int previousX = m_DInputMouse.m_X;
        const int previousY = m_DInputMouse.m_Y;
        DInput_ReadMouse(&m_DInputMouse);
        if (IsOn(GET_GLOBAL_SETTING_DebugDInput()))
            NaloTrace("DINPUT Mouse at [ %d, %d ] from [ %d, %d ]", m_DInputMouse.m_X, m_DInputMouse.m_Y, previousX,
                      previousY);
        m_MouseDx = m_DInputMouse.m_X;
        m_MouseDy = m_DInputMouse.m_Y;
        m_LeftButton = m_DInputMouse.m_LeftButton;
        m_MiddleButton = m_DInputMouse.m_MiddleButton;
        m_RightButton = m_DInputMouse.m_RightButton;
    }
    PlatformTakeKeyPresses(m_KeyPresses);
    m_Joystick.Update();
}

// Read and reset: a second call with no new movement returns 0, 0. A barred handle gets zeros and
// leaves the stored movement for the allowed handle.
void CNaloMainWindow::GetMouseMovement(int& a_Dx, int& a_Dy, const CNaloInputHandle* a_Handle)
{
    if (!IsInputAllowed(a_Handle))
    {
        a_Dx = 0;
        a_Dy = 0;
        return;
    }
    a_Dx = m_MouseDx;
    a_Dy = m_MouseDy;
    m_MouseDx = 0;
    m_MouseDy = 0;
}

void CNaloMainWindow::ClearMouseMovements()
{
    if (IsOn(GET_GLOBAL_SETTING_DebugDInput()))
        NaloTrace("CNaloMainWindow::ClearMouseMovements(): SetCursorPos( %d, %d )", m_MouseCenterX, m_MouseCenterY);
    // Puts the cursor back on the centre so that the next RestrictMouse measures from there.
    SetCursorPos(m_MouseCenterX, m_MouseCenterY);
    m_MouseDx = 0;
    m_MouseDy = 0;
}

void CNaloMainWindow::SetMouseCenter(int a_X, int a_Y)
{
    m_MouseCenterX = a_X;
    m_MouseCenterY = a_Y;
    if (IsOn(GET_GLOBAL_SETTING_DebugDInput()))
        NaloTrace("CNaloMainWindow::SetMouseCenter(): SetCursorPos( %d, %d )", a_X, a_Y);
    SetCursorPos(a_X, a_Y);
    // Forced true so RestrictMouse warps at once, even before a WM_ACTIVATEAPP has arrived.
    m_WindowActive = true;
    SetMouseClipped(true);
}

void CNaloMainWindow::SetMouseCenterToDesktopCenter()
{
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    // The midpoint of the desktop rectangle, e.g. 0 to 1920 by 0 to 1080 gives 960, 540.
    const int x = (desktop.left + desktop.right) / 2;
    const int y = (desktop.top + desktop.bottom) / 2;
    SetMouseCenter(x, y);
    if (IsOn(GET_GLOBAL_SETTING_DebugMouse()))
        NaloTrace("CNaloMainWindow::SetMouseCenterToDesktopCenter(): %d, %d", x, y);
}

// Converts both corners, so the result is in screen coordinates as ClipCursor expects.
RECT CNaloMainWindow::ClientRectOnScreen() const
{
    RECT client{};
    GetClientRect(m_Window, &client);
    POINT topLeft{client.left, client.top};
    POINT bottomRight{client.right, client.bottom};
    ClientToScreen(m_Window, &topLeft);
    ClientToScreen(m_Window, &bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void CNaloMainWindow::SetMouseClipped(bool a_On)
{
    // Also returns when clipping is not allowed, so turning clipping off afterwards leaves any
    // clip that is already set in place.
    if (!m_ClippingAllowed || a_On == m_Clipped)
        return;
    m_Clipped = a_On;
    if (!a_On)
    {
        ClipCursor(nullptr);
        return;
    }
    // The stored clip rectangle is used unless m_ClipToClient asks for the client area, which is
    // measured anew on each clip.
    RECT rect = m_ClipRect;
    if (m_ClipToClient)
    {
        rect = ClientRectOnScreen();
        if (IsOn(GET_GLOBAL_SETTING_DebugMouse()))
            NaloTrace("CNaloMainWindow::SetMouseClipped(): clientrect [ %d, %d ] [ %d, %d ]", rect.left, rect.top,
                      rect.right, rect.bottom);
    }
    ClipCursor(&rect);
    NaloTrace("CNaloMainWindow::SetMouseClipped(): cliprect [ %d, %d ] [ %d, %d ]", rect.left, rect.top, rect.right,
              rect.bottom);
}

void CNaloMainWindow::RestrictMouse()
{
    // With DirectInput devices, movement comes from UpdateMouse, so the cursor is not warped.
    if (m_DevicesMade)
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    if (!m_WindowActive)
    {
        NaloTrace("CNaloMainWindow::RestrictMouse(): IGNORED Mouse at %d, %d DON'T move back to %d, %d", cursor.x,
                  cursor.y, m_MouseCenterX, m_MouseCenterY);
        return;
    }
    // Movement is added up until GetMouseMovement reads it. With the centre at 320, 240 and the
    // cursor at 325, 238, dx grows by 5 and dy by -2, and the cursor is set back to the centre.
    m_MouseDx += cursor.x - m_MouseCenterX;
    m_MouseDy += cursor.y - m_MouseCenterY;
    if (cursor.x != m_MouseCenterX || cursor.y != m_MouseCenterY)
    {
        if (IsOn(GET_GLOBAL_SETTING_DebugDInput()))
            NaloTrace("CNaloMainWindow::RestrictMouse(): SetCursorPos( %d, %d )", m_MouseCenterX, m_MouseCenterY);
        SetCursorPos(m_MouseCenterX, m_MouseCenterY);
    }
    if (IsOn(GET_GLOBAL_SETTING_DebugMouse()))
        NaloTrace("CNaloMainWindow::RestrictMouse(): Mouse at %d, %d move back to %d, %d", cursor.x, cursor.y,
                  m_MouseCenterX, m_MouseCenterY);
}

// --- input handles ---

CNaloInputHandle* CNaloMainWindow::CreateInputHandle(const std::string& a_Name, bool a_Exclusive)
{
    // The window owns the handle until DestroyInputHandle or its own destructor deletes it.
    CNaloInputHandle* handle = new CNaloInputHandle(a_Name, a_Exclusive);
    m_InputHandles.push_back(handle);
    return handle;
}

bool CNaloMainWindow::DestroyInputHandle(CNaloInputHandle*& a_Handle)
{
    NALO_ASSERT(a_Handle != 0);
    auto it = std::find(m_InputHandles.begin(), m_InputHandles.end(), a_Handle);
    if (it == m_InputHandles.end())
    {
        NALO_ASSERT_MSG(false, "CNaloMainWindow::DestroyInputHandle(): unknown input handle");
        return false;
    }
    // A destroyed active handle leaves no handle active, not a dangling one.
    if (m_ActiveInputHandle == a_Handle)
        m_ActiveInputHandle = nullptr;
    delete a_Handle;
    m_InputHandles.erase(it);
    // The caller's pointer is cleared through the reference so it cannot be used after the delete.
    a_Handle = nullptr;
    return true;
}

// Returns the handle that was active before, so a caller can restore it afterwards; null cannot be
// passed to clear the active handle.
CNaloInputHandle* CNaloMainWindow::SetActiveInputHandle(CNaloInputHandle* a_Handle)
{
    NALO_ASSERT(a_Handle != 0);
    CNaloInputHandle* previous = m_ActiveInputHandle;
    m_ActiveInputHandle = a_Handle;
    return previous;
}

bool CNaloMainWindow::IsInputAllowed(const CNaloInputHandle* a_Handle) const
{
    // Allowed when no handle is active, when the caller is the active handle, or when the active
    // handle is not exclusive; only an exclusive active handle bars the others.
    return m_ActiveInputHandle == nullptr || a_Handle == m_ActiveInputHandle || !m_ActiveInputHandle->IsExclusive();
}

// --- key translation ---

int CNaloMainWindow::GetKeyTranslationCount(int a_Key)
{
    // Filled once per key. A key with no code still stores -1 with a count of 1, so it is not
    // looked up again.
    NALO_ASSERT(a_Key >= 0 && a_Key < 256);
    DIKLookupEntry& entry = MODULE_DIKLookup[a_Key];
    if (entry.m_NrTranslations == 0)
    {
        const int count = HasTwoTranslations(a_Key) ? 2 : 1;
        for (int i = 0; i < count; ++i)
            entry.m_Translation[i] = TranslateKey(a_Key, i);
        entry.m_NrTranslations = count;
    }
    return entry.m_NrTranslations;
}

// GetKeyTranslationCount must run first for the key, since this only reads the cache and asserts
// that the entry was filled.
int CNaloMainWindow::GetKeyTranslation(int a_Key, int a_TranslationNr)
{
    NALO_ASSERT(a_Key >= 0 && a_Key < 256);
    NALO_ASSERT(MODULE_DIKLookup[ a_Key ].m_NrTranslations > 0);
    NALO_ASSERT(a_TranslationNr >= 0 && a_TranslationNr < 2);
    return MODULE_DIKLookup[a_Key].m_Translation[a_TranslationNr];
}

// Lookup order: the two-code table, then the one-code table, then F1 to F10, then the character
// rows; -1 when none matches. F3 (114) gives 59 + (114 - 112) = 61.
int CNaloMainWindow::TranslateKey(int a_VirtualKey, int a_TranslationNr)
{
    for (const KeyPair& pair : c_TwoTranslations)
    {
        if (pair.m_Key != a_VirtualKey)
            continue;
        if (a_TranslationNr == 0)
            return pair.m_First;
        if (a_TranslationNr == 1)
            return pair.m_Second;
        NALO_ASSERT(false);
        return -1;
    }
    // Any key outside c_TwoTranslations has only translation 0.
    NALO_ASSERT(a_TranslationNr == 0);
    for (const KeyPair& pair : c_OneTranslation)
        if (pair.m_Key == a_VirtualKey)
            return pair.m_First;
    if (a_VirtualKey >= 112 && a_VirtualKey <= 121) // F1-F10
        return 59 + (a_VirtualKey - 112);
    for (const CharacterRow& row : c_CharacterRows)
        for (int i = 0; row.m_Characters[i] != '\0'; ++i)
            if (static_cast<unsigned char>(row.m_Characters[i]) == a_VirtualKey)
                return row.m_FirstCode + i;
    return -1;
}
