// Internal to the bitmap modules: the bitmap and palette records and the
// helpers the bitmap, palette, blit, gamma and file modules share.
#pragma once

#include "Bitmap.h"
#include "DriverInterface.h"
#include "Palette.h"

struct Palette
{
    int32_t LockCount; // 0 or 1
    int32_t RefCount;
    gePixelFormat Format;
    int32_t Size;
    int32_t HasColorKey;
    uint32_t ColorKey;
    int32_t ColorKeyIndex;
    uint8_t* Data; // null for a driver palette
    DriverInterface* Driver;
    DRV_Texture* DriverHandle;
    void* DriverBits; // while a driver palette is locked
};

struct geBitmap
{
    int32_t RefCount;
    geBitmap_Info Info;
    uint8_t* Data[GEBITMAP_MAX_MIPS];
    int32_t Modified[GEBITMAP_MAX_MIPS]; // level written (not only derived)
    geBitmap* Alpha;     // for a lock: its gray alpha lock
    int32_t LockCount;   // > 0 read locks, < 0 minus the write locks
    geBitmap* LockOwner; // the locked parent, for a lock
    geBitmap* DataOwner; // the bitmap a system lock points into
    int32_t OwnsLockBuffer; // a format lock with a buffer of its own
    gePixelFormat PreferredFormat;
    int32_t SeekMipCount;
    geBitmap_Info DriverInfo; // its Palette is the driver palette
    uint32_t DriverFlags;
    DriverInterface* Driver;
    DRV_Texture* DriverHandle;
    int32_t DriverMipLock;     // level of a driver lock, -1 otherwise
    int32_t DriverBitsLocked;
    int32_t DriverDataChanged; // the driver copy is newer
    float Gamma;
    float DriverGamma; // gamma applied to the driver copy
    int32_t DirectGammaSet;
};

// Bitmap.cpp
// Like geBitmap_CreateFromInfo, but format 20 is allowed (files may name it).
geBitmap* BitmapInt_Create(int Width, int Height, int MipCount, gePixelFormat Format);
int BitmapInt_Upload(geBitmap* Bitmap);
int BitmapInt_Download(geBitmap* Bitmap);
int BitmapInt_MakeLevels(geBitmap* Bitmap, int First, int Last);
bool BitmapInt_IsLock(const geBitmap* Bitmap);
// Texture-format choice over what the driver offers; false when none fits.
bool BitmapInt_ChooseDriverFormat(DriverInterface* Driver, gePixelFormat Preferred,
                                  gePixelFormat Own, bool SeekColorKey, bool SeekAlpha,
                                  bool HasAlphaBitmap, uint32_t Flags, DRV_PixelFormat* Chosen);
uint32_t BitmapInt_LevelSize(int Size, int Mip); // ceil(Size / 2^Mip)

// Blit.cpp: converts Width x Height pixels; non-zero on success.
int geBitmap_BlitData(const geBitmap_Info* SourceInfo, const void* SourceData,
                      const geBitmap* SourceBitmap, geBitmap_Info* TargetInfo, void* TargetData,
                      const geBitmap* TargetBitmap, int Width, int Height);

// Gamma.cpp: applies the bitmap's gamma to its driver copy, or takes it back.
int geBitmap_Gamma_Apply(geBitmap* Bitmap, int Invert);

// Palette.cpp: converts entries between formats with the palettes' keys.
int Palette_ConvertEntries(gePixelFormat SourceFormat, const uint8_t* Source,
                           const Palette* SourceKeys, gePixelFormat TargetFormat, uint8_t* Target,
                           const Palette* TargetKeys, int Count);
// The entries as 256 R, G, B triples (missing entries black).
int Palette_GetRGB(const Palette* Pal, uint8_t* RGB);
