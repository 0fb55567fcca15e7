// Frame presentation through SDL's OpenGL renderer or the window's own
// surface, with a memory copy of each frame. The X window SDL makes is the
// one shown from start to end: nothing here makes SDL make it anew.
#include "Window/PlatformPresent.h"

#include "Window/PlatformWindowInternal.h"
#include "Window/PlatformWindowTesting.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace PlatformWindowDetail
{
void ReleasePresentation(Window& a_Window)
{
    if (a_Window.m_Texture != nullptr)
        SDL_DestroyTexture(a_Window.m_Texture);
    if (a_Window.m_Renderer != nullptr)
        SDL_DestroyRenderer(a_Window.m_Renderer);
    a_Window.m_Texture = nullptr;
    a_Window.m_Renderer = nullptr;
    a_Window.m_TextureWidth = 0;
    a_Window.m_TextureHeight = 0;
    a_Window.m_LastShown = 0;
}
} // namespace PlatformWindowDetail

using namespace PlatformWindowDetail;

namespace
{
int OpenGlRendererIndex();
bool RendererChosen();
} // namespace

namespace PlatformWindowDetail
{
SDL_Window* MakeSdlWindow(const char* a_Title, int a_X, int a_Y, int a_Width, int a_Height, Uint32 a_Flags)
{
    if (!PlatformIsHeadless())
    {
        // SDL makes a window anew (destroys the X window, makes another) when
        // an OpenGL renderer is made for a window not made for OpenGL: the
        // window a player saw blinks out and back, and a close sent to the
        // first is lost. So the window is made for OpenGL from the start
        // where OpenGL loads and may draw on a graphics card (or is asked
        // for by name), before anyone can see or close it.
        if (OpenGlRendererIndex() >= 0 && (RendererChosen() || DisplayOffersDirectRendering()))
            if (SDL_Window* window =
                    SDL_CreateWindow(a_Title, a_X, a_Y, a_Width, a_Height, a_Flags | SDL_WINDOW_OPENGL))
                return window;
    }
    return SDL_CreateWindow(a_Title, a_X, a_Y, a_Width, a_Height, a_Flags);
}
} // namespace PlatformWindowDetail

namespace
{
constexpr int c_MaxSide = 16384;
constexpr int c_DefaultRefresh = 60;

// 0: paced to the display; above 0: the fixed period in ms.
int g_FramePeriod = 0;

// The index of SDL's OpenGL renderer; -1 when this SDL has none.
int OpenGlRendererIndex()
{
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i)
    {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name != nullptr && std::strcmp(info.name, "opengl") == 0)
            return i;
    }
    return -1;
}

// The renderer: with vertical sync when paced to the display and SDL can.
// Only the OpenGL renderer of a window made for it: SDL makes the window
// anew for any renderer of another kind (see MakeSdlWindow), and its
// software renderer draws on the window's surface, as ShowOnSurface does.
SDL_Renderer* CreateRenderer(SDL_Window* a_Window)
{
    const int index = OpenGlRendererIndex();
    if (index < 0 || (SDL_GetWindowFlags(a_Window) & SDL_WINDOW_OPENGL) == 0)
        return nullptr;
    if (g_FramePeriod == 0)
        if (SDL_Renderer* renderer = SDL_CreateRenderer(a_Window, index, SDL_RENDERER_PRESENTVSYNC))
            return renderer;
    return SDL_CreateRenderer(a_Window, index, 0);
}

// True when the renderer draws on the processor as well: SDL's own software
// renderer, or an OpenGL that is a software rasterizer (a virtual X display,
// a machine without a graphics driver). Its texture upload and drawing then
// cost more than the whole frame's copy to the window's surface, and it may
// name a vertical sync it does not keep.
bool DrawsOnProcessor(SDL_Renderer* a_Renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(a_Renderer, &info) != 0)
        return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0)
        return true;
    if (info.name == nullptr || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    // The renderer's context is the current one right after it was made.
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int c_GlRenderer = 0x1F01;
    const unsigned char* name = getString != nullptr ? getString(c_GlRenderer) : nullptr;
    if (name == nullptr)
        return false;
    const char* text = reinterpret_cast<const char*>(name);
    for (const char* rasterizer : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(text, rasterizer) != nullptr)
            return true;
    return false;
}

// The least time from one frame shown to the next, in seconds. With a
// vertical sync that works the present itself waits; the sleep then keeps a
// tenth of a refresh in hand, so it never makes the present miss its turn.
double FrameInterval(Window& a_Window)
{
    if (g_FramePeriod > 0)
        return g_FramePeriod / 1000.0;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(a_Window.m_Sdl);
    const int refresh =
        display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                               : c_DefaultRefresh;
    SDL_RendererInfo info{};
    const bool vsync = SDL_GetRendererInfo(a_Window.m_Renderer, &info) == 0 &&
                       (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return (vsync ? 0.9 : 1.0) / refresh;
}

// Sleeps until the frame interval has passed since the last frame shown.
void WaitForTurn(Window& a_Window)
{
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 interval = static_cast<Uint64>(FrameInterval(a_Window) * static_cast<double>(frequency));
    Uint64 now = SDL_GetPerformanceCounter();
    if (a_Window.m_LastShown != 0 && now - a_Window.m_LastShown < interval)
    {
        const Uint64 wait = interval - (now - a_Window.m_LastShown);
        std::this_thread::sleep_for(std::chrono::microseconds(wait * 1000000 / frequency));
        now = SDL_GetPerformanceCounter();
    }
    a_Window.m_LastShown = now;
}

// The frame on the window's own surface (shared memory with the X server):
// as it is when the sizes agree, else scaled keeping its proportions and
// centred on black, as a renderer's logical size shows it. False when the
// window has no surface.
bool ShowOnSurface(Window& a_Window)
{
    SDL_Surface* surface = SDL_GetWindowSurface(a_Window.m_Sdl);
    if (surface == nullptr || SDL_LockSurface(surface) != 0)
        return false;
    const int width = a_Window.m_FrameWidth, height = a_Window.m_FrameHeight;
    bool drawn = false;
    if (surface->w == width && surface->h == height)
        drawn = SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, a_Window.m_Frame.data(), width * 4,
                                  surface->format->format, surface->pixels, surface->pitch) == 0;
    SDL_UnlockSurface(surface);
    if (!drawn && surface->w > 0 && surface->h > 0)
    {
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(a_Window.m_Frame.data(), width, height, 32,
                                                                width * 4, SDL_PIXELFORMAT_RGB888);
        if (frame == nullptr)
            return false;
        SDL_Rect to{0, 0, surface->w, surface->h};
        if (static_cast<double>(width) * surface->h > static_cast<double>(height) * surface->w)
        {
            to.h = static_cast<int>(static_cast<double>(height) * surface->w / width);
            to.y = (surface->h - to.h) / 2;
        }
        else
        {
            to.w = static_cast<int>(static_cast<double>(width) * surface->h / height);
            to.x = (surface->w - to.w) / 2;
        }
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        drawn = SDL_BlitScaled(frame, nullptr, surface, &to) == 0;
        SDL_FreeSurface(frame);
    }
    if (!drawn)
        return false;
    WaitForTurn(a_Window);
    return SDL_UpdateWindowSurface(a_Window.m_Sdl) == 0;
}

// True when the person running the program chose the OpenGL renderer
// (SDL_RENDER_DRIVER=opengl, SDL's own variable): it is kept even where it
// draws on the processor.
bool RendererChosen()
{
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return chosen != nullptr && SDL_strcasecmp(chosen, "opengl") == 0;
}

// The way frames reach the screen is chosen at the first frame shown, once:
// the renderer, or the window's surface when there is no renderer or it
// would draw on the processor too.
void ChoosePath(Window& a_Window)
{
    a_Window.m_PathChosen = true;
    a_Window.m_Renderer = CreateRenderer(a_Window.m_Sdl);
    if (a_Window.m_Renderer != nullptr && (RendererChosen() || !DrawsOnProcessor(a_Window.m_Renderer)))
        return;
    ReleasePresentation(a_Window);
    a_Window.m_OnSurface = true;
}

void ShowOnScreen(Window& a_Window)
{
    if (!a_Window.m_PathChosen)
        ChoosePath(a_Window);
    if (!a_Window.m_OnSurface && a_Window.m_Renderer == nullptr)
    {
        // Released for another pacing: made again, else the surface.
        a_Window.m_Renderer = CreateRenderer(a_Window.m_Sdl);
        a_Window.m_OnSurface = a_Window.m_Renderer == nullptr;
    }
    if (a_Window.m_OnSurface)
    {
        if (ShowOnSurface(a_Window))
            return;
        // The renderer after all, whatever it costs; without one this frame
        // stays in memory only and the surface is tried again at the next.
        a_Window.m_Renderer = CreateRenderer(a_Window.m_Sdl);
        if (a_Window.m_Renderer == nullptr)
            return;
        a_Window.m_OnSurface = false;
    }
    if (a_Window.m_Texture == nullptr || a_Window.m_TextureWidth != a_Window.m_FrameWidth ||
        a_Window.m_TextureHeight != a_Window.m_FrameHeight)
    {
        if (a_Window.m_Texture != nullptr)
            SDL_DestroyTexture(a_Window.m_Texture);
        a_Window.m_Texture = SDL_CreateTexture(a_Window.m_Renderer, SDL_PIXELFORMAT_RGB888,
                                               SDL_TEXTUREACCESS_STREAMING, a_Window.m_FrameWidth,
                                               a_Window.m_FrameHeight);
        if (a_Window.m_Texture == nullptr)
            return;
        a_Window.m_TextureWidth = a_Window.m_FrameWidth;
        a_Window.m_TextureHeight = a_Window.m_FrameHeight;
        SDL_RenderSetLogicalSize(a_Window.m_Renderer, a_Window.m_FrameWidth, a_Window.m_FrameHeight);
    }
    SDL_UpdateTexture(a_Window.m_Texture, nullptr, a_Window.m_Frame.data(), a_Window.m_FrameWidth * 4);
    SDL_SetRenderDrawColor(a_Window.m_Renderer, 0, 0, 0, 255);
    SDL_RenderClear(a_Window.m_Renderer);
    SDL_RenderCopy(a_Window.m_Renderer, a_Window.m_Texture, nullptr, nullptr);
    WaitForTurn(a_Window);
    SDL_RenderPresent(a_Window.m_Renderer);
}
} // namespace

void PlatformSetFramePacing(int a_PeriodMs)
{
    const int period = a_PeriodMs > 0 ? a_PeriodMs : 0;
    if (period == g_FramePeriod)
        return;
    g_FramePeriod = period;
    // Each renderer is made again at the next frame shown, with or without
    // vertical sync as the pacing now asks.
    for (auto& [id, window] : GetState().m_Windows)
        ReleasePresentation(*window);
}

bool PlatformPacedToDisplay()
{
    return g_FramePeriod == 0 && !PlatformIsHeadless();
}

bool PlatformPresentFrame(HWND a_Window, const uint32_t* a_Pixels, int a_Width, int a_Height, int a_Pitch)
{
    Window* window = FindWindow(a_Window);
    if (window == nullptr || a_Pixels == nullptr || a_Width <= 0 || a_Height <= 0 || a_Width > c_MaxSide ||
        a_Height > c_MaxSide || a_Pitch < a_Width)
        return false;
    window->m_Frame.resize(static_cast<size_t>(a_Width) * static_cast<size_t>(a_Height));
    for (int y = 0; y < a_Height; ++y)
        std::memcpy(&window->m_Frame[static_cast<size_t>(y) * static_cast<size_t>(a_Width)],
                    a_Pixels + static_cast<size_t>(y) * static_cast<size_t>(a_Pitch),
                    static_cast<size_t>(a_Width) * sizeof(uint32_t));
    window->m_FrameWidth = a_Width;
    window->m_FrameHeight = a_Height;
    // Not on a display that is gone: SDL's making of a renderer reads what
    // the server no longer answers (and ends the process on it).
    if (window->m_Sdl != nullptr && window->m_Visible && !window->m_Gone && !PlatformIsHeadless() &&
        !DisplayLost())
    {
        ShowOnScreen(*window);
        NoteXWindows(); // (should SDL have made the window anew after all)
    }
    return true;
}

bool PlatformGetPresentedFrame(HWND a_Window, std::vector<uint32_t>& a_Pixels, int& a_Width, int& a_Height)
{
    Window* window = FindWindow(a_Window);
    if (window == nullptr || window->m_Frame.empty())
        return false;
    a_Pixels = window->m_Frame;
    a_Width = window->m_FrameWidth;
    a_Height = window->m_FrameHeight;
    return true;
}

unsigned long PlatformGetXWindow(HWND a_Window)
{
    Window* window = FindWindow(a_Window);
    return window != nullptr ? XWindowOf(*window) : 0;
}

const char* PlatformGetPresentPath(HWND a_Window)
{
    Window* window = FindWindow(a_Window);
    if (window == nullptr || !window->m_PathChosen)
        return "none";
    return window->m_OnSurface ? "surface" : "renderer";
}
