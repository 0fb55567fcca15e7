// The world bitmap set: one 8-bit engine bitmap per BSP texture, with its
// palette, colour key and the frame in which a face last drew it.
#pragma once

#include <cstdint>

struct GBSP_BSPData;
struct geBitmap;
struct WBitmap_Set;

// Null (error entry -1) when a bitmap cannot be built.
WBitmap_Set* WBitmap_Create(const GBSP_BSPData* BSP);
void WBitmap_Destroy(WBitmap_Set* Set);
int WBitmap_GetCount(const WBitmap_Set* Set);
const char* WBitmap_GetName(const WBitmap_Set* Set, int Index);
geBitmap* WBitmap_GetBitmap(const WBitmap_Set* Set, int Index);
geBitmap* WBitmap_FindByName(const WBitmap_Set* Set, const char* Name);
// The entry of a bitmap, -1 when it is not one of the set's.
int WBitmap_FindByBitmap(const WBitmap_Set* Set, const geBitmap* Bitmap);
int32_t WBitmap_GetVisFrame(const WBitmap_Set* Set, int Index);
void WBitmap_SetVisFrame(WBitmap_Set* Set, int Index, int32_t Frame);
