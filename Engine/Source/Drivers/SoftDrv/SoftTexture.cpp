// Texture storage of the software driver: creation, locks, palettes, separate
// alpha and the unpacked copies the rasterizer samples.
#include "SoftTexture.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace
{
// Owns every texture; unique_ptr keeps each texture at one address while the vector grows or
// shrinks, so a handle stays usable until that texture is destroyed.
std::vector<std::unique_ptr<DRV_Texture>> g_Textures;
// Mirrors g_Textures by address, so a handle can be vetted without scanning the vector and without
// being dereferenced.
std::unordered_set<const DRV_Texture*> g_Live; // every handle asked about is checked here
// Change counter shared by all textures; starting at 1 makes the first Version handed out 2, above
// the 0 that an unbuilt copy holds in ArgbStamp.
uint64_t g_Generation = 1;
// Counts rebuilds of unpacked copies; SoftTexture_DestroyAll does not reset it.
int64_t g_Unpacks = 0;

// Pre-increments, so every call returns a value above all earlier ones; Stamp relies on that
// order.
uint64_t NextGeneration()
{
    return ++g_Generation;
}

// Keyed formats report key 0: a pixel of all zero bits, which the blits never
// make from an opaque colour since those carry alpha 255.
bool ReportsColorKey(const DRV_PixelFormat& a_Format)
{
    return (a_Format.Flags & DRV_TEXTURE_COLORKEY) && a_Format.PixelFormat != GE_PIXELFORMAT_8BIT;
}

// Only the two 8-bit formats take one byte per pixel; every other offered format takes four.
uint32_t BytesPerPixel(gePixelFormat a_Format)
{
    switch (a_Format)
    {
    case GE_PIXELFORMAT_8BIT:
    case GE_PIXELFORMAT_8BIT_GRAY:
        return 1;
    default:
        return 4;
    }
}

// Reads entry a_Index as 0xAARRGGBB from level 0 of the palette texture, whose pixels are the
// entries.
uint32_t PaletteEntry(DRV_Texture* a_Palette, int a_Index)
{
    // Without a palette the index is copied into red, green and blue, so 0x80 gives 0xFF808080.
    if (!a_Palette)
        return 0xFF000000u | static_cast<uint32_t>(a_Index) * 0x010101u; // no palette: a grey ramp
    const SoftLevel& l = a_Palette->Level[0];
    // An index past the palette's Width x Height entries gives opaque black; with a 16x1 palette,
    // indices 16 to 255 all map there.
    if (a_Index >= l.Width * l.Height)
        return 0xFF000000u;
    const uint8_t* p = l.Data.data() + static_cast<size_t>(a_Index) * 4;
    // The bytes are little-endian: byte 0 lands in blue and byte 3 in alpha.
    const uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    // Only an ARGB palette keeps its stored alpha; any other palette has alpha forced to 255.
    return a_Palette->Format.PixelFormat == GE_PIXELFORMAT_32BIT_ARGB ? v : (0xFF000000u | v);
}

// Returns the newest Version among the texture, its palette and its alpha. Each change takes a
// fresh generation above all earlier ones, so a change to any of the three raises this maximum:
// versions 10, 5 and 7 give 10, and a palette edit that sets the palette to 11 makes it 11.
uint64_t Stamp(const DRV_Texture* a_Texture)
{
    uint64_t s = a_Texture->Version;
    if (a_Texture->Palette)
        s = std::max(s, a_Texture->Palette->Version);
    if (a_Texture->Alpha)
        s = std::max(s, a_Texture->Alpha->Version);
    return s;
}

// Checks liveness before reading Levels, so a destroyed or unknown handle is refused without being
// dereferenced.
bool ValidLevel(const DRV_Texture* a_Texture, int32_t a_Level)
{
    return SoftTexture_IsLive(a_Texture) && a_Level >= 0 && a_Level < a_Texture->Levels;
}
} // namespace

const std::vector<DRV_PixelFormat>& SoftTexture_Formats()
{
    // Records match on pixel format and flags together, so one pixel format can appear with
    // several flag sets.
    static const std::vector<DRV_PixelFormat> formats = {
        {GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_2D},
        {GE_PIXELFORMAT_32BIT_ARGB, DRV_TEXTURE_2D | DRV_TEXTURE_COLORKEY},
        {GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_3D | DRV_TEXTURE_WORLD},
        {GE_PIXELFORMAT_32BIT_ARGB, DRV_TEXTURE_3D | DRV_TEXTURE_COLORKEY},
        {GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_3D | DRV_TEXTURE_SEPARATE_ALPHA},
        {GE_PIXELFORMAT_8BIT, DRV_TEXTURE_3D | DRV_TEXTURE_COLORKEY},
        {GE_PIXELFORMAT_32BIT_XRGB, DRV_TEXTURE_LIGHTMAP},
        {GE_PIXELFORMAT_32BIT_ARGB, DRV_TEXTURE_PALETTE | DRV_TEXTURE_COLORKEY},
        {GE_PIXELFORMAT_8BIT_GRAY, DRV_TEXTURE_ALPHA},
    };
    return formats;
}

const DRV_PixelFormat* SoftTexture_FindFormat(const DRV_PixelFormat* a_Format)
{
    if (!a_Format)
        return nullptr;
    // Flags must match exactly; a request with one flag more or one less finds nothing.
    for (const DRV_PixelFormat& f : SoftTexture_Formats())
        if (f.PixelFormat == a_Format->PixelFormat && f.Flags == a_Format->Flags)
            return &f;
    return nullptr;
}

bool SoftTexture_IsLive(const DRV_Texture* a_Texture)
{
    return a_Texture && g_Live.count(a_Texture) != 0;
}

// Returns null for an unknown format, a size outside 1 to SOFT_MAX_TEXTURE_SIZE or a level count
// outside 1 to SOFT_MAX_LEVELS.
DRV_Texture* SoftTexture_Create(int32_t a_Width, int32_t a_Height, int32_t a_Levels, const DRV_PixelFormat* a_Format)
{
    const DRV_PixelFormat* format = SoftTexture_FindFormat(a_Format);
    if (!format || a_Width < 1 || a_Height < 1 || a_Width > SOFT_MAX_TEXTURE_SIZE ||
        a_Height > SOFT_MAX_TEXTURE_SIZE || a_Levels < 1 || a_Levels > SOFT_MAX_LEVELS)
        return nullptr;
    auto t = std::make_unique<DRV_Texture>();
    t->Format = *format;
    t->Levels = a_Levels;
    const uint32_t bpp = BytesPerPixel(format->PixelFormat);
    for (int m = 0; m < a_Levels; ++m)
    {
        SoftLevel& l = t->Level[m];
        // Each level halves the size rounding up and never drops below 1; a width of 5 gives 5, 3,
        // 2, 1, 1.
        l.Width = std::max(1, (a_Width + (1 << m) - 1) >> m);
        l.Height = std::max(1, (a_Height + (1 << m) - 1) >> m);
        // New pixels are all zero bits, which is the key value keyed 32-bit formats report.
        l.Data.assign(static_cast<size_t>(l.Width) * l.Height * bpp, 0);
    }
    // A fresh generation never equals an ArgbStamp of 0, so the first SoftTexture_Argb call on a
    // level unpacks it.
    t->Version = NextGeneration();
    // Registered in g_Live before ownership moves into g_Textures; the two must always hold the
    // same textures.
    g_Live.insert(t.get());
    g_Textures.push_back(std::move(t));
    return g_Textures.back().get();
}

// Returns 0 for a handle not owned here, including one already destroyed.
int SoftTexture_Destroy(DRV_Texture* a_Texture)
{
    auto it = std::find_if(g_Textures.begin(), g_Textures.end(),
                           [a_Texture](const auto& t) { return t.get() == a_Texture; });
    if (it == g_Textures.end())
        return 0;
    // Each texture that used this one as palette or alpha drops the reference and takes a new
    // Version, so its unpacked copies are rebuilt instead of reading the freed pixels.
    for (const auto& t : g_Textures)
    {
        if (t->Palette == a_Texture)
            t->Palette = nullptr, t->Version = NextGeneration();
        if (t->Alpha == a_Texture)
            t->Alpha = nullptr, t->Version = NextGeneration();
    }
    // The handle leaves g_Live before the erase below frees its memory.
    g_Live.erase(a_Texture);
    g_Textures.erase(it);
    return 1;
}

// Frees all textures together, so references between them need no clearing; g_Generation and
// g_Unpacks keep their values.
void SoftTexture_DestroyAll()
{
    g_Live.clear();
    g_Textures.clear();
}

// Hands out the level's packed bytes; the pointer holds while the texture lives, since Data is
// sized once at creation. Locking a level already locked succeeds again.
int SoftTexture_Lock(DRV_Texture* a_Texture, int32_t a_Level, void** a_Pixels)
{
    if (!a_Pixels || !ValidLevel(a_Texture, a_Level))
        return 0;
    a_Texture->Level[a_Level].Locked = true;
    *a_Pixels = a_Texture->Level[a_Level].Data.data();
    return 1;
}

// Fails for a level that is not locked, so an unbalanced unlock neither raises Version nor counts
// as a write.
int SoftTexture_UnLock(DRV_Texture* a_Texture, int32_t a_Level)
{
    if (!ValidLevel(a_Texture, a_Level) || !a_Texture->Level[a_Level].Locked)
        return 0;
    a_Texture->Level[a_Level].Locked = false;
    a_Texture->Version = NextGeneration(); // the caller may have written
    return 1;
}

// A null palette clears it; any other must be live and carry DRV_TEXTURE_PALETTE. Version rises
// even when the same palette is set again.
int SoftTexture_SetPalette(DRV_Texture* a_Texture, DRV_Texture* a_Palette)
{
    if (!SoftTexture_IsLive(a_Texture) || (a_Palette && !SoftTexture_IsLive(a_Palette)))
        return 0;
    if (a_Palette && !(a_Palette->Format.Flags & DRV_TEXTURE_PALETTE))
        return 0;
    a_Texture->Palette = a_Palette;
    a_Texture->Version = NextGeneration();
    return 1;
}

// A texture cannot be its own alpha; a null alpha clears it, any other must be live and 8-bit
// gray.
int SoftTexture_SetAlpha(DRV_Texture* a_Texture, DRV_Texture* a_Alpha)
{
    if (!SoftTexture_IsLive(a_Texture) || a_Alpha == a_Texture || (a_Alpha && !SoftTexture_IsLive(a_Alpha)))
        return 0;
    if (a_Alpha && a_Alpha->Format.PixelFormat != GE_PIXELFORMAT_8BIT_GRAY)
        return 0;
    a_Texture->Alpha = a_Alpha;
    a_Texture->Version = NextGeneration();
    return 1;
}

int SoftTexture_GetInfo(DRV_Texture* a_Texture, int32_t a_Level, DRV_TextureInfo* a_Info)
{
    if (!a_Info || !ValidLevel(a_Texture, a_Level))
        return 0;
    const SoftLevel& l = a_Texture->Level[a_Level];
    *a_Info = DRV_TextureInfo{};
    a_Info->Width = l.Width;
    a_Info->Height = l.Height;
    // Stride is counted in pixels and equals the width, since levels are stored without padding.
    a_Info->Stride = l.Width;
    a_Info->ColorKey = 0;
    a_Info->Flags = ReportsColorKey(a_Texture->Format) ? DRV_TEXINFO_HAS_COLORKEY : 0;
    a_Info->PixelFormat = a_Texture->Format;
    return 1;
}

// Sums the packed levels only; the unpacked Argb copies are not counted.
int64_t SoftTexture_Bytes()
{
    int64_t bytes = 0;
    for (const auto& t : g_Textures)
        for (int m = 0; m < t->Levels; ++m)
            bytes += static_cast<int64_t>(t->Level[m].Data.size());
    return bytes;
}

// Rebuilds the level's 0xAARRGGBB copy only when Stamp differs from the stamp recorded at the last
// build; the returned pointer holds until the next rebuild or destroy.
const uint32_t* SoftTexture_Argb(DRV_Texture* a_Texture, int32_t a_Level)
{
    if (!ValidLevel(a_Texture, a_Level))
        return nullptr;
    SoftLevel& l = a_Texture->Level[a_Level];
    const uint64_t stamp = Stamp(a_Texture);
    // The empty check covers a copy never built.
    if (l.ArgbStamp == stamp && !l.Argb.empty())
        return l.Argb.data();
    ++g_Unpacks;
    const size_t n = static_cast<size_t>(l.Width) * l.Height;
    l.Argb.resize(n);
    const uint8_t* d = l.Data.data();
    switch (a_Texture->Format.PixelFormat)
    {
    case GE_PIXELFORMAT_8BIT:
    {
        // Palette entries are resolved once into a 256-entry table, so each pixel costs one
        // lookup.
        uint32_t lut[256];
        for (int i = 0; i < 256; ++i)
            lut[i] = PaletteEntry(a_Texture->Palette, i);
        for (size_t i = 0; i < n; ++i)
            l.Argb[i] = lut[d[i]];
        break;
    }
    case GE_PIXELFORMAT_8BIT_GRAY:
        // Grey is copied into red, green and blue with opaque alpha: 0x40 becomes 0xFF404040.
        for (size_t i = 0; i < n; ++i)
            l.Argb[i] = 0xFF000000u | d[i] * 0x010101u;
        break;
    default:
    {
        // Only ARGB keeps its stored alpha; XRGB pixels have the top byte forced to 255.
        const bool hasAlpha = a_Texture->Format.PixelFormat == GE_PIXELFORMAT_32BIT_ARGB;
        for (size_t i = 0; i < n; ++i)
        {
            const uint8_t* p = d + i * 4;
            const uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
            l.Argb[i] = hasAlpha ? v : (0xFF000000u | v);
        }
        break;
    }
    }
    // A separate alpha texture replaces the alpha channel, level for level.
    if (DRV_Texture* alpha = a_Texture->Alpha)
    {
        // Uses the alpha level of the same size, else the alpha texture's level 0, which is then
        // scaled.
        const SoftLevel* al = nullptr;
        for (int m = 0; m < alpha->Levels && !al; ++m)
            if (alpha->Level[m].Width == l.Width && alpha->Level[m].Height == l.Height)
                al = &alpha->Level[m];
        if (!al)
            al = &alpha->Level[0];
        for (int32_t y = 0; y < l.Height; ++y)
            for (int32_t x = 0; x < l.Width; ++x)
            {
                // Nearest sample by integer division: with a 64-wide level and a 32-wide alpha, x
                // = 63 reads alpha column 63*32/64 = 31. The 64-bit product keeps x times the
                // alpha width from overflowing.
                const int64_t ax = static_cast<int64_t>(x) * al->Width / l.Width;
                const int64_t ay = static_cast<int64_t>(y) * al->Height / l.Height;
                const uint32_t a = al->Data[static_cast<size_t>(ay * al->Width + ax)];
                uint32_t& v = l.Argb[static_cast<size_t>(y) * l.Width + x];
                v = (v & 0x00FFFFFFu) | (a << 24);
            }
    }
    // Recorded only once the whole copy, alpha included, is built.
    l.ArgbStamp = stamp;
    return l.Argb.data();
}

int64_t SoftTexture_Unpacks()
{
    return g_Unpacks;
}
