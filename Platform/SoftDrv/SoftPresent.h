// Showing finished frames in a real window through SDL; without a display the
// driver stays with its memory framebuffer and this part does nothing.
#pragma once

#include <cstdint>

// True when a window is used: the one the start record names (the first SDL
// window of the process) or one of the driver's own. Full screen makes it a
// borderless desktop-sized window with the picture scaled to it.
bool SoftPresent_Open(void* Window, const char* Title, int32_t Width, int32_t Height, bool FullScreen);
void SoftPresent_Frame(const uint32_t* Pixels, int32_t Width, int32_t Height);
void SoftPresent_Close();
// The size of the window the start record names, when one is shown.
bool SoftPresent_WindowSize(void* Window, int32_t* Width, int32_t* Height);
