// Building the world's bitmaps from the textures, pixels and palettes of the
// BSP data.
#include "WBitmap.h"

#include "Bitmap.h"
#include "Engine/ErrorLog.h"
#include "Engine/Mem.h"
#include "GBSPFile.h"
#include "Palette.h"

#include <cstring>
#include <strings.h>

namespace
{
constexpr int c_NameSize = 64;
}

// One built texture. VisFrame starts at -1, so no frame number matches until WBitmap_SetVisFrame
// records one.
struct WBitmap_Entry
{
    char Name[c_NameSize];
    geBitmap* Bitmap;
    int32_t VisFrame;
    int32_t Reserved;
};

// Count entries, indexed like the BSP's textures.
struct WBitmap_Set
{
    int32_t Count;
    WBitmap_Entry* Entries;
};

namespace
{
// Logs a_Why and destroys the whole set, including every bitmap already built, so the caller must
// not use a_Set afterwards; it always returns false.
bool Fail(WBitmap_Set* a_Set, const char* a_Why)
{
    ErrorLog_Add(-1, "WBitmap", __FILE__, __LINE__, a_Why, nullptr);
    WBitmap_Destroy(a_Set);
    return false;
}

// Copies one texture's 8-bit pixels into a new bitmap, then attaches a 256-entry XRGB palette and
// sets the colour key. A false return can leave a_Entry->Bitmap set; WBitmap_Destroy frees it with
// the set.
bool BuildOne(const GBSP_BSPData* a_BSP, int a_Index, bool a_Keyed, WBitmap_Entry* a_Entry)
{
    const GBSP_Texture& tex = a_BSP->Textures[a_Index];
    std::memcpy(a_Entry->Name, tex.Name, sizeof tex.Name);
    a_Entry->Name[sizeof tex.Name - 1] = '\0';
    a_Entry->VisFrame = -1;
    // The reader checks the pixel range; the pixels are still checked here
    // because nothing else guards this copy.
    const int64_t end = static_cast<int64_t>(tex.Offset) + static_cast<int64_t>(tex.Width) * tex.Height;
    // end is computed in 64 bits so that Offset plus Width * Height cannot wrap; a 4096 by 4096
    // texture at offset 100 needs a TexDataSize of at least 16777316.
    if (tex.Width <= 0 || tex.Height <= 0 || tex.Width > 4096 || tex.Height > 4096 || tex.Offset < 0 ||
        a_BSP->TexData == nullptr || end > a_BSP->TexDataSize)
        return false;
    if (tex.PaletteIndex < 0 || tex.PaletteIndex >= a_BSP->NumPalettes)
        return false;
    // Bit 1 of the texture flags asks for a single mip level; otherwise four are made.
    const bool oneMip = (tex.Flags & 1) != 0;
    geBitmap* bitmap = geBitmap_CreateFromInfo(tex.Width, tex.Height, oneMip ? 1 : 4, GE_PIXELFORMAT_8BIT);
    if (bitmap == nullptr)
        return false;
    a_Entry->Bitmap = bitmap;
    geBitmap_SetDriverFlags(bitmap, oneMip ? 2 : 0x40002);

    geBitmap* lock = nullptr;
    if (!geBitmap_LockForWrite(bitmap, &lock, 0, 0))
        return false;
    geBitmap_Info info;
    uint8_t* bits = static_cast<uint8_t*>(geBitmap_GetBits(lock));
    // Rows are copied with the locked bitmap's RowPixels as the stride, which may exceed Width; a
    // stride below Width is refused.
    if (bits == nullptr || !geBitmap_GetInfo(lock, &info, nullptr) || info.RowPixels < tex.Width)
    {
        geBitmap_UnLock(lock);
        return false;
    }
    const uint8_t* src = a_BSP->TexData + tex.Offset;
    for (int y = 0; y < tex.Height; ++y)
        std::memcpy(bits + static_cast<size_t>(y) * static_cast<size_t>(info.RowPixels),
                    src + static_cast<size_t>(y) * static_cast<size_t>(tex.Width), static_cast<size_t>(tex.Width));
    if (!geBitmap_UnLock(lock))
        return false;

    Palette* palette = Palette_Create(GE_PIXELFORMAT_32BIT_XRGB, 256);
    if (palette == nullptr)
        return false;
    const GBSP_Palette& p = a_BSP->Palettes[tex.PaletteIndex];
    // Each entry packs full alpha with the file's three bytes in the red, green and blue
    // positions, so (16, 32, 64) becomes 0xFF102040.
    for (int i = 0; i < 256; ++i)
        Palette_SetEntry(palette, i,
                         0xFF000000u + static_cast<uint32_t>(p.Rgb[i][0]) * 65536u +
                             static_cast<uint32_t>(p.Rgb[i][1]) * 256u + p.Rgb[i][2]);
    const int paletteSet = geBitmap_SetPalette(bitmap, palette);
    // The local palette is destroyed whether or not setting it succeeded.
    Palette_Destroy(&palette);
    if (!paletteSet)
        return false;
    // Keyed textures get colour key 255; the others have keying turned off.
    return geBitmap_SetColorKey(bitmap, a_Keyed ? 1 : 0, a_Keyed ? 255 : 0, 1) != 0;
}
} // namespace

// Builds one entry per texture, and an empty texture list yields an empty set with Count 0. A
// texture is keyed when any face uses it through a texinfo with TEXINFO_TRANS. On any failure the
// set and all built bitmaps are freed and null is returned.
WBitmap_Set* WBitmap_Create(const GBSP_BSPData* BSP)
{
    auto* set = static_cast<WBitmap_Set*>(Mem_AllocateClear(sizeof(WBitmap_Set)));
    if (set == nullptr)
    {
        ERRORLOG_ADD(-1);
        return nullptr;
    }
    if (BSP->NumTextures <= 0)
        return set;
    set->Entries = static_cast<WBitmap_Entry*>(
        Mem_AllocateClear(static_cast<uint32_t>(sizeof(WBitmap_Entry)) * static_cast<uint32_t>(BSP->NumTextures)));
    uint8_t* keyed = static_cast<uint8_t*>(Mem_AllocateClear(static_cast<uint32_t>(BSP->NumTextures)));
    if (set->Entries == nullptr || keyed == nullptr)
    {
        Mem_Free(keyed);
        Fail(set, "out of memory");
        return nullptr;
    }
    // Count is set before building so that the destroy loop in Fail reaches every entry; entries
    // not yet built are still zero, with a null Bitmap.
    set->Count = BSP->NumTextures;
    for (int32_t i = 0; i < BSP->NumFaces; ++i)
    {
        const GBSP_TexInfo& ti = BSP->TexInfos[BSP->Faces[i].TexInfo];
        if ((ti.Flags & TEXINFO_TRANS) && ti.Texture >= 0 && ti.Texture < BSP->NumTextures)
            keyed[ti.Texture] = 1;
    }
    for (int32_t i = 0; i < BSP->NumTextures; ++i)
        if (!BuildOne(BSP, i, keyed[i] != 0, &set->Entries[i]))
        {
            Mem_Free(keyed);
            Fail(set, "a world texture could not be made into a bitmap");
            return nullptr;
        }
    Mem_Free(keyed);
    return set;
}

// Frees each built bitmap, then the entry array and the set; a null Set is ignored.
void WBitmap_Destroy(WBitmap_Set* Set)
{
    if (Set == nullptr)
        return;
    for (int32_t i = 0; i < Set->Count; ++i)
        if (Set->Entries[i].Bitmap != nullptr)
            geBitmap_Destroy(&Set->Entries[i].Bitmap);
    Mem_Free(Set->Entries);
    Mem_Free(Set);
}

int WBitmap_GetCount(const WBitmap_Set* Set)
{
    return Set != nullptr ? Set->Count : 0;
}

const char* WBitmap_GetName(const WBitmap_Set* Set, int Index)
{
    return Set != nullptr && Index >= 0 && Index < Set->Count ? Set->Entries[Index].Name : nullptr;
}

geBitmap* WBitmap_GetBitmap(const WBitmap_Set* Set, int Index)
{
    return Set != nullptr && Index >= 0 && Index < Set->Count ? Set->Entries[Index].Bitmap : nullptr;
}

// The match ignores case, and the first entry with the name wins.
geBitmap* WBitmap_FindByName(const WBitmap_Set* Set, const char* Name)
{
    if (Set == nullptr || Name == nullptr)
        return nullptr;
    for (int32_t i = 0; i < Set->Count; ++i)
        if (strcasecmp(Set->Entries[i].Name, Name) == 0)
            return Set->Entries[i].Bitmap;
    return nullptr;
}

int WBitmap_FindByBitmap(const WBitmap_Set* Set, const geBitmap* Bitmap)
{
    if (Set == nullptr || Bitmap == nullptr)
        return -1;
    for (int32_t i = 0; i < Set->Count; ++i)
        if (Set->Entries[i].Bitmap == Bitmap)
            return i;
    return -1;
}

int32_t WBitmap_GetVisFrame(const WBitmap_Set* Set, int Index)
{
    return Set != nullptr && Index >= 0 && Index < Set->Count ? Set->Entries[Index].VisFrame : -1;
}

void WBitmap_SetVisFrame(WBitmap_Set* Set, int Index, int32_t Frame)
{
    if (Set != nullptr && Index >= 0 && Index < Set->Count)
        Set->Entries[Index].VisFrame = Frame;
}
