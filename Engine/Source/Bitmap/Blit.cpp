// The format blit: copies a rectangle from one pixel layout into another,
// minding palettes, colour keys and separate alpha bitmaps.
#include "BitmapInternal.h"
#include "PaletteCache.h"

#include "Engine/ErrorLog.h"

#include <cstring>

namespace
{
// One side of a blit. Row(y) is Data + y * RowPixels * Bpp; for example, RowPixels 64, Bpp 2 and y
// 3 give a byte offset of 384.
struct Side
{
    const geBitmap_Info* Info;
    uint8_t* Data;
    uint32_t Bpp;
    uint8_t* Row(int a_Y) const
    {
        return Data + static_cast<size_t>(a_Y) * Info->RowPixels * Bpp;
    }
};

// The gray alpha lock a lock carries, or null.
const geBitmap* AlphaLockOf(const geBitmap* a_Bitmap)
{
    // Only a lock, meaning a bitmap with LockOwner set, yields its Alpha; a plain bitmap's Alpha
    // field is ignored here.
    return a_Bitmap && a_Bitmap->LockOwner && a_Bitmap->Alpha ? a_Bitmap->Alpha : nullptr;
}

uint8_t* AlphaBits(const geBitmap* a_Lock)
{
    return a_Lock->Data[0];
}

// Stops an ordinary colour from reading as the target's colour key by flipping its lowest bit. For
// example, with key 0xF81F, a pixel 0xF81F becomes 0xF81E.
uint32_t Flip(uint32_t a_Value, const geBitmap_Info* a_Info)
{
    return (a_Info->HasColorKey && a_Value == a_Info->ColorKey) ? a_Value ^ 1 : a_Value;
}

// Every pixel of the rectangle as (x, y, source cursor, target cursor).
template <typename F>
void EachPixel(const Side& a_S, const Side& a_T, int a_W, int a_H, F a_Do)
{
    // Each row starts again from Row(y), so any padding past the width is skipped. The callback
    // advances the cursors itself.
    for (int y = 0; y < a_H; ++y)
    {
        uint8_t* s = a_S.Row(y);
        uint8_t* t = a_T.Row(y);
        for (int x = 0; x < a_W; ++x)
            a_Do(x, y, s, t);
    }
}

int SameFormat(const Side& a_S, const Side& a_T, int a_W, int a_H)
{
    const geBitmap_Info* si = a_S.Info;
    const geBitmap_Info* ti = a_T.Info;
    const gePixelFormat f = ti->Format;
    // A plain row copy is enough when the target has no key, or when both sides use the same key.
    if (!ti->HasColorKey || (si->HasColorKey && si->ColorKey == ti->ColorKey))
    {
        for (int y = 0; y < a_H; ++y)
            std::memmove(a_T.Row(y), a_S.Row(y), static_cast<size_t>(a_W) * a_T.Bpp);
        return 1;
    }
    // Otherwise the keys are swapped: source-key pixels become the target key, and pixels equal to
    // the target key take the source key so they stay visible. Without a source key, such pixels
    // get their low bit flipped instead.
    EachPixel(a_S, a_T, a_W, a_H, [&](int, int, uint8_t*& s, uint8_t*& t) {
        uint32_t p = PixelFormat_GetPixel(f, &s);
        if (si->HasColorKey)
        {
            if (p == si->ColorKey)
                p = ti->ColorKey;
            else if (p == ti->ColorKey)
                p = si->ColorKey;
        }
        else if (p == ti->ColorKey)
            p ^= 1;
        PixelFormat_PutPixel(f, &t, p);
    });
    return 1;
}

int DirectToDirect(const Side& a_S, const Side& a_T, int a_W, int a_H)
{
    const geBitmap_Info* si = a_S.Info;
    const geBitmap_Info* ti = a_T.Info;
    const gePixelFormat sf = si->Format, tf = ti->Format;
    // Set when an alpha source goes into a keyed target format that has no alpha; low alpha then
    // becomes the key.
    const bool alphaToKey = PixelFormat_AlphaMask(sf) && !PixelFormat_AlphaMask(tf) && ti->HasColorKey;
    EachPixel(a_S, a_T, a_W, a_H, [&](int, int, uint8_t*& s, uint8_t*& t) {
        // Converts by colour when no key is involved on either side.
        if (!alphaToKey && !si->HasColorKey && !ti->HasColorKey)
        {
            int r, g, b, a;
            PixelFormat_GetColor(sf, &s, &r, &g, &b, &a);
            PixelFormat_PutColor(tf, &t, r, g, b, a);
            return;
        }
        const uint32_t p = PixelFormat_GetPixel(sf, &s);
        int r, g, b, a;
        PixelFormat_DecomposePixel(sf, p, &r, &g, &b, &a);
        uint32_t out;
        if (alphaToKey)
            out = a > 79 ? Flip(PixelFormat_ComposePixel(tf, r, g, b, a), ti) : ti->ColorKey;
        else if (si->HasColorKey && p == si->ColorKey)
            out = ti->HasColorKey ? ti->ColorKey : PixelFormat_ComposePixel(tf, 0, 0, 0, 0);
        else
            out = Flip(PixelFormat_ComposePixel(tf, r, g, b, a), ti);
        PixelFormat_PutPixel(tf, &t, out);
    });
    return 1;
}

int PalettizedToDirect(const Side& a_S, const Side& a_T, const Palette* a_SourcePal, int a_W, int a_H)
{
    const geBitmap_Info* si = a_S.Info;
    const geBitmap_Info* ti = a_T.Info;
    const gePixelFormat tf = ti->Format;
    // The source palette in the target format.
    uint32_t table[256] = {};
    uint8_t alpha[256];
    std::memset(alpha, 255, sizeof(alpha));
    for (int i = 0; i < 256 && i < a_SourcePal->Size; ++i)
    {
        int r, g, b, a;
        Palette_GetEntryColor(a_SourcePal, i, &r, &g, &b, &a);
        alpha[i] = static_cast<uint8_t>(a);
        table[i] = PixelFormat_ComposePixel(tf, r, g, b, a);
    }
    // The source key is used as a palette index through its low byte only. Its entry becomes
    // transparent black with alpha 0.
    const uint32_t sourceKey = si->ColorKey & 0xFF;
    if (si->HasColorKey)
        table[sourceKey] = PixelFormat_ComposePixel(tf, 0, 0, 0, 0), alpha[sourceKey] = 0;
    if (ti->HasColorKey)
    {
        // Palette colours equal to the target key are nudged off it first. Then the source-key
        // index, and every entry with alpha below 80 when the palette has alpha but the target
        // does not, is set to the key, so the nudge cannot undo them.
        for (uint32_t& e : table)
            if (e == ti->ColorKey)
                e ^= 1;
        if (si->HasColorKey)
            table[sourceKey] = ti->ColorKey;
        if (PixelFormat_AlphaMask(a_SourcePal->Format) && !PixelFormat_AlphaMask(tf))
            for (int i = 0; i < 256; ++i)
                if ((si->HasColorKey && static_cast<uint32_t>(i) == sourceKey) || alpha[i] < 80)
                    table[i] = ti->ColorKey;
    }
    EachPixel(a_S, a_T, a_W, a_H, [&](int, int, uint8_t*& s, uint8_t*& t) {
        // Each source pixel is read as a single byte that indexes the table.
        PixelFormat_PutPixel(tf, &t, table[*s++]);
    });
    return 1;
}

Palette* MakeTargetPalette(const geBitmap* a_TargetBitmap, const Palette* a_SourcePal)
{
    // When the target is a lock, its owner decides the palette. An owner on a driver gets the
    // source palette's format (32-bit XRGB without one); any other owner gets 24-bit RGB. Both
    // have 256 entries.
    const geBitmap* owner = a_TargetBitmap && a_TargetBitmap->LockOwner ? a_TargetBitmap->LockOwner : a_TargetBitmap;
    if (owner && owner->Driver)
        return Palette_Create(a_SourcePal ? a_SourcePal->Format : GE_PIXELFORMAT_32BIT_XRGB, 256);
    return Palette_Create(GE_PIXELFORMAT_24BIT_RGB, 256);
}

int DirectToPalettized(const Side& a_S, const Side& a_T, geBitmap_Info* a_TargetInfo,
                       const Palette* a_SourcePal, Palette* a_TargetPal, const geBitmap* a_TargetBitmap,
                       int a_W, int a_H)
{
    const geBitmap_Info* si = a_S.Info;
    const gePixelFormat sf = si->Format;
    const bool hadTarget = a_TargetPal != nullptr;
    // A palette created here is given to TargetInfo, which then holds that reference. An existing
    // target palette is used as it is.
    if (!a_TargetPal)
    {
        a_TargetPal = MakeTargetPalette(a_TargetBitmap, a_SourcePal);
        if (!a_TargetPal)
        {
            ERRORLOG_ADD(30);
            return 0;
        }
        a_TargetInfo->Palette = a_TargetPal; // the target info holds this reference
    }
    // A source palette is copied into the target palette. With neither palette, one is built from
    // the pixels of the source rectangle.
    if (a_SourcePal)
    {
        if (a_SourcePal != a_TargetPal && !Palette_Copy(a_SourcePal, a_TargetPal))
            return 0;
    }
    else if (!hadTarget)
    {
        geBitmap_Info rect = *si;
        rect.Width = a_W;
        rect.Height = a_H;
        Palette* built = Palette_CreateFromBits(&rect, a_S.Data);
        if (!built)
        {
            ERRORLOG_ADD(30);
            return 0;
        }
        Palette_Copy(built, a_TargetPal);
        // The built palette also becomes the target bitmap's own palette when the target is not a
        // lock and the rectangle covers more than a quarter of the source. For example, a 60x60
        // rectangle gives 14400, which is more than 10000 for a 100x100 source.
        if (a_TargetBitmap && !a_TargetBitmap->LockOwner &&
            static_cast<int64_t>(a_W) * a_H * 4 > static_cast<int64_t>(si->Width) * si->Height)
            geBitmap_SetPalette(const_cast<geBitmap*>(a_TargetBitmap), built);
        // Its entries are already in the target palette, so the local reference is destroyed.
        Palette_Destroy(&built);
    }
    uint8_t rgb[768];
    if (!Palette_GetRGB(a_TargetPal, rgb))
        return 0;
    // The cache answers PaletteCache_Find lookups of RGB colours over the target palette's 256
    // triples.
    PaletteCache* cache = PaletteCache_Create(rgb);
    if (!cache)
        return 0;
    const geBitmap_Info* ti = a_TargetInfo;
    const bool sourceAlpha = PixelFormat_AlphaMask(sf) != 0;
    EachPixel(a_S, a_T, a_W, a_H, [&](int, int, uint8_t*& s, uint8_t*& t) {
        const uint32_t p = PixelFormat_GetPixel(sf, &s);
        int r, g, b, a;
        PixelFormat_DecomposePixel(sf, p, &r, &g, &b, &a);
        uint32_t index;
        // For an alpha source, alpha from 0 to 127 maps to the key index here. Source-key pixels
        // map to the key as well, and every other index is flipped off the key.
        if (ti->HasColorKey && sourceAlpha && a <= 127)
            index = ti->ColorKey;
        else if (ti->HasColorKey && si->HasColorKey && p == si->ColorKey)
            index = ti->ColorKey;
        else
            index = Flip(static_cast<uint32_t>(PaletteCache_Find(cache, r, g, b)), ti);
        *t++ = static_cast<uint8_t>(index);
    });
    PaletteCache_Destroy(&cache);
    return 1;
}

int MergeAlpha(const Side& a_S, const Side& a_T, const Palette* a_SourcePal, const geBitmap* a_AlphaLock,
               int a_W, int a_H)
{
    const geBitmap_Info* si = a_S.Info;
    const geBitmap_Info* ti = a_T.Info;
    const gePixelFormat sf = si->Format, tf = ti->Format;
    // The alpha lock holds one byte per pixel, read at the same x and y as the colour pixel and
    // strided by its own RowPixels.
    const uint8_t* alphaBits = AlphaBits(a_AlphaLock);
    if (!alphaBits)
        return 0;
    const int alphaRow = a_AlphaLock->Info.RowPixels;
    const bool targetAlpha = PixelFormat_AlphaMask(tf) != 0;
    auto alphaAt = [&](int x, int y) { return alphaBits[static_cast<size_t>(y) * alphaRow + x]; };
    if (PixelFormat_IsPalettized(sf))
    {
        if (!a_SourcePal)
            return 0;
        // When both sides share a palettized format, an index is kept where alpha is 80 or more
        // and otherwise replaced by the low byte of the target key.
        if (sf == tf)
        {
            EachPixel(a_S, a_T, a_W, a_H, [&](int x, int y, uint8_t*& s, uint8_t*& t) {
                const uint8_t i = *s++;
                *t++ = alphaAt(x, y) > 79 ? i : static_cast<uint8_t>(ti->ColorKey);
            });
            return 1;
        }
        // A palettized source with separate alpha is merged only into the same format or a direct
        // format.
        if (PixelFormat_IsPalettized(tf))
            return 0;
        uint8_t rgb[768];
        Palette_GetRGB(a_SourcePal, rgb);
        EachPixel(a_S, a_T, a_W, a_H, [&](int x, int y, uint8_t*& s, uint8_t*& t) {
            const uint8_t* c = rgb + *s++ * 3;
            const int a = alphaAt(x, y);
            // A target with both alpha and a key keeps the separate alpha and is nudged off the
            // key. A keyed target without alpha cuts at 128, so 128 or more is opaque and below is
            // the key. A target without a key writes the colour with the alpha.
            if (targetAlpha && ti->HasColorKey)
                PixelFormat_PutPixel(tf, &t, Flip(PixelFormat_ComposePixel(tf, c[0], c[1], c[2], a), ti));
            else if (ti->HasColorKey)
                PixelFormat_PutPixel(tf, &t, a >= 128 ? Flip(PixelFormat_ComposePixel(tf, c[0], c[1], c[2], 255), ti)
                                                      : ti->ColorKey);
            else
                PixelFormat_PutColor(tf, &t, c[0], c[1], c[2], a);
        });
        return 1;
    }
    if (PixelFormat_IsPalettized(tf))
    {
        ERRORLOG_ADD(31);
        return 0;
    }
    EachPixel(a_S, a_T, a_W, a_H, [&](int x, int y, uint8_t*& s, uint8_t*& t) {
        const uint32_t p = PixelFormat_GetPixel(sf, &s);
        int r, g, b, a;
        PixelFormat_DecomposePixel(sf, p, &r, &g, &b, &a);
        a = alphaAt(x, y);
        uint32_t out;
        // Without target alpha, the separate alpha is cut at 128 into either an opaque colour or
        // the key.
        if (!targetAlpha)
            out = a >= 128 ? Flip(PixelFormat_ComposePixel(tf, r, g, b, 255), ti) : ti->ColorKey;
        else if (si->HasColorKey && p == si->ColorKey)
            out = ti->HasColorKey ? ti->ColorKey : PixelFormat_ComposePixel(tf, 0, 0, 0, 0);
        else
            out = Flip(PixelFormat_ComposePixel(tf, r, g, b, a), ti);
        PixelFormat_PutPixel(tf, &t, out);
    });
    return 1;
}

int SplitAlpha(const Side& a_S, const Side& a_T, const geBitmap* a_AlphaLock, int a_W, int a_H)
{
    const geBitmap_Info* si = a_S.Info;
    const geBitmap_Info* ti = a_T.Info;
    const gePixelFormat sf = si->Format, tf = ti->Format;
    uint8_t* alphaBits = AlphaBits(a_AlphaLock);
    // Splitting needs an 8-bit gray alpha lock and direct formats on both sides.
    if (a_AlphaLock->Info.Format != GE_PIXELFORMAT_8BIT_GRAY || PixelFormat_IsPalettized(tf) ||
        PixelFormat_IsPalettized(sf) || !alphaBits)
    {
        ERRORLOG_ADD(32);
        return 0;
    }
    const int alphaRow = a_AlphaLock->Info.RowPixels;
    EachPixel(a_S, a_T, a_W, a_H, [&](int x, int y, uint8_t*& s, uint8_t*& t) {
        const uint32_t p = PixelFormat_GetPixel(sf, &s);
        int r, g, b, a;
        PixelFormat_DecomposePixel(sf, p, &r, &g, &b, &a);
        uint32_t out;
        // Source-key pixels write alpha 0 into the alpha lock. Every other pixel keeps its alpha
        // there, while its colour is written opaque with 255.
        if (si->HasColorKey && p == si->ColorKey)
        {
            a = 0;
            out = ti->HasColorKey ? ti->ColorKey : PixelFormat_ComposePixel(tf, 0, 0, 0, 0);
        }
        else
            out = Flip(PixelFormat_ComposePixel(tf, r, g, b, 255), ti);
        alphaBits[static_cast<size_t>(y) * alphaRow + x] = static_cast<uint8_t>(a);
        PixelFormat_PutPixel(tf, &t, out);
    });
    return 1;
}
} // namespace

int geBitmap_BlitData(const geBitmap_Info* SourceInfo, const void* SourceData,
                      const geBitmap* SourceBitmap, geBitmap_Info* TargetInfo, void* TargetData,
                      const geBitmap* TargetBitmap, int Width, int Height)
{
    // Width and Height must fit both sides, and each Width must fit within its RowPixels. A width
    // or height of 0 passes the checks and copies nothing.
    if (!SourceInfo || !TargetInfo || !SourceData || !TargetData || Width < 0 || Height < 0 ||
        Width > SourceInfo->Width || Width > TargetInfo->Width || Height > SourceInfo->Height ||
        Height > TargetInfo->Height || SourceInfo->Width > SourceInfo->RowPixels ||
        TargetInfo->Width > TargetInfo->RowPixels || !PixelFormat_IsValid(SourceInfo->Format) ||
        !PixelFormat_IsValid(TargetInfo->Format))
    {
        ERRORLOG_ADD(33);
        return 0;
    }
    const gePixelFormat sf = SourceInfo->Format, tf = TargetInfo->Format;
    // The wavelet format, and any format with no bytes per pixel, cannot be converted pixel by
    // pixel.
    if (sf == GE_PIXELFORMAT_WAVELET || tf == GE_PIXELFORMAT_WAVELET || !PixelFormat_BytesPerPixel(sf) ||
        !PixelFormat_BytesPerPixel(tf))
    {
        ERRORLOG_ADD(33);
        return 0;
    }
    // A palette in the info takes precedence over the bitmap's own palette.
    const Palette* sourcePal = SourceInfo->Palette ? SourceInfo->Palette
                                                   : (SourceBitmap ? SourceBitmap->Info.Palette : nullptr);
    Palette* targetPal = TargetInfo->Palette ? TargetInfo->Palette
                                             : (TargetBitmap ? TargetBitmap->Info.Palette : nullptr);
    if (PixelFormat_IsPalettized(sf))
    {
        if (!sourcePal)
        {
            ERRORLOG_ADD(34);
            return 0;
        }
        if (PixelFormat_IsPalettized(tf))
        {
            // A palettized target without a palette gets one with the source's format and size,
            // stored in TargetInfo. The source entries are then copied in, and the source key's
            // entry is set to transparent black.
            if (!TargetInfo->Palette)
            {
                TargetInfo->Palette = Palette_Create(sourcePal->Format, sourcePal->Size);
                if (!TargetInfo->Palette)
                    return 0;
                targetPal = TargetInfo->Palette;
            }
            if (sourcePal != targetPal && !Palette_Copy(sourcePal, targetPal))
                return 0;
            if (SourceInfo->HasColorKey)
                Palette_SetEntryColor(targetPal, static_cast<int>(SourceInfo->ColorKey & 0xFF), 0, 0, 0, 0);
        }
    }
    const Side s{SourceInfo, static_cast<uint8_t*>(const_cast<void*>(SourceData)), PixelFormat_BytesPerPixel(sf)};
    const Side t{TargetInfo, static_cast<uint8_t*>(TargetData), PixelFormat_BytesPerPixel(tf)};

    const geBitmap* sourceAlpha = AlphaLockOf(SourceBitmap);
    const geBitmap* targetAlpha = AlphaLockOf(TargetBitmap);
    // When both sides carry alpha locks, the alpha planes are blitted first as plain 8-bit data
    // with their palettes cleared. The colour data then falls through to the format cases below.
    if (sourceAlpha && targetAlpha)
    {
        geBitmap_Info ai = sourceAlpha->Info, ti = targetAlpha->Info;
        ai.Palette = ti.Palette = nullptr;
        if (!AlphaBits(sourceAlpha) || !AlphaBits(targetAlpha) ||
            !geBitmap_BlitData(&ai, AlphaBits(sourceAlpha), nullptr, &ti, AlphaBits(targetAlpha), nullptr,
                               Width, Height))
            return 0;
    }
    else if (sourceAlpha && (PixelFormat_AlphaMask(tf) || TargetInfo->HasColorKey))
        return MergeAlpha(s, t, sourcePal, sourceAlpha, Width, Height);
    else if (targetAlpha && PixelFormat_AlphaMask(sf))
        return SplitAlpha(s, t, targetAlpha, Width, Height);

    // Palettized to palettized with different formats matches none of the cases below, so it
    // reaches the final error.
    if (sf == tf)
        return SameFormat(s, t, Width, Height);
    const bool sourcePalettized = PixelFormat_IsPalettized(sf), targetPalettized = PixelFormat_IsPalettized(tf);
    if (!sourcePalettized && !targetPalettized)
        return DirectToDirect(s, t, Width, Height);
    if (sourcePalettized && !targetPalettized)
        return PalettizedToDirect(s, t, sourcePal, Width, Height);
    if (!sourcePalettized && targetPalettized)
        return DirectToPalettized(s, t, TargetInfo, sourcePal, targetPal, TargetBitmap, Width, Height);
    ERRORLOG_ADD(35);
    return 0;
}
