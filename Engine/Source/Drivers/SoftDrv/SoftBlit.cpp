// Bitmaps drawn on the screen: the reference copies pixel by pixel with every
// bound checked; the fast form clips once and copies opaque rows whole.
#include "SoftRaster.h"

#include <algorithm>
#include <cstring>

namespace
{
// Mixes each channel as src*a + dst*(255-a), with 127 added for rounding; the result has a zero
// alpha byte, like the opaque copies.
inline uint32_t Blend(uint32_t a_Src, uint32_t a_Dst)
{
    const uint32_t a = a_Src >> 24, k = 255 - a;
    const uint32_t r = Soft_Div255(((a_Src >> 16) & 255) * a + ((a_Dst >> 16) & 255) * k + 127);
    const uint32_t g = Soft_Div255(((a_Src >> 8) & 255) * a + ((a_Dst >> 8) & 255) * k + 127);
    const uint32_t b = Soft_Div255((a_Src & 255) * a + (a_Dst & 255) * k + 127);
    return (r << 16) | (g << 8) | b;
}
} // namespace

// The rectangle's bounds are inclusive. Each source pixel is checked on its own against the image,
// the screen and the band rows BandTop..BandBottom (bottom excluded), and pixels outside any of
// them are skipped.
void SoftBlit_Reference(const SoftTarget& a_T, const SoftBlitSource& a_S, const DRV_Rect& a_R, int32_t a_X,
                        int32_t a_Y)
{
    for (int64_t sy = a_R.Top; sy <= a_R.Bottom; ++sy)
        for (int64_t sx = a_R.Left; sx <= a_R.Right; ++sx)
        {
            if (sx < 0 || sy < 0 || sx >= a_S.Width || sy >= a_S.Height)
                continue;
            const int64_t dx = a_X + (sx - a_R.Left), dy = a_Y + (sy - a_R.Top);
            if (dx < 0 || dy < 0 || dx >= a_T.Width || dy >= a_T.Height || dy < a_T.BandTop || dy >= a_T.BandBottom)
                continue;
            const uint32_t p = a_S.Texels[sy * a_S.Width + sx];
            uint32_t& d = a_T.Color[dy * a_T.Width + dx];
            if ((p >> 24) == 0)
                continue;
            d = (p >> 24) == 255 ? (p & 0x00FFFFFFu) : Blend(p, d);
        }
}

// Gives the same pixels as the reference, but narrows the rectangle first so the copy loops need
// no bound checks.
void SoftBlit_Fast(const SoftTarget& a_T, const SoftBlitSource& a_S, const DRV_Rect& a_R, int32_t a_X, int32_t a_Y)
{
    // The source rectangle inside the image, then the part that lands on screen.
    int64_t left = std::max<int64_t>(a_R.Left, 0), top = std::max<int64_t>(a_R.Top, 0);
    int64_t right = std::min<int64_t>(a_R.Right, a_S.Width - 1), bottom = std::min<int64_t>(a_R.Bottom, a_S.Height - 1);
    const int64_t ox = static_cast<int64_t>(a_X) - a_R.Left, oy = static_cast<int64_t>(a_Y) - a_R.Top;
    // ox maps a source column to a screen column. For example, Left 0 and X -5 give ox -5, so left
    // becomes 5 and the first column drawn lands on screen column 0.
    left = std::max(left, -ox);
    top = std::max(top, -oy);
    right = std::min(right, a_T.Width - 1 - ox);
    // Both the screen height and the band's exclusive bottom limit the last row; the next line
    // starts at the band's top.
    bottom = std::min(bottom, std::min<int64_t>(a_T.Height, a_T.BandBottom) - 1 - oy);
    top = std::max(top, a_T.BandTop - oy);
    if (left > right || top > bottom)
        return;
    const int64_t width = right - left + 1;
    for (int64_t sy = top; sy <= bottom; ++sy)
    {
        const uint32_t* src = a_S.Texels + sy * a_S.Width + left;
        uint32_t* dst = a_T.Color + (sy + oy) * a_T.Width + (left + ox);
        int64_t i = 0;
        while (i < width)
        {
            // A run of opaque pixels is copied whole, alpha bits cleared after.
            int64_t run = i;
            // Counts the opaque pixels from i; after the copy their alpha bytes are cleared,
            // matching what the reference stores.
            while (run < width && (src[run] >> 24) == 255)
                ++run;
            if (run > i)
            {
                std::memcpy(dst + i, src + i, static_cast<size_t>(run - i) * 4);
                for (int64_t k = i; k < run; ++k)
                    dst[k] &= 0x00FFFFFFu;
                i = run;
                continue;
            }
            const uint32_t p = src[i];
            // Alpha 0 leaves the screen pixel as it was.
            if ((p >> 24) != 0)
                dst[i] = Blend(p, dst[i]);
            ++i;
        }
    }
}
