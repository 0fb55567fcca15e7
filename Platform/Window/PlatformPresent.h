// Shows rendered frames in a window: the frame is scaled to the client area
// keeping its proportions (SDL's logical size), so a 320x200 frame fills a
// full-screen window. Without a display the frame is only kept in memory,
// where tests and screen shots read it.
#pragma once

#include "Window/PlatformWindow.h"

#include <cstdint>
#include <vector>

// a_Pixels: a_Height rows of a_Width pixels 0x00RRGGBB, rows a_Pitch pixels
// apart. False for a bad window or frame (empty, over 16384 wide or high,
// a pitch below the width).
bool PlatformPresentFrame(HWND a_Window, const uint32_t* a_Pixels, int a_Width, int a_Height, int a_Pitch);

// The last frame presented in a window (rows packed); false when none.
bool PlatformGetPresentedFrame(HWND a_Window, std::vector<uint32_t>& a_Pixels, int& a_Width, int& a_Height);
