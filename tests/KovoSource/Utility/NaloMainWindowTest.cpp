// The main window through the headless platform layer: styles of both modes,
// the message pump, activation and the DirectInput devices, keys, mouse
// control, input handles and the virtual-key translation table.
#include "InputTestSupport.h"

#include "NaloDebugSwitches.h"
#include "NaloException.h"
#include "NaloInputHandle.h"
#include "NaloSetting.h"

#include "Input/PlatformJoystick.h"

#include <algorithm>

namespace
{
// Scancodes in the numbering PlatformInjectScancode takes, named for their keys.
constexpr int c_SdlScancodeRightShift = 229;
constexpr int c_SdlScancodeLeftShift = 225;
constexpr int c_SdlScancodeA = 4;

// Counts activation callbacks and records whether the window called itself active at that moment.
int g_Activations = 0;
bool g_ActiveSeen = false;
void OnActivate(CNaloMainWindow& a_Window)
{
    ++g_Activations;
    g_ActiveSeen = a_Window.IsApplicationActive();
}

// Set through the quit hook, so a close can be seen without the test ending.
int g_Quit = 0;
void SetQuit(int a_Quit)
{
    g_Quit = a_Quit;
}

// Given to the use-DirectInput hook so the window runs without DirectInput.
bool NoDirectInput()
{
    return false;
}

class MainWindow : public InputTest
{
protected:
    // The callbacks write globals that live across tests, so each test starts them from zero.
    void SetUp() override
    {
        InputTest::SetUp();
        g_Activations = 0;
        g_ActiveSeen = false;
        g_Quit = 0;
    }

    // The whole screen as the system metrics give it, with its origin at 0, 0.
    static RECT Screen()
    {
        return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
};

TEST_F(MainWindow, OpensWindowedAndFullScreenWithTheirStyles)
{
    // Windowed, the window is centred on its outer rectangle: left = (screen width - outer width)
    // / 2, so a 1920 wide screen and a 336 wide outer frame give 792.
    CNaloMainWindow& window = MakeWindow(true, 320, 200);
    PlatformWindowState state = PlatformGetWindowState(window.GetWindowHandle());
    ASSERT_TRUE(state.m_Exists);
    EXPECT_TRUE(state.m_Visible);
    EXPECT_TRUE(state.m_Bordered);
    EXPECT_FALSE(state.m_FullScreen);
    EXPECT_EQ(state.m_Title, "KovoInputTest");
    EXPECT_EQ(state.m_Style & WS_CAPTION, WS_CAPTION);
    // Windowed mode has a caption but no popup style, system menu or size boxes.
    EXPECT_EQ(state.m_Style & (WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
    EXPECT_EQ(state.m_ExStyle & 0x300u, 0x300u);
    // The requested size is the client size; the centring below uses the outer rectangle instead.
    EXPECT_EQ(state.m_ClientWidth, 320);
    EXPECT_EQ(state.m_ClientHeight, 200);
    const RECT screen = Screen();
    const int outerWidth = state.m_Rect.right - state.m_Rect.left;
    const int outerHeight = state.m_Rect.bottom - state.m_Rect.top;
    EXPECT_EQ(state.m_Rect.left, (screen.right - outerWidth) / 2);
    EXPECT_EQ(state.m_Rect.top, (screen.bottom - outerHeight) / 2);
    EXPECT_EQ(GetForegroundWindow(), window.GetWindowHandle());

    // Full screen: a popup without caption, system menu or boxes, over the screen.
    window.SetWindowMode(640, 480, false);
    state = PlatformGetWindowState(window.GetWindowHandle());
    EXPECT_TRUE(state.m_FullScreen);
    EXPECT_FALSE(state.m_Bordered);
    EXPECT_EQ(state.m_Style & WS_POPUP, WS_POPUP);
    EXPECT_EQ(state.m_Style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
    EXPECT_EQ(state.m_ExStyle & WS_EX_APPWINDOW, WS_EX_APPWINDOW);
    EXPECT_EQ(state.m_Rect.left, 0);
    EXPECT_EQ(state.m_Rect.top, 0);
    EXPECT_EQ(state.m_Rect.right, screen.right);
    EXPECT_EQ(state.m_Rect.bottom, screen.bottom);
    EXPECT_FALSE(window.IsWindowed());

    // Show goes back to the windowed mode with the stored size.
    window.Show();
    state = PlatformGetWindowState(window.GetWindowHandle());
    EXPECT_TRUE(window.IsWindowed());
    EXPECT_TRUE(state.m_Bordered);
    EXPECT_EQ(state.m_Style & WS_POPUP, 0u);
    EXPECT_EQ(state.m_ClientWidth, 640);
    EXPECT_EQ(state.m_ClientHeight, 480);
}

// Made full screen, the window covers the screen while GetWidth and GetHeight still give the
// requested 320 by 200.
TEST_F(MainWindow, CreatedFullScreen)
{
    CNaloMainWindow& window = MakeWindow(false, 320, 200);
    const PlatformWindowState state = PlatformGetWindowState(window.GetWindowHandle());
    EXPECT_TRUE(state.m_FullScreen);
    EXPECT_EQ(state.m_Style & (WS_POPUP | WS_CAPTION), WS_POPUP);
    EXPECT_EQ(state.m_Rect.right - state.m_Rect.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(state.m_Rect.bottom - state.m_Rect.top, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(window.GetWidth(), 320);
    EXPECT_EQ(window.GetHeight(), 200);
}

// A second CreateInstance throws while one instance exists; FreeInstance clears Instance, so
// MakeWindow can make another.
TEST_F(MainWindow, OneInstanceAndFailuresToCreate)
{
    CNaloMainWindow& window = CNaloMainWindow::CreateInstance();
    EXPECT_EQ(CNaloMainWindow::Instance(), &window);
    EXPECT_THROW(CNaloMainWindow::CreateInstance(), CNaloException);
    // A class without a name cannot be registered.
    EXPECT_THROW(window.Create(m_Instance, "", 320, 200, true), CNaloException);
    EXPECT_TRUE(HasReport("RegisterClass() fails"));
    // A failed Create leaves no window handle behind.
    EXPECT_EQ(window.GetWindowHandle(), nullptr);
    CNaloMainWindow::FreeInstance(window);
    EXPECT_EQ(CNaloMainWindow::Instance(), nullptr);
    // After freeing, a new one can be made and created under the same name twice over.
    for (int i = 0; i < 2; ++i)
    {
        CNaloMainWindow& again = MakeWindow();
        EXPECT_NE(again.GetWindowHandle(), nullptr);
        CNaloMainWindow::FreeInstance(again);
    }
}

// Create itself brings the first activation: the callback has run once and seen the window active,
// and the DirectInput object, keyboard and mouse, three objects, exist before any message is
// pumped.
TEST_F(MainWindow, FirstActivationMakesAndAcquiresTheDevicesAndLaterOnesReacquire)
{
    CNaloMainWindow& window = CNaloMainWindow::CreateInstance();
    window.SetActivateCallback(&OnActivate);
    ASSERT_TRUE(window.Create(m_Instance, "KovoInputTest", 320, 200, true));
    EXPECT_TRUE(window.IsApplicationActive());
    EXPECT_TRUE(CNaloMainWindow::IsProcessActive());
    EXPECT_EQ(g_Activations, 1);
    EXPECT_TRUE(g_ActiveSeen);
    EXPECT_TRUE(window.AreDevicesMade());
    EXPECT_TRUE(DInput_HasKeyboard());
    EXPECT_TRUE(DInput_HasMouse());
    EXPECT_EQ(PlatformDirectInputLiveObjects(), 3); // object, keyboard, mouse
    EXPECT_TRUE(Reports().empty());

    // Acquired: a key read through DirectInput is seen.
    PlatformInjectScancode(window.GetWindowHandle(), c_SdlScancodeA, true);
    // With DirectInput the key is read after UpdateMouse, which follows the pump; the path without
    // DirectInput below needs only the pump.
    Pump(window);
    window.UpdateMouse();
    EXPECT_TRUE(window.IsKeyDown('A', nullptr));
    // Released again, so the check after refocus proves a new press.
    PlatformInjectScancode(window.GetWindowHandle(), c_SdlScancodeA, false);
    Pump(window);

    // Losing focus makes a second activation call with the window inactive, and the process as a
    // whole also reads as inactive.
    PlatformInjectFocus(window.GetWindowHandle(), false);
    Pump(window);
    EXPECT_FALSE(window.IsApplicationActive());
    EXPECT_FALSE(CNaloMainWindow::IsProcessActive());
    EXPECT_EQ(g_Activations, 2);
    EXPECT_FALSE(g_ActiveSeen);

    PlatformInjectFocus(window.GetWindowHandle(), true);
    Pump(window);
    EXPECT_TRUE(window.IsApplicationActive());
    EXPECT_EQ(g_Activations, 3);
    // Regaining focus acquires the existing devices again instead of making new ones, so the count
    // of live objects stays at 3.
    EXPECT_EQ(PlatformDirectInputLiveObjects(), 3); // not made again
    EXPECT_TRUE(Reports().empty());
    PlatformInjectScancode(window.GetWindowHandle(), c_SdlScancodeA, true);
    Pump(window);
    window.UpdateMouse();
    EXPECT_TRUE(window.IsKeyDown('A', nullptr));
    EXPECT_TRUE(Reports().empty()); // re-acquired: the read worked

    // Freeing the window releases all three DirectInput objects.
    CNaloMainWindow::FreeInstance(window);
    EXPECT_EQ(PlatformDirectInputLiveObjects(), 0);
}

TEST_F(MainWindow, WithoutDirectInputKeysComeFromTheAsyncKeyState)
{
    // With the hook answering false, no devices are made at all, and the key is seen after a pump
    // alone.
    SetNaloUseDirectInputHook(&NoDirectInput);
    CNaloMainWindow& window = MakeWindow();
    EXPECT_FALSE(window.IsUsingDirectInput());
    EXPECT_FALSE(window.AreDevicesMade());
    EXPECT_EQ(PlatformDirectInputLiveObjects(), 0);
    PlatformInjectScancode(window.GetWindowHandle(), c_SdlScancodeA, true);
    Pump(window);
    EXPECT_TRUE(window.IsKeyDown('A', nullptr));
    EXPECT_FALSE(window.IsKeyDown('B', nullptr));
    PlatformInjectFocus(window.GetWindowHandle(), false);
    Pump(window);
    PlatformInjectFocus(window.GetWindowHandle(), true);
    Pump(window);
    // The trace records that the activation was ignored for the input devices while the window
    // became active.
    EXPECT_TRUE(HasTrace("CNaloMainWindow::WindowProc( WM_ACTIVATE ) Ignored (no DInput); active 1"));
    EXPECT_EQ(PlatformDirectInputLiveObjects(), 0);
}

TEST_F(MainWindow, MissingDirectInputLeavesTheWindowWorking)
{
    // Unavailable DirectInput differs from the hook: the window still means to use it, the failure
    // to create it is reported, no devices exist, and keys still reach IsKeyDown.
    PlatformDirectInputSetAvailable(false);
    CNaloMainWindow& window = MakeWindow();
    EXPECT_TRUE(window.IsUsingDirectInput());
    EXPECT_FALSE(window.AreDevicesMade());
    EXPECT_TRUE(HasReport("Couldn't create DirectInput"));
    EXPECT_FALSE(DInput_HasDirectInput());
    PlatformInjectScancode(window.GetWindowHandle(), c_SdlScancodeA, true);
    Pump(window);
    EXPECT_TRUE(window.IsKeyDown('A', nullptr));
}

TEST_F(MainWindow, ShiftIsDownForEitherShiftKey)
{
    CNaloMainWindow& window = MakeWindow();
    ASSERT_TRUE(window.AreDevicesMade());
    PlatformInjectScancode(window.GetWindowHandle(), c_SdlScancodeRightShift, true);
    Pump(window);
    window.UpdateMouse();
    // DirectInput's own code for right shift is 54, the same code the translation table gives as
    // VK_SHIFT's second entry and for VK_RSHIFT, 161.
    EXPECT_TRUE(DInput_IsKeyDown(54));
    EXPECT_TRUE(window.IsKeyDown(VK_SHIFT, nullptr));
    EXPECT_TRUE(window.IsKeyDown(VK_RSHIFT, nullptr));
    EXPECT_FALSE(window.IsKeyDown(VK_LSHIFT, nullptr));
    // Right shift goes up before left shift goes down, so the right key cannot mask the left-only
    // checks below.
    PlatformInjectScancode(window.GetWindowHandle(), c_SdlScancodeRightShift, false);
    PlatformInjectScancode(window.GetWindowHandle(), c_SdlScancodeLeftShift, true);
    Pump(window);
    window.UpdateMouse();
    EXPECT_TRUE(window.IsKeyDown(VK_SHIFT, nullptr));
    EXPECT_TRUE(window.IsKeyDown(VK_LSHIFT, nullptr));
    EXPECT_FALSE(window.IsKeyDown(VK_RSHIFT, nullptr));
}

TEST_F(MainWindow, PumpTakesOneMessageAtATimeAndCloseSetsTheQuitFlag)
{
    SetNaloQuitHook(&SetQuit);
    SetNaloUseDirectInputHook(&NoDirectInput); // an exclusive mouse would take the button messages
    CNaloMainWindow& window = MakeWindow();
    // Pumped first, so messages from startup do not show up in the one-at-a-time checks.
    Pump(window);
    MSG msg;
    // WM_USER is set only to show that an empty queue overwrites msg with WM_NULL and a null
    // window.
    msg.message = WM_USER;
    EXPECT_FALSE(window.ProcessMessage(msg));
    EXPECT_EQ(msg.message, WM_NULL);
    EXPECT_EQ(msg.hwnd, nullptr);

    // Buttons 1 and 3 are left and right, as the messages taken show; button 2, used below, is the
    // middle one.
    PlatformInjectMouseButton(window.GetWindowHandle(), 1, true, 10, 10);
    PlatformInjectMouseButton(window.GetWindowHandle(), 3, true, 10, 10);
    ASSERT_TRUE(window.ProcessMessage(msg));
    EXPECT_EQ(msg.message, WM_LBUTTONDOWN);
    EXPECT_TRUE(window.IsLeftButtonDown());
    // Each ProcessMessage handles one message, so the right press queued second is not seen yet.
    EXPECT_FALSE(window.IsRightButtonDown()); // still waiting
    ASSERT_TRUE(window.ProcessMessage(msg));
    EXPECT_EQ(msg.message, WM_RBUTTONDOWN);
    EXPECT_TRUE(window.IsRightButtonDown());
    PlatformInjectMouseButton(window.GetWindowHandle(), 1, false, 10, 10);
    PlatformInjectMouseButton(window.GetWindowHandle(), 2, true, 10, 10);
    Pump(window);
    EXPECT_FALSE(window.IsLeftButtonDown());
    EXPECT_TRUE(window.IsMiddleButtonDown());

    // Key messages are translated and not dispatched; typed text follows.
    PlatformInjectKey(window.GetWindowHandle(), 'Q', true);
    PlatformInjectText(window.GetWindowHandle(), "q");
    std::vector<UINT> taken;
    // Loops until the queue is empty and gathers every message handled.
    while (window.ProcessMessage(msg))
        taken.push_back(msg.message);
    EXPECT_NE(std::find(taken.begin(), taken.end(), WM_KEYDOWN), taken.end());
    EXPECT_NE(std::find(taken.begin(), taken.end(), WM_CHAR), taken.end());

    EXPECT_EQ(g_Quit, 0);
    // The close message calls the quit hook with 1.
    PlatformInjectClose(window.GetWindowHandle());
    Pump(window);
    EXPECT_EQ(g_Quit, 1);
    EXPECT_TRUE(IsWindow(window.GetWindowHandle())); // closing only asks the application to quit
    EXPECT_TRUE(HasTrace("CNaloMainWindow::WindowProc( WM_CLOSE )"));
}

TEST_F(MainWindow, MessagesAreTracedWhenTheSwitchIsOn)
{
    CNaloMainWindow& window = MakeWindow();
    Pump(window);
    // The switch is a global setting, so it is turned off again right after the one message,
    // keeping the tracing out of other tests.
    GET_GLOBAL_SETTING_DebugWindowsMessage().SetValue("1");
    // Cleared, so the checks see only the lines for this WM_CLOSE.
    Traces().clear();
    // Posted directly, so ProcessMessage sees it without the platform's close injection.
    PostMessageA(window.GetWindowHandle(), WM_CLOSE, 0, 0);
    MSG msg;
    ASSERT_TRUE(window.ProcessMessage(msg));
    GET_GLOBAL_SETTING_DebugWindowsMessage().SetValue("0");
    EXPECT_TRUE(HasTrace("CNaloMainWindow::GetMessage( 16/10 )"));
    EXPECT_TRUE(HasTrace("CNaloMainWindow::GetMessage() : WM_CLOSE"));
    EXPECT_TRUE(HasTrace("CNaloMainWindow::WindowProc( 16/10 )"));
}

// With restriction on and no DirectInput, each move is measured against the centre and the cursor
// is put back there: 230, 140 lies 30, -10 from 200, 150, and 190, 160 lies -10, 10 from it, which
// add up to 20, 0.
TEST_F(MainWindow, CursorMovementIsMeasuredFromTheCentreWithoutDirectInput)
{
    SetNaloUseDirectInputHook(&NoDirectInput);
    CNaloMainWindow& window = MakeWindow();
    window.SetRestrictMouse(true);
    Pump(window);
    // SetMouseCenter also moves the cursor onto the new centre.
    window.SetMouseCenter(200, 150);
    EXPECT_TRUE(window.IsWindowActive());
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 200);
    EXPECT_EQ(cursor.y, 150);

    // The injected positions are relative to the window's outer top-left corner, so rect turns the
    // screen positions into them.
    RECT rect{};
    GetWindowRect(window.GetWindowHandle(), &rect);
    // To screen (230, 140), then to (190, 160): the movement adds up.
    PlatformInjectMouseMove(window.GetWindowHandle(), 230 - rect.left, 140 - rect.top, 30, -10);
    Pump(window);
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 200); // put back on the centre
    EXPECT_EQ(cursor.y, 150);
    PlatformInjectMouseMove(window.GetWindowHandle(), 190 - rect.left, 160 - rect.top, -10, 10);
    Pump(window);
    int dx = 0;
    int dy = 0;
    window.GetMouseMovement(dx, dy, nullptr);
    EXPECT_EQ(dx, 20);
    EXPECT_EQ(dy, 0);
    // A read hands over the sum and resets it, so a second read gives 0, 0.
    window.GetMouseMovement(dx, dy, nullptr);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);

    // Not restricted: the cursor stays where it went.
    window.SetRestrictMouse(false);
    // Unrestricted, a move of 50 is not added to the movement.
    PlatformInjectMouseMove(window.GetWindowHandle(), 250 - rect.left, 150 - rect.top, 50, 0);
    Pump(window);
    window.GetMouseMovement(dx, dy, nullptr);
    EXPECT_EQ(dx, 0);

    // Clearing the movements also puts the cursor back on the centre.
    window.ClearMouseMovements();
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 200);
    EXPECT_EQ(cursor.y, 150);
}

// With DirectInput, each UpdateMouse takes a fresh relative reading that replaces the stored one,
// so (7, -3) and then (2, 0) leave 2, 0; button 3 reaches the window as the right button.
TEST_F(MainWindow, DirectInputMovementReplacesTheLastOne)
{
    CNaloMainWindow& window = MakeWindow();
    ASSERT_TRUE(window.AreDevicesMade());
    Pump(window);
    window.UpdateMouse();
    PlatformInjectMouseMove(window.GetWindowHandle(), 50, 50, 7, -3);
    PlatformInjectMouseButton(window.GetWindowHandle(), 3, true, 50, 50);
    Pump(window);
    window.UpdateMouse();
    PlatformInjectMouseMove(window.GetWindowHandle(), 52, 50, 2, 0);
    Pump(window);
    window.UpdateMouse(); // replaces (7, -3)
    int dx = 0;
    int dy = 0;
    window.GetMouseMovement(dx, dy, nullptr);
    EXPECT_EQ(dx, 2);
    EXPECT_EQ(dy, 0);
    EXPECT_TRUE(window.IsRightButtonDown());
    EXPECT_FALSE(window.IsLeftButtonDown());

    // Inactive: nothing is read.
    PlatformInjectFocus(window.GetWindowHandle(), false);
    Pump(window);
    PlatformInjectMouseMove(window.GetWindowHandle(), 60, 50, 8, 0);
    window.UpdateMouse();
    window.GetMouseMovement(dx, dy, nullptr);
    EXPECT_EQ(dx, 0);
}

// Clipping needs both permission and a clip rectangle; SetMouseCenter then applies it, and losing
// focus releases it, so the clip is the whole screen again.
TEST_F(MainWindow, ClippingFollowsActivationWhenAllowed)
{
    CNaloMainWindow& window = MakeWindow();
    Pump(window);
    RECT clip{};
    GetClipCursor(&clip);
    const RECT screen = Screen();
    // A clip that reaches the screen's right edge shows that the cursor is not confined.
    EXPECT_EQ(clip.right, screen.right); // not allowed yet: nothing clipped
    EXPECT_FALSE(window.IsMouseClipped());

    window.SetClippingAllowed(true);
    window.SetClipRect(RECT{10, 20, 300, 200});
    window.SetMouseCenter(100, 100);
    EXPECT_TRUE(window.IsMouseClipped());
    GetClipCursor(&clip);
    EXPECT_EQ(clip.left, 10);
    EXPECT_EQ(clip.top, 20);
    EXPECT_EQ(clip.right, 300);
    EXPECT_EQ(clip.bottom, 200);
    EXPECT_TRUE(HasTrace("CNaloMainWindow::SetMouseClipped(): cliprect [ 10, 20 ] [ 300, 200 ]"));

    PlatformInjectFocus(window.GetWindowHandle(), false);
    Pump(window);
    EXPECT_FALSE(window.IsMouseClipped());
    GetClipCursor(&clip);
    EXPECT_EQ(clip.right, screen.right);

    // Windowed: the client rectangle on the screen.
    window.SetClipToClient(true);
    PlatformInjectFocus(window.GetWindowHandle(), true);
    Pump(window);
    EXPECT_TRUE(window.IsMouseClipped());
    RECT outer{};
    GetWindowRect(window.GetWindowHandle(), &outer);
    GetClipCursor(&clip);
    EXPECT_EQ(clip.left, outer.left);
    EXPECT_EQ(clip.top, outer.top);
    EXPECT_EQ(clip.right - clip.left, 320);
    EXPECT_EQ(clip.bottom - clip.top, 200);

    // The desktop centre is half the screen metrics, 960, 540 on a 1920 by 1080 screen.
    window.SetMouseCenterToDesktopCenter();
    EXPECT_EQ(window.GetMouseCenterX(), screen.right / 2);
    EXPECT_EQ(window.GetMouseCenterY(), screen.bottom / 2);
}

// The second argument of CreateInputHandle marks a handle exclusive. With no active handle, or a
// non-exclusive one, every handle is allowed; an exclusive active handle allows only itself, and a
// null handle is then refused too.
TEST_F(MainWindow, AnExclusiveActiveHandleShutsOutTheOthers)
{
    SetNaloUseDirectInputHook(&NoDirectInput);
    CNaloMainWindow& window = MakeWindow();
    CNaloInputHandle* input = window.CreateInputHandle("CKovoInput", false);
    CNaloInputHandle* console = window.CreateInputHandle("CKovoConsole", true);
    EXPECT_TRUE(window.IsInputAllowed(input));
    EXPECT_EQ(window.SetActiveInputHandle(input), nullptr);
    EXPECT_TRUE(window.IsInputAllowed(console)); // the active one is not exclusive
    // SetActiveInputHandle returns the handle it replaces.
    EXPECT_EQ(window.SetActiveInputHandle(console), input);
    EXPECT_FALSE(window.IsInputAllowed(input));
    EXPECT_FALSE(window.IsInputAllowed(nullptr));
    EXPECT_TRUE(window.IsInputAllowed(console));

    window.SetRestrictMouse(true);
    Pump(window);
    window.SetMouseCenter(200, 150);
    RECT rect{};
    GetWindowRect(window.GetWindowHandle(), &rect);
    PlatformInjectScancode(window.GetWindowHandle(), c_SdlScancodeA, true);
    PlatformInjectMouseMove(window.GetWindowHandle(), 210 - rect.left, 150 - rect.top, 10, 0);
    Pump(window);
    // Keys and movement go only to allowed handles; a refused handle reads no key and zero
    // movement.
    EXPECT_FALSE(window.IsKeyDown('A', input));
    EXPECT_TRUE(window.IsKeyDown('A', console));
    // Starting at -1 shows that the refused read still writes 0, 0.
    int dx = -1;
    int dy = -1;
    window.GetMouseMovement(dx, dy, input);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    window.GetMouseMovement(dx, dy, console);
    EXPECT_EQ(dx, 10);

    // Making null active, destroying null, and destroying a handle the window did not create each
    // throw.
    EXPECT_THROW(window.SetActiveInputHandle(nullptr), CNaloException);
    CNaloInputHandle* none = nullptr;
    EXPECT_THROW(window.DestroyInputHandle(none), CNaloException);
    CNaloInputHandle stranger("stranger", false);
    CNaloInputHandle* strangerPointer = &stranger;
    EXPECT_THROW(window.DestroyInputHandle(strangerPointer), CNaloException);

    // Destroying the active handle leaves no handle active.
    EXPECT_TRUE(window.DestroyInputHandle(console));
    EXPECT_EQ(console, nullptr);
    EXPECT_TRUE(window.IsInputAllowed(input));
    EXPECT_TRUE(window.DestroyInputHandle(input));
    EXPECT_EQ(input, nullptr);
}

// TranslateKey(key, n) gives the n-th DirectInput code for a virtual key, or -1 where the key has
// none; VK_RIGHT, 39, has 205 first and 77 second, and shift, 16, has 42 and 54.
TEST_F(MainWindow, KeyTranslationTable)
{
    struct Case
    {
        int m_Key;
        int m_Number;
        int m_Code;
    };
    const Case cases[] = {
        {39, 0, 205}, {39, 1, 77},  {110, 0, 52}, {110, 1, 83}, {65, 0, 30},  {96, 0, -1},  {13, 0, 28},
        {13, 1, 156}, {16, 1, 54},  {17, 1, 157}, {18, 1, 184}, {33, 0, 201}, {36, 1, 71},  {45, 1, 82},
        {107, 0, 13}, {111, 1, 181}, {8, 0, 14},  {44, 0, 183}, {106, 0, 55}, {123, 0, 88}, {161, 0, 54},
        {165, 0, 184}, {186, 0, 39}, {222, 0, 40}, {112, 0, 59}, {121, 0, 68}, {97, 0, 79},  {105, 0, 73},
        {'1', 0, 2},  {'0', 0, 11}, {'Q', 0, 16}, {'P', 0, 25}, {'L', 0, 38}, {'Z', 0, 44}, {'M', 0, 50},
        {0, 0, -1},   {255, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CNaloMainWindow::TranslateKey(c.m_Key, c.m_Number), c.m_Code) << c.m_Key << "/" << c.m_Number;

    // The count tells how many values of n a key accepts: 2 for shift and 1 for 'A'.
    EXPECT_EQ(CNaloMainWindow::GetKeyTranslationCount(16), 2);
    EXPECT_EQ(CNaloMainWindow::GetKeyTranslation(16, 0), 42);
    EXPECT_EQ(CNaloMainWindow::GetKeyTranslation(16, 1), 54);
    EXPECT_EQ(CNaloMainWindow::GetKeyTranslationCount(65), 1);
    EXPECT_EQ(CNaloMainWindow::GetKeyTranslation(65, 0), 30);

    // An n at or past the count throws, as does a key outside 0 to 255.
    EXPECT_THROW(CNaloMainWindow::TranslateKey(39, 2), CNaloException);
    EXPECT_THROW(CNaloMainWindow::TranslateKey(65, 1), CNaloException);
    EXPECT_THROW(CNaloMainWindow::GetKeyTranslationCount(256), CNaloException);
    EXPECT_THROW(CNaloMainWindow::GetKeyTranslationCount(-1), CNaloException);
    EXPECT_THROW(CNaloMainWindow::GetKeyTranslation(66, 0), CNaloException); // not filled yet
    EXPECT_THROW(CNaloMainWindow::GetKeyTranslation(65, 2), CNaloException);
}

// The fake is attached before the window is made, so the window's joystick finds it and binds the
// default keys; UpdateMouse polls the joystick as well.
TEST_F(MainWindow, JoystickAxesBecomeArrowKeys)
{
    const int id = PlatformJoystickAttachFake(2, 10);
    ASSERT_EQ(id, 0);
    PlatformJoystickSetFakeAxis(id, 0, 32767);
    PlatformJoystickSetFakeAxis(id, 1, 32767);
    CNaloMainWindow& window = MakeWindow();
    CNaloJoystick& joystick = window.GetJoystick();
    ASSERT_TRUE(joystick.IsAvailable());
    EXPECT_EQ(joystick.GetKey(CNaloJoystick::SLOT_LEFT), VK_LEFT);

    PlatformJoystickSetFakeAxis(id, 0, 0);
    PlatformJoystickSetFakeAxis(id, 1, 65535);
    // Button 0 is the first button, bound to control by default, while alt stays up.
    PlatformJoystickSetFakeButton(id, 0, true);
    window.UpdateMouse();
    EXPECT_TRUE(joystick.IsButtonDown(VK_LEFT));
    EXPECT_TRUE(joystick.IsButtonDown(VK_DOWN));
    EXPECT_FALSE(joystick.IsButtonDown(VK_RIGHT));
    EXPECT_FALSE(joystick.IsButtonDown(VK_UP));
    EXPECT_TRUE(joystick.IsButtonDown(VK_CONTROL));
    EXPECT_FALSE(joystick.IsButtonDown(VK_MENU));

    PlatformJoystickSetFakeAxis(id, 0, 65535);
    PlatformJoystickSetFakeAxis(id, 1, 0);
    PlatformJoystickSetFakeButton(id, 0, false);
    window.UpdateMouse();
    EXPECT_TRUE(joystick.IsButtonDown(VK_RIGHT));
    EXPECT_TRUE(joystick.IsButtonDown(VK_UP));
    EXPECT_FALSE(joystick.IsButtonDown(VK_LEFT));
    EXPECT_FALSE(joystick.IsButtonDown(VK_CONTROL));

    // Unplugged: a failed poll clears every pressed flag.
    PlatformJoystickDetachFake(id);
    window.UpdateMouse();
    EXPECT_FALSE(joystick.IsButtonDown(VK_RIGHT));
    EXPECT_FALSE(joystick.IsButtonDown(VK_UP));
}
} // namespace
