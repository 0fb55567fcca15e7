// Draws the known scene through the engine into a real main window (run under
// a virtual X display), captures the whole screen with xwd and checks the
// scene's colours where the window's client area lies on the screen.
// Usage: softdrv_window_scene <xwd program> <driver folder>
//        softdrv_window_scene --skip <reason>   (exit 77: skipped)
#include "SoftDrvScene.h"
#include "XwdCapture.h"

#include "Window/PlatformWindow.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int WINDOW_X = 40, WINDOW_Y = 30;

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
} // namespace

int main(int a_Argc, char** a_Argv)
{
    if (a_Argc == 3 && std::string(a_Argv[1]) == "--skip")
    {
        std::printf("SKIPPED: %s\n", a_Argv[2]);
        return 77;
    }
    if (a_Argc != 3)
    {
        std::fprintf(stderr, "usage: %s <xwd program> <driver folder>\n", a_Argv[0]);
        return 2;
    }
    const std::string xwd = a_Argv[1], folder = a_Argv[2];
    if (PlatformIsHeadless())
    {
        std::fprintf(stderr, "no display: this test needs a real (virtual) X display\n");
        return 1;
    }
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "SoftDrvWindowScene";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "SoftDrvWindowScene", "SoftDrv scene", WS_POPUP | WS_VISIBLE, WINDOW_X,
                                  WINDOW_Y, SOFTDRV_SCENE_WIDTH, SOFTDRV_SCENE_HEIGHT, nullptr, nullptr, nullptr,
                                  nullptr);
    if (!window)
    {
        std::fprintf(stderr, "CreateWindowExA failed\n");
        return 1;
    }
    int result = 1;
    {
        SoftDrvScene scene;
        std::string error;
        if (!scene.Start(window, folder, &error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            PlatformWindowShutdown();
            return 1;
        }
        const std::string dump = "softdrv_window_scene.xwd";
        std::string last = "no capture";
        // The display maps the window in its own time: draw and look again
        // until the scene shows (a try takes 0.15 s and more; a loaded
        // machine may need many).
        for (int attempt = 0; attempt < 100 && result != 0; ++attempt)
        {
            Pump();
            if (!scene.RenderFrame(&error))
            {
                std::fprintf(stderr, "%s\n", error.c_str());
                break;
            }
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            const std::string command = "\"" + xwd + "\" -root -silent -out " + dump;
            if (std::system(command.c_str()) != 0)
            {
                last = "xwd failed";
                continue;
            }
            XwdCapture capture;
            if (!ReadXwd(dump, &capture, &last))
                continue;
            POINT origin{0, 0};
            ClientToScreen(window, &origin);
            last = SoftDrvScene::Check(capture.Pixels.data(), capture.Width, capture.Height, origin.x, origin.y);
            if (last.empty())
            {
                std::printf("scene found on the screen at %d,%d (attempt %d)\n", static_cast<int>(origin.x),
                            static_cast<int>(origin.y), attempt + 1);
                result = 0;
            }
        }
        std::remove(dump.c_str());
        if (result != 0)
            std::fprintf(stderr, "the screen does not show the scene:\n%s", last.c_str());
    }
    PlatformWindowShutdown();
    return result;
}
