// Frame presentation through an SDL renderer, with a memory copy of each frame.
#include "Window/PlatformPresent.h"

#include "Window/PlatformWindowInternal.h"

#include <cstring>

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
}
} // namespace PlatformWindowDetail

using namespace PlatformWindowDetail;

namespace
{
constexpr int c_MaxSide = 16384;

void ShowOnScreen(Window& a_Window)
{
    if (a_Window.m_Renderer == nullptr)
        a_Window.m_Renderer = SDL_CreateRenderer(a_Window.m_Sdl, -1, 0);
    if (a_Window.m_Renderer == nullptr)
        return; // no renderer: the memory copy is all there is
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
    SDL_RenderPresent(a_Window.m_Renderer);
}
} // namespace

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
    if (window->m_Sdl != nullptr && window->m_Visible && !PlatformIsHeadless())
        ShowOnScreen(*window);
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
