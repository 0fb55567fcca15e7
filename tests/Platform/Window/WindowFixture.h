// A registered class and a window whose procedure records every message.
#pragma once

#include "Window/PlatformWindow.h"
#include "Window/PlatformWindowTesting.h"

#include <gtest/gtest.h>

#include <vector>

// The arguments of one call to the fixture's procedure, kept in the order the calls arrived.
struct RecordedMessage
{
    UINT m_Message;
    WPARAM m_WParam;
    LPARAM m_LParam;
};

class WindowFixture : public ::testing::Test
{
public:
    // A function-local static gives one list shared by every test and by the static procedure,
    // which has no object to hold it; SetUp clears it.
    static std::vector<RecordedMessage>& Recorded()
    {
        static std::vector<RecordedMessage> s_Recorded;
        return s_Recorded;
    }

    static LRESULT Procedure(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
    {
        Recorded().push_back({a_Message, a_WParam, a_LParam});
        // WM_CLOSE posts a quit with code 3 instead of destroying the window, so a close can be
        // seen while the window survives.
        if (a_Message == WM_CLOSE)
        {
            PostQuitMessage(3);
            return 0;
        }
        // A fixed answer for SendMessage checks: a wParam of 21 returns 42.
        if (a_Message == WM_USER + 1)
            return static_cast<LRESULT>(a_WParam) * 2;
        return DefWindowProcA(a_Window, a_Message, a_WParam, a_LParam);
    }

protected:
    void SetUp() override
    {
        Recorded().clear();
        WNDCLASSA windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = &WindowFixture::Procedure;
        windowClass.hInstance = reinterpret_cast<HINSTANCE>(0x400000);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        windowClass.lpszClassName = "KovoTest";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        // A style of 0 keeps the window hidden, so no activation is recorded at creation.
        m_Window = CreateWindowExA(0, "KovoTest", "KovoTest", 0, 0, 0, 320, 200, nullptr, nullptr,
                                   windowClass.hInstance, nullptr);
        ASSERT_NE(m_Window, nullptr);
    }

    void TearDown() override { PlatformWindowShutdown(); }

    // Shows the window (which activates it) and forgets what that sent.
    void ShowActive()
    {
        ShowWindow(m_Window, SW_SHOWNORMAL);
        Drain();
        Recorded().clear();
    }

    // Takes and dispatches every waiting message (WM_PAINT included).
    void Drain()
    {
        MSG msg;
        // The cap of 100 bounds the loop in case a WM_PAINT keeps coming back without being
        // validated.
        for (int i = 0; i < 100 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            DispatchMessageA(&msg);
    }

    // The next message of the window that is not WM_PAINT; WM_NULL when none.
    MSG Next(UINT a_Remove = PM_REMOVE)
    {
        MSG msg{};
        // A WM_PAINT is dispatched so that DefWindowProcA validates it; otherwise it would be
        // peeked again on every pass.
        while (PeekMessageA(&msg, nullptr, 0, 0, a_Remove))
        {
            if (msg.message != WM_PAINT)
                return msg;
            DispatchMessageA(&msg);
        }
        // A zeroed MSG has message 0, which is WM_NULL.
        return MSG{};
    }

    static std::vector<UINT> RecordedNumbers()
    {
        std::vector<UINT> numbers;
        for (const RecordedMessage& message : Recorded())
            numbers.push_back(message.m_Message);
        return numbers;
    }

    HWND m_Window = nullptr;
};
