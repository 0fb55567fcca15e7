// Gamma lookup tables and pixel correction, shared by the bitmap module.
#pragma once

#include "PixelFormat.h"

#include <cstdint>

// T[i] = pow(i/255, 1/g) x 255 + 0.4 (truncated), T[0] = 0, T[255] = 255.
const uint8_t* Gamma_ForwardTable(float Gamma);
const uint8_t* Gamma_InverseTable(float Gamma);
// Corrects Count pixels in place; key pixels are left alone and a corrected
// pixel that becomes the key gets its lowest bit flipped.
void Gamma_CorrectPixels(void* Pixels, int Count, gePixelFormat Format, int HasColorKey,
                         uint32_t ColorKey, float Gamma, int Invert);
