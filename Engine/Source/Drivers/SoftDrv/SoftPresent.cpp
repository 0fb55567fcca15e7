// Presentation through the platform window layer. The driver is a loaded
// library and must use the window table of the program that loaded it, not a
// copy of its own, so the two calls are weak references resolved at load time
// from the program's exported symbols (null when the program has none).
#include "SoftPresent.h"

#include "Window/PlatformPresent.h"

__attribute__((weak, visibility("default"))) bool PlatformPresentFrame(HWND a_Window, const uint32_t* a_Pixels,
                                                                       int a_Width, int a_Height, int a_Pitch);
__attribute__((weak, visibility("default"))) BOOL GetClientRect(HWND a_Window, LPRECT a_Rect);

bool SoftPresent_WindowSize(void* a_Window, int32_t* a_Width, int32_t* a_Height)
{
    if (!a_Window || !GetClientRect)
        return false;
    RECT r{};
    if (!GetClientRect(static_cast<HWND>(a_Window), &r))
        return false;
    const int64_t w = static_cast<int64_t>(r.right) - r.left, h = static_cast<int64_t>(r.bottom) - r.top;
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX)
        return false;
    *a_Width = static_cast<int32_t>(w);
    *a_Height = static_cast<int32_t>(h);
    return true;
}

bool SoftPresent_Frame(void* a_Window, const uint32_t* a_Pixels, int32_t a_Width, int32_t a_Height)
{
    if (!a_Window || !PlatformPresentFrame)
        return false;
    return PlatformPresentFrame(static_cast<HWND>(a_Window), a_Pixels, a_Width, a_Height, a_Width);
}
