// The engine's pixel formats: one constant table that knows every pixel
// layout; bitmaps, palettes, drivers and blits ask it and nothing else.
#pragma once

#include <cstdint>

enum gePixelFormat : int32_t
{
    GE_PIXELFORMAT_NO_DATA = 0,
    GE_PIXELFORMAT_8BIT = 1, // "8bit pal"
    GE_PIXELFORMAT_8BIT_GRAY = 2,
    GE_PIXELFORMAT_16BIT_555_RGB = 3,
    GE_PIXELFORMAT_16BIT_555_BGR = 4,
    GE_PIXELFORMAT_16BIT_565_RGB = 5,
    GE_PIXELFORMAT_16BIT_565_BGR = 6,
    GE_PIXELFORMAT_16BIT_4444_ARGB = 7,
    GE_PIXELFORMAT_16BIT_1555_ARGB = 8,
    GE_PIXELFORMAT_24BIT_RGB = 9,
    GE_PIXELFORMAT_24BIT_BGR = 10,
    GE_PIXELFORMAT_24BIT_YUV = 11,
    GE_PIXELFORMAT_32BIT_RGBX = 12,
    GE_PIXELFORMAT_32BIT_XRGB = 13,
    GE_PIXELFORMAT_32BIT_BGRX = 14,
    GE_PIXELFORMAT_32BIT_XBGR = 15,
    GE_PIXELFORMAT_32BIT_RGBA = 16,
    GE_PIXELFORMAT_32BIT_ARGB = 17,
    GE_PIXELFORMAT_32BIT_BGRA = 18,
    GE_PIXELFORMAT_32BIT_ABGR = 19,
    GE_PIXELFORMAT_WAVELET = 20,
    GE_PIXELFORMAT_COUNT = 21,
};

using gePixelFormat_Composer = uint32_t (*)(int R, int G, int B, int A);
using gePixelFormat_Decomposer = void (*)(uint32_t Pixel, int* R, int* G, int* B, int* A);
using gePixelFormat_ColorGetter = void (*)(uint8_t** Cursor, int* R, int* G, int* B, int* A);
using gePixelFormat_ColorPutter = void (*)(uint8_t** Cursor, int R, int G, int B, int A);
using gePixelFormat_PixelGetter = uint32_t (*)(uint8_t** Cursor);
using gePixelFormat_PixelPutter = void (*)(uint8_t** Cursor, uint32_t Pixel);

// One row of the format table.
struct gePixelFormat_Operations
{
    uint32_t RMask, GMask, BMask, AMask;
    int32_t RShift, GShift, BShift, AShift;
    uint32_t RAdd, GAdd, BAdd, AAdd; // fills for the lost low bits; A: alpha of alpha-less formats
    uint32_t BytesPerPel;
    int32_t IsPalettized;
    const char* Description;
    gePixelFormat_Composer ComposePixel;
    gePixelFormat_Decomposer DecomposePixel;
    gePixelFormat_ColorGetter GetColor;
    gePixelFormat_ColorPutter PutColor;
    gePixelFormat_PixelGetter GetPixel;
    gePixelFormat_PixelPutter PutPixel;
};

// The accessors answer harmlessly (0, no write, "invalid") for a number outside
// the table, so a format number from a file can never index past it.
uint32_t PixelFormat_ComposePixel(gePixelFormat Format, int R, int G, int B, int A);
void PixelFormat_DecomposePixel(gePixelFormat Format, uint32_t Pixel, int* R, int* G, int* B, int* A);
uint32_t PixelFormat_GetPixel(gePixelFormat Format, uint8_t** Cursor);
void PixelFormat_PutPixel(gePixelFormat Format, uint8_t** Cursor, uint32_t Pixel);
void PixelFormat_GetColor(gePixelFormat Format, uint8_t** Cursor, int* R, int* G, int* B, int* A);
void PixelFormat_PutColor(gePixelFormat Format, uint8_t** Cursor, int R, int G, int B, int A);
uint32_t PixelFormat_ConvertPixel(gePixelFormat From, uint32_t Pixel, gePixelFormat To);

// The record, or null for a number outside 0..20.
const gePixelFormat_Operations* PixelFormat_GetOperations(gePixelFormat Format);
bool PixelFormat_IsValid(gePixelFormat Format); // 0..20
uint32_t PixelFormat_BytesPerPixel(gePixelFormat Format);
bool PixelFormat_IsPalettized(gePixelFormat Format);
uint32_t PixelFormat_AlphaMask(gePixelFormat Format);
const char* PixelFormat_GetName(gePixelFormat Format);
bool PixelFormat_HasGoodAlpha(gePixelFormat Format); // more than one alpha bit
bool PixelFormat_IsRaw(gePixelFormat Format);        // has a compose operation
