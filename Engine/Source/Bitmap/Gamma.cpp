// Gamma correction of a bitmap's driver copy through lookup tables that are
// rebuilt only when the gamma changes.
#include "Gamma.h"

#include "BitmapInternal.h"

#include "Engine/ErrorLog.h"

#include <cmath>
#include <vector>

namespace
{
struct GammaTables
{
    float Gamma = -1.0f;
    uint8_t Forward[256];
    uint8_t Inverse[256];
    float Gamma565 = -1.0f;
    std::vector<uint16_t> Table565;
    float Gamma4444 = -1.0f;
    std::vector<uint16_t> Table4444;
};

GammaTables g_Tables;

void Build(float a_Gamma)
{
    // Exact float comparison: a call with the same gamma as the last build reuses both tables
    // untouched.
    if (g_Tables.Gamma == a_Gamma)
        return;
    uint8_t* t = g_Tables.Forward;
    for (int i = 0; i < 256; ++i)
    {
        // Example for gamma 2.0 and i = 64: 64/255 = 0.251, its square root 0.501, times 255 gives
        // 127.75, plus 0.4 gives 128.15, truncated to 128.
        const int v = static_cast<int>(std::pow(i / 255.0, 1.0 / a_Gamma) * 255.0 + 0.4);
        t[i] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
    // The endpoints are pinned after the loop, so black and white map to themselves however the
    // rounding falls.
    t[0] = 0;
    t[255] = 255;
    uint8_t* inv = g_Tables.Inverse;
    // Builds the inverse by filling, for each input i, every output from the previous forward
    // value up to t[i] with i. Where forward values repeat, the largest i wins. Example for gamma
    // 2.0: t[1] = 16, so inv[0..16] become 1, and inv[0] is reset to 0 further down.
    int previous = t[0];
    for (int i = 0; i < 256; ++i)
    {
        for (int v = previous; v <= t[i]; ++v)
            inv[v] = static_cast<uint8_t>(i);
        previous = t[i];
    }
    for (int v = t[255] + 1; v < 256; ++v)
        inv[v] = 255;
    inv[0] = 0;
    inv[255] = 255;
    g_Tables.Gamma = a_Gamma;
}

// Indexed by a whole 565 pixel. Each field is widened to 8 bits by a left shift (red and blue by
// 3, green by 2), looked up in Forward, and shifted back. A full red field of 31 therefore reads
// t[248], not t[255].
const uint16_t* Table565()
{
    // Rebuilt only when the forward table has moved to another gamma since this table was made.
    // The 65536-entry vector is allocated on first use.
    if (g_Tables.Gamma565 != g_Tables.Gamma)
    {
        const uint8_t* t = g_Tables.Forward;
        g_Tables.Table565.resize(65536);
        for (uint32_t p = 0; p < 65536; ++p)
        {
            const uint32_t r = t[(p >> 11) << 3] >> 3, g = t[((p >> 5) & 63) << 2] >> 2,
                           b = t[(p & 31) << 3] >> 3;
            g_Tables.Table565[p] = static_cast<uint16_t>((r << 11) | (g << 5) | b);
        }
        g_Tables.Gamma565 = g_Tables.Gamma;
    }
    return g_Tables.Table565.data();
}

// Same scheme for 4444: the alpha nibble passes through unchanged, and each colour nibble n reads
// t[n << 4] >> 4.
const uint16_t* Table4444()
{
    if (g_Tables.Gamma4444 != g_Tables.Gamma)
    {
        const uint8_t* t = g_Tables.Forward;
        g_Tables.Table4444.resize(65536);
        for (uint32_t p = 0; p < 65536; ++p)
        {
            const uint32_t r = t[((p >> 8) & 15) << 4] >> 4, g = t[((p >> 4) & 15) << 4] >> 4,
                           b = t[(p & 15) << 4] >> 4;
            g_Tables.Table4444[p] = static_cast<uint16_t>((p & 0xF000) | (r << 8) | (g << 4) | b);
        }
        g_Tables.Gamma4444 = g_Tables.Gamma;
    }
    return g_Tables.Table4444.data();
}
} // namespace

// The pointer aims into the one shared table. A later call with another gamma rewrites its
// contents in place.
const uint8_t* Gamma_ForwardTable(float Gamma)
{
    Build(Gamma);
    return g_Tables.Forward;
}

const uint8_t* Gamma_InverseTable(float Gamma)
{
    Build(Gamma);
    return g_Tables.Inverse;
}

void Gamma_CorrectPixels(void* Pixels, int Count, gePixelFormat Format, int HasColorKey,
                         uint32_t ColorKey, float Gamma, int Invert)
{
    Build(Gamma);
    const uint32_t bpp = PixelFormat_BytesPerPixel(Format);
    // Non-raw formats, or formats with zero bytes per pixel, are left as they are.
    if (!bpp || !PixelFormat_IsRaw(Format))
        return;
    // The whole-pixel 16-bit tables exist only for the forward direction. An inverse 16-bit
    // correction goes through the per-channel path below.
    const uint8_t* table = Invert ? g_Tables.Inverse : g_Tables.Forward;
    const uint16_t* whole = nullptr;
    if (!Invert && Format == GE_PIXELFORMAT_16BIT_565_RGB)
        whole = Table565();
    else if (!Invert && Format == GE_PIXELFORMAT_16BIT_4444_ARGB)
        whole = Table4444();
    auto* cursor = static_cast<uint8_t*>(Pixels);
    for (int i = 0; i < Count; ++i)
    {
        // GetPixel advances cursor, so the start of the pixel is kept for writing the result back.
        uint8_t* at = cursor;
        const uint32_t p = PixelFormat_GetPixel(Format, &cursor);
        if (HasColorKey && p == ColorKey)
            continue;
        uint32_t out;
        if (bpp == 1)
            out = table[p & 0xFF];
        else if (whole)
            out = whole[p & 0xFFFF];
        else
        {
            int r, g, b, a;
            // Alpha is passed through; only R, G and B go through the table.
            PixelFormat_DecomposePixel(Format, p, &r, &g, &b, &a);
            out = PixelFormat_ComposePixel(Format, table[r], table[g], table[b], a);
        }
        // A corrected colour that happens to equal the key has its lowest bit flipped so that it
        // does not turn transparent.
        if (HasColorKey && out == ColorKey)
            out ^= 1;
        PixelFormat_PutPixel(Format, &at, out);
    }
}

int geBitmap_Gamma_Apply(geBitmap* Bitmap, int Invert)
{
    if (!Bitmap)
        return 0;
    // A lock view is redirected to its owner, whose gamma and driver copy are the ones corrected.
    if (Bitmap->LockOwner)
        Bitmap = Bitmap->LockOwner;
    const float gamma = Bitmap->Gamma;
    // A gamma of 0.1 or less, or one within 0.1 of 1.0, counts as no correction and reports
    // success.
    if (gamma <= 0.1f || std::fabs(gamma - 1.0f) < 0.1f)
        return 1;
    if (Bitmap->LockCount || Bitmap->DataOwner)
    {
        ERRORLOG_ADD(40);
        return 0;
    }
    // With no driver copy there is nothing to correct, and success is returned.
    if (!Bitmap->Driver || !Bitmap->DriverHandle)
        return 1;
    Build(gamma);
    DriverInterface* driver = Bitmap->Driver;
    // For a palettized driver copy only the palette entries are corrected, using the palette's own
    // colour key. Palette_UnLock then re-applies that key.
    if (PixelFormat_IsPalettized(Bitmap->DriverInfo.Format))
    {
        Palette* pal = Bitmap->DriverInfo.Palette;
        void* data;
        gePixelFormat format;
        int size;
        if (!pal || !Palette_Lock(pal, &data, &format, &size))
        {
            ERRORLOG_ADD(41);
            return 0;
        }
        Gamma_CorrectPixels(data, size, format, pal->HasColorKey, pal->ColorKey, gamma, Invert);
        return Palette_UnLock(pal);
    }
    int ok = 1;
    // Levels 0 through HighMip inclusive. A level that fails to lock is logged and marks the
    // result failed, but the remaining levels are still corrected.
    for (int level = 0; level <= Bitmap->DriverInfo.HighMip; ++level)
    {
        DRV_TextureInfo info{};
        void* bits = nullptr;
        if (!driver->GetTextureInfo(Bitmap->DriverHandle, level, &info) ||
            !driver->LockTexture(Bitmap->DriverHandle, level, &bits) || !bits)
        {
            ERRORLOG_ADD(42);
            ok = 0;
            continue;
        }
        // Stride is counted in pixels. Example: with Stride 256 and 2-byte pixels, row 3 starts
        // 1536 bytes in.
        for (int y = 0; y < info.Height; ++y)
            Gamma_CorrectPixels(static_cast<uint8_t*>(bits) + static_cast<size_t>(y) * info.Stride *
                                                                PixelFormat_BytesPerPixel(info.PixelFormat.PixelFormat),
                                info.Width, info.PixelFormat.PixelFormat,
                                (info.Flags & DRV_TEXINFO_HAS_COLORKEY) != 0, info.ColorKey, gamma, Invert);
        if (!driver->UnLockTexture(Bitmap->DriverHandle, level))
        {
            ERRORLOG_ADD(42);
            ok = 0;
        }
    }
    return ok;
}
