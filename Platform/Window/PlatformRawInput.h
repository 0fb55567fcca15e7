// Raw keyboard and mouse state for the DirectInput layer: what the hardware
// reports, independent of the message queue. Only Platform/ includes this.
#pragma once

#include "Window/PlatformWindow.h"

#include <cstdint>

// Moves pending SDL events into the window layer (key and cursor state, the
// message queue) without running any window procedure.
void PlatformPumpEvents();

// 256 bytes indexed by DirectInput key code; 0x80 while the key is down.
const uint8_t* PlatformRawKeyboard();

struct PlatformRawMouse
{
    int64_t m_X = 0; // running sums of relative motion since start
    int64_t m_Y = 0;
    int64_t m_Z = 0; // wheel, WHEEL_DELTA per notch
    uint8_t m_Buttons[8] = {}; // 0x80 while down: left, right, middle, x1, x2
};
const PlatformRawMouse& PlatformGetRawMouse();

// Counts every change of the active (foreground) window, so a device acquired
// for the foreground can tell that it lost the input in the meantime.
uint32_t PlatformForegroundSerial();

// True when a_Window is an existing top-level window.
bool PlatformIsTopLevelWindow(HWND a_Window);

// Exclusive mouse: hidden cursor and relative motion while on.
void PlatformSetExclusiveMouse(bool a_On);
