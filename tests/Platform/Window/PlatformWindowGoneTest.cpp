// The X server drops the program's connection (as xkill does, and as when
// the server ends) while nothing reads from it: a message box shows, or the
// program is between two pumps of events. What it asks of its windows next
// (destroy, hide, move, full screen, show, another box) must not wait for
// the server: SDL's waits for a window's map or unmap never end on a lost
// connection. Each case runs in a child of its own (its video is spoiled
// with the connection), which must end within a minute; the loss is told
// as the window's (PlatformWindowGone), and no box is shown on it.
#include "Runtime/PlatformMessageBox.h"
#include "Window/PlatformRawInput.h"
#include "Window/PlatformWindow.h"
#include "Window/PlatformWindowTesting.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Child exit codes: what went wrong before the action (the action's own
// failures are told by the codes its check returns).
constexpr int c_NoWindow = 90;
constexpr int c_NotDropped = 91;

// Makes and shows a window, has the server drop this process's connection
// from a connection of its own, then runs a_Action with no pump of events
// between; the child's exit code is a_Action's.
int DropThenRun(const std::function<int(HWND)>& a_Action)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "WindowGoneTest";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "WindowGoneTest", "Gone", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 320, 200,
                                  nullptr, nullptr, nullptr, nullptr);
    const unsigned long xWindow = window != nullptr ? PlatformGetXWindow(window) : 0;
    if (xWindow == 0)
        return c_NoWindow;
    for (int i = 0; i < 10; ++i)
        PlatformPumpEvents();
    Display* other = XOpenDisplay(nullptr);
    if (other == nullptr)
        return c_NotDropped;
    XKillClient(other, xWindow);
    XSync(other, False);
    XCloseDisplay(other);
    // The server has closed the connection by the time the other's request
    // was answered; nothing of this process has read from it since.
    return a_Action(window);
}

// The child's exit code, or -1 when it did not end within a minute (it was
// killed then).
int RunInChild(const std::function<int(HWND)>& a_Action)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
        _exit(DropThenRun(a_Action));
    if (child < 0)
        return -2;
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > until)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// 0 when the loss is told as the window's, else 1.
int LossTold()
{
    return PlatformWindowGone() == "the connection to the X server was lost" ? 0 : 1;
}

struct Case
{
    const char* m_Name;
    std::function<int(HWND)> m_Action;
};

class PlatformWindowGone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0')
            GTEST_SKIP() << "needs a display";
        if (std::getenv("SDL_VIDEODRIVER") == nullptr || std::string(std::getenv("SDL_VIDEODRIVER")) != "x11")
            GTEST_SKIP() << "needs SDL's X11 video (SDL_VIDEODRIVER=x11)";
    }
};

TEST_F(PlatformWindowGone, WithADisplayNothingWaitsForAConnectionTheServerDropped)
{
    const Case cases[] = {
        {"destroyed", [](HWND a_Window) { return DestroyWindow(a_Window) ? LossTold() : 2; }},
        {"hidden",
         [](HWND a_Window) {
             ShowWindow(a_Window, SW_HIDE);
             return LossTold();
         }},
        {"moved and resized",
         [](HWND a_Window) {
             SetWindowPos(a_Window, nullptr, 10, 10, 400, 300, SWP_NOZORDER);
             return LossTold();
         }},
        {"made full screen",
         [](HWND a_Window) {
             SetWindowLongA(a_Window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
             SetWindowPos(a_Window, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                          SWP_NOZORDER);
             return LossTold();
         }},
        {"hidden and shown again",
         [](HWND a_Window) {
             ShowWindow(a_Window, SW_HIDE);
             ShowWindow(a_Window, SW_SHOW);
             return LossTold();
         }},
        {"a message box",
         [](HWND a_Window) {
             // Not shown on a lost display: it answers as dismissed at once.
             return MessageBoxA(a_Window, "text", "caption", MB_YESNO) == IDNO ? LossTold() : 3;
         }},
        {"a second window",
         [](HWND) { return CreateWindowExA(0, "WindowGoneTest", "Second", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                           nullptr, nullptr, nullptr) == nullptr
                               ? LossTold()
                               : 4; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        const int code = RunInChild(c.m_Action);
        EXPECT_NE(code, -1) << "it waited for the server (killed after a minute)";
        EXPECT_NE(code, c_NoWindow) << "no window could be made";
        EXPECT_NE(code, c_NotDropped) << "no second connection to drop the first";
        EXPECT_EQ(code, 0) << "1: the loss was not told; 2 to 4: the action itself failed; 128+: a signal";
    }
}
} // namespace
