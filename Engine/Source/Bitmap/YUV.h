// The engine's fixed-point (14-bit) conversions between RGB and its YUV.
#pragma once

#include <cstdint>

void RGB_to_YUV(int R, int G, int B, int* Y, int* U, int* V);
void YUV_to_RGB(int Y, int U, int V, int* R, int* G, int* B);
// Packed triples.
void RGBb_to_YUVb(const uint8_t* RGB, uint8_t* YUV, int Count);
void YUVb_to_RGBb(const uint8_t* YUV, uint8_t* RGB, int Count);
// Planar arrays, and planar YUV to packed B, G, R.
void RGB_to_YUV_planar(const uint8_t* R, const uint8_t* G, const uint8_t* B, uint8_t* Y,
                       uint8_t* U, uint8_t* V, int Count);
void YUV_planar_to_RGB(const uint8_t* Y, const uint8_t* U, const uint8_t* V, uint8_t* R,
                       uint8_t* G, uint8_t* B, int Count);
void YUV_planar_to_BGRb(const uint8_t* Y, const uint8_t* U, const uint8_t* V, uint8_t* BGR,
                        int Count);
