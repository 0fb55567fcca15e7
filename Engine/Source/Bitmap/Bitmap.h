// The engine's image: up to eight mip levels in system memory in any pixel
// format, with optional palette, colour key and separate alpha bitmap, and
// an optional texture copy on the render driver. Pixels are reached only
// through locks, which are themselves small bitmaps describing one level.
#pragma once

#include "PixelFormat.h"

#include <cstdint>

struct geBitmap;
struct Palette;
struct DriverInterface;
struct DRV_Texture;
struct geVFile;

constexpr int GEBITMAP_MAX_MIPS = 8;

struct geBitmap_Info
{
    int32_t Width;
    int32_t Height;
    int32_t RowPixels; // pixels per row, at least Width
    gePixelFormat Format;
    int32_t LowMip;
    int32_t HighMip;
    int32_t HasColorKey;
    uint32_t ColorKey; // a pixel value in Format
    ::Palette* Palette;
};

// Creation and references.
geBitmap* geBitmap_CreateFromInfo(int Width, int Height, int MipCount, gePixelFormat Format);
geBitmap* geBitmap_CreateFromBitmapInfo(const geBitmap_Info* Info);
int geBitmap_CreateRef(geBitmap* Bitmap);
// A lock is unlocked instead; otherwise one reference is dropped. Clears
// *Bitmap and returns 1 when the bitmap was freed.
int geBitmap_Destroy(geBitmap** Bitmap);

// Information: the driver info when attached, else the own info; the
// second record, when given, always gets the own info.
int geBitmap_GetInfo(const geBitmap* Bitmap, geBitmap_Info* Info, geBitmap_Info* SecondInfo);
int geBitmap_Width(const geBitmap* Bitmap);
int geBitmap_Height(const geBitmap* Bitmap);
Palette* geBitmap_GetPalette(const geBitmap* Bitmap);
geBitmap* geBitmap_GetAlpha(const geBitmap* Bitmap);
gePixelFormat geBitmap_GetPreferredFormat(const geBitmap* Bitmap);
DRV_Texture* geBitmap_GetDriverHandle(const geBitmap* Bitmap);
uint32_t geBitmap_GetDriverFlags(const geBitmap* Bitmap);
float geBitmap_GetGamma(const geBitmap* Bitmap);
int geBitmap_IsValid(const geBitmap* Bitmap);

// Locking. Each fills Locks[0 .. Last-First] and returns 1, or 0 with
// nothing locked.
int geBitmap_LockForWrite(geBitmap* Bitmap, geBitmap** Locks, int First, int Last);
int geBitmap_LockForWriteFormat(geBitmap* Bitmap, geBitmap** Locks, int First, int Last,
                                gePixelFormat Format);
int geBitmap_LockForRead(geBitmap* Bitmap, geBitmap** Locks, int First, int Last);
int geBitmap_LockForReadFormat(geBitmap* Bitmap, geBitmap** Locks, int First, int Last,
                               gePixelFormat Format, int HasColorKey, uint32_t ColorKey);
int geBitmap_UnLock(geBitmap* Lock);
int geBitmap_UnLockNoChange(geBitmap* Lock);
int geBitmap_UnLockArray(geBitmap** Locks, int Count);
int geBitmap_UnLockArrayNoChange(geBitmap** Locks, int Count);
void* geBitmap_GetBits(geBitmap* Lock);

// Changes.
int geBitmap_SetFormat(geBitmap* Bitmap, gePixelFormat Format, int HasColorKey, uint32_t ColorKey,
                       Palette* Pal);
int geBitmap_SetFormatKeepColorKey(geBitmap* Bitmap, gePixelFormat Format);
int geBitmap_SetColorKey(geBitmap* Bitmap, int HasColorKey, uint32_t ColorKey, int OnlyIfUsed);
int geBitmap_SetPalette(geBitmap* Bitmap, Palette* Pal);
int geBitmap_SetAlpha(geBitmap* Bitmap, geBitmap* Alpha);
int geBitmap_SetPreferredFormat(geBitmap* Bitmap, gePixelFormat Format);
int geBitmap_SetMipCount(geBitmap* Bitmap, int Count);
int geBitmap_ClearMips(geBitmap* Bitmap);
int geBitmap_RefreshMips(geBitmap* Bitmap);
int geBitmap_SetGammaCorrection(geBitmap* Bitmap, int Apply, float Gamma);
int geBitmap_SetDriverFlags(geBitmap* Bitmap, uint32_t Flags);

int geBitmap_AttachToDriver(geBitmap* Bitmap, DriverInterface* Driver, uint32_t DriverFlags);
int geBitmap_DetachDriver(geBitmap* Bitmap, int CopyBack);

// Blits of system or driver levels through the format conversion; a
// negative width or height means the smaller of the two bitmaps'.
int geBitmap_Blit(geBitmap* Source, int SourceX, int SourceY, geBitmap* Target, int TargetX,
                  int TargetY, int Width, int Height);
int geBitmap_BlitBitmap(geBitmap* Source, geBitmap* Target);
int geBitmap_BlitMip(geBitmap* Source, int SourceMip, geBitmap* Target, int TargetMip);
int geBitmap_BlitBestMip(geBitmap* Source, geBitmap* Target);

int geBitmap_GetAverageColor(geBitmap* Bitmap, int* R, int* G, int* B);

// Files: BitmapFile.h.
