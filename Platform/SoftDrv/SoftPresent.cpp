// Presentation through SDL: a streaming texture the size of the picture,
// scaled to the window by the renderer's logical size.
#include "SoftPresent.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace
{
// Holds everything the presenter keeps between Open and Close. The Own flags tell Close whether it
// must destroy the window or renderer: a window that was found, or a renderer it already had,
// belongs to someone else.
struct Presenter
{
    SDL_Window* Window = nullptr;
    bool OwnWindow = false;
    // Records whether a found window was already full screen before Open. Close uses it to return
    // only a window that was not full screen to windowed mode.
    bool WasFullScreen = false;
    SDL_Renderer* Renderer = nullptr;
    bool OwnRenderer = false;
    SDL_Texture* Texture = nullptr;
    // The size of the texture. Frame ignores pictures of any other size.
    int32_t Width = 0, Height = 0;
    // Set only when Open started the video subsystem itself, so Close quits it only in that case.
    bool VideoStarted = false;
};
// There is one presenter per process. Open closes whatever the previous Open left behind.
Presenter g_P;

// Headless runs (tests, CI) never touch the video system.
bool HeadlessVideo()
{
    // The environment variable counts until video is running; after that the driver SDL actually
    // chose takes its place.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetCurrentVideoDriver())
        driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// The platform layer keeps its window handles to itself; the game has one main
// window, so the first SDL window of the process is the one the handle names.
SDL_Window* FindProcessWindow()
{
    // Window ids are probed from 1 up to 1023. The window with the lowest live id is returned.
    for (Uint32 id = 1; id < 1024; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            return w;
    return nullptr;
}
} // namespace

bool SoftPresent_WindowSize(void* a_Window, int32_t* a_Width, int32_t* a_Height)
{
    // a_Window is only tested for null; the window measured is the one FindProcessWindow returns.
    if (!a_Window || HeadlessVideo() || !SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    SDL_Window* w = FindProcessWindow();
    if (!w)
        return false;
    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    // A size that is not positive leaves both outputs untouched.
    if (width <= 0 || height <= 0)
        return false;
    *a_Width = width;
    *a_Height = height;
    return true;
}

bool SoftPresent_Open(void* a_Window, const char* a_Title, int32_t a_Width, int32_t a_Height, bool a_FullScreen)
{
    // Closing first lets a second Open with a new size release the old texture and renderer and
    // restore the window.
    SoftPresent_Close();
    if (!a_Window || HeadlessVideo())
        return false;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        g_P.VideoStarted = true;
    }
    g_P.Window = FindProcessWindow();
    if (!g_P.Window)
    {
        // Creates a windowed window of the picture's size, but only when the process has none.
        g_P.Window = SDL_CreateWindow(a_Title ? a_Title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      a_Width, a_Height, 0);
        g_P.OwnWindow = g_P.Window != nullptr;
    }
    if (!g_P.Window)
    {
        // Close also quits the video subsystem if this Open started it.
        SoftPresent_Close();
        return false;
    }
    // Read before the full-screen change below, so Close can restore the state the window had on
    // entry.
    g_P.WasFullScreen = (SDL_GetWindowFlags(g_P.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (a_FullScreen)
        SDL_SetWindowFullscreen(g_P.Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Reuses the renderer already attached to the window and creates one only when there is none.
    g_P.Renderer = SDL_GetRenderer(g_P.Window);
    if (!g_P.Renderer)
    {
        g_P.Renderer = SDL_CreateRenderer(g_P.Window, -1, 0);
        g_P.OwnRenderer = g_P.Renderer != nullptr;
    }
    if (g_P.Renderer)
    {
        // The logical size makes SDL scale the picture to the window, keeping its aspect ratio.
        SDL_RenderSetLogicalSize(g_P.Renderer, a_Width, a_Height);
        // RGB888 takes the 0x00RRGGBB words that the span code writes, so frames are uploaded
        // without conversion.
        g_P.Texture = SDL_CreateTexture(g_P.Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                        a_Width, a_Height);
    }
    // Reached both when no renderer could be had and when texture creation failed.
    if (!g_P.Texture)
    {
        SoftPresent_Close();
        return false;
    }
    g_P.Width = a_Width;
    g_P.Height = a_Height;
    return true;
}

void SoftPresent_Frame(const uint32_t* a_Pixels, int32_t a_Width, int32_t a_Height)
{
    if (!g_P.Texture || a_Width != g_P.Width || a_Height != g_P.Height)
        return;
    // The pitch is width × 4, so the rows of a_Pixels must be packed without padding.
    SDL_UpdateTexture(g_P.Texture, nullptr, a_Pixels, a_Width * 4);
    // Clearing first stops areas outside the scaled picture from keeping stale content.
    SDL_RenderClear(g_P.Renderer);
    SDL_RenderCopy(g_P.Renderer, g_P.Texture, nullptr, nullptr);
    SDL_RenderPresent(g_P.Renderer);
}

void SoftPresent_Close()
{
    if (g_P.Texture)
        SDL_DestroyTexture(g_P.Texture);
    if (g_P.Renderer && g_P.OwnRenderer)
        SDL_DestroyRenderer(g_P.Renderer);
    if (g_P.Window)
    {
        // A found window is left alive. Unless it was full screen on entry, it is put back to
        // windowed mode.
        if (g_P.OwnWindow)
            SDL_DestroyWindow(g_P.Window);
        else if (!g_P.WasFullScreen)
            SDL_SetWindowFullscreen(g_P.Window, 0);
    }
    // Read before the reset below, which clears it.
    const bool started = g_P.VideoStarted;
    g_P = Presenter{};
    if (started)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
