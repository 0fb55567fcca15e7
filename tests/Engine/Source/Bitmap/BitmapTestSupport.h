// Small helpers the bitmap tests share: fill and read level pixels.
#pragma once

#include "Bitmap.h"

#include <gtest/gtest.h>

#include <functional>

namespace BitmapTestSupport
{
// Writes every pixel of one level through a write lock.
inline bool Fill(geBitmap* a_Bitmap, int a_Level, const std::function<uint32_t(int, int)>& a_Pixel)
{
    // The lock covers only a_Level, and a failed lock returns false before anything is written.
    geBitmap* lock = nullptr;
    if (!geBitmap_LockForWrite(a_Bitmap, &lock, a_Level, a_Level))
        return false;
    geBitmap_Info info;
    geBitmap_GetInfo(lock, &info, nullptr);
    auto* bits = static_cast<uint8_t*>(geBitmap_GetBits(lock));
    const uint32_t bpp = PixelFormat_BytesPerPixel(info.Format);
    for (int y = 0; y < info.Height; ++y)
    {
        // A row starts RowPixels * bpp bytes after the previous one, since RowPixels can be larger
        // than the width. PutPixel moves the cursor on by one pixel.
        uint8_t* cursor = bits + y * info.RowPixels * bpp;
        for (int x = 0; x < info.Width; ++x)
            PixelFormat_PutPixel(info.Format, &cursor, a_Pixel(x, y));
    }
    // UnLock, not UnLockNoChange, marks the level as written. RefreshMips then keeps it, as
    // RefreshMipsRebuildsUnwrittenLevels relies on.
    return geBitmap_UnLock(lock) != 0;
}

inline geBitmap* Make(int a_W, int a_H, gePixelFormat a_Format, const std::function<uint32_t(int, int)>& a_Pixel,
                      int a_Mips = 1)
{
    // Only level 0 is filled, even when a_Mips is above 1. A failed create or fill becomes a test
    // failure, but the pointer, which may be null, is still returned.
    geBitmap* b = geBitmap_CreateFromInfo(a_W, a_H, a_Mips, a_Format);
    EXPECT_NE(b, nullptr);
    EXPECT_TRUE(Fill(b, 0, a_Pixel));
    return b;
}

inline uint32_t Pixel(geBitmap* a_Bitmap, int a_Level, int a_X, int a_Y)
{
    geBitmap* lock = nullptr;
    // The pixel is read through a read lock on one level. When the lock fails, a fixed sentinel is
    // returned instead of a pixel.
    EXPECT_TRUE(geBitmap_LockForRead(a_Bitmap, &lock, a_Level, a_Level));
    if (!lock)
        return 0xDEADBEEF;
    geBitmap_Info info;
    geBitmap_GetInfo(lock, &info, nullptr);
    const uint32_t bpp = PixelFormat_BytesPerPixel(info.Format);
    auto* cursor = static_cast<uint8_t*>(geBitmap_GetBits(lock)) + (a_Y * info.RowPixels + a_X) * bpp;
    // The raw value is in the level's own format, such as 565 or ARGB, not converted to RGB.
    const uint32_t p = PixelFormat_GetPixel(info.Format, &cursor);
    geBitmap_UnLockNoChange(lock);
    return p;
}
} // namespace BitmapTestSupport
