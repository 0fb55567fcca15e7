// Glyph pages for the printer's test screens: every pixel the one colour and
// a fully transparent alpha map, as the game's bitmaps get from SetColor.
#pragma once

#include "KovoBitmap.h"

#include "Bitmap/Bitmap.h"
#include "Bitmap/Palette.h"
#include "Engine/Engine.h"

#include <algorithm>
#include <cstdint>

namespace glyphtest
{
// Zero in every pixel, so the bitmap has data to upload.
inline bool ClearBitmap(geBitmap* a_Bitmap)
{
    geBitmap* lock = nullptr;
    if (!geBitmap_LockForWrite(a_Bitmap, &lock, 0, 0))
        return false;
    geBitmap_Info info;
    geBitmap_GetInfo(lock, &info, nullptr);
    std::fill_n(static_cast<uint8_t*>(geBitmap_GetBits(lock)),
                static_cast<size_t>(info.RowPixels) * static_cast<size_t>(info.Height), 0);
    return geBitmap_UnLock(lock) != 0;
}

inline bool ColorGlyphPage(CKovoBitmap& a_Bitmap, const geRGBA& a_Color)
{
    geBitmap* bitmap = a_Bitmap.GetEngineBitmap();
    Palette* palette = Palette_Create(GE_PIXELFORMAT_32BIT_XRGB, 256);
    for (int i = 0; i < 256; ++i)
        Palette_SetEntryColor(palette, i, static_cast<int>(a_Color.r), static_cast<int>(a_Color.g),
                              static_cast<int>(a_Color.b), 255);
    bool ok = geBitmap_SetPalette(bitmap, palette) != 0;
    Palette_Destroy(&palette);
    // Every pixel the one palette colour (index 0).
    ok = ClearBitmap(bitmap) && ok;
    geBitmap* alpha =
        geBitmap_CreateFromInfo(geBitmap_Width(bitmap), geBitmap_Height(bitmap), 1, GE_PIXELFORMAT_8BIT_GRAY);
    const bool alphaOk = ClearBitmap(alpha) && geBitmap_SetAlpha(bitmap, alpha) != 0;
    geBitmap_Destroy(&alpha);
    return ok && alphaOk;
}
} // namespace glyphtest
