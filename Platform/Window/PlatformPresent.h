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

// How often frames shown in a window may come (headless frames are never
// held back): a_PeriodMs 0 (the start) paces them to the display, with the
// display's vertical sync where SDL gives it and else by sleeping to the
// display's refresh rate (60 a second when it names none); a period above 0
// shows a frame at most every a_PeriodMs ms, without vertical sync (a run on
// a fixed clock step played at the speed of its step). Takes effect at the
// next frame shown.
void PlatformSetFramePacing(int a_PeriodMs);
// True when frames are shown in a window and paced to the display: a frame
// loop with nothing new to show (a pause, a menu waiting for a key) may then
// wait for input instead of drawing the same picture again. False headless
// and with a fixed period, whose runs go on pass after pass.
bool PlatformPacedToDisplay();

// The last frame presented in a window (rows packed); false when none.
bool PlatformGetPresentedFrame(HWND a_Window, std::vector<uint32_t>& a_Pixels, int& a_Width, int& a_Height);
