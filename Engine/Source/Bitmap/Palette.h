// Palettes of "8bit pal" bitmaps and palettized driver textures: system
// palettes own their entries, driver palettes are 1-pixel-high textures.
#pragma once

#include "PixelFormat.h"

#include <cstdint>

struct Palette;
struct DriverInterface;
struct DRV_Texture;
struct geBitmap;
struct geBitmap_Info;

// The entry format needs a red mask; count x bytes per pixel must not be 0.
Palette* Palette_Create(gePixelFormat Format, int Size);
Palette* Palette_CreateFromDriver(DriverInterface* Driver, gePixelFormat Format, int Size);
Palette* Palette_CreateCopy(const Palette* Source);
int Palette_CreateRef(Palette* Pal);
// Refused while locked; otherwise drops a reference and clears *Pal.
int Palette_Destroy(Palette** Pal);

int Palette_Lock(Palette* Pal, void** Data, gePixelFormat* Format, int* Size);
int Palette_UnLock(Palette* Pal);

gePixelFormat Palette_GetFormat(const Palette* Pal);
int Palette_GetSize(const Palette* Pal);
int Palette_SetFormat(Palette* Pal, gePixelFormat Format); // system palettes only
// Converts at most min(Size, entry count) entries between the palette and a buffer.
int Palette_GetData(const Palette* Pal, void* Data, gePixelFormat Format, int Size);
int Palette_SetData(Palette* Pal, const void* Data, gePixelFormat Format, int Size);
int Palette_SetEntryColor(Palette* Pal, int Index, int R, int G, int B, int A);
int Palette_GetEntryColor(const Palette* Pal, int Index, int* R, int* G, int* B, int* A);
int Palette_SetEntry(Palette* Pal, int Index, uint32_t Pixel);
int Palette_GetEntry(const Palette* Pal, int Index, uint32_t* Pixel);
// Converts the source's entries into the target (refused when it has fewer).
int Palette_Copy(const Palette* Source, Palette* Target);
int Palette_GetInfo(const Palette* Pal, geBitmap_Info* Info);
// The colour key: a pixel value in the entry format kept at one index.
int Palette_SetColorKey(Palette* Pal, int HasColorKey, uint32_t ColorKey, int ColorKeyIndex);
int Palette_GetColorKey(const Palette* Pal, int* HasColorKey, uint32_t* ColorKey,
                        int* ColorKeyIndex);
DriverInterface* Palette_GetDriver(const Palette* Pal);
DRV_Texture* Palette_GetDriverHandle(const Palette* Pal);

// Builders. The installed builder makes a 256-entry "24bit RGB" palette
// from pixels; it starts as createPalGood.
typedef Palette* (*Palette_Builder)(const geBitmap_Info* Info, const void* Bits);
Palette_Builder Palette_SetBuilder(Palette_Builder Builder);
Palette* createPalGood(const geBitmap_Info* Info, const void* Bits);
Palette* createPalFast(const geBitmap_Info* Info, const void* Bits);
// A palettized source gives its own palette, "8bit gray" the gray ramp,
// anything else the installed builder.
Palette* Palette_CreateFromBits(const geBitmap_Info* Info, const void* Bits);
// The bitmap's palette (new reference), else one built from level 0.
Palette* Palette_CreateFromBitmap(geBitmap* Bitmap, int Optimize);
// Refines the first n of 256 R, G, B entries towards the image's colours.
void palOptimize(const geBitmap_Info* Info, const void* Bits, uint8_t* PaletteRGB, int Used,
                 int SampleBudget);
