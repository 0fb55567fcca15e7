// The format table and its pixel operations. Generic masked formats share
// one template; "8bit gray" and "8bit pal" have operations of their own.
#include "PixelFormat.h"

namespace
{
// One pixel layout: a mask and a shift per channel, fill bits ORed into decoded channels, bytes
// per pixel, a palette flag and a display name.
struct Layout
{
    uint32_t RMask, GMask, BMask, AMask;
    int32_t RShift, GShift, BShift, AShift;
    uint32_t RAdd, GAdd, BAdd, AAdd;
    uint32_t Bytes;
    int32_t Palettized;
    const char* Name;
};

// Indexed directly by gePixelFormat value, with one extra "invalid" row after the last format. The
// Gray operations ignore the masks and shifts of their own row.
constexpr Layout kLayouts[GE_PIXELFORMAT_COUNT + 1] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "invalid"},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, "8bit pal"},
    {0x3F, 0x7F, 0x3F, 0, -2, -1, -2, 0, 3, 0, 3, 0xFF, 1, 0, "8bit gray"},
    {0x7C00, 0x3E0, 0x1F, 0, 7, 2, -3, 0, 4, 4, 4, 0xFF, 2, 0, "555 RGB"},
    {0x1F, 0x3E0, 0x7C00, 0, -3, 2, 7, 0, 4, 4, 4, 0xFF, 2, 0, "555 BGR"},
    {0xF800, 0x7E0, 0x1F, 0, 8, 3, -3, 0, 4, 2, 4, 0xFF, 2, 0, "565 RGB"},
    {0x1F, 0x7E0, 0xF800, 0, -3, 3, 8, 0, 4, 2, 4, 0xFF, 2, 0, "565 BGR"},
    {0xF00, 0xF0, 0xF, 0xF000, 4, 0, -4, 8, 8, 8, 8, 8, 2, 0, "4444 ARGB"},
    {0x7C00, 0x3E0, 0x1F, 0x8000, 7, 2, -3, 8, 4, 4, 4, 0x40, 2, 0, "1555 ARGB"},
    {0xFF0000, 0xFF00, 0xFF, 0, 16, 8, 0, 0, 0, 0, 0, 0xFF, 3, 0, "24bit RGB"},
    {0xFF, 0xFF00, 0xFF0000, 0, 0, 8, 16, 0, 0, 0, 0, 0xFF, 3, 0, "24bit BGR"},
    {0xFF0000, 0xFF00, 0xFF, 0, 16, 8, 0, 0, 0, 0, 0, 0xFF, 3, 0, "24bit YUV"},
    {0xFF000000, 0xFF0000, 0xFF00, 0, 24, 16, 8, 0, 0, 0, 0, 0xFF, 4, 0, "32 bit RGBX"},
    {0xFF0000, 0xFF00, 0xFF, 0, 16, 8, 0, 0, 0, 0, 0, 0xFF, 4, 0, "32 bit XRGB"},
    {0xFF00, 0xFF0000, 0xFF000000, 0, 8, 16, 24, 0, 0, 0, 0, 0xFF, 4, 0, "32 bit BGRX"},
    {0xFF, 0xFF00, 0xFF0000, 0, 0, 8, 16, 0, 0, 0, 0, 0xFF, 4, 0, "32 bit XBGR"},
    {0xFF000000, 0xFF0000, 0xFF00, 0xFF, 24, 16, 8, 0, 0, 0, 0, 0, 4, 0, "32 bit RGBA"},
    {0xFF0000, 0xFF00, 0xFF, 0xFF000000, 16, 8, 0, 24, 0, 0, 0, 0, 4, 0, "32 bit ARGB"},
    {0xFF00, 0xFF0000, 0xFF000000, 0xFF, 8, 16, 24, 0, 0, 0, 0, 0, 4, 0, "32 bit BGRA"},
    {0xFF, 0xFF00, 0xFF0000, 0xFF000000, 0, 8, 16, 24, 0, 0, 0, 0, 4, 0, "32 bit ABGR"},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "wavelet"},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "invalid"},
};

// Moves an 8-bit channel into its field. Positive shifts go left and negative shifts go right,
// then the mask drops the bits that do not fit. For "565 RGB" green 0xFF: 0xFF << 3 = 0x7F8, which
// masks to 0x7E0.
constexpr uint32_t Place(int a_Value, uint32_t a_Mask, int32_t a_Shift)
{
    const uint32_t v = static_cast<uint32_t>(a_Value) & 0xFF;
    return (a_Shift >= 0 ? (v << a_Shift) : (v >> -a_Shift)) & a_Mask;
}

// Reverses Place back to 8 bits, with the lost low bits as zero. For example, the "565 RGB" red
// field 0xF800 >> 8 gives 0xF8.
constexpr int Take(uint32_t a_Pixel, uint32_t a_Mask, int32_t a_Shift)
{
    const uint32_t v = a_Pixel & a_Mask;
    return static_cast<int>((a_Shift >= 0 ? (v >> a_Shift) : (v << -a_Shift)) & 0xFF);
}

// Pixel values in memory: 2- and 4-byte words little-endian, 3-byte values
// most significant byte first.
template <uint32_t Bytes>
uint32_t ReadValue(uint8_t** a_Cursor)
{
    // The cursor advances by one pixel, and the read goes through the saved pointer.
    const uint8_t* p = *a_Cursor;
    *a_Cursor += Bytes;
    if constexpr (Bytes == 1)
        return p[0];
    else if constexpr (Bytes == 2)
        return p[0] | (uint32_t(p[1]) << 8);
    else if constexpr (Bytes == 3)
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    else
        return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

template <uint32_t Bytes>
void WriteValue(uint8_t** a_Cursor, uint32_t a_Value)
{
    // Uses the same byte order as ReadValue, so a value written and read back at the same size
    // comes back unchanged.
    uint8_t* p = *a_Cursor;
    *a_Cursor += Bytes;
    if constexpr (Bytes == 1)
        p[0] = uint8_t(a_Value);
    else if constexpr (Bytes == 2)
    {
        p[0] = uint8_t(a_Value);
        p[1] = uint8_t(a_Value >> 8);
    }
    else if constexpr (Bytes == 3)
    {
        p[0] = uint8_t(a_Value >> 16);
        p[1] = uint8_t(a_Value >> 8);
        p[2] = uint8_t(a_Value);
    }
    else
    {
        p[0] = uint8_t(a_Value);
        p[1] = uint8_t(a_Value >> 8);
        p[2] = uint8_t(a_Value >> 16);
        p[3] = uint8_t(a_Value >> 24);
    }
}

// Operations for a masked format, which take every constant from its kLayouts row at compile time.
template <int F>
struct Masked
{
    static constexpr const Layout& L = kLayouts[F];

    static uint32_t Compose(int R, int G, int B, int A)
    {
        // A format without an alpha mask drops alpha, because Place masks the value to nothing.
        return Place(R, L.RMask, L.RShift) | Place(G, L.GMask, L.GShift) |
               Place(B, L.BMask, L.BShift) | Place(A, L.AMask, L.AShift);
    }
    // Fill example for "565 RGB": red is 0xF8 | 4 = 0xFC and green is 0 | 2 = 2, so pure black
    // decodes as (4, 2, 4), not zero.
    static void Decompose(uint32_t P, int* R, int* G, int* B, int* A)
    {
        *R = Take(P, L.RMask, L.RShift) | int(L.RAdd);
        *G = Take(P, L.GMask, L.GShift) | int(L.GAdd);
        *B = Take(P, L.BMask, L.BShift) | int(L.BAdd);
        // Alpha bits read back without fill; formats without them read as their fill (255).
        *A = L.AMask ? Take(P, L.AMask, L.AShift) : int(L.AAdd);
    }
    static uint32_t GetPixel(uint8_t** C) { return ReadValue<L.Bytes>(C); }
    static void PutPixel(uint8_t** C, uint32_t P) { WriteValue<L.Bytes>(C, P); }
    static void GetColor(uint8_t** C, int* R, int* G, int* B, int* A) { Decompose(GetPixel(C), R, G, B, A); }
    static void PutColor(uint8_t** C, int R, int G, int B, int A)
    {
        // Bits outside every channel (the X byte) keep what the memory held.
        constexpr uint32_t used = L.RMask | L.GMask | L.BMask | L.AMask;
        // The old value is read through a copy of the cursor, so only PutPixel advances the
        // caller's cursor, and it does so by one pixel.
        uint8_t* probe = *C;
        const uint32_t old = ReadValue<L.Bytes>(&probe);
        PutPixel(C, (old & ~used) | Compose(R, G, B, A));
    }
};

struct Gray
{
    static uint32_t Compose(int R, int G, int B, int)
    {
        // The grey level is the brightest channel, not a weighted sum: (10, 200, 30) stores 200.
        // Alpha is ignored.
        int m = R > G ? R : G;
        m = m > B ? m : B;
        return static_cast<uint32_t>(m) & 0xFF;
    }
    static void Decompose(uint32_t P, int* R, int* G, int* B, int* A)
    {
        *R = *G = *B = int(P & 0xFF);
        *A = 255;
    }
    static uint32_t GetPixel(uint8_t** C) { return ReadValue<1>(C); }
    static void PutPixel(uint8_t** C, uint32_t P) { WriteValue<1>(C, P); }
    static void GetColor(uint8_t** C, int* R, int* G, int* B, int* A) { Decompose(GetPixel(C), R, G, B, A); }
    static void PutColor(uint8_t** C, int R, int G, int B, int A) { PutPixel(C, Compose(R, G, B, A)); }
};

// Builds a table record from a layout row plus the six operations of Ops.
template <int F, typename Ops>
constexpr gePixelFormat_Operations Row()
{
    const Layout& l = kLayouts[F];
    return {l.RMask, l.GMask, l.BMask, l.AMask, l.RShift, l.GShift, l.BShift, l.AShift,
            l.RAdd, l.GAdd, l.BAdd, l.AAdd, l.Bytes, l.Palettized, l.Name,
            &Ops::Compose, &Ops::Decompose, &Ops::GetColor, &Ops::PutColor, &Ops::GetPixel, &Ops::PutPixel};
}

// The same record with every operation null; the accessors then answer with zeros and write
// nothing.
template <int F>
constexpr gePixelFormat_Operations Bare()
{
    const Layout& l = kLayouts[F];
    return {l.RMask, l.GMask, l.BMask, l.AMask, l.RShift, l.GShift, l.BShift, l.AShift,
            l.RAdd, l.GAdd, l.BAdd, l.AAdd, l.Bytes, l.Palettized, l.Name,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

// Palette pixels are indices, so only the 1-byte raw get and put are offered. The colour
// operations stay null and answer zeros.
constexpr gePixelFormat_Operations PaletteRow()
{
    gePixelFormat_Operations r = Bare<GE_PIXELFORMAT_8BIT>();
    r.GetPixel = &Gray::GetPixel;
    r.PutPixel = &Gray::PutPixel;
    return r;
}

// The rows must stay in enum order, because RowOf indexes this table by the format value itself.
const gePixelFormat_Operations kTable[GE_PIXELFORMAT_COUNT + 1] = {
    Bare<0>(),
    PaletteRow(),
    Row<2, Gray>(),
    Row<3, Masked<3>>(),
    Row<4, Masked<4>>(),
    Row<5, Masked<5>>(),
    Row<6, Masked<6>>(),
    Row<7, Masked<7>>(),
    Row<8, Masked<8>>(),
    Row<9, Masked<9>>(),
    Row<10, Masked<10>>(),
    Row<11, Masked<9>>(), // YUV only packs bytes; colour space work is the palette module's
    Row<12, Masked<12>>(),
    Row<13, Masked<13>>(),
    Row<14, Masked<14>>(),
    Row<15, Masked<15>>(),
    Row<16, Masked<16>>(),
    Row<17, Masked<17>>(),
    Row<18, Masked<18>>(),
    Row<19, Masked<19>>(),
    Bare<20>(),
    Bare<21>(),
};

// Any value outside 0..21 falls back to row 0.
const gePixelFormat_Operations& RowOf(gePixelFormat a_Format)
{
    const int f = static_cast<int>(a_Format);
    return kTable[(f >= 0 && f <= GE_PIXELFORMAT_COUNT) ? f : 0];
}
} // namespace

uint32_t PixelFormat_ComposePixel(gePixelFormat Format, int R, int G, int B, int A)
{
    const auto& row = RowOf(Format);
    return row.ComposePixel ? row.ComposePixel(R, G, B, A) : 0;
}

void PixelFormat_DecomposePixel(gePixelFormat Format, uint32_t Pixel, int* R, int* G, int* B, int* A)
{
    const auto& row = RowOf(Format);
    // When a format has no operation, all four channels come back as 0, alpha included.
    if (row.DecomposePixel)
        row.DecomposePixel(Pixel, R, G, B, A);
    else
        *R = *G = *B = *A = 0;
}

uint32_t PixelFormat_GetPixel(gePixelFormat Format, uint8_t** Cursor)
{
    const auto& row = RowOf(Format);
    // When a format has no operation, the cursor is not advanced, so a caller stepping through a
    // row makes no progress.
    return row.GetPixel ? row.GetPixel(Cursor) : 0;
}

void PixelFormat_PutPixel(gePixelFormat Format, uint8_t** Cursor, uint32_t Pixel)
{
    const auto& row = RowOf(Format);
    if (row.PutPixel)
        row.PutPixel(Cursor, Pixel);
}

void PixelFormat_GetColor(gePixelFormat Format, uint8_t** Cursor, int* R, int* G, int* B, int* A)
{
    const auto& row = RowOf(Format);
    if (row.GetColor)
        row.GetColor(Cursor, R, G, B, A);
    else
        *R = *G = *B = *A = 0;
}

void PixelFormat_PutColor(gePixelFormat Format, uint8_t** Cursor, int R, int G, int B, int A)
{
    const auto& row = RowOf(Format);
    if (row.PutColor)
        row.PutColor(Cursor, R, G, B, A);
}

// Goes through 8-bit channels, so fill bits carry over. "565 RGB" 0xF800 converted to "32 bit
// ARGB" gives 0xFFFC0204, with the missing alpha arriving as its 255 fill.
uint32_t PixelFormat_ConvertPixel(gePixelFormat From, uint32_t Pixel, gePixelFormat To)
{
    int r, g, b, a;
    PixelFormat_DecomposePixel(From, Pixel, &r, &g, &b, &a);
    return PixelFormat_ComposePixel(To, r, g, b, a);
}

const gePixelFormat_Operations* PixelFormat_GetOperations(gePixelFormat Format)
{
    const int f = static_cast<int>(Format);
    // Unlike RowOf, this also rejects 21, so the extra row is never handed out.
    return (f >= 0 && f < GE_PIXELFORMAT_COUNT) ? &kTable[f] : nullptr;
}

bool PixelFormat_IsValid(gePixelFormat Format)
{
    // NO_DATA (0) counts as valid.
    return Format >= 0 && Format < GE_PIXELFORMAT_COUNT;
}

uint32_t PixelFormat_BytesPerPixel(gePixelFormat Format)
{
    return RowOf(Format).BytesPerPel;
}

bool PixelFormat_IsPalettized(gePixelFormat Format)
{
    return RowOf(Format).IsPalettized != 0;
}

uint32_t PixelFormat_AlphaMask(gePixelFormat Format)
{
    return RowOf(Format).AMask;
}

const char* PixelFormat_GetName(gePixelFormat Format)
{
    return RowOf(Format).Description;
}

bool PixelFormat_HasGoodAlpha(gePixelFormat Format)
{
    const uint32_t mask = RowOf(Format).AMask;
    // Clearing the lowest set bit leaves something only when two or more bits are set. So 0xF000
    // ("4444 ARGB") is true, while 0x8000 ("1555 ARGB") and 0 are false.
    return (mask & (mask - 1)) != 0;
}

bool PixelFormat_IsRaw(gePixelFormat Format)
{
    // False for "8bit pal", "wavelet" and both invalid rows.
    return RowOf(Format).ComposePixel != nullptr;
}
