// Frames shown in a window on an X display, read back from the screen: the
// frame as it is where the window's size is the frame's, else scaled keeping
// its proportions and centred between black bars. Without a display or xwd
// the tests are skipped; the test command runs them on a virtual display
// and names xwd (KOVO_XWD), and then a display that cannot be opened fails.
// The renderer's half of the one-window test is skipped on a display
// without OpenGL, where no window can take that path; on one with OpenGL a
// window that does not take it fails.
#include "DisplayOpenGl.h"
#include "Window/PlatformPresent.h"
#include "Window/PlatformWindow.h"
#include "Window/PlatformWindowTesting.h"
#include "XwdCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
constexpr int c_FrameWidth = 64, c_FrameHeight = 48;
constexpr uint32_t c_Red = 0xFF0000, c_Green = 0x00FF00, c_Blue = 0x0000FF, c_White = 0xFFFFFF;

// Four quadrants of plain colours.
std::vector<uint32_t> Quadrants()
{
    std::vector<uint32_t> frame(c_FrameWidth * c_FrameHeight);
    for (int y = 0; y < c_FrameHeight; ++y)
        for (int x = 0; x < c_FrameWidth; ++x)
            frame[y * c_FrameWidth + x] = y < c_FrameHeight / 2 ? (x < c_FrameWidth / 2 ? c_Red : c_Green)
                                                                : (x < c_FrameWidth / 2 ? c_Blue : c_White);
    return frame;
}

struct Spot
{
    int X, Y; // in the window's client area
    uint32_t Colour;
};

// Keeps a renderer that draws on the processor (an OpenGL software
// rasterizer, as on a virtual display) instead of the window's surface, as
// a person who names SDL's OpenGL renderer (SDL_RENDER_DRIVER) gets it: the
// path a machine with a graphics driver takes.
void KeepProcessorRenderer(bool a_Keep)
{
    if (a_Keep)
        ::setenv("SDL_RENDER_DRIVER", "opengl", 1);
    else
        ::unsetenv("SDL_RENDER_DRIVER");
}

class PlatformPresentWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("KOVO_XWD") == nullptr)
            GTEST_SKIP() << "needs xwd (KOVO_XWD names it)";
        if (PlatformIsHeadless())
        {
            const char* display = std::getenv("DISPLAY");
            if (display == nullptr || display[0] == '\0')
                GTEST_SKIP() << "needs a display";
            FAIL() << "the display " << display << " cannot be opened";
        }
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "PresentWindowTest";
        RegisterClassA(&windowClass);
    }
    void TearDown() override { PlatformWindowShutdown(); }

    // Shows the frame in a window of the size given and looks at the screen
    // until the spots show (the display maps the window in its own time);
    // empty when they did, else what was seen.
    static std::string ShowAndLook(int a_Width, int a_Height, const std::vector<Spot>& a_Spots)
    {
        HWND window = CreateWindowExA(0, "PresentWindowTest", "Present", WS_POPUP | WS_VISIBLE, 30, 20, a_Width,
                                      a_Height, nullptr, nullptr, nullptr, nullptr);
        if (window == nullptr)
            return "no window";
        const std::string seen = Look(window, a_Spots);
        DestroyWindow(window);
        return seen;
    }

    static bool OneWindowThroughout(bool a_KeepRenderer);

    // Shows the frame in the window and looks at the screen until the spots
    // show; empty when they did, else what was seen.
    static std::string Look(HWND a_Window, const std::vector<Spot>& a_Spots)
    {
        const std::vector<uint32_t> frame = Quadrants();
        // One file a process: the surface's and the renderer's runs of this
        // program may run at once in the same folder.
        const std::string dump = "platform_present_window." + std::to_string(::getpid()) + ".xwd";
        std::string seen = "no capture";
        // A try takes 0.15 s and more; a loaded machine may need many.
        for (int attempt = 0; attempt < 100 && !seen.empty(); ++attempt)
        {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            if (!PlatformPresentFrame(a_Window, frame.data(), c_FrameWidth, c_FrameHeight, c_FrameWidth))
                return "the frame was refused";
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            const std::string command = std::string("\"") + std::getenv("KOVO_XWD") + "\" -root -silent -out " + dump;
            XwdCapture capture;
            if (std::system(command.c_str()) != 0 || !ReadXwd(dump, &capture, &seen))
                continue;
            POINT origin{0, 0};
            ClientToScreen(a_Window, &origin);
            seen.clear();
            for (const Spot& s : a_Spots)
            {
                const int x = origin.x + s.X, y = origin.y + s.Y;
                const uint32_t got = x >= 0 && y >= 0 && x < capture.Width && y < capture.Height
                                         ? capture.Pixels[y * capture.Width + x] & 0xFFFFFF
                                         : 0xFFFFFFFF;
                if (got != s.Colour)
                {
                    char line[96];
                    std::snprintf(line, sizeof line, "at %d,%d %06X, not %06X\n", s.X, s.Y, got, s.Colour);
                    seen += line;
                }
            }
        }
        std::remove(dump.c_str());
        return seen;
    }
};
} // namespace

TEST_F(PlatformPresentWindow, WithADisplayAFrameOfTheWindowsSizeShowsAsItIs)
{
    // The quadrants' corners and the pixels either side of their borders.
    EXPECT_EQ(ShowAndLook(c_FrameWidth, c_FrameHeight,
                          {{0, 0, c_Red}, {31, 23, c_Red}, {32, 23, c_Green}, {63, 0, c_Green}, {31, 24, c_Blue},
                           {0, 47, c_Blue}, {32, 24, c_White}, {63, 47, c_White}}),
              "");
}

TEST_F(PlatformPresentWindow, WithADisplayAFrameIsScaledKeepingItsProportions)
{
    // A window wider than the frame: 64x48 fills the height, 200 by 150
    // scaled, at 50..249 of 300, with black bars either side.
    EXPECT_EQ(ShowAndLook(300, 150,
                          {{0, 75, 0}, {49, 75, 0}, {50, 0, c_Red}, {148, 73, c_Red}, {151, 0, c_Green},
                           {249, 73, c_Green}, {50, 149, c_Blue}, {249, 149, c_White}, {250, 75, 0}, {299, 75, 0}}),
              "");
    // A taller one: 100 by 75 at 37..111 of 150.
    EXPECT_EQ(ShowAndLook(100, 150, {{50, 36, 0}, {10, 38, c_Red}, {90, 38, c_Green}, {10, 110, c_Blue},
                                     {90, 110, c_White}, {50, 112, 0}}),
              "");
}

// The window is one X window from its creation to its end, whichever way
// the frames reach the screen (the surface this display's software OpenGL
// gets, or a renderer as a graphics driver gets it): through the first frame
// shown, a change of pacing (which makes the renderer again), full screen
// and back. SDL makes a window anew for a renderer it was not made for: the
// player saw the window blink, and a close sent to the first one was lost.
// False when a renderer was asked for and the first frame took another path
// (no OpenGL renderer on this display): then nothing was checked.
bool PlatformPresentWindow::OneWindowThroughout(bool a_KeepRenderer)
{
    const std::vector<Spot> corners = {{0, 0, c_Red}, {63, 0, c_Green}, {0, 47, c_Blue}, {63, 47, c_White}};
    KeepProcessorRenderer(a_KeepRenderer);
    HWND window = CreateWindowExA(0, "PresentWindowTest", "Present", WS_POPUP, 30, 20, c_FrameWidth, c_FrameHeight,
                                  nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(window, nullptr);
    const unsigned long first = window != nullptr ? PlatformGetXWindow(window) : 0;
    EXPECT_NE(first, 0u);
    if (window == nullptr || first == 0)
        return true;
    EXPECT_STREQ(PlatformGetPresentPath(window), "none");
    ShowWindow(window, SW_SHOW);
    const std::string seen = Look(window, corners);
    const std::string path = PlatformGetPresentPath(window);
    if (a_KeepRenderer && path != "renderer")
    {
        DestroyWindow(window);
        KeepProcessorRenderer(false);
        return false;
    }
    EXPECT_EQ(seen, "");
    EXPECT_TRUE(path == "renderer" || path == "surface") << path;
    EXPECT_EQ(PlatformGetXWindow(window), first);
    PlatformSetFramePacing(16);
    EXPECT_EQ(Look(window, corners), "");
    PlatformSetFramePacing(0);
    EXPECT_EQ(Look(window, corners), "");
    EXPECT_EQ(PlatformGetXWindow(window), first);
    EXPECT_EQ(PlatformGetPresentPath(window), path);
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SetWindowPos(window, nullptr, 0, 0, screen.right, screen.bottom, SWP_NOZORDER);
    EXPECT_TRUE(PlatformGetWindowState(window).m_FullScreen);
    const std::vector<uint32_t> frame = Quadrants();
    EXPECT_TRUE(PlatformPresentFrame(window, frame.data(), c_FrameWidth, c_FrameHeight, c_FrameWidth));
    SetWindowPos(window, nullptr, 30, 20, c_FrameWidth, c_FrameHeight, SWP_NOZORDER);
    EXPECT_EQ(Look(window, corners), "");
    EXPECT_EQ(PlatformGetXWindow(window), first);
    DestroyWindow(window);
    KeepProcessorRenderer(false);
    return true;
}

TEST_F(PlatformPresentWindow, WithADisplayTheWindowIsOneXWindowFromStartToEnd)
{
    EXPECT_TRUE(OneWindowThroughout(false));
}

// The same through a renderer, the path a machine with a graphics driver
// takes (kept here though this display's OpenGL draws on the processor).
// Without OpenGL no window takes it: the test is skipped and says so.
TEST_F(PlatformPresentWindow, WithADisplayARenderersWindowIsOneXWindowFromStartToEnd)
{
    if (OneWindowThroughout(true))
        return;
    if (!DisplayOffersOpenGl())
    {
        std::printf("SKIPPED: no OpenGL renderer on this display: the renderer's path is not checked\n");
        GTEST_SKIP() << "no OpenGL renderer on this display";
    }
    ADD_FAILURE() << "the display offers OpenGL (GLX, libGL), but the window's frames did not take a renderer";
}
