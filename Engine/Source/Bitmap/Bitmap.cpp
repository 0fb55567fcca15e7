// The bitmap object: creation, locks, mip levels, format and key changes,
// and keeping the system copy and the driver texture in step.
//
// A lock is a bitmap of its own that describes one level of its parent:
// a system lock points into the parent's level data, a driver lock into the
// driver texture, and a format lock owns a converted buffer. The parent's
// lock count (positive: readers, negative: writers) guards every change.
#include "BitmapInternal.h"
#include "Gamma.h"
#include "PaletteCache.h"

#include "Engine/ErrorLog.h"
#include "Engine/Mem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Upper bound on the mip levels a driver texture is created with in geBitmap_AttachToDriver.
constexpr int MAX_DRIVER_LEVELS = 4;
// Largest width, height or row length accepted when a bitmap is created.
constexpr int MAX_SIZE = 65535;

// A cleared bitmap holding one reference, with both gammas at 1. DriverMipLock -1 marks it as not
// being a lock of a driver level.
geBitmap* NewBitmap()
{
    auto* b = static_cast<geBitmap*>(Mem_AllocateClear(sizeof(geBitmap)));
    if (!b)
    {
        ERRORLOG_ADD(50);
        return nullptr;
    }
    b->RefCount = 1;
    b->Gamma = 1.0f;
    b->DriverGamma = 1.0f;
    b->DriverMipLock = -1;
    return b;
}

// Format, driver and mip changes need an unshared, unlocked owner. A null bitmap, a lock, a bitmap
// with active locks, or one that views another's data is refused and logged.
bool IsRefusedForChange(const geBitmap* a_B)
{
    if (!a_B || a_B->LockOwner || a_B->LockCount || a_B->DataOwner)
    {
        ERRORLOG_ADD(51);
        return true;
    }
    return false;
}

// Bytes of level m, using RowPixels so that row padding is counted. With 2 bytes per pixel,
// RowPixels 100, height 50 and level 1, this is 2 × 50 × 25 = 2500.
uint64_t LevelBytes(const geBitmap_Info& a_Info, int a_Mip)
{
    return static_cast<uint64_t>(PixelFormat_BytesPerPixel(a_Info.Format)) *
           BitmapInt_LevelSize(a_Info.RowPixels, a_Mip) * BitmapInt_LevelSize(a_Info.Height, a_Mip);
}

// The info of level m, scaled from the level-0 info.
geBitmap_Info ScaledInfo(const geBitmap_Info& a_Info, int a_Mip)
{
    // Every size is halved per level and rounded up. LowMip = HighMip = m, so the result describes
    // one level.
    geBitmap_Info info = a_Info;
    info.Width = static_cast<int32_t>(BitmapInt_LevelSize(a_Info.Width, a_Mip));
    info.Height = static_cast<int32_t>(BitmapInt_LevelSize(a_Info.Height, a_Mip));
    info.RowPixels = static_cast<int32_t>(BitmapInt_LevelSize(a_Info.RowPixels, a_Mip));
    info.LowMip = info.HighMip = a_Mip;
    return info;
}

// Two keyless states compare equal whatever their key values; otherwise both must have a key and
// the keys must match.
bool KeysEqual(int a_HasA, uint32_t a_KeyA, int a_HasB, uint32_t a_KeyB)
{
    return (!a_HasA && !a_HasB) || (a_HasA && a_HasB && a_KeyA == a_KeyB);
}

// Describes one driver level from the driver's own report. Sizes must be positive, with a stride
// of at least the width and a known format. The palette is the bitmap's driver palette pointer,
// and no reference is taken. For a palettized format with a keyed driver palette, the key becomes
// that palette's key index.
bool ReadDriverInfo(geBitmap* a_B, int a_Level, geBitmap_Info* a_Info)
{
    DRV_TextureInfo ti{};
    if (!a_B->Driver->GetTextureInfo(a_B->DriverHandle, a_Level, &ti) || ti.Width <= 0 ||
        ti.Height <= 0 || ti.Stride < ti.Width || !PixelFormat_IsValid(ti.PixelFormat.PixelFormat))
    {
        ERRORLOG_ADD(52);
        return false;
    }
    Palette* driverPalette = a_B->DriverInfo.Palette;
    *a_Info = geBitmap_Info{};
    a_Info->Width = ti.Width;
    a_Info->Height = ti.Height;
    a_Info->RowPixels = ti.Stride;
    a_Info->ColorKey = ti.ColorKey;
    a_Info->HasColorKey = (ti.Flags & DRV_TEXINFO_HAS_COLORKEY) ? 1 : 0;
    a_Info->Format = ti.PixelFormat.PixelFormat;
    a_Info->LowMip = a_Info->HighMip = a_Level;
    a_Info->Palette = driverPalette;
    if (PixelFormat_IsPalettized(a_Info->Format) && driverPalette && driverPalette->HasColorKey)
    {
        a_Info->HasColorKey = 1;
        a_Info->ColorKey = static_cast<uint32_t>(driverPalette->ColorKeyIndex);
    }
    return true;
}

// Builds one level from the level below it (any step), in any format.
bool BuildLevelData(const geBitmap_Info& a_Format, const uint8_t* a_Source, int a_SW, int a_SH,
                    int a_SStride, uint8_t* a_Target, int a_TW, int a_TH, int a_TStride)
{
    // Samples the source every step pixels, where step is the smallest power of two with TW·step ≥
    // SW: SW 100 and TW 25 give step 4. The next check keeps the last sampled row inside the
    // source, so (TH - 1)·step ≤ SH - 1.
    const gePixelFormat f = a_Format.Format;
    const uint32_t bpp = PixelFormat_BytesPerPixel(f);
    if (!bpp || a_TW <= 0 || a_TH <= 0 || a_SW <= 0 || a_SH <= 0)
        return false;
    int step = 1;
    while (static_cast<int64_t>(a_TW) * step < a_SW)
        step *= 2;
    if (static_cast<int64_t>(a_TH - 1) * step > a_SH - 1)
    {
        ERRORLOG_ADD(53);
        return false;
    }
    auto at = [&](int x, int y) {
        return const_cast<uint8_t*>(a_Source) + (static_cast<size_t>(y) * a_SStride + x) * bpp;
    };
    // Reads clamp to the last column and row, so odd sizes repeat the edge pixel instead of
    // reading past it.
    auto get = [&](int x, int y) {
        uint8_t* c = at(std::min(x, a_SW - 1), std::min(y, a_SH - 1));
        return PixelFormat_GetPixel(f, &c);
    };
    const bool palettized = PixelFormat_IsPalettized(f);
    // A 2×2 average is used only for a halving step, and only for multi-byte raw formats or
    // palettized ones with a palette. Every other case point-samples the top-left pixel.
    const bool average = step == 2 && ((PixelFormat_IsRaw(f) && bpp > 1) || (palettized && a_Format.Palette));
    uint8_t rgb[768];
    PaletteCache* cache = nullptr;
    // Palettized averaging blends the entries' RGB, and the cache maps the blend back to the
    // nearest palette index.
    if (average && palettized)
    {
        Palette_GetRGB(a_Format.Palette, rgb);
        cache = PaletteCache_Create(rgb);
        if (!cache)
            return false;
    }
    for (int y = 0; y < a_TH; ++y)
    {
        uint8_t* out = a_Target + static_cast<size_t>(y) * a_TStride * bpp;
        for (int x = 0; x < a_TW; ++x)
        {
            const int sx = x * step, sy = y * step;
            uint32_t value;
            if (!average)
                value = get(sx, sy);
            else
            {
                uint32_t p[4] = {get(sx, sy), get(sx + 1, sy), get(sx, sy + 1), get(sx + 1, sy + 1)};
                const bool keyed = a_Format.HasColorKey != 0;
                // With a key on a raw format, a keyed top-left or bottom-right pixel makes the
                // result keyed. Keyed top-right and bottom-left pixels borrow their diagonal
                // neighbour instead, so they do not pull the colour toward the key.
                if (keyed && !palettized && (p[0] == a_Format.ColorKey || p[3] == a_Format.ColorKey))
                    value = a_Format.ColorKey;
                else
                {
                    if (keyed && !palettized)
                    {
                        if (p[1] == a_Format.ColorKey)
                            p[1] = p[0];
                        if (p[2] == a_Format.ColorKey)
                            p[2] = p[3];
                    }
                    int sum[4] = {0, 0, 0, 0};
                    for (uint32_t v : p)
                    {
                        int c[4];
                        if (palettized)
                        {
                            c[0] = rgb[(v & 0xFF) * 3], c[1] = rgb[(v & 0xFF) * 3 + 1], c[2] = rgb[(v & 0xFF) * 3 + 2];
                            c[3] = 255;
                        }
                        else
                            PixelFormat_DecomposePixel(f, v, &c[0], &c[1], &c[2], &c[3]);
                        for (int k = 0; k < 4; ++k)
                            sum[k] += c[k];
                    }
                    // Rounded average of four: 10 + 11 + 11 + 12 = 44 gives (44 + 2)/4 = 11.
                    for (int& s : sum)
                        s = (s + 2) / 4;
                    if (palettized)
                        value = static_cast<uint32_t>(PaletteCache_Find(cache, sum[0], sum[1], sum[2]));
                    else
                    {
                        value = PixelFormat_ComposePixel(f, sum[0], sum[1], sum[2], sum[3]);
                        // A blended colour that lands exactly on the key would turn transparent,
                        // so its lowest bit is flipped.
                        if (keyed && value == a_Format.ColorKey)
                            value ^= 1;
                    }
                }
            }
            PixelFormat_PutPixel(f, &out, value);
        }
    }
    PaletteCache_Destroy(&cache);
    return true;
}

// The nearest lower level of a system bitmap that holds data, or -1.
int LowerLevelWithData(const geBitmap* a_B, int a_Mip)
{
    for (int m = a_Mip - 1; m >= 0; --m)
        if (a_B->Data[m])
            return m;
    return -1;
}

// Builds level m from the nearest lower level that holds data. Level m must already be allocated;
// both levels are described by scaling the bitmap's own info.
bool BuildSystemLevel(geBitmap* a_B, int a_Mip)
{
    const int below = LowerLevelWithData(a_B, a_Mip);
    if (below < 0 || !a_B->Data[a_Mip])
    {
        ERRORLOG_ADD(54);
        return false;
    }
    const geBitmap_Info s = ScaledInfo(a_B->Info, below), t = ScaledInfo(a_B->Info, a_Mip);
    return BuildLevelData(a_B->Info, a_B->Data[below], s.Width, s.Height, s.RowPixels, a_B->Data[a_Mip],
                          t.Width, t.Height, t.RowPixels);
}

// Builds driver level m from level m - 1 in the driver.
bool BuildDriverLevel(geBitmap* a_B, int a_Mip)
{
    // Both levels are described by the driver, because the driver format can differ from the
    // system one. The source level is locked first, and the target is unlocked before the source.
    DriverInterface* d = a_B->Driver;
    geBitmap_Info s, t;
    void* sb = nullptr;
    void* tb = nullptr;
    if (!ReadDriverInfo(a_B, a_Mip - 1, &s) || !ReadDriverInfo(a_B, a_Mip, &t))
        return false;
    if (!d->LockTexture(a_B->DriverHandle, a_Mip - 1, &sb) || !sb)
    {
        ERRORLOG_ADD(55);
        return false;
    }
    if (!d->LockTexture(a_B->DriverHandle, a_Mip, &tb) || !tb)
    {
        d->UnLockTexture(a_B->DriverHandle, a_Mip - 1);
        ERRORLOG_ADD(55);
        return false;
    }
    const bool ok = BuildLevelData(s, static_cast<uint8_t*>(sb), s.Width, s.Height, s.RowPixels,
                                   static_cast<uint8_t*>(tb), t.Width, t.Height, t.RowPixels);
    d->UnLockTexture(a_B->DriverHandle, a_Mip);
    d->UnLockTexture(a_B->DriverHandle, a_Mip - 1);
    return ok;
}

// Undoes what the lock functions took: the alpha lock, an owned converted buffer, the palette
// references, and the references on DataOwner and LockOwner. Only then is the lock's own memory
// freed.
void FreeLock(geBitmap* a_Lock)
{
    if (a_Lock->Alpha)
    {
        geBitmap* alpha = a_Lock->Alpha;
        a_Lock->Alpha = nullptr;
        geBitmap_UnLockNoChange(alpha);
    }
    if (a_Lock->OwnsLockBuffer)
        Mem_Free(a_Lock->Data[0]);
    Palette_Destroy(&a_Lock->Info.Palette);
    Palette_Destroy(&a_Lock->DriverInfo.Palette);
    geBitmap_Destroy(&a_Lock->DataOwner);
    geBitmap_Destroy(&a_Lock->LockOwner);
    Mem_Free(a_Lock);
}

// The common part of every lock of level m.
geBitmap* NewLock(geBitmap* a_Parent, int a_Mip, bool a_Read)
{
    // The lock describes level m of its parent as level 0 of itself. Palettes are cleared so each
    // lock kind takes its own references afterwards. The reference on the parent keeps it alive
    // while the lock exists. A reader adds 1 to LockCount and a writer subtracts 1.
    geBitmap* lock = NewBitmap();
    if (!lock)
        return nullptr;
    lock->Info = ScaledInfo(a_Parent->Info, a_Mip);
    lock->Info.Palette = nullptr;
    if (a_Parent->Driver)
    {
        lock->DriverInfo = ScaledInfo(a_Parent->DriverInfo, a_Mip);
        lock->DriverInfo.Palette = nullptr;
    }
    lock->DriverFlags = a_Parent->DriverFlags;
    lock->Gamma = a_Parent->Gamma;
    lock->DriverGamma = a_Parent->DriverGamma;
    lock->Driver = a_Parent->Driver;
    lock->PreferredFormat = a_Parent->PreferredFormat;
    geBitmap_CreateRef(a_Parent);
    lock->LockOwner = a_Parent;
    a_Parent->LockCount += a_Read ? 1 : -1;
    return lock;
}

geBitmap* SystemLock(geBitmap* a_Parent, int a_Mip, bool a_Read)
{
    // System locks only view existing levels; callers make missing ones first with
    // BitmapInt_MakeLevels.
    if (!a_Parent->Data[a_Mip])
    {
        ERRORLOG_ADD(56);
        return nullptr;
    }
    geBitmap* lock = NewLock(a_Parent, a_Mip, a_Read);
    if (!lock)
        return nullptr;
    // The lock's pixels alias the parent's level buffer, so writes land in the parent directly.
    // DataOwner holds a second reference on the parent for as long as this view lives.
    lock->Data[0] = a_Parent->Data[a_Mip];
    if (a_Parent->Info.Palette && Palette_CreateRef(a_Parent->Info.Palette))
        lock->Info.Palette = a_Parent->Info.Palette;
    geBitmap_CreateRef(a_Parent);
    lock->DataOwner = a_Parent;
    // A format without usable alpha takes its alpha from the separate alpha bitmap, read-locked at
    // the same level as 8-bit gray and released by FreeLock.
    if (!PixelFormat_HasGoodAlpha(a_Parent->Info.Format) && a_Parent->Alpha)
    {
        geBitmap* alphaLock = nullptr;
        if (!geBitmap_LockForReadFormat(a_Parent->Alpha, &alphaLock, a_Mip, a_Mip, GE_PIXELFORMAT_8BIT_GRAY, 0, 0))
        {
            geBitmap_UnLockNoChange(lock);
            return nullptr;
        }
        lock->Alpha = alphaLock;
    }
    return lock;
}

// Data[0] stays null here. geBitmap_GetBits locks the texture level only when the pixels are first
// asked for, and unlocking releases it.
geBitmap* DriverLock(geBitmap* a_Parent, int a_Mip, bool a_Read)
{
    geBitmap_Info info;
    if (!ReadDriverInfo(a_Parent, a_Mip, &info))
        return nullptr;
    geBitmap* lock = NewLock(a_Parent, a_Mip, a_Read);
    if (!lock)
        return nullptr;
    lock->DriverMipLock = a_Mip;
    lock->DriverHandle = a_Parent->DriverHandle;
    lock->Info = info;
    lock->Info.Palette = nullptr;
    if (info.Palette && Palette_CreateRef(info.Palette))
        lock->Info.Palette = info.Palette;
    lock->DriverInfo = lock->Info;
    lock->DriverInfo.Palette = nullptr;
    return lock;
}

// A read lock with a buffer of its own in another format or key state.
geBitmap* BufferLock(geBitmap* a_Parent, int a_Mip, gePixelFormat a_Format, int a_HasKey, uint32_t a_Key)
{
    // A read lock holding a zeroed, packed copy (RowPixels = Width) of level m in another format
    // or key state. geBitmap_BlitMip fills it. That call locks the parent for read again, which
    // its positive LockCount allows, and it uses this lock directly as the target.
    const uint32_t bpp = PixelFormat_BytesPerPixel(a_Format);
    if (!bpp || a_Format == GE_PIXELFORMAT_WAVELET)
    {
        ERRORLOG_ADD(57);
        return nullptr;
    }
    geBitmap* lock = NewLock(a_Parent, a_Mip, true);
    if (!lock)
        return nullptr;
    lock->Info.RowPixels = lock->Info.Width;
    lock->Info.Format = a_Format;
    lock->Info.HasColorKey = a_HasKey;
    lock->Info.ColorKey = a_Key;
    if (PixelFormat_IsPalettized(a_Format) && a_Parent->Info.Palette && Palette_CreateRef(a_Parent->Info.Palette))
        lock->Info.Palette = a_Parent->Info.Palette;
    const uint64_t bytes = bpp * static_cast<uint64_t>(lock->Info.RowPixels) * lock->Info.Height;
    // Sizes of zero or above 0x7FFFFFFF give no buffer, which takes the failure path below.
    lock->Data[0] = bytes && bytes <= 0x7FFFFFFF ? static_cast<uint8_t*>(Mem_AllocateClear(static_cast<uint32_t>(bytes)))
                                                 : nullptr;
    lock->OwnsLockBuffer = 1;
    if (!lock->Data[0])
    {
        ERRORLOG_ADD(50);
        geBitmap_UnLockNoChange(lock);
        return nullptr;
    }
    if (!PixelFormat_HasGoodAlpha(a_Format) && a_Parent->Alpha)
    {
        geBitmap* alphaLock = nullptr;
        if (!geBitmap_LockForReadFormat(a_Parent->Alpha, &alphaLock, a_Mip, a_Mip, GE_PIXELFORMAT_8BIT_GRAY, 0, 0))
        {
            geBitmap_UnLockNoChange(lock);
            return nullptr;
        }
        lock->Alpha = alphaLock;
    }
    if (!geBitmap_BlitMip(a_Parent, a_Mip, lock, 0))
    {
        geBitmap_UnLockNoChange(lock);
        return nullptr;
    }
    return lock;
}

// Releases every lock taken so far without marking changes, and nulls the entries so the caller's
// array holds no dangling locks.
void DestroyLocks(geBitmap** a_Locks, int a_Count)
{
    for (int i = 0; i < a_Count; ++i)
        if (a_Locks[i])
        {
            geBitmap_UnLockNoChange(a_Locks[i]);
            a_Locks[i] = nullptr;
        }
}

bool ValidRange(int a_First, int a_Last)
{
    return a_First >= 0 && a_Last < GEBITMAP_MAX_MIPS && a_First <= a_Last;
}

// Makes the driver palette when missing and copies Pal into it.
bool SetDriverPalette(geBitmap* a_B, const Palette* a_Pal)
{
    // The first call creates a 256-entry driver palette and binds it to the texture. It is ARGB
    // when the format or palette has alpha, or when the system key has no driver key and must
    // become alpha; otherwise it is XRGB. The palette is then given Pal's entries, and the bitmap
    // gets its own copy when it has no palette.
    Palette* dp = a_B->DriverInfo.Palette;
    if (!dp)
    {
        const bool alpha = PixelFormat_HasGoodAlpha(a_B->Info.Format) ||
                           (a_B->Info.Palette && PixelFormat_HasGoodAlpha(a_B->Info.Palette->Format)) ||
                           (a_B->Info.HasColorKey && !a_B->DriverInfo.HasColorKey);
        dp = Palette_CreateFromDriver(a_B->Driver, alpha ? GE_PIXELFORMAT_32BIT_ARGB : GE_PIXELFORMAT_32BIT_XRGB, 256);
        if (!dp)
            return false;
        if (a_B->Info.HasColorKey)
            Palette_SetColorKey(dp, 1, dp->ColorKey, static_cast<int>(a_B->Info.ColorKey));
        if (!a_B->Driver->SetPalette(a_B->DriverHandle, dp->DriverHandle))
        {
            ERRORLOG_ADD(58);
            Palette_Destroy(&dp);
            return false;
        }
        a_B->DriverInfo.Palette = dp;
    }
    if (a_Pal && a_Pal != dp && !Palette_Copy(a_Pal, dp))
        return false;
    if (!a_B->Info.Palette && a_Pal)
    {
        Palette* own = Palette_Create(a_Pal->Format, a_Pal->Size);
        if (own && Palette_Copy(a_Pal, own))
            a_B->Info.Palette = own;
        else
            Palette_Destroy(&own);
    }
    return true;
}

struct FormatList
{
    std::vector<DRV_PixelFormat> Formats;
};

// Enumeration callback that keeps at most 256 formats and returns 0 once the list is full.
int CollectFormat(const DRV_PixelFormat* a_Format, void* a_Context)
{
    auto* list = static_cast<FormatList*>(a_Context);
    if (list->Formats.size() >= 256)
        return 0;
    list->Formats.push_back(*a_Format);
    return 1;
}

// Brings a channel mask to a common position using its shift; a negative shift moves the mask
// left. Mask 0xF800 with shift 8 gives 0xF8.
uint32_t ChannelBits(uint32_t a_Mask, int32_t a_Shift)
{
    return a_Shift >= 0 ? a_Mask >> a_Shift : a_Mask << -a_Shift;
}
} // namespace

uint32_t BitmapInt_LevelSize(int Size, int Mip)
{
    if (Size <= 0)
        return 0;
    // Size rounded up after dividing by 2^Mip: 5 gives 3 at level 1 and 2 at level 2. Mip must
    // stay below 32 for the shift.
    return (static_cast<uint32_t>(Size) + (1u << Mip) - 1) >> Mip;
}

bool BitmapInt_IsLock(const geBitmap* Bitmap)
{
    return Bitmap && Bitmap->LockOwner;
}

bool BitmapInt_ChooseDriverFormat(DriverInterface* Driver, gePixelFormat Preferred, gePixelFormat Own,
                                  bool SeekColorKey, bool SeekAlpha, bool HasAlphaBitmap, uint32_t Flags,
                                  DRV_PixelFormat* Chosen)
{
    FormatList list;
    if (!Driver || !Driver->EnumPixelFormats)
    {
        ERRORLOG_ADD(60);
        return false;
    }
    Driver->EnumPixelFormats(CollectFormat, &list);
    if (list.Formats.empty())
    {
        ERRORLOG_ADD(60);
        return false;
    }
    // Wanted usage is the alpha flag alone if set, else the palette flag alone, else the usage
    // bits. A format whose usage bits equal it scores 8388608. A superset scores 64 × (32 -
    // differing bits), and all other formats are skipped.
    const uint32_t wanted = (Flags & DRV_TEXTURE_ALPHA) ? DRV_TEXTURE_ALPHA
                            : (Flags & DRV_TEXTURE_PALETTE) ? DRV_TEXTURE_PALETTE
                                                            : (Flags & DRV_TEXTURE_USAGE_MASK);
    // Seeking alpha cancels seeking a color key, so keyed bitmaps that have alpha are matched by
    // their alpha.
    if (SeekAlpha)
        SeekColorKey = false;
    // Picks the palette format used to judge whether palettized formats can carry alpha: the first
    // one, replaced by any later one with good alpha.
    const DRV_PixelFormat* paletteCandidate = nullptr;
    for (const auto& f : list.Formats)
        if (f.Flags & DRV_TEXTURE_PALETTE)
        {
            if (!paletteCandidate)
                paletteCandidate = &f;
            else if (PixelFormat_HasGoodAlpha(f.PixelFormat))
                paletteCandidate = &f;
        }
    const gePixelFormat_Operations* pref = PixelFormat_GetOperations(Preferred);
    uint64_t best = 0;
    const DRV_PixelFormat* chosen = nullptr;
    for (const auto& f : list.Formats)
    {
        const uint32_t low = f.Flags & DRV_TEXTURE_USAGE_MASK;
        uint64_t score;
        if (low == wanted)
            score = 8388608;
        else if ((f.Flags & wanted) == wanted)
            score = static_cast<uint64_t>(32 - std::popcount(low ^ wanted)) * 64;
        else
            continue;
        const gePixelFormat_Operations* ops = PixelFormat_GetOperations(f.PixelFormat);
        if (!ops)
            continue;
        // The format match is added next. The preferred format gets 65536 and the own format
        // 32768. A raw-to-raw pair gets up to 8 per matching colour channel and 32 for alpha, and
        // anything else gets 16.
        if (f.PixelFormat == Preferred)
            score += 65536;
        else if (f.PixelFormat == Own)
            score += 32768;
        else if (pref && PixelFormat_IsRaw(Preferred) && PixelFormat_IsRaw(f.PixelFormat))
        {
            auto d = [](uint32_t a_MA, int32_t a_SA, uint32_t a_MB, int32_t a_SB) {
                return 8 - std::popcount(ChannelBits(a_MA, a_SA) ^ ChannelBits(a_MB, a_SB));
            };
            score += d(pref->RMask, pref->RShift, ops->RMask, ops->RShift) +
                     d(pref->GMask, pref->GShift, ops->GMask, ops->GShift) +
                     d(pref->BMask, pref->BShift, ops->BMask, ops->BShift) +
                     4 * d(pref->AMask, pref->AShift, ops->AMask, ops->AShift);
        }
        else
            score += 16;
        // A format counts as having alpha with more than two alpha bits, or when it is palettized
        // and the palette format can carry alpha.
        const bool hasAlpha = std::popcount(ops->AMask) > 2 ||
                              (ops->IsPalettized && paletteCandidate &&
                               PixelFormat_HasGoodAlpha(paletteCandidate->PixelFormat));
        if (SeekAlpha)
        {
            if (hasAlpha)
                score += 16777216;
            else if (ops->AMask || (f.Flags & DRV_TEXTURE_COLORKEY))
                score += 524288;
        }
        else if (!hasAlpha)
            score += 1024;
        // Driver support for a separate alpha texture outweighs everything else when the bitmap
        // has an alpha bitmap.
        if ((f.Flags & DRV_TEXTURE_SEPARATE_ALPHA) && HasAlphaBitmap)
            score += 33554432;
        if (SeekColorKey)
        {
            if (f.PixelFormat == GE_PIXELFORMAT_16BIT_1555_ARGB)
                score += 8388608;
            else if (hasAlpha)
                score += 262144;
        }
        if (((f.Flags & DRV_TEXTURE_COLORKEY) != 0) == SeekColorKey)
            score += 131072;
        // The highest total wins; on a tie the earlier format stays.
        if (score > best)
            best = score, chosen = &f;
    }
    if (!chosen)
    {
        ERRORLOG_ADD(61);
        return false;
    }
    *Chosen = *chosen;
    return true;
}

int BitmapInt_MakeLevels(geBitmap* Bitmap, int First, int Last)
{
    // Only real owners are grown, never locks or data views. Formats without a byte size cannot be
    // allocated.
    if (!ValidRange(First, Last) || Bitmap->LockOwner || Bitmap->DataOwner)
    {
        ERRORLOG_ADD(62);
        return 0;
    }
    if (!PixelFormat_BytesPerPixel(Bitmap->Info.Format))
    {
        ERRORLOG_ADD(62);
        return 0;
    }
    // Notes whether the bitmap had no pixels at all, which decides below whether the mip range is
    // replaced or widened.
    const bool empty = std::none_of(Bitmap->Data, Bitmap->Data + GEBITMAP_MAX_MIPS, [](uint8_t* d) { return d; });
    for (int m = First; m <= Last; ++m)
    {
        // Levels are made in ascending order, so each new level can be built from the one just
        // made below it. A failure returns at once, and the levels already made stay.
        if (Bitmap->Data[m])
            continue;
        const uint64_t bytes = LevelBytes(Bitmap->Info, m);
        if (bytes == 0 || bytes > 0x7FFFFFFF)
        {
            ERRORLOG_ADD(62);
            return 0;
        }
        Bitmap->Data[m] = static_cast<uint8_t*>(Mem_AllocateClear(static_cast<uint32_t>(bytes)));
        if (!Bitmap->Data[m])
        {
            ERRORLOG_ADD(50);
            return 0;
        }
        // Modified 0 marks a derived level. BitmapInt_Upload and geBitmap_RefreshMips rely on this
        // to tell derived levels from levels written by hand.
        Bitmap->Modified[m] = 0;
        if (m > 0 && LowerLevelWithData(Bitmap, m) >= 0 && !BuildSystemLevel(Bitmap, m))
            return 0;
    }
    if (empty)
    {
        Bitmap->Info.LowMip = First;
        Bitmap->Info.HighMip = Last;
    }
    else
    {
        Bitmap->Info.LowMip = std::min(Bitmap->Info.LowMip, First);
        Bitmap->Info.HighMip = std::max(Bitmap->Info.HighMip, Last);
    }
    return 1;
}

// ---- creation and references ----

geBitmap* geBitmap_CreateFromInfo(int Width, int Height, int MipCount, gePixelFormat Format)
{
    if (Format == GE_PIXELFORMAT_WAVELET)
    {
        ERRORLOG_ADD(63);
        return nullptr;
    }
    // Only the description is set up; pixel levels are allocated when first locked.
    return BitmapInt_Create(Width, Height, MipCount, Format);
}

geBitmap* BitmapInt_Create(int Width, int Height, int MipCount, gePixelFormat Format)
{
    if (!PixelFormat_IsValid(Format) || Width <= 0 || Height <= 0 ||
        Width > MAX_SIZE || Height > MAX_SIZE || MipCount < 0 || MipCount > GEBITMAP_MAX_MIPS)
    {
        ERRORLOG_ADD(63);
        return nullptr;
    }
    geBitmap* b = NewBitmap();
    if (!b)
        return nullptr;
    b->Info.Width = b->Info.RowPixels = Width;
    b->Info.Height = Height;
    b->Info.Format = Format;
    // A requested count of 0 is stored as 1, so the driver gets at least one level.
    b->SeekMipCount = MipCount ? MipCount : 1;
    return b;
}

geBitmap* geBitmap_CreateFromBitmapInfo(const geBitmap_Info* Info)
{
    if (!Info || !PixelFormat_IsValid(Info->Format) || Info->Format == GE_PIXELFORMAT_WAVELET ||
        Info->Width <= 0 || Info->Height <= 0 || Info->Width > MAX_SIZE || Info->Height > MAX_SIZE ||
        Info->RowPixels > MAX_SIZE)
    {
        ERRORLOG_ADD(63);
        return nullptr;
    }
    geBitmap* b = NewBitmap();
    if (!b)
        return nullptr;
    b->Info = *Info;
    // RowPixels is raised to at least Width. An unusable mip range falls back to the single level
    // 0. The palette is shared by a new reference, and no pixels are copied.
    b->Info.RowPixels = std::max(Info->RowPixels, Info->Width);
    if (b->Info.LowMip < 0 || b->Info.HighMip >= GEBITMAP_MAX_MIPS || b->Info.LowMip > b->Info.HighMip)
        b->Info.LowMip = b->Info.HighMip = 0;
    b->Info.Palette = nullptr;
    if (Info->Palette && Palette_CreateRef(Info->Palette))
        b->Info.Palette = Info->Palette;
    b->SeekMipCount = 1;
    return b;
}

int geBitmap_CreateRef(geBitmap* Bitmap)
{
    if (!Bitmap)
        return 0;
    ++Bitmap->RefCount;
    return 1;
}

int geBitmap_Destroy(geBitmap** Bitmap)
{
    if (!Bitmap || !*Bitmap)
        return 0;
    // The caller's pointer is cleared first, whatever happens next.
    geBitmap* b = *Bitmap;
    *Bitmap = nullptr;
    // The last reference to a lock ends it as a written unlock, so its changes reach the parent.
    if (b->LockOwner && b->RefCount == 1)
        return geBitmap_UnLock(b);
    // Returning 0 here means the bitmap is still alive with fewer references; it is not an error.
    if (b->RefCount > 1)
    {
        --b->RefCount;
        return 0;
    }
    // The final release drops the texture without copying it back, then frees every level, the
    // alpha bitmap and both palettes.
    if (b->Driver)
        geBitmap_DetachDriver(b, 0);
    for (uint8_t*& d : b->Data)
    {
        Mem_Free(d);
        d = nullptr;
    }
    geBitmap_Destroy(&b->Alpha);
    Palette_Destroy(&b->Info.Palette);
    Palette_Destroy(&b->DriverInfo.Palette);
    Mem_Free(b);
    return 1;
}

// ---- information ----

int geBitmap_GetInfo(const geBitmap* Bitmap, geBitmap_Info* Info, geBitmap_Info* SecondInfo)
{
    if (!Bitmap || !Info)
        return 0;
    *Info = (Bitmap->Driver && !Bitmap->LockOwner) ? Bitmap->DriverInfo : Bitmap->Info;
    if (SecondInfo)
        *SecondInfo = Bitmap->Info;
    return 1;
}

int geBitmap_Width(const geBitmap* Bitmap)
{
    return Bitmap ? Bitmap->Info.Width : 0;
}

int geBitmap_Height(const geBitmap* Bitmap)
{
    return Bitmap ? Bitmap->Info.Height : 0;
}

Palette* geBitmap_GetPalette(const geBitmap* Bitmap)
{
    if (!Bitmap)
        return nullptr;
    // While attached, the driver palette is reported ahead of the system one.
    if (Bitmap->Driver && Bitmap->DriverInfo.Palette)
        return Bitmap->DriverInfo.Palette;
    return Bitmap->Info.Palette;
}

geBitmap* geBitmap_GetAlpha(const geBitmap* Bitmap)
{
    return Bitmap ? Bitmap->Alpha : nullptr;
}

gePixelFormat geBitmap_GetPreferredFormat(const geBitmap* Bitmap)
{
    return Bitmap ? Bitmap->PreferredFormat : GE_PIXELFORMAT_NO_DATA;
}

DRV_Texture* geBitmap_GetDriverHandle(const geBitmap* Bitmap)
{
    return Bitmap && Bitmap->Driver ? Bitmap->DriverHandle : nullptr;
}

uint32_t geBitmap_GetDriverFlags(const geBitmap* Bitmap)
{
    return Bitmap ? Bitmap->DriverFlags : 0;
}

float geBitmap_GetGamma(const geBitmap* Bitmap)
{
    return Bitmap ? Bitmap->Gamma : 1.0f;
}

namespace
{
bool InfoIsValid(const geBitmap_Info& a_Info)
{
    // A palettized description is valid only with a palette.
    if (!PixelFormat_IsValid(a_Info.Format) || a_Info.Width <= 0 || a_Info.Height <= 0 ||
        a_Info.RowPixels < a_Info.Width || a_Info.LowMip < 0 || a_Info.HighMip >= GEBITMAP_MAX_MIPS ||
        a_Info.LowMip > a_Info.HighMip)
        return false;
    return !PixelFormat_IsPalettized(a_Info.Format) || a_Info.Palette;
}

// Write locks on levels First.. of a_Count, one by one; a failure drops the
// ones already taken.
int LockEachForWrite(geBitmap* a_Bitmap, geBitmap** a_Locks, int a_First, int a_Count,
                     geBitmap* (*a_Lock)(geBitmap*, int, bool))
{
    for (int i = 0; i < a_Count; ++i)
        if (!(a_Locks[i] = a_Lock(a_Bitmap, a_First + i, false)))
        {
            DestroyLocks(a_Locks, a_Count);
            return 0;
        }
    return 1;
}

// Write locks on the system copy's levels First..Last. Missing levels are
// made from the lowest one; levels below a lowest one with pixels cannot be.
int LockSystemForWrite(geBitmap* a_Bitmap, geBitmap** a_Locks, int a_First, int a_Last, int a_Error)
{
    // Levels below an existing lowest level cannot be built from smaller ones, so they are refused
    // when pixels exist. On an empty bitmap any range is allocated, cleared.
    const bool empty = !a_Bitmap->Data[a_Bitmap->Info.LowMip];
    if ((!empty && a_First < a_Bitmap->Info.LowMip) || !BitmapInt_MakeLevels(a_Bitmap, a_First, a_Last))
    {
        ERRORLOG_ADD(a_Error);
        return 0;
    }
    return LockEachForWrite(a_Bitmap, a_Locks, a_First, a_Last - a_First + 1, SystemLock);
}
} // namespace

int geBitmap_IsValid(const geBitmap* Bitmap)
{
    if (!Bitmap || Bitmap->RefCount <= 0)
        return 0;
    const bool hasPixels = std::any_of(Bitmap->Data, Bitmap->Data + GEBITMAP_MAX_MIPS, [](uint8_t* d) { return d; });
    geBitmap_Info own = Bitmap->Info;
    // A palettized bitmap without pixels needs no palette yet. A non-null marker stands in only so
    // that InfoIsValid passes, and it is never read through.
    if (!hasPixels && PixelFormat_IsPalettized(own.Format))
        own.Palette = reinterpret_cast<Palette*>(1); // a palette is needed only with pixels
    if (!InfoIsValid(own))
        return 0;
    // The driver description is checked only for an attached owner, since locks copy theirs.
    if (Bitmap->DriverHandle && !Bitmap->LockOwner && !InfoIsValid(Bitmap->DriverInfo))
        return 0;
    // Alpha chains are checked through to the end; geBitmap_SetAlpha refuses cycles.
    return Bitmap->Alpha ? geBitmap_IsValid(Bitmap->Alpha) : 1;
}

// ---- locking ----

int geBitmap_LockForWrite(geBitmap* Bitmap, geBitmap** Locks, int First, int Last)
{
    // A writer needs the bitmap entirely free of locks. Locks must have room for Last - First + 1
    // entries, which are cleared first.
    if (!Bitmap || !Locks || Bitmap->LockCount || Bitmap->LockOwner || !ValidRange(First, Last))
    {
        ERRORLOG_ADD(64);
        return 0;
    }
    const int count = Last - First + 1;
    std::fill(Locks, Locks + count, nullptr);
    // An attached bitmap is written straight into the texture, and only within its driver levels.
    // The system copy goes stale until BitmapInt_Download reads back the levels marked modified.
    if (Bitmap->Driver)
    {
        if (First < Bitmap->DriverInfo.LowMip || Last > Bitmap->DriverInfo.HighMip)
        {
            ERRORLOG_ADD(64);
            return 0;
        }
        return LockEachForWrite(Bitmap, Locks, First, count, DriverLock);
    }
    return LockSystemForWrite(Bitmap, Locks, First, Last, 64);
}

int geBitmap_LockForWriteFormat(geBitmap* Bitmap, geBitmap** Locks, int First, int Last, gePixelFormat Format)
{
    if (!Bitmap || !Locks || Bitmap->LockCount || Bitmap->LockOwner || !ValidRange(First, Last))
    {
        ERRORLOG_ADD(65);
        return 0;
    }
    // Writes do no conversion. The format must be the driver's, giving driver locks, or the system
    // one, which first reads back driver changes and then locks the system copy.
    if (Bitmap->Driver && Format == Bitmap->DriverInfo.Format)
        return geBitmap_LockForWrite(Bitmap, Locks, First, Last);
    if (Format != Bitmap->Info.Format)
    {
        ERRORLOG_ADD(65);
        return 0;
    }
    if (Bitmap->Driver && !BitmapInt_Download(Bitmap))
        return 0;
    const int count = Last - First + 1;
    std::fill(Locks, Locks + count, nullptr);
    return LockSystemForWrite(Bitmap, Locks, First, Last, 65);
}

int geBitmap_LockForRead(geBitmap* Bitmap, geBitmap** Locks, int First, int Last)
{
    // Readers may share the bitmap with other readers, but not with a writer.
    if (!Bitmap || !Locks || Bitmap->LockCount < 0 || Bitmap->LockOwner || !ValidRange(First, Last))
    {
        ERRORLOG_ADD(66);
        return 0;
    }
    const int low = Bitmap->Driver ? std::min(Bitmap->Info.LowMip, Bitmap->DriverInfo.LowMip) : Bitmap->Info.LowMip;
    if (First < low)
    {
        ERRORLOG_ADD(66);
        return 0;
    }
    const int count = Last - First + 1;
    std::fill(Locks, Locks + count, nullptr);
    for (int i = 0; i < count; ++i)
    {
        const int m = First + i;
        // When the driver holds newer data than the system copy, levels inside the driver range
        // are read from the texture; everything else comes from the system copy, made on demand
        // from its lowest level.
        if (Bitmap->Driver && Bitmap->DriverDataChanged && m <= Bitmap->DriverInfo.HighMip)
            Locks[i] = DriverLock(Bitmap, m, true);
        else
        {
            if (!Bitmap->Data[m] && (!Bitmap->Data[Bitmap->Info.LowMip] || !BitmapInt_MakeLevels(Bitmap, m, m)))
            {
                ERRORLOG_ADD(66);
                DestroyLocks(Locks, count);
                return 0;
            }
            Locks[i] = SystemLock(Bitmap, m, true);
        }
        if (!Locks[i])
        {
            DestroyLocks(Locks, count);
            return 0;
        }
    }
    return 1;
}

int geBitmap_LockForReadFormat(geBitmap* Bitmap, geBitmap** Locks, int First, int Last, gePixelFormat Format,
                               int HasColorKey, uint32_t ColorKey)
{
    if (!Bitmap || !Locks || Bitmap->LockCount < 0 || Bitmap->LockOwner || !ValidRange(First, Last) ||
        !PixelFormat_IsValid(Format))
    {
        ERRORLOG_ADD(67);
        return 0;
    }
    const int count = Last - First + 1;
    std::fill(Locks, Locks + count, nullptr);
    for (int i = 0; i < count; ++i)
    {
        const int m = First + i;
        // Driver levels are used only when the format, key state and level all match the texture.
        // Any other case reads back pending driver changes, then locks the system level directly
        // when it matches, or as a converted BufferLock when it does not.
        if (Bitmap->Driver && Format == Bitmap->DriverInfo.Format &&
            KeysEqual(HasColorKey, ColorKey, Bitmap->DriverInfo.HasColorKey, Bitmap->DriverInfo.ColorKey) &&
            m >= Bitmap->DriverInfo.LowMip && m <= Bitmap->DriverInfo.HighMip)
            Locks[i] = DriverLock(Bitmap, m, true);
        else
        {
            if (Bitmap->Driver && Bitmap->DriverDataChanged && !BitmapInt_Download(Bitmap))
            {
                DestroyLocks(Locks, count);
                return 0;
            }
            if (!Bitmap->Data[m] && (!Bitmap->Data[Bitmap->Info.LowMip] || m < Bitmap->Info.LowMip ||
                                     !BitmapInt_MakeLevels(Bitmap, m, m)))
            {
                ERRORLOG_ADD(67);
                DestroyLocks(Locks, count);
                return 0;
            }
            if (Format == Bitmap->Info.Format &&
                KeysEqual(HasColorKey, ColorKey, Bitmap->Info.HasColorKey, Bitmap->Info.ColorKey))
                Locks[i] = SystemLock(Bitmap, m, true);
            else
                Locks[i] = BufferLock(Bitmap, m, Format, HasColorKey, ColorKey);
        }
        if (!Locks[i])
        {
            DestroyLocks(Locks, count);
            return 0;
        }
    }
    return 1;
}

namespace
{
int UnLockInternal(geBitmap* a_Lock, bool a_Written)
{
    if (!a_Lock || !a_Lock->LockOwner)
    {
        ERRORLOG_ADD(68);
        return 0;
    }
    geBitmap* parent = a_Lock->LockOwner;
    int ok = 1;
    const bool driverLevelLocked = a_Lock->DriverBitsLocked != 0;
    // A reader gives back +1, a writer gives back -1, so LockCount returns toward 0.
    if (parent->LockCount > 0)
        --parent->LockCount;
    else if (parent->LockCount < 0)
    {
        ++parent->LockCount;
        if (a_Written)
        {
            // Info.LowMip of a lock is the parent level it describes, so that level is marked as
            // written by hand.
            parent->Modified[a_Lock->Info.LowMip] = 1;
            Palette* pal = a_Lock->Info.Palette;
            if (pal && pal != parent->Info.Palette && pal != parent->DriverInfo.Palette)
            {
                // A palette the lock gained while writing is passed on: to the driver palette for
                // a driver lock, to the bitmap fully once this is the last lock, or else just as a
                // reference swap.
                if (a_Lock->DriverMipLock >= 0)
                    SetDriverPalette(parent, pal);
                else if (parent->LockCount == 0)
                    geBitmap_SetPalette(parent, pal);
                else if (Palette_CreateRef(pal))
                {
                    // Other locks still hold the bitmap: take the palette only.
                    Palette_Destroy(&parent->Info.Palette);
                    parent->Info.Palette = pal;
                }
            }
            // When the last writer leaves, a driver lock whose pixels were actually locked marks
            // the driver copy as newer. A system lock on an attached bitmap pushes its changes to
            // the texture.
            if (parent->LockCount == 0)
            {
                if (a_Lock->DriverMipLock >= 0)
                    parent->DriverDataChanged = driverLevelLocked || parent->DriverDataChanged;
                else if (parent->Driver)
                    ok = BitmapInt_Upload(parent);
            }
        }
    }
    if (driverLevelLocked)
    {
        // The texture level locked by geBitmap_GetBits is released here. Data[0] is cleared
        // because it pointed into the texture, not into memory owned by the lock.
        if (!a_Lock->Driver->UnLockTexture(a_Lock->DriverHandle, a_Lock->DriverMipLock))
        {
            ERRORLOG_ADD(68);
            ok = 0;
        }
        a_Lock->DriverBitsLocked = 0;
        a_Lock->Data[0] = nullptr;
    }
    FreeLock(a_Lock);
    return ok;
}
} // namespace

int geBitmap_UnLock(geBitmap* Lock)
{
    return UnLockInternal(Lock, true);
}

int geBitmap_UnLockNoChange(geBitmap* Lock)
{
    return UnLockInternal(Lock, false);
}

int geBitmap_UnLockArray(geBitmap** Locks, int Count)
{
    int ok = 1;
    // Every lock is released even after a failure; the result is 0 if any unlock failed.
    for (int i = 0; i < Count; ++i)
        if (!geBitmap_UnLock(Locks[i]))
            ok = 0;
    return ok;
}

int geBitmap_UnLockArrayNoChange(geBitmap** Locks, int Count)
{
    int ok = 1;
    for (int i = 0; i < Count; ++i)
        if (!geBitmap_UnLockNoChange(Locks[i]))
            ok = 0;
    return ok;
}

void* geBitmap_GetBits(geBitmap* Lock)
{
    if (!Lock || !Lock->LockOwner)
    {
        ERRORLOG_ADD(69);
        return nullptr;
    }
    // Driver locks lock their texture level on the first call only, and later calls return the
    // same pointer. System and buffer locks already hold Data[0].
    if (Lock->DriverMipLock >= 0 && !Lock->DriverBitsLocked)
    {
        void* bits = nullptr;
        if (!Lock->Driver->LockTexture(Lock->DriverHandle, Lock->DriverMipLock, &bits) || !bits)
        {
            ERRORLOG_ADD(69);
            return nullptr;
        }
        Lock->Data[0] = static_cast<uint8_t*>(bits);
        Lock->DriverBitsLocked = 1;
    }
    return Lock->Data[0];
}

// ---- driver copy ----

int BitmapInt_Upload(geBitmap* Bitmap)
{
    // A lock is redirected to the bitmap it locks. Active readers block the upload, but writers do
    // not, because the last writer calls this with LockCount already 0.
    if (Bitmap && Bitmap->LockOwner)
        Bitmap = Bitmap->LockOwner;
    if (!Bitmap || Bitmap->LockCount > 0 || Bitmap->DataOwner || !Bitmap->Driver || !Bitmap->DriverHandle)
    {
        ERRORLOG_ADD(70);
        return 0;
    }
    const int low = Bitmap->DriverInfo.LowMip, high = Bitmap->DriverInfo.HighMip;
    // When any level above the lowest was written by hand, every driver level is sent from the
    // system copy. Otherwise only the lowest is sent, and the others are rebuilt inside the driver
    // by BuildDriverLevel.
    bool all = false;
    for (int m = low; m <= high; ++m)
        if (m != Bitmap->Info.LowMip && Bitmap->Modified[m] && Bitmap->Data[m])
            all = true;
    const int last = all ? high : low;
    DriverInterface* d = Bitmap->Driver;
    const bool separateAlpha = (Bitmap->DriverFlags & DRV_TEXTURE_SEPARATE_ALPHA) &&
                               !PixelFormat_HasGoodAlpha(Bitmap->DriverInfo.Format) && Bitmap->Alpha;
    // Clearing the flag first makes geBitmap_LockForRead below take system levels rather than
    // reading the texture back.
    Bitmap->DriverDataChanged = 0;
    for (int m = low; m <= last; ++m)
    {
        geBitmap* lock = nullptr;
        if (!geBitmap_LockForRead(Bitmap, &lock, m, m))
            return 0;
        geBitmap_Info target;
        void* bits = nullptr;
        if (!ReadDriverInfo(Bitmap, m, &target) || !d->LockTexture(Bitmap->DriverHandle, m, &bits) || !bits)
        {
            ERRORLOG_ADD(70);
            geBitmap_UnLockNoChange(lock);
            return 0;
        }
        const Palette* before = target.Palette;
        // The read lock is passed as the alpha source unless the alpha travels as its own texture.
        const int ok = geBitmap_BlitData(&lock->Info, lock->Data[0], separateAlpha ? nullptr : lock, &target, bits,
                                         nullptr, std::min(lock->Info.Width, target.Width),
                                         std::min(lock->Info.Height, target.Height));
        d->UnLockTexture(Bitmap->DriverHandle, m);
        geBitmap_UnLockNoChange(lock);
        // When the blit had to make a palette for the texture, its entries become the driver
        // palette, and the blit's reference is then dropped.
        if (target.Palette != before)
        {
            SetDriverPalette(Bitmap, target.Palette);
            Palette_Destroy(&target.Palette);
        }
        if (!ok)
        {
            ERRORLOG_ADD(70);
            return 0;
        }
    }
    if (separateAlpha)
    {
        // A separate alpha bitmap gets its own texture on the same driver, with the alpha usage
        // flag, and is bound to this texture.
        if (!geBitmap_AttachToDriver(Bitmap->Alpha, d, Bitmap->DriverFlags | DRV_TEXTURE_ALPHA) ||
            !d->SetAlpha(Bitmap->DriverHandle, Bitmap->Alpha->DriverHandle))
        {
            ERRORLOG_ADD(71);
            geBitmap_DetachDriver(Bitmap->Alpha, 0);
            return 0;
        }
    }
    geBitmap_Gamma_Apply(Bitmap, 0);
    if (!all)
        for (int m = low + 1; m <= high; ++m)
            if (!BuildDriverLevel(Bitmap, m))
                return 0;
    Bitmap->DriverDataChanged = 0;
    return 1;
}

int BitmapInt_Download(geBitmap* Bitmap)
{
    if (Bitmap && Bitmap->LockOwner)
        Bitmap = Bitmap->LockOwner;
    if (!Bitmap || Bitmap->LockCount > 0 || Bitmap->DataOwner || !Bitmap->Driver)
    {
        ERRORLOG_ADD(72);
        return 0;
    }
    // Nothing needs reading back unless the driver copy changed.
    if (!Bitmap->DriverDataChanged)
        return 1;
    // Reads are bracketed by geBitmap_Gamma_Apply with 1 before and 0 after. If the first call
    // fails, nothing is read back.
    if (!geBitmap_Gamma_Apply(Bitmap, 1))
        return 0;
    // The system palette takes the driver palette's entries, and is created first when a
    // palettized bitmap lacks one.
    Palette* dp = Bitmap->DriverInfo.Palette;
    if (dp)
    {
        if (!Bitmap->Info.Palette && PixelFormat_IsPalettized(Bitmap->Info.Format))
            Bitmap->Info.Palette = Palette_Create(dp->Format, dp->Size);
        if (Bitmap->Info.Palette)
            Palette_Copy(dp, Bitmap->Info.Palette);
    }
    DriverInterface* d = Bitmap->Driver;
    int ok = 1;
    for (int m = Bitmap->DriverInfo.LowMip; m <= Bitmap->DriverInfo.HighMip; ++m)
    {
        // Only levels marked as written are read back; missing system levels are allocated first.
        if (!Bitmap->Modified[m])
            continue;
        if (!Bitmap->Data[m] && !BitmapInt_MakeLevels(Bitmap, m, m))
        {
            ok = 0;
            break;
        }
        geBitmap_Info source;
        void* bits = nullptr;
        if (!ReadDriverInfo(Bitmap, m, &source) || !d->LockTexture(Bitmap->DriverHandle, m, &bits) || !bits)
        {
            ERRORLOG_ADD(72);
            ok = 0;
            break;
        }
        geBitmap_Info target = ScaledInfo(Bitmap->Info, m);
        const int done = geBitmap_BlitData(&source, bits, nullptr, &target, Bitmap->Data[m], nullptr,
                                           std::min(source.Width, target.Width),
                                           std::min(source.Height, target.Height));
        d->UnLockTexture(Bitmap->DriverHandle, m);
        if (target.Palette != Bitmap->Info.Palette)
            Palette_Destroy(&target.Palette);
        if (!done)
        {
            ok = 0;
            break;
        }
    }
    geBitmap_Gamma_Apply(Bitmap, 0);
    // The changed flag is cleared only when every level came back, so a failed read back is
    // retried next time.
    if (ok)
        Bitmap->DriverDataChanged = 0;
    return ok;
}

int geBitmap_AttachToDriver(geBitmap* Bitmap, DriverInterface* Driver, uint32_t DriverFlags)
{
    if (IsRefusedForChange(Bitmap))
        return 0;
    // Attaching to the same driver again does nothing. A different driver is left after copying
    // its data back, and a null driver just detaches.
    if (Bitmap->Driver && Bitmap->Driver == Driver)
        return 1;
    if (Bitmap->Driver && !geBitmap_DetachDriver(Bitmap, 1))
        return 0;
    if (!Driver)
        return 1;
    // Flags fall back to the bitmap's earlier flags, then to DRV_TEXTURE_3D. The level count is
    // the larger of SeekMipCount and the system levels, clamped to 1..4: SeekMipCount 1 with
    // HighMip 5 gives 6, clamped to 4.
    const uint32_t flags = DriverFlags ? DriverFlags : (Bitmap->DriverFlags ? Bitmap->DriverFlags : DRV_TEXTURE_3D);
    const int levels = std::clamp(std::max(Bitmap->SeekMipCount, Bitmap->Info.HighMip + 1), 1, MAX_DRIVER_LEVELS);
    const gePixelFormat own = Bitmap->Info.Format;
    const gePixelFormat preferred = Bitmap->PreferredFormat ? Bitmap->PreferredFormat : own;
    // Alpha is sought when the preferred format has it, or the bitmap carries alpha through a
    // separate bitmap, its format or its palette format.
    const bool hasAlpha = Bitmap->Alpha || PixelFormat_HasGoodAlpha(own) ||
                          (PixelFormat_IsPalettized(own) && Bitmap->Info.Palette &&
                           PixelFormat_HasGoodAlpha(Bitmap->Info.Palette->Format));
    const bool seekAlpha = PixelFormat_HasGoodAlpha(preferred) || hasAlpha;
    DRV_PixelFormat chosen;
    if (!BitmapInt_ChooseDriverFormat(Driver, preferred, own, Bitmap->Info.HasColorKey != 0, seekAlpha,
                                      Bitmap->Alpha != nullptr, flags, &chosen))
        return 0;
    DRV_Texture* texture = Driver->CreateTexture(Bitmap->Info.Width, Bitmap->Info.Height, levels, &chosen);
    if (!texture)
    {
        ERRORLOG_ADD(73);
        return 0;
    }
    Bitmap->Driver = Driver;
    Bitmap->DriverHandle = texture;
    Bitmap->DriverFlags = flags;
    Bitmap->DriverMipLock = -1;
    geBitmap_Info info;
    // DriverInfo describes level 0 with levels 0..levels - 1. The flags are replaced by those of
    // the chosen format.
    bool ok = ReadDriverInfo(Bitmap, 0, &info);
    if (ok)
    {
        info.LowMip = 0;
        info.HighMip = levels - 1;
        Bitmap->DriverInfo = info;
        DRV_TextureInfo ti{};
        if (Driver->GetTextureInfo(texture, 0, &ti))
            Bitmap->DriverFlags = ti.PixelFormat.Flags; // the format's flags from now on
        // Without an own palette the upload builds one from the pixels.
        if (PixelFormat_IsPalettized(info.Format) && Bitmap->Info.Palette)
            ok = SetDriverPalette(Bitmap, Bitmap->Info.Palette);
    }
    if (ok)
        ok = Bitmap->Data[Bitmap->Info.LowMip] == nullptr || BitmapInt_Upload(Bitmap);
    // Any failure destroys the texture and the driver palette and resets the driver fields,
    // leaving the bitmap detached.
    if (!ok)
    {
        ERRORLOG_ADD(73);
        Driver->DestroyTexture(texture);
        Palette_Destroy(&Bitmap->DriverInfo.Palette);
        Bitmap->DriverInfo = geBitmap_Info{};
        Bitmap->Driver = nullptr;
        Bitmap->DriverHandle = nullptr;
        return 0;
    }
    return 1;
}

int geBitmap_DetachDriver(geBitmap* Bitmap, int CopyBack)
{
    if (IsRefusedForChange(Bitmap))
        return 0;
    // A bitmap with other holders always copies driver changes back, so they do not lose pixels
    // written to the texture.
    if (Bitmap->RefCount > 1)
        CopyBack = 1;
    if (Bitmap->Driver && Bitmap->DriverHandle)
    {
        if (CopyBack && !BitmapInt_Download(Bitmap))
            ERRORLOG_ADD(74);
        Bitmap->Driver->DestroyTexture(Bitmap->DriverHandle);
    }
    if (Bitmap->DriverInfo.Palette)
    {
        // A palettized bitmap with no palette of its own keeps a copy of the driver palette before
        // that palette is dropped.
        if (!Bitmap->Info.Palette && PixelFormat_IsPalettized(Bitmap->Info.Format))
        {
            Palette* dp = Bitmap->DriverInfo.Palette;
            Palette* own = Palette_Create(dp->Format, dp->Size);
            if (own && Palette_Copy(dp, own))
                Bitmap->Info.Palette = own;
            else
                Palette_Destroy(&own);
        }
        Palette_Destroy(&Bitmap->DriverInfo.Palette);
    }
    // The alpha bitmap is detached the same way, with the same copy-back choice.
    if (Bitmap->Alpha && Bitmap->Alpha->Driver)
        geBitmap_DetachDriver(Bitmap->Alpha, CopyBack);
    Bitmap->DriverInfo = geBitmap_Info{};
    Bitmap->Driver = nullptr;
    Bitmap->DriverHandle = nullptr;
    Bitmap->DriverMipLock = -1;
    Bitmap->DriverBitsLocked = 0;
    Bitmap->DriverDataChanged = 0;
    return 1;
}

// ---- changes ----

int geBitmap_SetFormat(geBitmap* Bitmap, gePixelFormat Format, int HasColorKey, uint32_t ColorKey, Palette* Pal)
{
    if (IsRefusedForChange(Bitmap) || !PixelFormat_IsValid(Format) || Format == GE_PIXELFORMAT_WAVELET ||
        Format == GE_PIXELFORMAT_NO_DATA)
    {
        ERRORLOG_ADD(75);
        return 0;
    }
    geBitmap_Info& info = Bitmap->Info;
    // Keeping the format only changes the palette and key. Clearing the key, or setting the key
    // already set, is just recorded. A new key reads back driver data and rewrites the lowest
    // level in place through geBitmap_BlitData, with the key on the target side, then uploads.
    if (Format == info.Format)
    {
        if (PixelFormat_IsPalettized(Format) && Pal)
            geBitmap_SetPalette(Bitmap, Pal);
        if (!HasColorKey || (info.HasColorKey && info.ColorKey == ColorKey))
        {
            info.HasColorKey = HasColorKey ? 1 : 0;
            if (HasColorKey)
                info.ColorKey = ColorKey;
            return 1;
        }
        if (Bitmap->Driver && !BitmapInt_Download(Bitmap))
            return 0;
        const int m = info.LowMip;
        if (Bitmap->Data[m])
        {
            geBitmap_Info from = ScaledInfo(info, m);
            geBitmap_Info to = from;
            to.HasColorKey = 1;
            to.ColorKey = ColorKey;
            if (!geBitmap_BlitData(&from, Bitmap->Data[m], nullptr, &to, Bitmap->Data[m], nullptr, from.Width,
                                   from.Height))
                return 0;
        }
        info.HasColorKey = 1;
        info.ColorKey = ColorKey;
        if (Bitmap->Driver && Bitmap->Data[m])
            return BitmapInt_Upload(Bitmap);
        return 1;
    }

    // The new palette is a new reference to Pal, to the existing palette, or a palette built from
    // the pixels. It is dropped on every failure path below.
    Palette* newPalette = nullptr;
    if (PixelFormat_IsPalettized(Format))
    {
        if (Pal)
        {
            Palette_CreateRef(Pal);
            newPalette = Pal;
        }
        else if (info.Palette)
        {
            Palette_CreateRef(info.Palette);
            newPalette = info.Palette;
        }
        else
        {
            newPalette = Palette_CreateFromBitmap(Bitmap, 0);
            if (!newPalette)
            {
                ERRORLOG_ADD(75);
                return 0;
            }
        }
    }
    // The driver, its flags and the highest level on either side are saved, because detaching
    // clears them and the same setup is restored afterwards.
    DriverInterface* driver = Bitmap->Driver;
    const uint32_t driverFlags = Bitmap->DriverFlags;
    const int highest = std::max(info.HighMip, driver ? Bitmap->DriverInfo.HighMip : 0);
    if (driver && !geBitmap_DetachDriver(Bitmap, 1))
    {
        Palette_Destroy(&newPalette);
        return 0;
    }
    const geBitmap_Info old = info;
    const int low = info.LowMip;
    // Levels above the lowest are freed; they are rebuilt from the converted lowest level further
    // down.
    for (int m = low + 1; m < GEBITMAP_MAX_MIPS; ++m)
    {
        Mem_Free(Bitmap->Data[m]);
        Bitmap->Data[m] = nullptr;
        Bitmap->Modified[m] = 0;
    }
    info.HighMip = low;
    Bitmap->SeekMipCount = std::max(Bitmap->SeekMipCount, 1);
    geBitmap_Info target = old;
    target.Format = Format;
    target.HasColorKey = HasColorKey ? 1 : 0;
    target.ColorKey = ColorKey;
    target.Palette = newPalette ? newPalette : old.Palette;
    int ok = 1;
    if (Bitmap->Data[low])
    {
        geBitmap_Info from = ScaledInfo(old, low);
        geBitmap_Info to = ScaledInfo(target, low);
        // A different pixel size needs a new packed buffer: RowPixels becomes Width and the old
        // buffer is replaced only after a successful conversion. An equal size converts in place.
        if (PixelFormat_BytesPerPixel(Format) != PixelFormat_BytesPerPixel(old.Format))
        {
            to.RowPixels = to.Width;
            const uint64_t bytes = static_cast<uint64_t>(PixelFormat_BytesPerPixel(Format)) * to.RowPixels * to.Height;
            auto* data = bytes && bytes <= 0x7FFFFFFF ? static_cast<uint8_t*>(Mem_AllocateClear(static_cast<uint32_t>(bytes)))
                                                      : nullptr;
            ok = data && geBitmap_BlitData(&from, Bitmap->Data[low], nullptr, &to, data, nullptr, from.Width, from.Height);
            if (ok)
            {
                Mem_Free(Bitmap->Data[low]);
                Bitmap->Data[low] = data;
                target.RowPixels = target.Width;
                // The new format carries its own alpha, so the separate alpha bitmap is released.
                if (PixelFormat_HasGoodAlpha(Format))
                    geBitmap_Destroy(&Bitmap->Alpha);
            }
            else
                Mem_Free(data);
        }
        else
            ok = geBitmap_BlitData(&from, Bitmap->Data[low], nullptr, &to, Bitmap->Data[low], nullptr, from.Width,
                                   from.Height);
        if (to.Palette != target.Palette && to.Palette)
        {
            // The conversion made a palette: the bitmap keeps it.
            Palette_Destroy(&newPalette);
            newPalette = to.Palette;
            target.Palette = newPalette;
        }
    }
    // On failure the saved description is restored; the levels above the lowest stay freed.
    if (!ok)
    {
        ERRORLOG_ADD(75);
        Palette_Destroy(&newPalette);
        info = old;
        return 0;
    }
    // The bitmap's old palette reference is dropped and the new reference moves into Info.
    if (newPalette)
    {
        Palette_Destroy(&info.Palette);
        target.Palette = newPalette; // the reference moves into the bitmap
    }
    info = target;
    info.LowMip = old.LowMip;
    info.HighMip = low;
    if (Bitmap->Data[low])
    {
        Bitmap->Modified[low] = 1;
        // Levels up to the old highest are rebuilt in the new format before the driver is attached
        // again.
        if (highest > low && !BitmapInt_MakeLevels(Bitmap, low + 1, highest))
            ok = 0;
    }
    if (driver && !geBitmap_AttachToDriver(Bitmap, driver, driverFlags))
        ok = 0;
    return ok;
}

int geBitmap_SetFormatKeepColorKey(geBitmap* Bitmap, gePixelFormat Format)
{
    if (!Bitmap)
        return 0;
    const geBitmap_Info& info = Bitmap->Info;
    if (!info.HasColorKey)
        return geBitmap_SetFormat(Bitmap, Format, 0, 0, nullptr);
    // Finds the key in the new format. Palettized formats get index 255 and non-raw formats 1.
    // Raw-to-raw converts the key value. Palettized-to-raw composes the key entry's colour, and a
    // result of 0 is replaced by 1.
    uint32_t key;
    if (PixelFormat_IsPalettized(Format))
        key = 255;
    else if (!PixelFormat_IsRaw(Format))
        key = 1;
    else if (PixelFormat_IsRaw(info.Format))
        key = PixelFormat_ConvertPixel(info.Format, info.ColorKey, Format);
    else
    {
        int r = 0, g = 0, b = 0, a = 0;
        uint32_t entry = 0;
        if (info.Palette && Palette_GetEntry(info.Palette, static_cast<int>(info.ColorKey), &entry))
            PixelFormat_DecomposePixel(info.Palette->Format, entry, &r, &g, &b, &a);
        key = PixelFormat_ComposePixel(Format, r, g, b, a);
        if (key == 0)
            key = 1;
    }
    return geBitmap_SetFormat(Bitmap, Format, 1, key, nullptr);
}

int geBitmap_SetColorKey(geBitmap* Bitmap, int HasColorKey, uint32_t ColorKey, int OnlyIfUsed)
{
    if (IsRefusedForChange(Bitmap))
        return 0;
    if (Bitmap->Driver && !BitmapInt_Download(Bitmap))
        return 0;
    geBitmap_Info& info = Bitmap->Info;
    if (HasColorKey)
    {
        const uint32_t bpp = PixelFormat_BytesPerPixel(info.Format);
        // For formats under 4 bytes the key must fit in 8·bpp bits; halving keeps the shift below
        // the full width. With 2 bytes, 65535 halves to 32767 < 32768 and passes, while 65536
        // halves to 32768 and is refused.
        if (bpp == 0 || (bpp < 4 && ColorKey / 2 >= (1u << (8 * bpp - 1))))
        {
            ERRORLOG_ADD(76);
            return 0;
        }
        if (PixelFormat_AlphaMask(info.Format))
            ERRORLOG_ADD(77); // keyed alpha formats work, but are unusual
        info.HasColorKey = 1;
        info.ColorKey = ColorKey;
        const uint8_t* data = Bitmap->Data[info.LowMip];
        // With OnlyIfUsed, the lowest level is scanned for the key value, stopping at the first
        // hit. A key that never occurs is not kept.
        if (OnlyIfUsed && data && (bpp == 1 || bpp == 2 || bpp == 4))
        {
            const geBitmap_Info level = ScaledInfo(info, info.LowMip);
            bool used = false;
            for (int y = 0; y < level.Height && !used; ++y)
            {
                auto* cursor = const_cast<uint8_t*>(data) + static_cast<size_t>(y) * level.RowPixels * bpp;
                for (int x = 0; x < level.Width && !used; ++x)
                    used = PixelFormat_GetPixel(info.Format, &cursor) == ColorKey;
            }
            if (!used)
            {
                info.HasColorKey = 0;
                info.ColorKey = 1;
            }
        }
    }
    else
    {
        info.HasColorKey = 0;
        info.ColorKey = ColorKey;
    }
    // An attached bitmap with pixels is uploaded again so the texture takes the new key.
    if (Bitmap->Driver && Bitmap->Data[info.LowMip])
        return BitmapInt_Upload(Bitmap);
    return 1;
}

int geBitmap_SetPalette(geBitmap* Bitmap, Palette* Pal)
{
    // Called on a lock, the lock itself takes the palette first, so that unlocking hands it on.
    // The rest acts on the locked bitmap.
    if (Bitmap && Bitmap->LockOwner && Pal && Bitmap->Info.Palette != Pal)
    {
        // The lock carries the palette too, so its unlock keeps this one.
        Palette_CreateRef(Pal);
        Palette_Destroy(&Bitmap->Info.Palette);
        Bitmap->Info.Palette = Pal;
    }
    if (Bitmap && Bitmap->LockOwner)
        Bitmap = Bitmap->LockOwner;
    if (!Bitmap || !Pal)
    {
        ERRORLOG_ADD(78);
        return 0;
    }
    geBitmap_Info& info = Bitmap->Info;
    if (Pal != info.Palette)
    {
        // A palette that belongs to a driver is copied into an own palette of at least 256 entries
        // rather than shared; any other palette is shared by reference.
        if (Pal->Driver)
        {
            if (!info.Palette)
                info.Palette = Palette_Create(Pal->Format, std::max(Pal->Size, 256));
            if (!info.Palette || !Palette_Copy(Pal, info.Palette))
                return 0;
        }
        else
        {
            Palette_CreateRef(Pal);
            Palette_Destroy(&info.Palette);
            info.Palette = Pal;
        }
    }
    if (Bitmap->Driver && PixelFormat_IsPalettized(Bitmap->DriverInfo.Format) && Pal != Bitmap->DriverInfo.Palette &&
        !SetDriverPalette(Bitmap, Pal))
        return 0;
    // With no locks held: a palettized system copy over a non-palettized texture needs its pixels
    // converted again, so it is uploaded. The reverse case marks the driver copy as the newer one.
    if (Bitmap->Driver && Bitmap->LockCount == 0)
    {
        if (PixelFormat_IsPalettized(info.Format) && !PixelFormat_IsPalettized(Bitmap->DriverInfo.Format) &&
            Bitmap->Data[info.LowMip])
            return BitmapInt_Upload(Bitmap);
        if (!PixelFormat_IsPalettized(info.Format) && PixelFormat_IsPalettized(Bitmap->DriverInfo.Format))
            Bitmap->DriverDataChanged = 1;
    }
    return 1;
}

int geBitmap_SetAlpha(geBitmap* Bitmap, geBitmap* Alpha)
{
    // Readers, data views and self-alpha are refused; a lock acts on the bitmap it locks.
    if (!Bitmap || Bitmap->LockCount > 0 || Bitmap->DataOwner || Alpha == Bitmap)
    {
        ERRORLOG_ADD(79);
        return 0;
    }
    if (Bitmap->LockOwner)
        Bitmap = Bitmap->LockOwner;
    for (const geBitmap* a = Alpha; a; a = a->Alpha)
        if (a == Bitmap)
        {
            ERRORLOG_ADD(79); // an alpha chain back to itself
            return 0;
        }
    const bool attached = Bitmap->Driver && Bitmap->LockCount == 0;
    if (attached && !BitmapInt_Download(Bitmap))
        return 0;
    // The new alpha gets its reference before the old one is released, so setting the same alpha
    // again keeps it alive.
    if (Alpha)
        geBitmap_CreateRef(Alpha);
    geBitmap_Destroy(&Bitmap->Alpha);
    Bitmap->Alpha = Alpha;
    if (attached && Bitmap->Data[Bitmap->Info.LowMip])
        return BitmapInt_Upload(Bitmap);
    return 1;
}

int geBitmap_SetPreferredFormat(geBitmap* Bitmap, gePixelFormat Format)
{
    if (!Bitmap || Bitmap->LockCount > 0 || Bitmap->DataOwner || Bitmap->LockOwner || !PixelFormat_IsValid(Format))
    {
        ERRORLOG_ADD(80);
        return 0;
    }
    if (Format == Bitmap->PreferredFormat)
        return 1;
    // A new preference only matters for the texture format, so an attached bitmap is detached with
    // copy-back and attached again to choose anew.
    Bitmap->PreferredFormat = Format;
    if (Bitmap->Driver)
    {
        DriverInterface* driver = Bitmap->Driver;
        const uint32_t flags = Bitmap->DriverFlags;
        return geBitmap_DetachDriver(Bitmap, 1) && geBitmap_AttachToDriver(Bitmap, driver, flags);
    }
    return 1;
}

int geBitmap_SetMipCount(geBitmap* Bitmap, int Count)
{
    if (IsRefusedForChange(Bitmap) || Count < 0 || Count > GEBITMAP_MAX_MIPS)
        return 0;
    const int old = Bitmap->SeekMipCount;
    // A changed count rebuilds the texture with the new number of levels. A count of 0 is stored
    // as given; AttachToDriver clamps it to at least one level.
    Bitmap->SeekMipCount = Count;
    if (old != Count && Bitmap->Driver)
    {
        DriverInterface* driver = Bitmap->Driver;
        const uint32_t flags = Bitmap->DriverFlags;
        return geBitmap_DetachDriver(Bitmap, 1) && geBitmap_AttachToDriver(Bitmap, driver, flags);
    }
    return 1;
}

int geBitmap_ClearMips(geBitmap* Bitmap)
{
    if (IsRefusedForChange(Bitmap))
        return 0;
    // Nothing to do when a single level is both sought and held.
    if (Bitmap->SeekMipCount <= 1 && Bitmap->Info.HighMip == Bitmap->Info.LowMip)
        return 1;
    DriverInterface* driver = Bitmap->Driver;
    const uint32_t flags = Bitmap->DriverFlags;
    if (driver && !geBitmap_DetachDriver(Bitmap, 1))
        return 0;
    for (int m = Bitmap->Info.LowMip + 1; m < GEBITMAP_MAX_MIPS; ++m)
    {
        Mem_Free(Bitmap->Data[m]);
        Bitmap->Data[m] = nullptr;
        Bitmap->Modified[m] = 0;
    }
    Bitmap->SeekMipCount = 1;
    Bitmap->Info.HighMip = Bitmap->Info.LowMip;
    return driver ? geBitmap_AttachToDriver(Bitmap, driver, flags) : 1;
}

int geBitmap_RefreshMips(geBitmap* Bitmap)
{
    if (IsRefusedForChange(Bitmap))
        return 0;
    if (Bitmap->Driver && !BitmapInt_Download(Bitmap))
        return 0;
    bool changed = false;
    // Levels above the lowest that were not written by hand are rebuilt in ascending order, so
    // each uses the freshly rebuilt level below it. Hand-written levels are kept.
    for (int m = Bitmap->Info.LowMip + 1; m <= Bitmap->Info.HighMip; ++m)
        if (Bitmap->Data[m] && !Bitmap->Modified[m])
        {
            if (!BuildSystemLevel(Bitmap, m))
                return 0;
            changed = true;
        }
    if (changed && Bitmap->Driver)
        return BitmapInt_Upload(Bitmap);
    return 1;
}

int geBitmap_SetGammaCorrection(geBitmap* Bitmap, int Apply, float Gamma)
{
    if (!Bitmap || Bitmap->LockOwner || Gamma <= 0.0f || !std::isfinite(Gamma))
    {
        ERRORLOG_ADD(81);
        return 0;
    }
    // DirectGammaSet records that gamma was set through this call. Without Apply or a driver the
    // value is only stored for later uploads.
    Bitmap->DirectGammaSet = 1;
    if (!Apply || !Bitmap->Driver)
    {
        Bitmap->Gamma = Gamma;
        return 1;
    }
    // Changes of 0.1 or less are ignored: 1.0 to 1.08 does nothing.
    if (std::fabs(Gamma - Bitmap->Gamma) <= 0.1f)
        return 1;
    if (Bitmap->LockCount || Bitmap->DataOwner)
    {
        ERRORLOG_ADD(81);
        return 0;
    }
    // With system pixels, driver changes are read back first, and then uploaded again under the
    // new gamma.
    if (PixelFormat_BytesPerPixel(Bitmap->Info.Format))
    {
        if (!BitmapInt_Download(Bitmap))
            return 0;
        Bitmap->Gamma = Bitmap->DriverGamma = Gamma;
        return Bitmap->Data[Bitmap->Info.LowMip] ? BitmapInt_Upload(Bitmap) : 1;
    }
    // No system pixels: correct the driver data in place.
    if (!geBitmap_Gamma_Apply(Bitmap, 1))
        return 0;
    Bitmap->Gamma = Bitmap->DriverGamma = Gamma;
    return geBitmap_Gamma_Apply(Bitmap, 0);
}

int geBitmap_SetDriverFlags(geBitmap* Bitmap, uint32_t Flags)
{
    if (!Bitmap)
        return 0;
    // World textures imply 3D. The color key flag is never kept, since the format choice decides
    // it. World use with lightmap or palette, or no usage bit at all, clears the flags and fails.
    if (Flags & DRV_TEXTURE_WORLD)
        Flags |= DRV_TEXTURE_3D;
    Flags &= ~DRV_TEXTURE_COLORKEY;
    if (((Flags & DRV_TEXTURE_WORLD) && (Flags & (DRV_TEXTURE_LIGHTMAP | DRV_TEXTURE_PALETTE))) ||
        !(Flags & DRV_TEXTURE_USAGE_MASK))
    {
        ERRORLOG_ADD(82);
        Bitmap->DriverFlags = 0;
        return 0;
    }
    Bitmap->DriverFlags = Flags;
    return 1;
}

// ---- blits ----

namespace
{
// A lock of one level for a blit: the bitmap itself when it is a lock.
geBitmap* BlitLock(geBitmap* a_B, int a_Mip, bool a_Read, bool* a_Made)
{
    *a_Made = false;
    // A bitmap that is already a lock has only its own level 0. a_Made tells the caller whether it
    // must release the lock it got.
    if (a_B->LockOwner)
    {
        if (a_Mip != 0)
        {
            ERRORLOG_ADD(83);
            return nullptr;
        }
        return a_B;
    }
    geBitmap* lock = nullptr;
    if (!(a_Read ? geBitmap_LockForRead(a_B, &lock, a_Mip, a_Mip) : geBitmap_LockForWrite(a_B, &lock, a_Mip, a_Mip)))
        return nullptr;
    *a_Made = true;
    return lock;
}

int BlitRect(geBitmap* a_Source, int a_SourceMip, int a_SX, int a_SY, geBitmap* a_Target, int a_TargetMip, int a_TX,
             int a_TY, int a_W, int a_H)
{
    // Source and target must differ. The source is locked for read first, and released again if
    // the target cannot be locked for write.
    if (!a_Source || !a_Target || a_Source == a_Target)
    {
        ERRORLOG_ADD(84);
        return 0;
    }
    bool madeSource, madeTarget;
    geBitmap* s = BlitLock(a_Source, a_SourceMip, true, &madeSource);
    if (!s)
        return 0;
    geBitmap* t = BlitLock(a_Target, a_TargetMip, false, &madeTarget);
    if (!t)
    {
        if (madeSource)
            geBitmap_UnLockNoChange(s);
        return 0;
    }
    int ok = 0;
    uint8_t* sb = static_cast<uint8_t*>(geBitmap_GetBits(s));
    uint8_t* tb = static_cast<uint8_t*>(geBitmap_GetBits(t));
    geBitmap_Info si = s->Info, ti = t->Info;
    // A negative width or height means the overlap of the two sizes.
    if (a_W < 0)
        a_W = std::min(si.Width, ti.Width);
    if (a_H < 0)
        a_H = std::min(si.Height, ti.Height);
    // Bounds are checked in 64 bits. The offsets then move the pointers, and the sizes shrink, so
    // BlitData sees the sub-rectangle as a whole image.
    if (sb && tb && a_SX >= 0 && a_SY >= 0 && a_TX >= 0 && a_TY >= 0 &&
        static_cast<int64_t>(a_SX) + a_W <= si.Width && static_cast<int64_t>(a_SY) + a_H <= si.Height &&
        static_cast<int64_t>(a_TX) + a_W <= ti.Width && static_cast<int64_t>(a_TY) + a_H <= ti.Height)
    {
        const uint32_t sbpp = PixelFormat_BytesPerPixel(si.Format), tbpp = PixelFormat_BytesPerPixel(ti.Format);
        sb += (static_cast<size_t>(a_SY) * si.RowPixels + a_SX) * sbpp;
        tb += (static_cast<size_t>(a_TY) * ti.RowPixels + a_TX) * tbpp;
        si.Width -= a_SX, si.Height -= a_SY;
        ti.Width -= a_TX, ti.Height -= a_TY;
        Palette* before = ti.Palette;
        ok = geBitmap_BlitData(&si, sb, s, &ti, tb, t, a_W, a_H);
        // A palette the blit made for the target replaces the target lock's palette; unlocking a
        // made lock passes it on to the bitmap.
        if (ti.Palette != before)
        {
            // A palette made for the target belongs to the target lock.
            Palette_Destroy(&t->Info.Palette);
            t->Info.Palette = ti.Palette;
        }
    }
    else
        ERRORLOG_ADD(84);
    // The target is unlocked as written, so attached bitmaps upload, and the source without
    // change.
    if (madeTarget)
        ok = geBitmap_UnLock(t) && ok;
    if (madeSource)
        geBitmap_UnLockNoChange(s);
    return ok;
}
} // namespace

int geBitmap_Blit(geBitmap* Source, int SourceX, int SourceY, geBitmap* Target, int TargetX, int TargetY, int Width,
                  int Height)
{
    return BlitRect(Source, 0, SourceX, SourceY, Target, 0, TargetX, TargetY, Width, Height);
}

int geBitmap_BlitBitmap(geBitmap* Source, geBitmap* Target)
{
    return BlitRect(Source, 0, 0, 0, Target, 0, 0, 0, -1, -1);
}

int geBitmap_BlitMip(geBitmap* Source, int SourceMip, geBitmap* Target, int TargetMip)
{
    if (SourceMip < 0 || SourceMip >= GEBITMAP_MAX_MIPS || TargetMip < 0 || TargetMip >= GEBITMAP_MAX_MIPS)
    {
        ERRORLOG_ADD(84);
        return 0;
    }
    return BlitRect(Source, SourceMip, 0, 0, Target, TargetMip, 0, 0, -1, -1);
}

int geBitmap_BlitBestMip(geBitmap* Source, geBitmap* Target)
{
    if (!Source || !Target)
        return 0;
    // Takes the first level not wider than the target, capped at HighMip: width 256 and target 64
    // give levels 256, 128, then 64, so m = 2.
    int m = Source->Info.LowMip;
    while (m < Source->Info.HighMip &&
           static_cast<int>(BitmapInt_LevelSize(Source->Info.Width, m)) > Target->Info.Width)
        ++m;
    return geBitmap_BlitMip(Source, m, Target, 0);
}

int geBitmap_GetAverageColor(geBitmap* Bitmap, int* R, int* G, int* B)
{
    if (!Bitmap || !R || !G || !B)
        return 0;
    // Pending driver changes are read back first, so the average reflects the texture.
    if (Bitmap->Driver && Bitmap->DriverDataChanged && !BitmapInt_Download(Bitmap))
        return 0;
    const geBitmap_Info& info = Bitmap->Info;
    const uint8_t* data = Bitmap->Data[info.LowMip];
    if (PixelFormat_IsPalettized(info.Format) || !data || !PixelFormat_IsRaw(info.Format))
    {
        ERRORLOG_ADD(85);
        return 0;
    }
    const geBitmap_Info level = ScaledInfo(info, info.LowMip);
    const uint32_t bpp = PixelFormat_BytesPerPixel(info.Format);
    int64_t sum[3] = {0, 0, 0}, count = 0;
    for (int y = 0; y < level.Height; ++y)
    {
        auto* cursor = const_cast<uint8_t*>(data) + static_cast<size_t>(y) * level.RowPixels * bpp;
        for (int x = 0; x < level.Width; ++x)
        {
            const uint32_t p = PixelFormat_GetPixel(info.Format, &cursor);
            int r, g, b, a;
            PixelFormat_DecomposePixel(info.Format, p, &r, &g, &b, &a);
            // Keyed pixels are skipped; without a key, pixels with alpha of 80 or less are
            // skipped.
            if (info.HasColorKey ? p == info.ColorKey : a <= 80)
                continue;
            sum[0] += r, sum[1] += g, sum[2] += b;
            ++count;
        }
    }
    if (count == 0)
    {
        *R = *G = *B = 0; // nothing counted: black
        return 1;
    }
    *R = static_cast<int>((sum[0] + count / 2) / count);
    *G = static_cast<int>((sum[1] + count / 2) / count);
    *B = static_cast<int>((sum[2] + count / 2) / count);
    return 1;
}
