// Window classes, creation, activation on show, style changes between
// windowed and full screen, painting, destruction, dialogs and texts.
#include "WindowFixture.h"

#include "Window/PlatformDialog.h"
#include "Window/PlatformPresent.h"

namespace
{
using PlatformWindow = WindowFixture;

TEST_F(PlatformWindow, ClassesAreNamedWithoutRegardToCase)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "kovotest";
    // SetUp already registered "KovoTest", so this lower-case name clashes with it, which shows
    // that class names are compared without regard to case.
    EXPECT_EQ(RegisterClassA(&windowClass), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    // "Other" is not registered yet, so this refusal comes from the missing window procedure, not
    // from a clash of names.
    windowClass.lpfnWndProc = nullptr;
    windowClass.lpszClassName = "Other";
    EXPECT_EQ(RegisterClassA(&windowClass), 0);

    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    // The upper-case name still finds the fixture's class.
    HWND second = CreateWindowExA(0, "KOVOTEST", "second", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(UnregisterClassA("KovoTest", nullptr), FALSE); // windows still use it
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
}

// SetUp's window was created with style 0, so nothing has shown or activated it yet; the create
// messages are the only ones recorded before the clear below.
TEST_F(PlatformWindow, CreationSendsCreateMessagesAndShowActivates)
{
    // SetUp's creation sent these.
    ASSERT_GE(Recorded().size(), 2u);
    EXPECT_EQ(Recorded()[0].m_Message, WM_NCCREATE);
    EXPECT_EQ(Recorded()[1].m_Message, WM_CREATE);
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(Recorded()[1].m_LParam);
    (void)create; // only valid during the call
    // SetUp passed no WS_VISIBLE, so the window is hidden and nothing is in the foreground.
    EXPECT_FALSE(IsWindowVisible(m_Window));
    EXPECT_EQ(GetForegroundWindow(), nullptr);

    Recorded().clear();
    // ShowWindow returns the earlier visibility, not whether the call worked.
    EXPECT_EQ(ShowWindow(m_Window, SW_SHOWNORMAL), FALSE); // was hidden
    EXPECT_TRUE(IsWindowVisible(m_Window));
    EXPECT_EQ(GetForegroundWindow(), m_Window);
    EXPECT_EQ(GetFocus(), m_Window);
    // Activation follows WM_SHOWWINDOW in the order application, then window, then keyboard focus.
    const std::vector<UINT> expected = {WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS};
    EXPECT_EQ(RecordedNumbers(), expected);
    // TRUE in WM_ACTIVATEAPP's wParam means the application is gaining activation.
    EXPECT_EQ(Recorded()[1].m_WParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(LOWORD(Recorded()[2].m_WParam), WA_ACTIVE);

    RECT client;
    ASSERT_TRUE(GetClientRect(m_Window, &client));
    // The client area is the full 320 x 200 given at creation, so a style of 0 gets no frame here.
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);
    // ShowWindow also sets WS_VISIBLE in the stored style.
    EXPECT_EQ(GetWindowLongA(m_Window, GWL_STYLE) & static_cast<LONG>(WS_VISIBLE), static_cast<LONG>(WS_VISIBLE));
}

TEST_F(PlatformWindow, WindowedAndFullScreenStyles)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(screenWidth, 0);
    ASSERT_GT(screenHeight, 0);
    RECT desktop;
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &desktop));
    EXPECT_EQ(desktop.right - desktop.left, screenWidth);

    // Windowed: caption on, popup and boxes off, frame adjusted, centred.
    LONG style = GetWindowLongA(m_Window, GWL_STYLE);
    style = static_cast<LONG>((static_cast<DWORD>(style) | WS_CAPTION) & ~0x800B0000u);
    SetWindowLongA(m_Window, GWL_STYLE, style);
    SetWindowLongA(m_Window, GWL_EXSTYLE, GetWindowLongA(m_Window, GWL_EXSTYLE) | 0x300);
    // The rectangle is inclusive: a right edge of 639 gives a width of 640 through the +1 below.
    // AdjustWindowRectEx widens it by the frame of the style just set, so width and height are the
    // outer size.
    RECT rect{0, 0, 640 - 1, 480 - 1};
    ASSERT_TRUE(AdjustWindowRectEx(&rect, static_cast<DWORD>(style), FALSE, 0x300));
    const int width = rect.right - rect.left + 1;
    const int height = rect.bottom - rect.top + 1;
    Recorded().clear();
    ASSERT_TRUE(SetWindowPos(m_Window, nullptr, (screenWidth - width) / 2, (screenHeight - height) / 2, width, height,
                             SWP_NOZORDER | SWP_NOCOPYBITS));
    ShowWindow(m_Window, SW_SHOWNORMAL);
    PlatformWindowState state = PlatformGetWindowState(m_Window);
    EXPECT_TRUE(state.m_Visible);
    EXPECT_TRUE(state.m_Bordered);
    EXPECT_FALSE(state.m_FullScreen);
    EXPECT_EQ(state.m_ClientWidth, 640);
    EXPECT_EQ(state.m_ClientHeight, 480);
    EXPECT_EQ(state.m_Rect.left, (screenWidth - 640) / 2);
    EXPECT_EQ(state.m_ExStyle, 0x300u);
    // WM_SIZE carries the client size in the low and high words of lParam, so the frame added
    // above must come off again to give back 640 x 480.
    bool sawSize = false;
    for (const RecordedMessage& message : Recorded())
        if (message.m_Message == WM_SIZE)
        {
            sawSize = true;
            EXPECT_EQ(LOWORD(message.m_LParam), 640);
            EXPECT_EQ(HIWORD(message.m_LParam), 480);
        }
    EXPECT_TRUE(sawSize);

    // Full screen: popup on, caption and boxes off, the whole screen.
    style = static_cast<LONG>((static_cast<DWORD>(GetWindowLongA(m_Window, GWL_STYLE)) | 0x80000000u) & ~0x80CB0000u);
    SetWindowLongA(m_Window, GWL_STYLE, style);
    // The extended style is replaced outright rather than ORed, which drops the 0x300 set for the
    // windowed case.
    SetWindowLongA(m_Window, GWL_EXSTYLE, 0x40000);
    ASSERT_TRUE(SetWindowPos(m_Window, nullptr, 0, 0, screenWidth, screenHeight, SWP_NOZORDER | SWP_NOCOPYBITS));
    state = PlatformGetWindowState(m_Window);
    EXPECT_TRUE(state.m_FullScreen);
    EXPECT_FALSE(state.m_Bordered);
    EXPECT_EQ(state.m_ClientWidth, screenWidth);
    EXPECT_EQ(state.m_ClientHeight, screenHeight);

    // Back to a small centred window, as the program does at its end.
    ASSERT_TRUE(SetWindowPos(m_Window, nullptr, screenWidth / 2 - 160, screenHeight / 2 - 100, 320, 200,
                             SWP_NOZORDER | SWP_NOCOPYBITS));
    // The style is left as it was, so m_FullScreen follows the geometry alone: 320 x 200 no longer
    // covers the screen.
    EXPECT_FALSE(PlatformGetWindowState(m_Window).m_FullScreen);
}

TEST_F(PlatformWindow, PaintUntilValidated)
{
    ShowWindow(m_Window, SW_SHOWNORMAL);
    MSG msg;
    // Showing leaves the client area invalid, so a WM_PAINT is waiting.
    ASSERT_TRUE(PeekMessageA(&msg, m_Window, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    // WM_PAINT stays until the window validates it; DefWindowProcA does.
    ASSERT_TRUE(PeekMessageA(&msg, m_Window, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    DispatchMessageA(&msg);
    // Once DefWindowProcA has validated the window, nothing else is queued for it.
    EXPECT_FALSE(PeekMessageA(&msg, m_Window, 0, 0, PM_REMOVE));

    // A null rectangle invalidates the whole client area, so the update rectangle reaches the
    // right edge at 320.
    InvalidateRect(m_Window, nullptr, FALSE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(m_Window, &update, FALSE));
    EXPECT_EQ(update.right, 320);
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint validate the region, so GetUpdateRect then reports nothing to paint.
    EXPECT_NE(BeginPaint(m_Window, &paint), nullptr);
    EndPaint(m_Window, &paint);
    EXPECT_FALSE(GetUpdateRect(m_Window, &update, FALSE));
    EXPECT_TRUE(UpdateWindow(m_Window));
}

TEST_F(PlatformWindow, DestroyingTheActiveWindowDeactivatesFirst)
{
    // ShowActive makes the window the foreground window and clears the record, so only the
    // messages of destruction are left to compare.
    ShowActive();
    EXPECT_TRUE(DestroyWindow(m_Window));
    // Deactivation and loss of focus come before WM_DESTROY, so the procedure sees them while the
    // window still exists.
    const std::vector<UINT> expected = {WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY};
    EXPECT_EQ(RecordedNumbers(), expected);
    EXPECT_FALSE(IsWindow(m_Window));
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    // The stale handle is refused: a second DestroyWindow fails with ERROR_INVALID_WINDOW_HANDLE,
    // and the calls after it return false.
    EXPECT_FALSE(DestroyWindow(m_Window));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(ShowWindow(m_Window, SW_SHOW));
    RECT rect;
    EXPECT_FALSE(GetClientRect(m_Window, &rect));
}

TEST_F(PlatformWindow, RefusedCreationAndDefaultClose)
{
    WNDCLASSA windowClass{};
    // The lambda captures nothing, so it converts to a plain window procedure; returning -1 from
    // WM_CREATE makes CreateWindowExA fail with a null handle.
    windowClass.lpfnWndProc = [](HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam) -> LRESULT {
        return a_Message == WM_CREATE ? -1 : DefWindowProcA(a_Window, a_Message, a_WParam, a_LParam);
    };
    windowClass.lpszClassName = "Refuses";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    EXPECT_EQ(CreateWindowExA(0, "Refuses", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(UnregisterClassA("refuses", nullptr), TRUE); // no window was left behind

    // DefWindowProcA answers WM_CLOSE by destroying the window.
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "Plain";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND plain = CreateWindowExA(0, "Plain", "", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(IsWindowVisible(plain));
    // WS_VISIBLE at creation shows the window and activates it, just as ShowWindow does.
    EXPECT_EQ(GetForegroundWindow(), plain);
    SendMessageA(plain, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(plain));
    // A child needs its parent.
    EXPECT_EQ(CreateWindowExA(0, "Plain", "", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    HWND child = CreateWindowExA(0, "Plain", "", WS_CHILD, 5, 6, 10, 10, m_Window, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    SetWindowPos(m_Window, nullptr, 100, 200, 320, 200, SWP_NOZORDER);
    POINT point{1, 1};
    ASSERT_TRUE(ClientToScreen(child, &point));
    // The parent has no frame, so after the move the child's client point (1, 1) lands at 100 + 5
    // + 1 = 106 and 200 + 6 + 1 = 207.
    EXPECT_EQ(point.x, 106);
    EXPECT_EQ(point.y, 207);
    DestroyWindow(m_Window); // takes the child along
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(PlatformWindow, TitleAndUserData)
{
    SetWindowTextA(m_Window, "Mirkel \xE9t\xE9");
    char title[64];
    // The count is in bytes and excludes the terminator: "Mirkel " is 7 bytes, and each \xE9
    // escape is one byte, so 7 + 3 = 10.
    EXPECT_EQ(GetWindowTextA(m_Window, title, sizeof(title)), 10);
    EXPECT_STREQ(title, "Mirkel \xE9t\xE9");
    // A buffer of 4 holds 3 characters and the terminator, so the title is cut to "Mir" and 3 is
    // returned.
    EXPECT_EQ(GetWindowTextA(m_Window, title, 4), 3);
    EXPECT_STREQ(title, "Mir");
    // SetWindowLongPtrA returns the previous value, which is 0 on a fresh window.
    EXPECT_EQ(SetWindowLongPtrA(m_Window, GWL_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(m_Window, GWL_USERDATA), 1234);
}

TEST_F(PlatformWindow, DialogsAnswerCancelWithoutADisplay)
{
    // The terminal is the program's: the platform prints nothing, the caller
    // learns why and logs it.
    testing::internal::CaptureStderr();
    auto procedure = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
    // No dialog resources exist, so the call fails with -1 and the reason is kept for
    // PlatformDialogFailure.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(101), m_Window, procedure, 0), -1);
    EXPECT_EQ(PlatformDialogFailure(), "dialog 101 cannot be shown (no such dialog)");

    char file[512] = "Levels\\Level1_1.bsp";
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.lpstrFilter = "Level files\0*.bsp\0All\0*.*\0";
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof(file);
    dialog.lpstrTitle = "Select a .BSP file to view";
    dialog.Flags = OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    EXPECT_EQ(GetOpenFileNameA(&dialog), FALSE);
    // On failure the file buffer keeps the caller's initial name unchanged.
    EXPECT_STREQ(file, "Levels\\Level1_1.bsp");
    // A dialog that cannot be shown is a failure, not the user's cancel.
    EXPECT_EQ(CommDlgExtendedError(), CDERR_DIALOGFAILURE);
    EXPECT_EQ(PlatformDialogFailure(), "dialog 32513 cannot be shown (no display)");
    // A buffer size of zero is reported as an initialization error, which is a different code from
    // the failure to show.
    dialog.nMaxFile = 0;
    EXPECT_EQ(GetOpenFileNameA(&dialog), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
    // The captured stream must stay empty across all of the failures above.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // This runs only when headless, where each box returns straight away with the dismissal answer
    // for its buttons: IDOK, IDCANCEL or IDNO.
    if (PlatformIsHeadless())
    {
        EXPECT_EQ(MessageBoxA(nullptr, "Er is een onverwachte fout opgetreden.\n", "", MB_ICONERROR), IDOK);
        EXPECT_EQ(MessageBoxA(nullptr, "?", "", MB_OKCANCEL), IDCANCEL);
        EXPECT_EQ(MessageBoxA(nullptr, "?", "", MB_YESNO | MB_ICONQUESTION), IDNO);
    }
}

TEST_F(PlatformWindow, PresentedFramesAreKept)
{
    ShowActive();
    // 3 x 2 pixels in rows 4 pixels apart.
    const uint32_t pixels[] = {0x000001, 0x000002, 0x000003, 0xDEAD, 0x0000FF, 0x00FF00, 0xFF0000, 0xDEAD};
    ASSERT_TRUE(PlatformPresentFrame(m_Window, pixels, 3, 2, 4));
    std::vector<uint32_t> frame;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(PlatformGetPresentedFrame(m_Window, frame, width, height));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    const std::vector<uint32_t> expected = {0x000001, 0x000002, 0x000003, 0x0000FF, 0x00FF00, 0xFF0000};
    EXPECT_EQ(frame, expected);

    EXPECT_FALSE(PlatformPresentFrame(m_Window, pixels, 3, 2, 2)); // pitch below width
    EXPECT_FALSE(PlatformPresentFrame(m_Window, pixels, 0, 2, 4));
    EXPECT_FALSE(PlatformPresentFrame(m_Window, nullptr, 3, 2, 4));
    // A width of 20000 is refused even with a matching pitch.
    EXPECT_FALSE(PlatformPresentFrame(m_Window, pixels, 20000, 1, 20000));
    DestroyWindow(m_Window);
    // After destruction the handle is stale, so both presenting and reading back fail.
    EXPECT_FALSE(PlatformPresentFrame(m_Window, pixels, 3, 2, 4));
    EXPECT_FALSE(PlatformGetPresentedFrame(m_Window, frame, width, height));
}
} // namespace
