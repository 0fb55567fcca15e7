// Engine fonts: the system's TrueType fonts rendered once per character into
// 256 x 256 palettized glyph bitmaps on the driver, then drawn as rectangles
// of those bitmaps on the screen or into other bitmaps, tinted by palette.
#pragma once

#include <cstdint>

struct geFont;
struct geEngine;
struct geBitmap;
struct geRect;
struct geRGBA;

// Flag of the drawing functions: break lines between words.
constexpr uint32_t GE_FONT_WORDWRAP = 2;

// Size is the character height in pixels (1..32767), weight a GDI weight.
// The name keeps its first 63 characters. The engine, when given, holds the
// glyph bitmaps for the driver; without one only bitmap drawing works.
geFont* geFont_Create(geEngine* Engine, const char* Name, int Size, int Weight, int AntiAlias);
int geFont_CreateRef(geFont* Font);
// Drops one reference; at the last the font and its bitmaps are freed, the
// bitmaps removed from the engine, *Font cleared and 1 returned.
int geFont_Destroy(geFont** Font);

// Renders the characters First..Last (nothing when Last < First). A glyph
// larger than a glyph bitmap keeps its top-left 255 x 255 pixels. Returns 1.
int geFont_AddCharacters(geFont* Font, uint8_t First, uint8_t Last);

// Rectangles are Left, Right, Top, Bottom; a clip rectangle keeps the
// pixels with Left <= x < Right and Top <= y < Bottom. The colour is R, G,
// B, A on 0..255. Without rendered characters DrawText needs the buffer of
// geFont_AddBitmapBuffer. Both return 1 when every part was drawn.
int geFont_DrawText(geFont* Font, const char* Text, const geRect* Rect, const geRGBA* Color, uint32_t Flags,
                    const geRect* ClipRect);
int geFont_DrawTextToBitmap(geFont* Font, const char* Text, const geRect* Rect, const geRGBA* Color,
                            uint32_t Flags, const geRect* ClipRect, geBitmap* Target);

// With rendered characters the sum of their advances, else GDI's extent.
int32_t geFont_GetStringPixelWidth(geFont* Font, const char* Text);
// GDI's text extent height (the font's cell height).
int32_t geFont_GetStringPixelHeight(geFont* Font, const char* Text);

int geFont_AddBitmapBuffer(geFont* Font, uint32_t Width, uint32_t Height);
int geFont_EnableAntialiasing(geFont* Font, int AntiAlias);
int geFont_IsAntialiased(const geFont* Font);

// A rendered character's rectangle in its glyph bitmap (Right and Bottom
// exclusive), the bitmap, its advance, the font size and the glyph origin
// (black box left of the pen, top above the baseline). 0 when the
// character is not rendered; any output may be null.
int geFont_GetCharacterInfo(const geFont* Font, uint8_t Character, geRect* Rect, geBitmap** Bitmap,
                            int32_t* Advance, int32_t* FontSize, int32_t* OriginX, int32_t* OriginY);
// Draws the n-th glyph bitmap (0 the newest) whole on the screen at X, Y.
int geFont_DrawGlyphBitmap(geFont* Font, int32_t X, int32_t Y, int N);
