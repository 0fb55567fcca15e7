// The palette object: system palettes with owned entries and driver
// palettes held as textures, entry conversion with colour keys.
#include "BitmapInternal.h"

#include "Engine/ErrorLog.h"
#include "Engine/Mem.h"

#include <algorithm>

namespace
{
uint32_t ReadEntry(gePixelFormat a_Format, const uint8_t* a_Data, int a_Index)
{
    // The byte offset is index times bytes per entry. The const_cast is there only because
    // GetPixel takes a movable cursor; nothing is written through it.
    uint8_t* cursor = const_cast<uint8_t*>(a_Data) + a_Index * PixelFormat_BytesPerPixel(a_Format);
    return PixelFormat_GetPixel(a_Format, &cursor);
}

void WriteEntry(gePixelFormat a_Format, uint8_t* a_Data, int a_Index, uint32_t a_Value)
{
    uint8_t* cursor = a_Data + a_Index * PixelFormat_BytesPerPixel(a_Format);
    PixelFormat_PutPixel(a_Format, &cursor, a_Value);
}

Palette* NewPalette(gePixelFormat a_Format, int a_Size)
{
    // The cleared allocation leaves Data, Driver, the lock count and the key fields at zero. The
    // caller attaches storage afterwards.
    auto* pal = static_cast<Palette*>(Mem_AllocateClear(sizeof(Palette)));
    if (!pal)
    {
        ERRORLOG_ADD(1);
        return nullptr;
    }
    pal->RefCount = 1;
    pal->Format = a_Format;
    pal->Size = a_Size;
    return pal;
}

// The entries of a locked palette.
uint8_t* EntryData(const Palette* a_Pal)
{
    // A system palette always has Data. A driver palette exposes its entries only while locked,
    // through DriverBits.
    return a_Pal->Data ? a_Pal->Data : static_cast<uint8_t*>(a_Pal->DriverBits);
}

bool UnLockPass(Palette* a_Pal, bool a_KeyPass);

// Locks a palette for a moment; answers its entries or null.
uint8_t* LockData(Palette* a_Pal)
{
    void* data = nullptr;
    gePixelFormat format;
    int size;
    // Palette_Lock refuses a palette that is already locked, so these helpers fail rather than
    // nest a lock.
    if (!Palette_Lock(a_Pal, &data, &format, &size))
        return nullptr;
    return static_cast<uint8_t*>(data);
}

// Locks a palette for a moment to reach entry a_Index; null, and logged for
// an index outside the palette.
uint8_t* LockForEntry(const Palette* a_Pal, int a_Index)
{
    // The index is checked before locking, so a bad index never leaves the palette locked.
    if (!a_Pal || a_Index < 0 || a_Index >= a_Pal->Size)
    {
        ERRORLOG_ADD(9);
        return nullptr;
    }
    return LockData(const_cast<Palette*>(a_Pal));
}
} // namespace

int Palette_ConvertEntries(gePixelFormat SourceFormat, const uint8_t* Source,
                           const Palette* SourceKeys, gePixelFormat TargetFormat, uint8_t* Target,
                           const Palette* TargetKeys, int Count)
{
    // A Count of 0 passes, writes nothing and returns 1.
    if (!PixelFormat_IsRaw(SourceFormat) || !PixelFormat_IsRaw(TargetFormat) || Count < 0)
    {
        ERRORLOG_ADD(2);
        return 0;
    }
    const bool sourceAlpha = PixelFormat_AlphaMask(SourceFormat) != 0;
    const bool targetAlpha = PixelFormat_AlphaMask(TargetFormat) != 0;
    const bool targetKeyed = TargetKeys && TargetKeys->HasColorKey;
    const uint32_t targetKey = targetKeyed ? TargetKeys->ColorKey : 0;
    for (int i = 0; i < Count; ++i)
    {
        const uint32_t value = ReadEntry(SourceFormat, Source, i);
        // A source entry is a key when it sits at the key index or holds the key value.
        const bool sourceIsKey = SourceKeys && SourceKeys->HasColorKey &&
                                 (i == SourceKeys->ColorKeyIndex || value == SourceKeys->ColorKey);
        int r, g, b, a;
        PixelFormat_DecomposePixel(SourceFormat, value, &r, &g, &b, &a);
        // Zeroing alpha makes key entries come out fully transparent in alpha-carrying targets
        // that have no key of their own.
        if (sourceIsKey)
            a = 0;
        uint32_t out;
        // Converting from an alpha format to a keyed format without alpha, alpha below 128 becomes
        // the key. Example: an entry with alpha 100 is written as the target key.
        if (sourceAlpha && !targetAlpha && targetKeyed &&
            (i == TargetKeys->ColorKeyIndex || a < 128))
            out = targetKey;
        else if (targetKeyed && (sourceIsKey || i == TargetKeys->ColorKeyIndex))
            out = targetKey;
        else
        {
            out = PixelFormat_ComposePixel(TargetFormat, r, g, b, a);
            // A colour that only accidentally equals the key is nudged by one in its lowest bit.
            if (targetKeyed && out == targetKey)
                out ^= 1;
        }
        WriteEntry(TargetFormat, Target, i, out);
    }
    return 1;
}

Palette* Palette_Create(gePixelFormat Format, int Size)
{
    const gePixelFormat_Operations* ops = PixelFormat_GetOperations(Format);
    // The format must have a red mask, and the size must be 1..65536. ColorKeyIndex -1 below means
    // no index holds the key.
    if (!ops || ops->RMask == 0 || Size <= 0 || Size > 65536)
    {
        ERRORLOG_ADD(3);
        return nullptr;
    }
    Palette* pal = NewPalette(Format, Size);
    if (!pal)
        return nullptr;
    pal->Data = static_cast<uint8_t*>(Mem_AllocateClear(Size * ops->BytesPerPel));
    if (!pal->Data)
    {
        ERRORLOG_ADD(1);
        Mem_Free(pal);
        return nullptr;
    }
    pal->ColorKeyIndex = -1;
    return pal;
}

Palette* Palette_CreateFromDriver(DriverInterface* Driver, gePixelFormat Format, int Size)
{
    if (!Driver || Size <= 0 || Size > 65536)
    {
        ERRORLOG_ADD(4);
        return nullptr;
    }
    DRV_PixelFormat chosen;
    // BitmapInt_ChooseDriverFormat picks the entry format, and the texture's reported format, not
    // Format, becomes the palette's format.
    if (!BitmapInt_ChooseDriverFormat(Driver, Format, Format, false,
                                      PixelFormat_AlphaMask(Format) != 0, false,
                                      DRV_TEXTURE_PALETTE, &chosen))
    {
        ERRORLOG_ADD(4);
        return nullptr;
    }
    DRV_Texture* texture = Driver->CreateTexture(Size, 1, 1, &chosen);
    if (!texture)
    {
        ERRORLOG_ADD(4);
        return nullptr;
    }
    DRV_TextureInfo info{};
    if (!Driver->GetTextureInfo(texture, 0, &info) || !PixelFormat_IsRaw(info.PixelFormat.PixelFormat))
    {
        ERRORLOG_ADD(4);
        Driver->DestroyTexture(texture);
        return nullptr;
    }
    Palette* pal = NewPalette(info.PixelFormat.PixelFormat, Size);
    if (!pal)
    {
        Driver->DestroyTexture(texture);
        return nullptr;
    }
    pal->Driver = Driver;
    pal->DriverHandle = texture;
    // A driver palette takes its colour key from the texture, with no key index.
    pal->HasColorKey = (info.Flags & DRV_TEXINFO_HAS_COLORKEY) ? 1 : 0;
    pal->ColorKey = info.ColorKey;
    pal->ColorKeyIndex = -1;
    return pal;
}

Palette* Palette_CreateCopy(const Palette* Source)
{
    if (!Source)
        return nullptr;
    // The copy is of the same kind and size. Its colour key settings come from its own creation
    // (none for a system palette, the texture's for a driver one), not from Source.
    Palette* copy = Source->Driver ? Palette_CreateFromDriver(Source->Driver, Source->Format, Source->Size)
                                   : Palette_Create(Source->Format, Source->Size);
    if (!copy)
        return nullptr;
    if (!Palette_Copy(Source, copy))
    {
        Palette_Destroy(&copy);
        return nullptr;
    }
    return copy;
}

int Palette_CreateRef(Palette* Pal)
{
    // A count already at zero or below is refused, so a freed palette is not revived.
    if (!Pal || Pal->RefCount <= 0)
        return 0;
    ++Pal->RefCount;
    return 1;
}

int Palette_Destroy(Palette** Pal)
{
    if (!Pal || !*Pal)
        return 0;
    Palette* pal = *Pal;
    if (pal->LockCount)
    {
        ERRORLOG_ADD(5);
        return 0;
    }
    // The pointer is cleared for this caller even when other references keep the palette alive.
    if (--pal->RefCount <= 0)
    {
        Mem_Free(pal->Data);
        if (pal->Driver && pal->DriverHandle)
            pal->Driver->DestroyTexture(pal->DriverHandle);
        Mem_Free(pal);
    }
    *Pal = nullptr;
    return 1;
}

// Only one lock at a time: LockCount is either 0 or 1. The output pointers are written without
// checks.
int Palette_Lock(Palette* Pal, void** Data, gePixelFormat* Format, int* Size)
{
    if (!Pal || Pal->LockCount)
    {
        ERRORLOG_ADD(6);
        return 0;
    }
    if (Pal->Data)
        *Data = Pal->Data;
    else
    {
        DRV_TextureInfo info{};
        void* bits = nullptr;
        // A driver palette must be a single-row texture at least Size entries wide. Its locked
        // bits are remembered so that entry access and unlocking can reach them.
        if (!Pal->Driver->GetTextureInfo(Pal->DriverHandle, 0, &info) || info.Height != 1 ||
            info.Width < Pal->Size || !Pal->Driver->LockTexture(Pal->DriverHandle, 0, &bits) || !bits)
        {
            ERRORLOG_ADD(6);
            return 0;
        }
        Pal->DriverBits = bits;
        *Data = bits;
    }
    *Format = Pal->Format;
    *Size = Pal->Size;
    Pal->LockCount = 1;
    return 1;
}

int Palette_UnLock(Palette* Pal)
{
    // The public unlock runs the key pass. Internal single-entry reads and writes unlock without
    // it.
    return UnLockPass(Pal, true) ? 1 : 0;
}

namespace
{
bool UnLockPass(Palette* a_Pal, bool a_KeyPass)
{
    if (!a_Pal || !a_Pal->LockCount)
    {
        ERRORLOG_ADD(7);
        return false;
    }
    // The lock is cleared before the driver unlock, so a failing texture unlock still leaves the
    // palette unlocked.
    a_Pal->LockCount = 0;
    // Keep the key where it belongs and nowhere else.
    if (a_KeyPass && a_Pal->HasColorKey && a_Pal->ColorKeyIndex >= 0 && a_Pal->ColorKeyIndex < a_Pal->Size)
    {
        uint8_t* data = EntryData(a_Pal);
        for (int i = 0; i < a_Pal->Size; ++i)
        {
            if (i == a_Pal->ColorKeyIndex)
                WriteEntry(a_Pal->Format, data, i, a_Pal->ColorKey);
            else if (ReadEntry(a_Pal->Format, data, i) == a_Pal->ColorKey)
                WriteEntry(a_Pal->Format, data, i, a_Pal->ColorKey ^ 1);
        }
    }
    if (!a_Pal->Data)
    {
        a_Pal->DriverBits = nullptr;
        if (!a_Pal->Driver->UnLockTexture(a_Pal->DriverHandle, 0))
        {
            ERRORLOG_ADD(7);
            return false;
        }
    }
    return true;
}
} // namespace

gePixelFormat Palette_GetFormat(const Palette* Pal)
{
    return Pal ? Pal->Format : GE_PIXELFORMAT_NO_DATA;
}

int Palette_GetSize(const Palette* Pal)
{
    return Pal ? Pal->Size : 0;
}

int Palette_SetFormat(Palette* Pal, gePixelFormat Format)
{
    // Only system palettes can change format, and only while unlocked.
    if (!Pal || !Pal->Data || Pal->LockCount || !PixelFormat_IsRaw(Format))
    {
        ERRORLOG_ADD(8);
        return 0;
    }
    if (Format == Pal->Format)
        return 1;
    auto* data = static_cast<uint8_t*>(Mem_AllocateClear(Pal->Size * PixelFormat_BytesPerPixel(Format)));
    if (!data)
    {
        ERRORLOG_ADD(1);
        return 0;
    }
    // A shallow copy serves only as the target's key description, with the key value converted
    // into the new format, so the key index receives the new key.
    Palette target = *Pal;
    target.ColorKey = PixelFormat_ConvertPixel(Pal->Format, Pal->ColorKey, Format);
    Palette_ConvertEntries(Pal->Format, Pal->Data, Pal, Format, data, &target, Pal->Size);
    Mem_Free(Pal->Data);
    Pal->Data = data;
    Pal->Format = Format;
    Pal->ColorKey = target.ColorKey;
    return 1;
}

int Palette_GetData(const Palette* Pal, void* Data, gePixelFormat Format, int Size)
{
    if (!Pal || !Data)
        return 0;
    auto* pal = const_cast<Palette*>(Pal);
    uint8_t* entries = LockData(pal);
    if (!entries)
        return 0;
    // No target keys are passed, so key entries come out with alpha 0 in alpha formats rather than
    // as the key value. A negative Size makes the conversion fail, but the palette is still
    // unlocked.
    const int ok = Palette_ConvertEntries(Pal->Format, entries, Pal, Format,
                                          static_cast<uint8_t*>(Data), nullptr, std::min(Size, Pal->Size));
    return UnLockPass(pal, false) && ok;
}

int Palette_SetData(Palette* Pal, const void* Data, gePixelFormat Format, int Size)
{
    if (!Pal || !Data)
        return 0;
    uint8_t* entries = LockData(Pal);
    if (!entries)
        return 0;
    // The incoming data is treated as unkeyed. The palette's own key is applied while converting,
    // then enforced again by Palette_UnLock.
    const int ok = Palette_ConvertEntries(Format, static_cast<const uint8_t*>(Data), nullptr,
                                          Pal->Format, entries, Pal, std::min(Size, Pal->Size));
    return Palette_UnLock(Pal) && ok;
}

int Palette_SetEntryColor(Palette* Pal, int Index, int R, int G, int B, int A)
{
    uint8_t* entries = LockForEntry(Pal, Index);
    if (!entries)
        return 0;
    // Alpha above 79, or an entry format with alpha, writes the colour as opaque and leaves the
    // key index alone. Otherwise the entry becomes transparent. Example: A = 50 in a keyed 24-bit
    // palette writes the key value.
    if (A > 79 || PixelFormat_AlphaMask(Pal->Format))
    {
        if (!(Pal->HasColorKey && Index == Pal->ColorKeyIndex))
        {
            uint32_t value = PixelFormat_ComposePixel(Pal->Format, R, G, B, A);
            if (Pal->HasColorKey && value == Pal->ColorKey)
                value ^= 1;
            WriteEntry(Pal->Format, entries, Index, value);
        }
    }
    else
        WriteEntry(Pal->Format, entries, Index,
                   Pal->HasColorKey ? Pal->ColorKey : PixelFormat_ComposePixel(Pal->Format, R, G, B, A));
    // A transparent entry keeps the key value it was just given.
    return UnLockPass(Pal, false) ? 1 : 0;
}

int Palette_GetEntryColor(const Palette* Pal, int Index, int* R, int* G, int* B, int* A)
{
    uint32_t value;
    if (!Palette_GetEntry(Pal, Index, &value))
        return 0;
    // Key entries report 0 for all four channels instead of their stored value.
    if (Pal->HasColorKey && (Index == Pal->ColorKeyIndex || value == Pal->ColorKey))
    {
        *R = *G = *B = *A = 0;
        return 1;
    }
    PixelFormat_DecomposePixel(Pal->Format, value, R, G, B, A);
    return 1;
}

int Palette_SetEntry(Palette* Pal, int Index, uint32_t Pixel)
{
    uint8_t* entries = LockForEntry(Pal, Index);
    if (!entries)
        return 0;
    // A raw write with no key adjustment, even if Pixel equals the key.
    WriteEntry(Pal->Format, entries, Index, Pixel);
    return UnLockPass(Pal, false) ? 1 : 0;
}

int Palette_GetEntry(const Palette* Pal, int Index, uint32_t* Pixel)
{
    auto* pal = const_cast<Palette*>(Pal);
    uint8_t* entries = LockForEntry(pal, Index);
    if (!entries)
        return 0;
    *Pixel = ReadEntry(Pal->Format, entries, Index);
    return UnLockPass(pal, false) ? 1 : 0;
}

int Palette_Copy(const Palette* Source, Palette* Target)
{
    if (!Source || !Target || Target->Size < Source->Size)
    {
        ERRORLOG_ADD(10);
        return 0;
    }
    // Returns early, since locking the same palette twice would fail.
    if (Source == Target)
        return 1;
    auto* source = const_cast<Palette*>(Source);
    uint8_t* from = LockData(source);
    if (!from)
        return 0;
    uint8_t* to = LockData(Target);
    if (!to)
    {
        UnLockPass(source, false);
        return 0;
    }
    // Only Source->Size entries are converted; any extra target entries keep their values. The
    // target is unlocked with the key pass.
    const int ok = Palette_ConvertEntries(Source->Format, from, Source, Target->Format, to, Target,
                                          Source->Size);
    const int a = Palette_UnLock(Target);
    const int b = UnLockPass(source, false);
    return ok && a && b;
}

int Palette_GetInfo(const Palette* Pal, geBitmap_Info* Info)
{
    if (!Pal || !Info)
        return 0;
    *Info = geBitmap_Info{};
    // The palette is described as a Size x 1 bitmap.
    Info->Width = Info->RowPixels = Pal->Size;
    Info->Height = 1;
    Info->Format = Pal->Format;
    Info->HasColorKey = Pal->HasColorKey;
    Info->ColorKey = Pal->ColorKey;
    return 1;
}

int Palette_SetColorKey(Palette* Pal, int HasColorKey, uint32_t ColorKey, int ColorKeyIndex)
{
    if (!Pal)
        return 0;
    // Only stores the settings. Entries are not rewritten until the next Palette_UnLock, and an
    // index outside the palette skips that key pass.
    Pal->HasColorKey = HasColorKey ? 1 : 0;
    Pal->ColorKey = ColorKey;
    Pal->ColorKeyIndex = ColorKeyIndex;
    return 1;
}

int Palette_GetColorKey(const Palette* Pal, int* HasColorKey, uint32_t* ColorKey, int* ColorKeyIndex)
{
    if (!Pal)
        return 0;
    *HasColorKey = Pal->HasColorKey;
    *ColorKey = Pal->ColorKey;
    *ColorKeyIndex = Pal->ColorKeyIndex;
    return 1;
}

DriverInterface* Palette_GetDriver(const Palette* Pal)
{
    return Pal ? Pal->Driver : nullptr;
}

DRV_Texture* Palette_GetDriverHandle(const Palette* Pal)
{
    return Pal ? Pal->DriverHandle : nullptr;
}

int Palette_GetRGB(const Palette* Pal, uint8_t* RGB)
{
    // RGB must hold 768 bytes and must not be null. It is zeroed first, so a failure, or a palette
    // of fewer than 256 entries, leaves zeros.
    std::fill(RGB, RGB + 768, 0);
    if (!Pal)
        return 0;
    auto* pal = const_cast<Palette*>(Pal);
    uint8_t* entries = LockData(pal);
    if (!entries)
        return 0;
    for (int i = 0; i < std::min(Pal->Size, 256); ++i)
    {
        int r, g, b, a;
        PixelFormat_DecomposePixel(Pal->Format, ReadEntry(Pal->Format, entries, i), &r, &g, &b, &a);
        RGB[i * 3] = static_cast<uint8_t>(r);
        RGB[i * 3 + 1] = static_cast<uint8_t>(g);
        RGB[i * 3 + 2] = static_cast<uint8_t>(b);
    }
    return UnLockPass(pal, false) ? 1 : 0;
}
