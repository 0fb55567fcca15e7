// Showing finished frames in the window the start record names, through the
// window layer of the program that loaded the driver. Without that layer (or
// without a window) the driver keeps only its memory framebuffer.
#pragma once

#include <cstdint>

// The client size of the window, when the program offers windows and it is one.
bool SoftPresent_WindowSize(void* Window, int32_t* Width, int32_t* Height);
// Hands a frame of 0x00RRGGBB pixels to the window, which scales it to its
// client area; false when there is no window layer or the window refuses it.
bool SoftPresent_Frame(void* Window, const uint32_t* Pixels, int32_t Width, int32_t Height);
