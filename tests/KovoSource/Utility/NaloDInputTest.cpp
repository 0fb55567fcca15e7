// The process-wide DirectInput keyboard and mouse: creation with and without
// DirectInput, acquisition refused while another window has the foreground,
// lost input, and the mouse state kept from one read to the next.
#include "InputTestSupport.h"

#include "NaloException.h"

namespace
{
// Window procedure for the test window class; it only forwards to the default handler.
LRESULT Procedure(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    return DefWindowProcA(a_Window, a_Message, a_WParam, a_LParam);
}

class DInput : public InputTest
{
protected:
    // Registers one window class and makes two windows. m_Window owns the input devices; m_Other
    // is shown or brought forward to take the foreground away, so that acquisition fails.
    void SetUp() override
    {
        InputTest::SetUp();
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &Procedure;
        windowClass.hInstance = m_Instance;
        windowClass.lpszClassName = "DInputDevices";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        m_Window = MakeWindow();
        m_Other = MakeWindow();
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    HWND MakeWindow()
    {
        HWND window = CreateWindowExA(0, "DInputDevices", "DInputDevices", 0, 0, 0, 320, 200, nullptr, nullptr,
                                      m_Instance, nullptr);
        EXPECT_NE(window, nullptr);
        return window;
    }

    // Dispatches queued messages so injected input and foreground changes reach the windows before
    // the next read. The cap of 200 keeps a queue that keeps refilling from hanging the test.
    static void Drain()
    {
        MSG msg;
        for (int i = 0; i < 200 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            if (!TranslateMessage(&msg))
                DispatchMessageA(&msg);
    }

    HWND m_Window = nullptr;
    HWND m_Other = nullptr;
    // Passed to InitInputDevices and to every mouse read; the previous movement is kept in it from
    // one read to the next.
    DInputMouseState m_Mouse;
};

TEST_F(DInput, WithoutDirectInputNothingIsMadeAndTheRestDoesNothing)
{
    // With DirectInput marked unavailable, creation fails with a report. Reacquire and unacquire
    // then return true because there is no device to fail, reads return false, and no object stays
    // alive.
    PlatformDirectInputSetAvailable(false);
    ShowWindow(m_Window, SW_SHOWNORMAL);
    EXPECT_FALSE(InitInputDevices(m_Instance, m_Window, true, true, &m_Mouse));
    EXPECT_TRUE(HasReport("Couldn't create DirectInput"));
    EXPECT_FALSE(DInput_HasDirectInput());
    EXPECT_FALSE(DInput_HasKeyboard());
    EXPECT_FALSE(DInput_HasMouse());
    EXPECT_TRUE(ReAcquireInputDevices(true, true));
    EXPECT_TRUE(UnAcquireInputDevices(true, true));
    EXPECT_FALSE(DInput_ReadKeyboard());
    EXPECT_FALSE(DInput_ReadMouse(&m_Mouse));
    EXPECT_EQ(PlatformDirectInputLiveObjects(), 0);
}

TEST_F(DInput, DevicesAreMadeAcquiredAndRead)
{
    ShowWindow(m_Window, SW_SHOWNORMAL);
    ASSERT_TRUE(InitInputDevices(m_Instance, m_Window, true, true, &m_Mouse));
    EXPECT_TRUE(Reports().empty());
    // With both keyboard and mouse requested, three platform objects are alive; releasing the
    // devices brings the count back to zero.
    EXPECT_EQ(PlatformDirectInputLiveObjects(), 3);
    PlatformInjectKey(m_Window, VK_ESCAPE, true);
    Drain();
    EXPECT_TRUE(DInput_ReadKeyboard());
    EXPECT_TRUE(DInput_IsKeyDown(DIK_ESCAPE));
    EXPECT_FALSE(DInput_IsKeyDown(DIK_1));
    // Key indexes outside 0..255 throw instead of returning false.
    EXPECT_THROW(DInput_IsKeyDown(256), CNaloException);
    EXPECT_THROW(DInput_IsKeyDown(-1), CNaloException);

    // The previous movement is the read before's.
    PlatformInjectMouseMove(m_Window, 20, 20, 5, -4);
    PlatformInjectMouseButton(m_Window, 1, true, 20, 20);
    Drain();
    ASSERT_TRUE(DInput_ReadMouse(&m_Mouse));
    // X and Y hold the movement of this read (5, -4), not the cursor position 20, 20.
    EXPECT_EQ(m_Mouse.m_X, 5);
    EXPECT_EQ(m_Mouse.m_Y, -4);
    EXPECT_EQ(m_Mouse.m_LeftButton, 1);
    EXPECT_EQ(m_Mouse.m_RightButton, 0);
    PlatformInjectMouseMove(m_Window, 21, 20, 1, 0);
    PlatformInjectMouseButton(m_Window, 3, true, 21, 20);
    Drain();
    ASSERT_TRUE(DInput_ReadMouse(&m_Mouse));
    // The second read replaces X and Y with its own delta (1, 0), while PreviousX and PreviousY
    // keep the first read's 5 and -4.
    EXPECT_EQ(m_Mouse.m_X, 1);
    EXPECT_EQ(m_Mouse.m_Y, 0);
    EXPECT_EQ(m_Mouse.m_PreviousX, 5);
    EXPECT_EQ(m_Mouse.m_PreviousY, -4);
    EXPECT_EQ(m_Mouse.m_RightButton, 1);

    EXPECT_TRUE(DInput_ReleaseDevices());
    EXPECT_EQ(PlatformDirectInputLiveObjects(), 0);
}

TEST_F(DInput, ReacquireReportsAnAcquireThatFails)
{
    ShowWindow(m_Window, SW_SHOWNORMAL);
    ASSERT_TRUE(InitInputDevices(m_Instance, m_Window, true, true, &m_Mouse));
    EXPECT_TRUE(ReAcquireInputDevices(true, true)); // already acquired
    ShowWindow(m_Other, SW_SHOWNORMAL);            // another window takes the foreground
    Drain();
    // Each single-device reacquire reports its own failure text, and the combined call fails if
    // either wanted device fails.
    EXPECT_FALSE(DInput_ReacquireKeyboard());
    EXPECT_TRUE(HasReport("Couldn't acquire DirectInput keyboard device\n"));
    EXPECT_FALSE(DInput_ReacquireMouse());
    EXPECT_TRUE(HasReport("Couldn't acquire DirectInput mouse device\n"));
    EXPECT_FALSE(ReAcquireInputDevices(true, true));
    EXPECT_TRUE(ReAcquireInputDevices(false, false)); // nothing wanted

    // Lost input: the read reports, clears the keys and acquires again.
    Reports().clear();
    SetForegroundWindow(m_Window);
    Drain();
    EXPECT_TRUE(ReAcquireInputDevices(true, true));
    PlatformInjectKey(m_Window, VK_ESCAPE, true);
    Drain();
    EXPECT_TRUE(DInput_ReadKeyboard());
    EXPECT_TRUE(DInput_IsKeyDown(DIK_ESCAPE));
    SetForegroundWindow(m_Other);
    Drain();
    // Once the foreground moves away, the keyboard read fails and the key state is cleared, so
    // Escape no longer reads as down.
    EXPECT_FALSE(DInput_ReadKeyboard());
    EXPECT_TRUE(HasReport("Keyboard not acquired."));
    EXPECT_FALSE(DInput_IsKeyDown(DIK_ESCAPE));
    // The mouse read fails too and zeroes the movement and button fields.
    EXPECT_FALSE(DInput_ReadMouse(&m_Mouse));
    EXPECT_EQ(m_Mouse.m_X, 0);
    EXPECT_EQ(m_Mouse.m_LeftButton, 0);
}

TEST_F(DInput, AMouseThatCannotBeAcquiredYetStillCountsAsMade)
{
    ShowWindow(m_Other, SW_SHOWNORMAL); // the devices' window is not in front
    Drain();
    // Initialisation still succeeds while the mouse cannot be acquired: the failure is only
    // reported. A reacquire after the window comes forward makes the mouse readable.
    EXPECT_TRUE(InitInputDevices(m_Instance, m_Window, true, true, &m_Mouse));
    EXPECT_TRUE(HasReport("Couldn't acquire DirectInput mouse device\n"));
    EXPECT_TRUE(DInput_HasKeyboard());
    EXPECT_TRUE(DInput_HasMouse());
    SetForegroundWindow(m_Window);
    Drain();
    EXPECT_TRUE(ReAcquireInputDevices(true, true));
    PlatformInjectMouseMove(m_Window, 20, 20, 3, 3);
    Drain();
    EXPECT_TRUE(DInput_ReadMouse(&m_Mouse));
    EXPECT_EQ(m_Mouse.m_X, 3);
}

TEST_F(DInput, ReacquireWithoutADeviceReportsIt)
{
    ShowWindow(m_Window, SW_SHOWNORMAL);
    // Only the mouse is requested, so there is no keyboard device.
    ASSERT_TRUE(InitInputDevices(m_Instance, m_Window, false, true, &m_Mouse));
    EXPECT_FALSE(DInput_HasKeyboard());
    EXPECT_FALSE(DInput_ReacquireKeyboard());
    EXPECT_TRUE(HasReport("Couldn't ReAcquire, keyboard device not created.\n"));
    EXPECT_TRUE(ReAcquireInputDevices(true, true)); // only existing devices count
}

TEST_F(DInput, JoystickPresentOnlyWithOne)
{
    // With no joystick attached, the presence check reports none.
    EXPECT_FALSE(DInput_IsJoystickPresent());
}
} // namespace
