// Span drawing: the reference form evaluates every step for every pixel in
// the plainest way; the fast form is specialised per kind of polygon, hoists
// what is constant along the row and works out four pixels at a time with
// SSE2 (part of every x86-64 processor) or in the AVX encoding, for
// lightmapped world polygons also eight at a time with AVX2, and lightmapped
// and plain textured ones sixteen at a time with AVX-512, whichever runs best
// on the processor. Tests hold them all to the same pixels.
#include "SoftRaster.h"

#include <algorithm>
#include <climits>

// GCC 12 takes the AVX-512 intrinsics' deliberately undefined start values for
// uninitialised ones once they are inlined (fixed in later versions).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace
{
struct Rgb
{
    uint32_t R, G, B;
};

// Bilinear sample of a three-byte map, coordinates in 1/256 texel, edges clamped.
Rgb SampleMapReference(const uint8_t* a_Map, int32_t a_W, int32_t a_H, float a_S, float a_T)
{
    const int32_t s = Soft_FloorToInt(a_S * 256.0f), t = Soft_FloorToInt(a_T * 256.0f);
    int32_t s0 = s >> 8, t0 = t >> 8;
    const uint32_t fs = static_cast<uint32_t>(s & 255), ft = static_cast<uint32_t>(t & 255);
    int32_t s1 = s0 + 1, t1 = t0 + 1;
    s0 = std::clamp(s0, 0, a_W - 1);
    s1 = std::clamp(s1, 0, a_W - 1);
    t0 = std::clamp(t0, 0, a_H - 1);
    t1 = std::clamp(t1, 0, a_H - 1);
    uint32_t out[3];
    for (int c = 0; c < 3; ++c)
    {
        const uint32_t a = a_Map[(t0 * a_W + s0) * 3 + c], b = a_Map[(t0 * a_W + s1) * 3 + c];
        const uint32_t d = a_Map[(t1 * a_W + s0) * 3 + c], e = a_Map[(t1 * a_W + s1) * 3 + c];
        const uint32_t top = a * (256 - fs) + b * fs, bottom = d * (256 - fs) + e * fs;
        out[c] = (top * (256 - ft) + bottom * ft + 32768) >> 16;
    }
    return {out[0], out[1], out[2]};
}

int32_t WrapReference(int32_t a_V, int32_t a_Size, bool a_Clamp)
{
    if (a_Clamp)
        return std::clamp(a_V, 0, a_Size - 1);
    const int32_t m = a_V % a_Size;
    return m < 0 ? m + a_Size : m;
}
} // namespace

void SoftSpan_Reference(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0, int32_t a_X1)
{
    for (int32_t x = a_X0; x < a_X1; ++x)
    {
        const float fx = static_cast<float>(x) - a_S.OriginX, fy = static_cast<float>(a_Y) - a_S.OriginY;
        const size_t at = static_cast<size_t>(a_Y) * a_T.Width + x;
        const float iz = SoftPlane_At(SoftPlane_Row(a_S.InvZ, fy), a_S.InvZ, fx);
        if (!(iz > 0.0f))
            continue;
        if (a_S.ZTest && iz < a_T.Depth[at])
            continue;
        const float z = 1.0f / iz;
        uint32_t r = Soft_ClampByte(SoftPlane_At(SoftPlane_Row(a_S.R, fy), a_S.R, fx));
        uint32_t g = Soft_ClampByte(SoftPlane_At(SoftPlane_Row(a_S.G, fy), a_S.G, fx));
        uint32_t b = Soft_ClampByte(SoftPlane_At(SoftPlane_Row(a_S.B, fy), a_S.B, fx));
        uint32_t alpha = static_cast<uint32_t>(a_S.Alpha);
        if (a_S.Texels)
        {
            const float u = SoftPlane_At(SoftPlane_Row(a_S.UZ, fy), a_S.UZ, fx) * z;
            const float v = SoftPlane_At(SoftPlane_Row(a_S.VZ, fy), a_S.VZ, fx) * z;
            const int32_t tx = WrapReference(Soft_FloorToInt(u * a_S.TexUScale + a_S.TexUOffset), a_S.TexW, a_S.Clamp);
            const int32_t ty = WrapReference(Soft_FloorToInt(v * a_S.TexVScale + a_S.TexVOffset), a_S.TexH, a_S.Clamp);
            const uint32_t texel = a_S.Texels[ty * a_S.TexW + tx];
            alpha = Soft_Mul255(texel >> 24, alpha);
            r = Soft_Mul255((texel >> 16) & 255, r);
            g = Soft_Mul255((texel >> 8) & 255, g);
            b = Soft_Mul255(texel & 255, b);
            if (a_S.Lightmap)
            {
                const float s = u * a_S.LmUScale + a_S.LmUOffset, t = v * a_S.LmVScale + a_S.LmVOffset;
                const Rgb light = SampleMapReference(a_S.Lightmap, a_S.LmW, a_S.LmH, s, t);
                r = Soft_Mul255(r, light.R);
                g = Soft_Mul255(g, light.G);
                b = Soft_Mul255(b, light.B);
                if (a_S.FogMap)
                {
                    const Rgb fog = SampleMapReference(a_S.FogMap, a_S.LmW, a_S.LmH, s, t);
                    r = std::min(255u, r + fog.R);
                    g = std::min(255u, g + fog.G);
                    b = std::min(255u, b + fog.B);
                }
            }
        }
        if (alpha == 0)
            continue; // a hole: neither colour nor depth
        if (a_S.Fog)
        {
            const uint32_t f = Soft_FogAmount(a_S, z);
            r = Soft_Div255(r * (255 - f) + static_cast<uint32_t>(a_S.FogR) * f + 127);
            g = Soft_Div255(g * (255 - f) + static_cast<uint32_t>(a_S.FogG) * f + 127);
            b = Soft_Div255(b * (255 - f) + static_cast<uint32_t>(a_S.FogB) * f + 127);
        }
        if (alpha < 255)
        {
            const uint32_t d = a_T.Color[at];
            r = Soft_Div255(r * alpha + ((d >> 16) & 255) * (255 - alpha) + 127);
            g = Soft_Div255(g * alpha + ((d >> 8) & 255) * (255 - alpha) + 127);
            b = Soft_Div255(b * alpha + (d & 255) * (255 - alpha) + 127);
        }
        a_T.Color[at] = (r << 16) | (g << 8) | b;
        if (a_S.ZWrite)
            a_T.Depth[at] = iz;
    }
}

namespace
{
// Bilinear sample as above with the clamping done once per texel pair.
inline void SampleMapFast(const uint8_t* a_Map, int32_t a_W, int32_t a_H, float a_S, float a_T, uint32_t* a_Out)
{
    const int32_t s = Soft_FloorToInt(a_S * 256.0f), t = Soft_FloorToInt(a_T * 256.0f);
    const int32_t si = s >> 8, ti = t >> 8;
    const uint32_t fs = static_cast<uint32_t>(s & 255), ft = static_cast<uint32_t>(t & 255);
    const int32_t s0 = si < 0 ? 0 : (si >= a_W ? a_W - 1 : si);
    const int32_t s1 = si + 1 < 0 ? 0 : (si + 1 >= a_W ? a_W - 1 : si + 1);
    const int32_t t0 = ti < 0 ? 0 : (ti >= a_H ? a_H - 1 : ti);
    const int32_t t1 = ti + 1 < 0 ? 0 : (ti + 1 >= a_H ? a_H - 1 : ti + 1);
    const uint8_t* p00 = a_Map + (t0 * a_W + s0) * 3;
    const uint8_t* p01 = a_Map + (t0 * a_W + s1) * 3;
    const uint8_t* p10 = a_Map + (t1 * a_W + s0) * 3;
    const uint8_t* p11 = a_Map + (t1 * a_W + s1) * 3;
    const uint32_t ws = 256 - fs, wt = 256 - ft;
    for (int c = 0; c < 3; ++c)
        a_Out[c] = ((p00[c] * ws + p01[c] * fs) * wt + (p10[c] * ws + p11[c] * fs) * ft + 32768) >> 16;
}

// The fog colour mixed in by amount 0..255, as the reference does.
inline void MixFog(const SoftSpanSetup& a_S, uint32_t a_Amount, uint32_t& a_R, uint32_t& a_G, uint32_t& a_B)
{
    const uint32_t k = 255 - a_Amount;
    a_R = Soft_Div255(a_R * k + static_cast<uint32_t>(a_S.FogR) * a_Amount + 127);
    a_G = Soft_Div255(a_G * k + static_cast<uint32_t>(a_S.FogG) * a_Amount + 127);
    a_B = Soft_Div255(a_B * k + static_cast<uint32_t>(a_S.FogB) * a_Amount + 127);
}

// The colour blended over the picture's pixel by Alpha below 255, else as it is.
inline uint32_t Over(uint32_t a_R, uint32_t a_G, uint32_t a_B, uint32_t a_Alpha, uint32_t a_Under)
{
    if (a_Alpha < 255)
    {
        const uint32_t k = 255 - a_Alpha;
        a_R = Soft_Div255(a_R * a_Alpha + ((a_Under >> 16) & 255) * k + 127);
        a_G = Soft_Div255(a_G * a_Alpha + ((a_Under >> 8) & 255) * k + 127);
        a_B = Soft_Div255(a_B * a_Alpha + (a_Under & 255) * k + 127);
    }
    return (a_R << 16) | (a_G << 8) | a_B;
}

// Vertex colours that are all 255 with an opaque polygon change nothing:
// Soft_Mul255(x, 255) is x, so such polygons skip the shading.
bool Unshaded(const SoftSpanSetup& a_S)
{
    auto white = [](const SoftPlane& a_P) { return a_P.A == 255.0f && a_P.Dx == 0.0f && a_P.Dy == 0.0f; };
    return a_S.Alpha == 255 && white(a_S.R) && white(a_S.G) && white(a_S.B);
}

// Soft_FloorToInt on four values: clamping first gives the same bounds (NaN
// takes the lower one, as max returns its second operand then).
inline __m128i FloorToInt4(__m128 a_V)
{
    a_V = _mm_min_ps(_mm_max_ps(a_V, _mm_set1_ps(-1.0e9f)), _mm_set1_ps(1.0e9f));
    const __m128i t = _mm_cvttps_epi32(a_V);
    const __m128 back = _mm_cvtepi32_ps(t);
    return _mm_add_epi32(t, _mm_castps_si128(_mm_cmplt_ps(a_V, back)));
}

// What the reference computes before it reads memory: 1/z, z, the texel and
// the lightmap coordinates, with the same operations in the same order so the
// results are bit for bit the same.
constexpr int32_t CHUNK = 32; // pixels whose coordinates are worked out in one go
struct FrontChunk
{
    alignas(16) float Iz[CHUNK];
    alignas(16) float Z[CHUNK];
    alignas(16) int32_t Tu[CHUNK];
    alignas(16) int32_t Tv[CHUNK];
    alignas(16) int32_t Ls[CHUNK];
    alignas(16) int32_t Lt[CHUNK];
};

// Of a power of two.
int32_t Log2(int32_t a_V)
{
    return a_V > 0 ? __builtin_ctz(static_cast<uint32_t>(a_V)) : 0;
}

// The set-up's values the front step uses, in registers for a whole span
// (the set-up itself could alias the picture, so the compiler would reload it).
struct FrontConsts
{
    __m128 OriginX, IzDx, UDx, VDx, TexUScale, TexUOffset, TexVScale, TexVOffset, LmUScale, LmUOffset, LmVScale,
        LmVOffset;
    __m128 RowIz, RowU, RowV;
    __m128i MaskU, MaskV; // power-of-two textures: the texel index is worked out here too
    __m128i ShiftW;
};

inline FrontConsts MakeFront(const SoftSpanSetup& a_S, float a_RowIz, float a_RowU, float a_RowV)
{
    return FrontConsts{_mm_set1_ps(a_S.OriginX),   _mm_set1_ps(a_S.InvZ.Dx),    _mm_set1_ps(a_S.UZ.Dx),
                       _mm_set1_ps(a_S.VZ.Dx),     _mm_set1_ps(a_S.TexUScale),  _mm_set1_ps(a_S.TexUOffset),
                       _mm_set1_ps(a_S.TexVScale), _mm_set1_ps(a_S.TexVOffset), _mm_set1_ps(a_S.LmUScale),
                       _mm_set1_ps(a_S.LmUOffset), _mm_set1_ps(a_S.LmVScale),   _mm_set1_ps(a_S.LmVOffset),
                       _mm_set1_ps(a_RowIz),       _mm_set1_ps(a_RowU),         _mm_set1_ps(a_RowV),
                       _mm_set1_epi32(a_S.TexW - 1), _mm_set1_epi32(a_S.TexH - 1), _mm_cvtsi32_si128(Log2(a_S.TexW))};
}

// Four pixels from x, stored at index At of the chunk. For a power-of-two
// texture Tu holds the texel's index (row * width + column) and Tv is unused.
template <bool Lit, bool Pow2>
inline void Front(const FrontConsts& a_C, int32_t a_X, FrontChunk* a_F, int32_t a_At)
{
    const __m128 fx = _mm_sub_ps(_mm_cvtepi32_ps(_mm_setr_epi32(a_X, a_X + 1, a_X + 2, a_X + 3)), a_C.OriginX);
    const __m128 iz = _mm_add_ps(a_C.RowIz, _mm_mul_ps(a_C.IzDx, fx));
    const __m128 z = _mm_div_ps(_mm_set1_ps(1.0f), iz);
    const __m128 u = _mm_mul_ps(_mm_add_ps(a_C.RowU, _mm_mul_ps(a_C.UDx, fx)), z);
    const __m128 v = _mm_mul_ps(_mm_add_ps(a_C.RowV, _mm_mul_ps(a_C.VDx, fx)), z);
    _mm_store_ps(a_F->Iz + a_At, iz);
    _mm_store_ps(a_F->Z + a_At, z);
    const __m128i tu = FloorToInt4(_mm_add_ps(_mm_mul_ps(u, a_C.TexUScale), a_C.TexUOffset));
    const __m128i tv = FloorToInt4(_mm_add_ps(_mm_mul_ps(v, a_C.TexVScale), a_C.TexVOffset));
    if constexpr (Pow2)
        _mm_store_si128(reinterpret_cast<__m128i*>(a_F->Tu + a_At),
                        _mm_or_si128(_mm_sll_epi32(_mm_and_si128(tv, a_C.MaskV), a_C.ShiftW),
                                     _mm_and_si128(tu, a_C.MaskU)));
    else
    {
        _mm_store_si128(reinterpret_cast<__m128i*>(a_F->Tu + a_At), tu);
        _mm_store_si128(reinterpret_cast<__m128i*>(a_F->Tv + a_At), tv);
    }
    if constexpr (Lit)
    {
        const __m128 s = _mm_add_ps(_mm_mul_ps(u, a_C.LmUScale), a_C.LmUOffset);
        const __m128 t = _mm_add_ps(_mm_mul_ps(v, a_C.LmVScale), a_C.LmVOffset);
        _mm_store_si128(reinterpret_cast<__m128i*>(a_F->Ls + a_At), FloorToInt4(_mm_mul_ps(s, _mm_set1_ps(256.0f))));
        _mm_store_si128(reinterpret_cast<__m128i*>(a_F->Lt + a_At), FloorToInt4(_mm_mul_ps(t, _mm_set1_ps(256.0f))));
    }
}

// The four lightmap texels around a point, red, green and blue in 16-bit
// lanes, kept while the pixels stay in one lightmap cell.
struct LightCell
{
    int32_t S = INT32_MIN, T = INT32_MIN;
    uint64_t A = 0, B = 0, C = 0, D = 0;
    // The same texels as 16-bit lanes for four pixels at once: red in lanes
    // 0-3 and green in 4-7 of each corner; blue of the top corners in 0-3
    // and of the bottom ones in 4-7.
    __m128i ARG = _mm_setzero_si128(), BRG = _mm_setzero_si128(), CRG = _mm_setzero_si128(),
            DRG = _mm_setzero_si128(), ACB = _mm_setzero_si128(), BDB = _mm_setzero_si128();
    // The bilinear sum a (256 - fs)(256 - ft) + b fs (256 - ft) + c (256 - fs) ft
    // + d fs ft + 32768 of each channel written as a polynomial in fs and ft:
    // Base (a << 16, plus 32768), the 16-bit pair (b - a, c - a) whose
    // products with (fs, ft) sum to the first-order term over 256, and
    // Cross = a - b - c + d, the factor of fs ft. Every term and partial sum
    // fits in 32 bits.
    __m128i Base[3], Slope[3], Cross[3];
};

// The lightmap cells met lately in this polygon on this thread, four kept: a
// cell's slot follows from its place, so the cells right, below and
// diagonally next to one never take its slot (the rows of a polygon mostly
// stay in the cells of the row before, and four pixels span two cells at most
// unless the cells are tiny).
struct CellCache
{
    LightCell Slot[4];
};

inline int32_t SlotOf(int32_t a_S, int32_t a_T)
{
    return (a_S + 2 * a_T) & 3;
}

// The distance fog's values for four pixels at once: Soft_FogAmount and
// MixFog in 16-bit lanes, red and green of four pixels in lanes 0-3 and 4-7,
// blue in both halves.
struct FogConsts
{
    __m128 Start, Range, End;
    __m128 Clear; // nearer than this, no fog at all
    __m128i RG, B;
    bool Ranged; // a range above zero, else all or nothing at the end
};

inline FogConsts MakeFog(const SoftSpanSetup& a_S)
{
    const float range = a_S.FogEnd - a_S.FogStart;
    const auto r = static_cast<int16_t>(a_S.FogR), g = static_cast<int16_t>(a_S.FogG),
               b = static_cast<int16_t>(a_S.FogB);
    // With a range, z below the start gives (z - start) <= 0, so an amount of
    // 0; without, the fog starts at the end.
    return FogConsts{_mm_set1_ps(a_S.FogStart),
                     _mm_set1_ps(range),
                     _mm_set1_ps(a_S.FogEnd),
                     _mm_set1_ps(range > 0.0f ? a_S.FogStart : a_S.FogEnd),
                     _mm_setr_epi16(r, r, r, r, g, g, g, g),
                     _mm_set1_epi16(b),
                     range > 0.0f};
}

// Soft_FogAmount of four depths: after the clamps the value converts as the
// reference's cast does (NaN takes the lower bound, as max returns its
// second operand then).
inline __m128i FogAmount4(const FogConsts& a_F, __m128 a_Z)
{
    if (!a_F.Ranged)
        return _mm_and_si128(_mm_castps_si128(_mm_cmpge_ps(a_Z, a_F.End)), _mm_set1_epi32(255));
    __m128 t = _mm_add_ps(_mm_mul_ps(_mm_div_ps(_mm_sub_ps(a_Z, a_F.Start), a_F.Range), _mm_set1_ps(255.0f)),
                          _mm_set1_ps(0.5f));
    t = _mm_min_ps(_mm_max_ps(t, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    return _mm_cvttps_epi32(t);
}

// Soft_Div255 of 16-bit lanes holding at most 255 * 255 + 127.
inline __m128i Div255x16(__m128i a_V)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(a_V, _mm_set1_epi16(1)), _mm_srli_epi16(a_V, 8)), 8);
}

// Soft_Mul255 on 16-bit lanes of values 0..255.
inline __m128i Mul255x16(__m128i a_A, __m128i a_B)
{
    return Div255x16(_mm_add_epi16(_mm_mullo_epi16(a_A, a_B), _mm_set1_epi16(127)));
}

// a * k + b * (255 - k), divided by 255 as the reference does: the fog's and
// the blend's mix. Every lane 0..255.
inline __m128i Mix255x16(__m128i a_A, __m128i a_K, __m128i a_B)
{
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), a_K);
    return Div255x16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a_A, a_K), _mm_mullo_epi16(a_B, rest)), _mm_set1_epi16(127)));
}

// Four pixels from their red and green (RG) and blue (B) 16-bit lanes.
inline __m128i Pack16(__m128i a_RG, __m128i a_B)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(_mm_unpacklo_epi16(a_RG, zero), 16),
                                     _mm_slli_epi32(_mm_unpackhi_epi16(a_RG, zero), 8)),
                        _mm_unpacklo_epi16(a_B, zero));
}

// MixFog on four pixels: red and green in RG, blue in B (see FogConsts).
inline void MixFog4(const FogConsts& a_F, __m128 a_Z, __m128i& a_RG, __m128i& a_B)
{
    // Mixing in an amount of 0 keeps the colour: the near pixels, most of a
    // level's, skip it.
    if (_mm_movemask_ps(_mm_cmplt_ps(a_Z, a_F.Clear)) == 15)
        return;
    const __m128i f32 = FogAmount4(a_F, a_Z);
    const __m128i f = _mm_packs_epi32(f32, f32);
    a_RG = Mix255x16(a_F.RG, f, a_RG);
    a_B = Mix255x16(a_F.B, f, a_B);
}

// What a span of a polygon needs that stays the same for the whole polygon,
// worked out at its first span on this thread.
struct PolygonState
{
    uint64_t Polygon = 0;
    FrontConsts Front; // the row values are left unset
    FogConsts Fog;
    CellCache Cells;
    // The columns of a small texture that hold only holes (bit per column),
    // once looked for.
    uint32_t HoleColumns = 0;
    bool HolesFound = false;
};
thread_local uint64_t t_Polygon = 1;
thread_local PolygonState t_State;

inline uint64_t Lanes(const uint8_t* a_P)
{
    return (static_cast<uint64_t>(a_P[0]) << 32) | (static_cast<uint64_t>(a_P[1]) << 16) | a_P[2];
}

// Eight 16-bit lanes: a in 0-3, b in 4-7.
inline __m128i Halves(uint32_t a_A, uint32_t a_B)
{
    const __m128i v = _mm_cvtsi32_si128(static_cast<int>(a_A | (a_B << 16)));
    const __m128i pairs = _mm_unpacklo_epi16(v, v); // a a b b
    return _mm_unpacklo_epi32(pairs, pairs);
}

// SampleMapReference's arithmetic, the three channels at once: the horizontal
// step stays below 65536 per lane, the vertical one below 2^24 in 32-bit lanes.
// Brings in the cell whose top-left texel is (si, ti), edges clamped.
inline __attribute__((always_inline)) void RefillCell(const SoftSpanSetup& a_S, LightCell* a_Cell, int32_t si, int32_t ti)
{
    const int32_t w = a_S.LmW, h = a_S.LmH;
    const int32_t s0 = si < 0 ? 0 : (si >= w ? w - 1 : si);
    const int32_t s1 = si + 1 < 0 ? 0 : (si + 1 >= w ? w - 1 : si + 1);
    const int32_t t0 = ti < 0 ? 0 : (ti >= h ? h - 1 : ti);
    const int32_t t1 = ti + 1 < 0 ? 0 : (ti + 1 >= h ? h - 1 : ti + 1);
    const uint8_t* m = a_S.Lightmap;
    const uint8_t* a = m + (static_cast<size_t>(t0) * w + s0) * 3;
    const uint8_t* b = m + (static_cast<size_t>(t0) * w + s1) * 3;
    const uint8_t* c = m + (static_cast<size_t>(t1) * w + s0) * 3;
    const uint8_t* d = m + (static_cast<size_t>(t1) * w + s1) * 3;
    a_Cell->A = Lanes(a);
    a_Cell->B = Lanes(b);
    a_Cell->C = Lanes(c);
    a_Cell->D = Lanes(d);
    a_Cell->S = si;
    a_Cell->T = ti;
    a_Cell->ARG = Halves(a[0], a[1]);
    a_Cell->BRG = Halves(b[0], b[1]);
    a_Cell->CRG = Halves(c[0], c[1]);
    a_Cell->DRG = Halves(d[0], d[1]);
    a_Cell->ACB = Halves(a[2], c[2]);
    a_Cell->BDB = Halves(b[2], d[2]);
    for (int k = 0; k < 3; ++k)
    {
        const int32_t ta = a[k], tb = b[k], tc = c[k], td = d[k];
        a_Cell->Base[k] = _mm_set1_epi32((ta << 16) + 32768);
        a_Cell->Slope[k] = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(tb - ta)) |
                                                               (static_cast<uint32_t>(tc - ta) << 16)));
        a_Cell->Cross[k] = _mm_set1_epi32(ta - tb - tc + td);
    }
}

// The polygon's state, made afresh at its first span on this thread.
inline PolygonState& StateOfPolygon(const SoftSpanSetup& a_S)
{
    PolygonState& p = t_State;
    if (p.Polygon != t_Polygon)
    {
        p.Polygon = t_Polygon;
        p.Front = MakeFront(a_S, 0.0f, 0.0f, 0.0f);
        p.Fog = MakeFog(a_S);
        p.HolesFound = false;
        for (LightCell& c : p.Cells.Slot)
            c.S = c.T = INT32_MIN;
    }
    return p;
}

// The cell whose top-left texel is (si, ti), brought in when not kept.
inline LightCell* CellAt(const SoftSpanSetup& a_S, CellCache* a_Cache, int32_t si, int32_t ti)
{
    LightCell* c = &a_Cache->Slot[SlotOf(si, ti)];
    if (si != c->S || ti != c->T) [[unlikely]]
        RefillCell(a_S, c, si, ti); // in line: a call would have the caller keep its registers in memory
    return c;
}

// SampleLight's arithmetic for four pixels of one cell, in 16-bit lanes
// (weights packed twice): red, green and blue in 32-bit lanes.
struct Light4
{
    __m128i R, G, B;
};
inline Light4 LightOfCell(const LightCell& a_C, __m128i a_Fs, __m128i a_Ft, __m128i a_Ws, __m128i a_Wt)
{
    // Horizontal step: below 65536 per lane.
    const __m128i topRG = _mm_add_epi16(_mm_mullo_epi16(a_C.ARG, a_Ws), _mm_mullo_epi16(a_C.BRG, a_Fs));
    const __m128i botRG = _mm_add_epi16(_mm_mullo_epi16(a_C.CRG, a_Ws), _mm_mullo_epi16(a_C.DRG, a_Fs));
    const __m128i tbB = _mm_add_epi16(_mm_mullo_epi16(a_C.ACB, a_Ws), _mm_mullo_epi16(a_C.BDB, a_Fs));
    // Vertical step in 32 bits: top * wt + bottom * ft + 32768, then >> 16.
    const __m128i half = _mm_set1_epi32(32768);
    const __m128i t1l = _mm_mullo_epi16(topRG, a_Wt), t1h = _mm_mulhi_epu16(topRG, a_Wt);
    const __m128i b1l = _mm_mullo_epi16(botRG, a_Ft), b1h = _mm_mulhi_epu16(botRG, a_Ft);
    Light4 l;
    l.R = _mm_srli_epi32(
        _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(t1l, t1h), _mm_unpacklo_epi16(b1l, b1h)), half), 16);
    l.G = _mm_srli_epi32(
        _mm_add_epi32(_mm_add_epi32(_mm_unpackhi_epi16(t1l, t1h), _mm_unpackhi_epi16(b1l, b1h)), half), 16);
    const __m128i wtft = _mm_unpacklo_epi64(a_Wt, a_Ft);
    const __m128i bl = _mm_mullo_epi16(tbB, wtft), bh = _mm_mulhi_epu16(tbB, wtft);
    l.B = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(bl, bh), _mm_unpackhi_epi16(bl, bh)), half), 16);
    return l;
}

// LightOfCell's values from the cell's polynomial, with SSE4.1's 32-bit
// multiply (written out, as the code around it is built for SSE2 too): Pairs
// holds fs | ft << 16 and Cross fs * ft in 32-bit lanes.
inline __attribute__((always_inline)) Light4 LightOfCellPoly(const LightCell& a_C, __m128i a_Pairs, __m128i a_Cross)
{
    __m128i out[3];
    for (int k = 0; k < 3; ++k)
    {
        __m128i cross;
        asm("vpmulld %2, %1, %0" : "=x"(cross) : "x"(a_Cross), "x"(a_C.Cross[k]));
        const __m128i first = _mm_slli_epi32(_mm_madd_epi16(a_Pairs, a_C.Slope[k]), 8);
        out[k] = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(a_C.Base[k], first), cross), 16);
    }
    return Light4{out[0], out[1], out[2]};
}

inline void SampleLight(const SoftSpanSetup& a_S, CellCache* a_Cache, int32_t a_Ls, int32_t a_Lt, uint32_t* a_Out)
{
    const LightCell* a_Cell = CellAt(a_S, a_Cache, a_Ls >> 8, a_Lt >> 8);
    const uint64_t fs = static_cast<uint64_t>(a_Ls & 255), ft = static_cast<uint64_t>(a_Lt & 255);
    const uint64_t ws = 256 - fs, wt = 256 - ft;
    const uint64_t top = a_Cell->A * ws + a_Cell->B * fs, bottom = a_Cell->C * ws + a_Cell->D * fs;
    constexpr uint64_t RB = 0x0000FFFF0000FFFFull;
    const uint64_t rb = (top & RB) * wt + (bottom & RB) * ft + 0x0000800000008000ull;
    const uint64_t g = ((top >> 16) & 0xFFFF) * wt + ((bottom >> 16) & 0xFFFF) * ft + 32768;
    a_Out[0] = static_cast<uint32_t>(rb >> 48) & 255;
    a_Out[1] = static_cast<uint32_t>(g >> 16) & 255;
    a_Out[2] = static_cast<uint32_t>(rb >> 16) & 255;
}

// ---- four pixels at a time ----
// The lightmapped, white, opaque, unfogged world polygon with a power-of-two
// texture, the bulk of a level's pixels, four neighbouring pixels in one go
// from front to picture, the per-polygon values kept from span to span.

#define SOFT_INLINE inline __attribute__((always_inline))

// One pixel of that polygon from the values the front step worked out: the
// per-pixel path for pixels the four- and eight-pixel steps leave (a depth
// test, a texel that is not opaque or lightmap cells smaller than the group).
// Fogged mixes in the distance fog after the light, as the reference does.
template <bool Fogged>
inline void LitPixel(const SoftSpanSetup& a_S, CellCache* a_Cells, float a_Iz, int32_t a_Texel, int32_t a_Ls,
                     int32_t a_Lt, uint32_t* a_Color, float* a_Depth)
{
    if (!(a_Iz > 0.0f) || (a_S.ZTest && a_Iz < *a_Depth))
        return;
    const uint32_t texel = a_S.Texels[a_Texel];
    const uint32_t alpha = texel >> 24;
    if (alpha == 0)
        return;
    uint32_t light[3];
    SampleLight(a_S, a_Cells, a_Ls, a_Lt, light);
    uint32_t r = Soft_Mul255((texel >> 16) & 255, light[0]), g = Soft_Mul255((texel >> 8) & 255, light[1]),
             b = Soft_Mul255(texel & 255, light[2]);
    if constexpr (Fogged)
        MixFog(a_S, Soft_FogAmount(a_S, 1.0f / a_Iz), r, g, b);
    *a_Color = Over(r, g, b, alpha, *a_Color);
    if (a_S.ZWrite)
        *a_Depth = a_Iz;
}

// What the reference works out for four pixels before it reads memory, with
// the same operations in the same order: 1/z, the texel's index and the
// lightmap coordinates in 1/256 texel.
struct LitFront
{
    __m128 Iz, Z;
    __m128i Index, Ls, Lt;
};

// Soft_FloorToInt on four values in the AVX form, with SSE4.1's rounding
// toward minus infinity: after the clamp the values are whole numbers that
// convert exactly. (Written out, as the code around it is built for SSE2 too.)
SOFT_INLINE __m128i FloorToInt4Round(__m128 a_V)
{
    a_V = _mm_min_ps(_mm_max_ps(a_V, _mm_set1_ps(-1.0e9f)), _mm_set1_ps(1.0e9f));
    __m128 floored;
    asm("vroundps $9, %1, %0" : "=x"(floored) : "x"(a_V));
    return _mm_cvttps_epi32(floored);
}

template <bool Vex>
SOFT_INLINE __m128i FloorLit(__m128 a_V)
{
    if constexpr (Vex)
        return FloorToInt4Round(a_V);
    else
        return FloorToInt4(a_V);
}

template <bool Vex>
SOFT_INLINE LitFront LitFrontOf(const FrontConsts& a_C, __m128 a_RowIz, __m128 a_RowU, __m128 a_RowV, __m128 a_X)
{
    const __m128 fx = _mm_sub_ps(a_X, a_C.OriginX);
    LitFront f;
    f.Iz = _mm_add_ps(a_RowIz, _mm_mul_ps(a_C.IzDx, fx));
    const __m128 z = _mm_div_ps(_mm_set1_ps(1.0f), f.Iz);
    f.Z = z;
    const __m128 u = _mm_mul_ps(_mm_add_ps(a_RowU, _mm_mul_ps(a_C.UDx, fx)), z);
    const __m128 v = _mm_mul_ps(_mm_add_ps(a_RowV, _mm_mul_ps(a_C.VDx, fx)), z);
    const __m128i tu = FloorLit<Vex>(_mm_add_ps(_mm_mul_ps(u, a_C.TexUScale), a_C.TexUOffset));
    const __m128i tv = FloorLit<Vex>(_mm_add_ps(_mm_mul_ps(v, a_C.TexVScale), a_C.TexVOffset));
    f.Index = _mm_or_si128(_mm_sll_epi32(_mm_and_si128(tv, a_C.MaskV), a_C.ShiftW), _mm_and_si128(tu, a_C.MaskU));
    const __m128 k256 = _mm_set1_ps(256.0f);
    f.Ls = FloorLit<Vex>(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(u, a_C.LmUScale), a_C.LmUOffset), k256));
    f.Lt = FloorLit<Vex>(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(v, a_C.LmVScale), a_C.LmVOffset), k256));
    return f;
}

// Lanes From..Count-1 of four pixels one by one.
template <bool Fogged>
__attribute__((noinline)) void LitPixels(const SoftSpanSetup& a_S, CellCache* a_Cells, const LitFront& a_F,
                                         int32_t a_From, int32_t a_Count, uint32_t* a_Color, float* a_Depth)
{
    alignas(16) float iz[4];
    alignas(16) int32_t index[4], ls[4], lt[4];
    _mm_store_ps(iz, a_F.Iz);
    _mm_store_si128(reinterpret_cast<__m128i*>(index), a_F.Index);
    _mm_store_si128(reinterpret_cast<__m128i*>(ls), a_F.Ls);
    _mm_store_si128(reinterpret_cast<__m128i*>(lt), a_F.Lt);
    for (int32_t k = a_From; k < a_Count; ++k)
        LitPixel<Fogged>(a_S, a_Cells, iz[k], index[k], ls[k], lt[k], a_Color + k, a_Depth + k);
}

// Draws the four pixels when all pass the depth test, have opaque texels and
// lie in at most two lightmap cells (the common case), and skips them when
// none passes; false leaves them to the pixel loop. The arithmetic is SampleLight's and Soft_Mul255's in 16-bit
// lanes. Drawing the same pixels again gives the same picture (each is
// opaque and keeps its depth), so a span's last four may overlap the ones
// before. Fogged mixes in the distance fog after the light, as the reference.
template <bool Vex, bool Fogged>
SOFT_INLINE bool LitQuad(const SoftSpanSetup& a_S, CellCache* a_Cells, const FogConsts& a_Fog, const LitFront& a_F,
                         const uint32_t* a_Texels, uint32_t* a_Color, float* a_Depth, bool a_ZTest, bool a_ZWrite)
{
    // Four pixels behind the picture's (a tenth of a level's) are done at once.
    __m128 pass = _mm_cmpgt_ps(a_F.Iz, _mm_setzero_ps());
    if (a_ZTest)
        pass = _mm_and_ps(pass, _mm_cmpnlt_ps(a_F.Iz, _mm_loadu_ps(a_Depth)));
    if (_mm_movemask_ps(pass) == 0)
        return true;
    // The corner texels from the cell all four share, or from the cells of
    // the first and last pixel when a cell edge runs between them.
    const __m128i si = _mm_srai_epi32(a_F.Ls, 8), ti = _mm_srai_epi32(a_F.Lt, 8);
    const __m128i inFirst =
        _mm_and_si128(_mm_cmpeq_epi32(si, _mm_shuffle_epi32(si, 0)), _mm_cmpeq_epi32(ti, _mm_shuffle_epi32(ti, 0)));
    const bool one = _mm_movemask_ps(_mm_castsi128_ps(inFirst)) == 15;
    const int32_t s0 = _mm_cvtsi128_si32(si), t0 = _mm_cvtsi128_si32(ti);
    int32_t s3 = s0, t3 = t0;
    if (!one)
    {
        const __m128i inLast = _mm_and_si128(_mm_cmpeq_epi32(si, _mm_shuffle_epi32(si, 0xFF)),
                                             _mm_cmpeq_epi32(ti, _mm_shuffle_epi32(ti, 0xFF)));
        s3 = _mm_cvtsi128_si32(_mm_shuffle_epi32(si, 0xFF));
        t3 = _mm_cvtsi128_si32(_mm_shuffle_epi32(ti, 0xFF));
        // (Two cells of one slot could not both be kept.)
        if (_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(inFirst, inLast))) != 15 || SlotOf(s0, t0) == SlotOf(s3, t3))
            return false;
    }
    const LightCell* first = CellAt(a_S, a_Cells, s0, t0);
    const LightCell* last = one ? first : CellAt(a_S, a_Cells, s3, t3);
    alignas(16) int32_t index[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(index), a_F.Index);
    const __m128i texel =
        _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a_Texels[index[0]])),
                                              _mm_cvtsi32_si128(static_cast<int>(a_Texels[index[1]]))),
                           _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a_Texels[index[2]])),
                                              _mm_cvtsi32_si128(static_cast<int>(a_Texels[index[3]]))));
    const __m128i opaque = _mm_cmpeq_epi32(_mm_or_si128(texel, _mm_set1_epi32(0x00FFFFFF)), _mm_set1_epi32(-1));
    if (_mm_movemask_ps(_mm_and_ps(pass, _mm_castsi128_ps(opaque))) != 15)
        return false;
    const __m128i byte = _mm_set1_epi32(255);
    const __m128i fs32 = _mm_and_si128(a_F.Ls, byte), ft32 = _mm_and_si128(a_F.Lt, byte);
    Light4 light, other;
    if constexpr (Vex)
    {
        const __m128i pairs = _mm_or_si128(fs32, _mm_slli_epi32(ft32, 16)), cross = _mm_madd_epi16(fs32, ft32);
        light = LightOfCellPoly(*first, pairs, cross);
        if (!one)
            other = LightOfCellPoly(*last, pairs, cross);
    }
    else
    {
        const __m128i fs = _mm_packs_epi32(fs32, fs32), ft = _mm_packs_epi32(ft32, ft32);
        const __m128i k256 = _mm_set1_epi16(256);
        const __m128i ws = _mm_sub_epi16(k256, fs), wt = _mm_sub_epi16(k256, ft);
        light = LightOfCell(*first, fs, ft, ws, wt);
        if (!one)
            other = LightOfCell(*last, fs, ft, ws, wt);
    }
    if (!one)
    {
        auto pick = [&](__m128i a_First, __m128i a_Other) {
            return _mm_or_si128(_mm_and_si128(inFirst, a_First), _mm_andnot_si128(inFirst, a_Other));
        };
        light = Light4{pick(light.R, other.R), pick(light.G, other.G), pick(light.B, other.B)};
    }
    // Texel times light, divided by 255 as Soft_Mul255 does.
    const __m128i tr = _mm_and_si128(_mm_srli_epi32(texel, 16), byte);
    const __m128i tg = _mm_and_si128(_mm_srli_epi32(texel, 8), byte);
    const __m128i tb = _mm_and_si128(texel, byte);
    __m128i rg = Mul255x16(_mm_packs_epi32(tr, tg), _mm_packs_epi32(light.R, light.G));
    __m128i b = Mul255x16(_mm_packs_epi32(tb, tb), _mm_packs_epi32(light.B, light.B));
    if constexpr (Fogged)
        MixFog4(a_Fog, a_F.Z, rg, b);
    const __m128i pixels = Pack16(rg, b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a_Color), pixels);
    if (a_ZWrite)
        _mm_storeu_ps(a_Depth, a_F.Iz);
    return true;
}

// The span by fours; the last four end at the span's end, overlapping the
// ones before, and a span shorter than four goes pixel by pixel. Built twice:
// with SSE2 and with the three-operand AVX encoding of the same operations.
constexpr int32_t PREFETCH_ROWS = 2;

// The polygon's span two rows down mostly covers the same columns: its
// depth and colour are asked for now, as a polygon's rows lie a picture row
// apart and the processor does not foresee that.
SOFT_INLINE void PrefetchRowsAhead(const SoftTarget& a_T, int32_t a_Y, int32_t a_X0, int32_t a_X1)
{
    if (a_Y + PREFETCH_ROWS >= a_T.Height)
        return;
    const size_t ahead = static_cast<size_t>(a_Y + PREFETCH_ROWS) * a_T.Width;
    for (int32_t p = a_X0; p < a_X1 + 16; p += 16)
    {
        const size_t at = ahead + static_cast<size_t>(p < a_X1 ? p : a_X1 - 1);
        _mm_prefetch(reinterpret_cast<const char*>(a_T.Depth + at), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(a_T.Color + at), _MM_HINT_T0);
    }
}

template <bool Vex, bool Fogged>
SOFT_INLINE void SpanLitBody(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0,
                             int32_t a_X1)
{
    PolygonState& state = StateOfPolygon(a_S);
    const FrontConsts& c = state.Front;
    CellCache* cells = &state.Cells;
    const float fy = static_cast<float>(a_Y) - a_S.OriginY;
    const __m128 rowIz = _mm_set1_ps(SoftPlane_Row(a_S.InvZ, fy));
    const __m128 rowU = _mm_set1_ps(SoftPlane_Row(a_S.UZ, fy)), rowV = _mm_set1_ps(SoftPlane_Row(a_S.VZ, fy));
    uint32_t* color = a_T.Color + static_cast<size_t>(a_Y) * a_T.Width;
    float* depth = a_T.Depth + static_cast<size_t>(a_Y) * a_T.Width;
    const uint32_t* texels = a_S.Texels;
    const bool zTest = a_S.ZTest, zWrite = a_S.ZWrite;
    const __m128i steps = _mm_setr_epi32(0, 1, 2, 3);
    PrefetchRowsAhead(a_T, a_Y, a_X0, a_X1);
    int32_t x = a_X0;
    if (a_X1 - a_X0 < 4)
    {
        const __m128 xs = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), steps));
        LitPixels<Fogged>(a_S, cells, LitFrontOf<Vex>(c, rowIz, rowU, rowV, xs), 0, a_X1 - a_X0, color + x,
                          depth + x);
        return;
    }
    // The fronts of up to eight groups of four are worked out back to back,
    // so that their divisions overlap, then the groups are drawn.
    constexpr int32_t GROUPS = 8;
    LitFront fronts[GROUPS];
    int32_t at[GROUPS], done[GROUPS];
    // The columns as floats, stepped by 4 (exact for whole numbers this small).
    __m128 columns = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), steps));
    const __m128 four = _mm_set1_ps(4.0f);
    while (x < a_X1)
    {
        int32_t count = 0;
        for (; count < GROUPS && x < a_X1; ++count, x += 4, columns = _mm_add_ps(columns, four))
        {
            // The last four end at the span's end: lanes before x are drawn.
            const bool last = x + 4 > a_X1;
            const int32_t start = last ? a_X1 - 4 : x;
            at[count] = start;
            done[count] = x - start;
            fronts[count] = LitFrontOf<Vex>(
                c, rowIz, rowU, rowV,
                last ? _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(start), steps)) : columns);
        }
        for (int32_t k = 0; k < count; ++k)
            if (!LitQuad<Vex, Fogged>(a_S, cells, state.Fog, fronts[k], texels, color + at[k], depth + at[k], zTest, zWrite))
                LitPixels<Fogged>(a_S, cells, fronts[k], done[k], 4, color + at[k], depth + at[k]);
    }
}

template <bool Fogged>
void SpanLitFast(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0, int32_t a_X1)
{
    SpanLitBody<false, Fogged>(a_S, a_T, a_Y, a_X0, a_X1);
}

template <bool Fogged>
__attribute__((target("avx2"))) void SpanLitVex(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y,
                                                int32_t a_X0, int32_t a_X1)
{
    SpanLitBody<true, Fogged>(a_S, a_T, a_Y, a_X0, a_X1);
}

// Coloured polygons: no texture, every step as in the reference.
template <bool Fogged>
void SpanColoured(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0, int32_t a_X1)
{
    const float fy = static_cast<float>(a_Y) - a_S.OriginY;
    const float rowIz = SoftPlane_Row(a_S.InvZ, fy);
    const float rowR = SoftPlane_Row(a_S.R, fy), rowG = SoftPlane_Row(a_S.G, fy), rowB = SoftPlane_Row(a_S.B, fy);
    uint32_t* color = a_T.Color + static_cast<size_t>(a_Y) * a_T.Width;
    float* depth = a_T.Depth + static_cast<size_t>(a_Y) * a_T.Width;
    const bool zTest = a_S.ZTest, zWrite = a_S.ZWrite;
    const uint32_t alpha = static_cast<uint32_t>(a_S.Alpha);
    if (alpha == 0)
        return;
    for (int32_t x = a_X0; x < a_X1; ++x)
    {
        const float fx = static_cast<float>(x) - a_S.OriginX;
        const float iz = SoftPlane_At(rowIz, a_S.InvZ, fx);
        if (!(iz > 0.0f) || (zTest && iz < depth[x]))
            continue;
        uint32_t r = Soft_ClampByte(SoftPlane_At(rowR, a_S.R, fx));
        uint32_t g = Soft_ClampByte(SoftPlane_At(rowG, a_S.G, fx));
        uint32_t b = Soft_ClampByte(SoftPlane_At(rowB, a_S.B, fx));
        if constexpr (Fogged)
            MixFog(a_S, Soft_FogAmount(a_S, 1.0f / iz), r, g, b);
        color[x] = Over(r, g, b, alpha, color[x]);
        if (zWrite)
            depth[x] = iz;
    }
}

template <bool Pow2, bool Lit, bool Fogged, bool Shaded>
void SpanTextured(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0, int32_t a_X1)
{
    const float fy = static_cast<float>(a_Y) - a_S.OriginY;
    const float rowIz = SoftPlane_Row(a_S.InvZ, fy);
    const float rowR = SoftPlane_Row(a_S.R, fy), rowG = SoftPlane_Row(a_S.G, fy), rowB = SoftPlane_Row(a_S.B, fy);
    const float rowU = SoftPlane_Row(a_S.UZ, fy), rowV = SoftPlane_Row(a_S.VZ, fy);
    uint32_t* color = a_T.Color + static_cast<size_t>(a_Y) * a_T.Width;
    float* depth = a_T.Depth + static_cast<size_t>(a_Y) * a_T.Width;
        const int32_t texW = a_S.TexW, texH = a_S.TexH;
    const uint32_t* texels = a_S.Texels;
    const bool zTest = a_S.ZTest, zWrite = a_S.ZWrite;
    const uint32_t polyAlpha = static_cast<uint32_t>(a_S.Alpha);
    const uint8_t* fogMap = a_S.FogMap;
    const bool clamp = a_S.Clamp;
    CellCache* cells = &StateOfPolygon(a_S).Cells;
    FrontChunk f;
    const FrontConsts consts = MakeFront(a_S, rowIz, rowU, rowV);
    for (int32_t xc = a_X0; xc < a_X1; xc += CHUNK)
    {
        const int32_t n = a_X1 - xc < CHUNK ? a_X1 - xc : CHUNK;
        // The divisions of a whole chunk run back to back, then its pixels.
        for (int32_t i = 0; i < n; i += 4)
            Front<Lit, Pow2>(consts, xc + i, &f, i);
        for (int32_t i = 0; i < n; ++i)
        {
            const int32_t x = xc + i;
            const float iz = f.Iz[i];
            if (!(iz > 0.0f) || (zTest && iz < depth[x]))
                continue;
            int32_t tx = 0, ty = 0;
            if constexpr (Pow2)
                tx = f.Tu[i];
            else if (const int32_t iu = f.Tu[i], iv = f.Tv[i]; clamp)
            {
                tx = iu < 0 ? 0 : (iu >= texW ? texW - 1 : iu);
                ty = iv < 0 ? 0 : (iv >= texH ? texH - 1 : iv);
            }
            else
            {
                tx = iu % texW;
                tx += tx < 0 ? texW : 0;
                ty = iv % texH;
                ty += ty < 0 ? texH : 0;
            }
            const uint32_t texel = texels[ty * texW + tx];
            if ((texel >> 24) == 0)
                continue;
            uint32_t r, g, b, alpha;
            if constexpr (Shaded)
            {
                const float fx = static_cast<float>(x) - a_S.OriginX;
                alpha = Soft_Mul255(texel >> 24, polyAlpha);
                r = Soft_Mul255((texel >> 16) & 255, Soft_ClampByte(SoftPlane_At(rowR, a_S.R, fx)));
                g = Soft_Mul255((texel >> 8) & 255, Soft_ClampByte(SoftPlane_At(rowG, a_S.G, fx)));
                b = Soft_Mul255(texel & 255, Soft_ClampByte(SoftPlane_At(rowB, a_S.B, fx)));
            }
            else
            {
                alpha = texel >> 24;
                r = (texel >> 16) & 255;
                g = (texel >> 8) & 255;
                b = texel & 255;
            }
            if constexpr (Lit)
            {
                uint32_t light[3];
                SampleLight(a_S, cells, f.Ls[i], f.Lt[i], light);
                r = Soft_Mul255(r, light[0]);
                g = Soft_Mul255(g, light[1]);
                b = Soft_Mul255(b, light[2]);
                if (fogMap)
                {
                    const float u = (rowU + a_S.UZ.Dx * (static_cast<float>(x) - a_S.OriginX)) * f.Z[i];
                    const float v = (rowV + a_S.VZ.Dx * (static_cast<float>(x) - a_S.OriginX)) * f.Z[i];
                    const float s = u * a_S.LmUScale + a_S.LmUOffset, t = v * a_S.LmVScale + a_S.LmVOffset;
                    uint32_t fog[3];
                    SampleMapFast(fogMap, a_S.LmW, a_S.LmH, s, t, fog);
                    r = std::min(255u, r + fog[0]);
                    g = std::min(255u, g + fog[1]);
                    b = std::min(255u, b + fog[2]);
                }
            }
            if (alpha == 0)
                continue;
            if constexpr (Fogged)
                MixFog(a_S, Soft_FogAmount(a_S, f.Z[i]), r, g, b);
            color[x] = Over(r, g, b, alpha, color[x]);
            if (zWrite)
                depth[x] = iz;
        }
    }
}

// ---- four pixels at a time, unlit ----
// A textured polygon without a lightmap, with a power-of-two texture that
// repeats or a texture of any size clamped at its edges (models, sprites,
// effects and unlit world faces), shaded or not, fogged or not,
// four pixels at a time with each lane's depth test, hole and blend kept in
// a mask: the lanes outside it keep the picture's colour and depth, so the
// span's last four may overlap the ones before.

// Soft_ClampByte on four values (NaN gives 0, as max returns its second
// operand then).
SOFT_INLINE __m128i ClampByte4(__m128 a_V)
{
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(a_V, _mm_setzero_ps()), _mm_set1_ps(255.0f)));
}

// The red and green (lanes 0-3, 4-7) and blue (both halves) of four pixels.
SOFT_INLINE void Unpack16(__m128i a_P, __m128i& a_RG, __m128i& a_B)
{
    const __m128i byte = _mm_set1_epi32(255);
    const __m128i b = _mm_and_si128(a_P, byte);
    a_RG = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(a_P, 16), byte), _mm_and_si128(_mm_srli_epi32(a_P, 8), byte));
    a_B = _mm_packs_epi32(b, b);
}

SOFT_INLINE __m128i Select(__m128i a_Mask, __m128i a_Yes, __m128i a_No)
{
    return _mm_or_si128(_mm_and_si128(a_Mask, a_Yes), _mm_andnot_si128(a_Mask, a_No));
}

// Texel coordinates held to 0..Max (SSE2 has no 32-bit min and max).
SOFT_INLINE __m128i ClampTexel4(__m128i a_V, __m128i a_Max)
{
    a_V = _mm_andnot_si128(_mm_cmpgt_epi32(_mm_setzero_si128(), a_V), a_V);
    return Select(_mm_cmpgt_epi32(a_V, a_Max), a_Max, a_V);
}

// The columns of a texture up to 32 texels wide (and 1024 in all) whose
// texels are all holes: a pixel there draws nothing whatever its row. (Rain,
// bars and grilles leave most of their polygons' pixels out this way.)
inline uint32_t HoleColumnsOf(const SoftSpanSetup& a_S)
{
    if (a_S.TexW > 32 || a_S.TexW * a_S.TexH > 1024)
        return 0;
    uint32_t holes = 0;
    for (int32_t x = 0; x < a_S.TexW; ++x)
    {
        bool hole = true;
        for (int32_t y = 0; y < a_S.TexH && hole; ++y)
            hole = (a_S.Texels[y * a_S.TexW + x] >> 24) == 0;
        holes |= hole ? 1u << x : 0u;
    }
    return holes;
}

template <bool Vex, bool Fogged, bool Shaded, bool Clamped>
SOFT_INLINE void SpanTexBody(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0,
                             int32_t a_X1)
{
    if (a_X1 - a_X0 < 4)
    {
        SpanTextured<!Clamped, false, Fogged, Shaded>(a_S, a_T, a_Y, a_X0, a_X1);
        return;
    }
    PolygonState& state = StateOfPolygon(a_S);
    const FrontConsts& c = state.Front;
    const FogConsts& fog = state.Fog;
    const float fy = static_cast<float>(a_Y) - a_S.OriginY;
    const __m128 rowIz = _mm_set1_ps(SoftPlane_Row(a_S.InvZ, fy));
    const __m128 rowU = _mm_set1_ps(SoftPlane_Row(a_S.UZ, fy)), rowV = _mm_set1_ps(SoftPlane_Row(a_S.VZ, fy));
    [[maybe_unused]] const __m128 rowR = _mm_set1_ps(SoftPlane_Row(a_S.R, fy)),
                                  rowG = _mm_set1_ps(SoftPlane_Row(a_S.G, fy)),
                                  rowB = _mm_set1_ps(SoftPlane_Row(a_S.B, fy));
    [[maybe_unused]] const __m128 rDx = _mm_set1_ps(a_S.R.Dx), gDx = _mm_set1_ps(a_S.G.Dx),
                                  bDx = _mm_set1_ps(a_S.B.Dx);
    [[maybe_unused]] const __m128i polyAlpha = _mm_set1_epi16(static_cast<int16_t>(a_S.Alpha));
    // The row's start, row * width, as a multiply of 16-bit halves (both
    // below 2^15, the high halves zero).
    [[maybe_unused]] const __m128i texW = _mm_set1_epi32(a_S.TexW);
    uint32_t* color = a_T.Color + static_cast<size_t>(a_Y) * a_T.Width;
    float* depth = a_T.Depth + static_cast<size_t>(a_Y) * a_T.Width;
    const uint32_t* texels = a_S.Texels;
    const bool zTest = a_S.ZTest, zWrite = a_S.ZWrite;
    const __m128i steps = _mm_setr_epi32(0, 1, 2, 3);
    const __m128i byte = _mm_set1_epi32(255), zero = _mm_setzero_si128();
    // With the AVX encoding's per-lane shift, four pixels whose texels lie in
    // columns of holes are left before their rows in the texture are worked out.
    if (!state.HolesFound)
    {
        state.HoleColumns = Vex && !Clamped ? HoleColumnsOf(a_S) : 0;
        state.HolesFound = true;
    }
    [[maybe_unused]] const bool holey = state.HoleColumns != 0;
    [[maybe_unused]] const __m128i holeColumns = _mm_set1_epi32(static_cast<int32_t>(state.HoleColumns));
    PrefetchRowsAhead(a_T, a_Y, a_X0, a_X1);
    // The columns as floats, stepped by 4 (exact for whole numbers this small).
    __m128 columns = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(a_X0), steps));
    const __m128 four = _mm_set1_ps(4.0f);
    for (int32_t x = a_X0; x < a_X1; x += 4, columns = _mm_add_ps(columns, four))
    {
        // The last four end at the span's end; the lanes before x are done.
        int32_t start = x;
        __m128 fx = _mm_sub_ps(columns, c.OriginX), lanes = _mm_castsi128_ps(_mm_set1_epi32(-1));
        if (x + 4 > a_X1)
        {
            start = a_X1 - 4;
            const __m128i xs = _mm_add_epi32(_mm_set1_epi32(start), steps);
            fx = _mm_sub_ps(_mm_cvtepi32_ps(xs), c.OriginX);
            lanes = _mm_castsi128_ps(_mm_cmpgt_epi32(xs, _mm_set1_epi32(x - 1)));
        }
        const __m128 iz = _mm_add_ps(rowIz, _mm_mul_ps(c.IzDx, fx));
        const __m128 under = _mm_loadu_ps(depth + start);
        __m128 pass = _mm_and_ps(_mm_cmpgt_ps(iz, _mm_setzero_ps()), lanes);
        if (zTest)
            pass = _mm_and_ps(pass, _mm_cmpnlt_ps(iz, under));
        if (_mm_movemask_ps(pass) == 0)
            continue;
        const __m128 z = _mm_div_ps(_mm_set1_ps(1.0f), iz);
        const __m128 u = _mm_mul_ps(_mm_add_ps(rowU, _mm_mul_ps(c.UDx, fx)), z);
        const __m128i tu = FloorLit<Vex>(_mm_add_ps(_mm_mul_ps(u, c.TexUScale), c.TexUOffset));
        if constexpr (Vex && !Clamped)
            if (holey)
            {
                __m128i bits;
                asm("vpsrlvd %2, %1, %0" : "=x"(bits) : "x"(holeColumns), "x"(_mm_and_si128(tu, c.MaskU)));
                const __m128i open = _mm_cmpeq_epi32(_mm_and_si128(bits, _mm_set1_epi32(1)), zero);
                if (_mm_movemask_ps(_mm_and_ps(pass, _mm_castsi128_ps(open))) == 0)
                    continue;
            }
        const __m128 v = _mm_mul_ps(_mm_add_ps(rowV, _mm_mul_ps(c.VDx, fx)), z);
        const __m128i tv = FloorLit<Vex>(_mm_add_ps(_mm_mul_ps(v, c.TexVScale), c.TexVOffset));
        alignas(16) int32_t index[4];
        if constexpr (Clamped)
            _mm_store_si128(reinterpret_cast<__m128i*>(index),
                            _mm_add_epi32(_mm_madd_epi16(ClampTexel4(tv, c.MaskV), texW), ClampTexel4(tu, c.MaskU)));
        else
            _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_or_si128(_mm_sll_epi32(_mm_and_si128(tv, c.MaskV), c.ShiftW),
                                                                              _mm_and_si128(tu, c.MaskU)));
        const __m128i texel =
            _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(texels[index[0]])),
                                                  _mm_cvtsi32_si128(static_cast<int>(texels[index[1]]))),
                               _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(texels[index[2]])),
                                                  _mm_cvtsi32_si128(static_cast<int>(texels[index[3]]))));
        __m128i alpha = _mm_srli_epi32(texel, 24);
        __m128i rg, b;
        Unpack16(texel, rg, b);
        if constexpr (Shaded)
        {
            const __m128i a16 = Mul255x16(_mm_packs_epi32(alpha, alpha), polyAlpha);
            alpha = _mm_unpacklo_epi16(a16, zero);
            const __m128i sb = ClampByte4(_mm_add_ps(rowB, _mm_mul_ps(bDx, fx)));
            rg = Mul255x16(rg, _mm_packs_epi32(ClampByte4(_mm_add_ps(rowR, _mm_mul_ps(rDx, fx))),
                                               ClampByte4(_mm_add_ps(rowG, _mm_mul_ps(gDx, fx)))));
            b = Mul255x16(b, _mm_packs_epi32(sb, sb));
        }
        // A hole takes neither colour nor depth.
        const __m128i draw = _mm_andnot_si128(_mm_cmpeq_epi32(alpha, zero), _mm_castps_si128(pass));
        if (_mm_movemask_ps(_mm_castsi128_ps(draw)) == 0)
            continue;
        if constexpr (Fogged)
            MixFog4(fog, z, rg, b);
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(color + start));
        if (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alpha, byte))) != 15)
        {
            // Blended over the picture (alpha 255 keeps the colour as it is).
            __m128i oldRG, oldB;
            Unpack16(old, oldRG, oldB);
            const __m128i a16 = _mm_packs_epi32(alpha, alpha);
            rg = Mix255x16(rg, a16, oldRG);
            b = Mix255x16(b, a16, oldB);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(color + start), Select(draw, Pack16(rg, b), old));
        if (zWrite)
            _mm_storeu_ps(depth + start, _mm_castsi128_ps(Select(draw, _mm_castps_si128(iz), _mm_castps_si128(under))));
    }
}

template <bool Fogged, bool Shaded, bool Clamped>
void SpanTexFast(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0, int32_t a_X1)
{
    SpanTexBody<false, Fogged, Shaded, Clamped>(a_S, a_T, a_Y, a_X0, a_X1);
}

template <bool Fogged, bool Shaded, bool Clamped>
__attribute__((target("avx2"))) void SpanTexVex(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y,
                                                int32_t a_X0, int32_t a_X1)
{
    SpanTexBody<true, Fogged, Shaded, Clamped>(a_S, a_T, a_Y, a_X0, a_X1);
}

template <bool Fogged, bool Shaded, bool Clamped>
SoftSpanFunc PickTex(bool a_Vex)
{
    return a_Vex ? &SpanTexVex<Fogged, Shaded, Clamped> : &SpanTexFast<Fogged, Shaded, Clamped>;
}
template <bool Clamped>
SoftSpanFunc PickTexKind(bool a_Fog, bool a_Shaded, bool a_Vex)
{
    if (a_Fog)
        return a_Shaded ? PickTex<true, true, Clamped>(a_Vex) : PickTex<true, false, Clamped>(a_Vex);
    return a_Shaded ? PickTex<false, true, Clamped>(a_Vex) : PickTex<false, false, Clamped>(a_Vex);
}

// ---- eight pixels at a time (AVX2) ----
// The lightmapped, white, opaque world polygon with a power-of-two texture,
// fogged or not: the bulk of a level's pixels. Every value is computed with the
// same operations as the reference (no fused multiply-adds: AVX2 code is
// built without FMA), and the bilinear lightmap sum, whose terms and partial
// sums are whole numbers below 2^24, is exact in single precision.
#define SOFT_WIDE __attribute__((target("avx2")))

SOFT_WIDE inline __m256i FloorToInt8(__m256 a_V)
{
    a_V = _mm256_min_ps(_mm256_max_ps(a_V, _mm256_set1_ps(-1.0e9f)), _mm256_set1_ps(1.0e9f));
    const __m256i t = _mm256_cvttps_epi32(a_V);
    const __m256 back = _mm256_cvtepi32_ps(t);
    return _mm256_add_epi32(t, _mm256_castps_si256(_mm256_cmp_ps(a_V, back, _CMP_LT_OQ)));
}

SOFT_WIDE inline __m256i Clamp8(__m256i a_V, __m256i a_Max)
{
    return _mm256_min_epi32(_mm256_max_epi32(a_V, _mm256_setzero_si256()), a_Max);
}

// Four bytes at each byte offset of a three-byte-per-texel map, shifted so the
// texel's red is the low byte; the read never passes the map's end (Last is
// its size less four, so the map holds at least two texels).
SOFT_WIDE inline __m256i GatherTexel(const uint8_t* a_Map, __m256i a_Offset, __m256i a_Last)
{
    const __m256i at = _mm256_min_epi32(a_Offset, a_Last);
    const __m256i v = _mm256_i32gather_epi32(reinterpret_cast<const int*>(a_Map), at, 1);
    return _mm256_srlv_epi32(v, _mm256_slli_epi32(_mm256_sub_epi32(a_Offset, at), 3));
}

SOFT_WIDE inline __m256 Channel8(__m256i a_V, int a_Shift)
{
    return _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(a_V, a_Shift), _mm256_set1_epi32(255)));
}

// The byte offset of texel (s, row start) of a three-byte-per-texel map.
SOFT_WIDE inline __m256i MapOffset(__m256i a_Row, __m256i a_S)
{
    const __m256i t = _mm256_add_epi32(a_Row, a_S);
    return _mm256_add_epi32(t, _mm256_add_epi32(t, t));
}

// One channel of the bilinear sample: (a ws wt + b fs wt + c ws ft + d fs ft + 32768) >> 16.
SOFT_WIDE inline __m256i Bilinear(__m256i a_A, __m256i a_B, __m256i a_C, __m256i a_D, int a_Shift, __m256 a_WA,
                                  __m256 a_WB, __m256 a_WC, __m256 a_WD)
{
    __m256 sum = _mm256_mul_ps(Channel8(a_A, a_Shift), a_WA);
    sum = _mm256_add_ps(sum, _mm256_mul_ps(Channel8(a_B, a_Shift), a_WB));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(Channel8(a_C, a_Shift), a_WC));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(Channel8(a_D, a_Shift), a_WD));
    sum = _mm256_add_ps(sum, _mm256_set1_ps(32768.0f));
    return _mm256_cvttps_epi32(_mm256_mul_ps(sum, _mm256_set1_ps(1.0f / 65536.0f)));
}

// Soft_Mul255 on 32-bit lanes of values 0..255.
SOFT_WIDE inline __m256i Mul255x8(__m256i a_A, __m256i a_B)
{
    const __m256i v = _mm256_add_epi32(_mm256_mullo_epi16(a_A, a_B), _mm256_set1_epi32(127));
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(v, _mm256_set1_epi32(1)), _mm256_srli_epi32(v, 8)), 8);
}

// a * ka + b * kb, divided by 255 as the reference does, on 32-bit lanes of
// values 0..255 with ka + kb = 255.
SOFT_WIDE inline __m256i Mix255x8(__m256i a_A, __m256i a_Ka, __m256i a_B, __m256i a_Kb)
{
    const __m256i v = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi16(a_A, a_Ka), _mm256_mullo_epi16(a_B, a_Kb)),
                                       _mm256_set1_epi32(127));
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(v, _mm256_set1_epi32(1)), _mm256_srli_epi32(v, 8)), 8);
}

// MixFog on eight pixels' channels in 32-bit lanes (each 0..255), the amount
// as Soft_FogAmount gives it; nothing when all are nearer than the fog.
SOFT_WIDE inline void MixFog8(const SoftSpanSetup& a_S, const FogConsts& a_F, __m256 a_Z, __m256i& a_R, __m256i& a_G,
                              __m256i& a_B)
{
    if (_mm256_movemask_ps(_mm256_cmp_ps(a_Z, _mm256_set1_ps(_mm_cvtss_f32(a_F.Clear)), _CMP_LT_OQ)) == 0xFF)
        return;
    __m256i f;
    if (a_F.Ranged)
    {
        __m256 t = _mm256_div_ps(_mm256_sub_ps(a_Z, _mm256_set1_ps(a_S.FogStart)),
                                 _mm256_set1_ps(_mm_cvtss_f32(a_F.Range)));
        t = _mm256_add_ps(_mm256_mul_ps(t, _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f));
        f = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(t, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
    }
    else
        f = _mm256_and_si256(_mm256_castps_si256(_mm256_cmp_ps(a_Z, _mm256_set1_ps(a_S.FogEnd), _CMP_GE_OQ)),
                             _mm256_set1_epi32(255));
    const __m256i k = _mm256_sub_epi32(_mm256_set1_epi32(255), f);
    a_R = Mix255x8(a_R, k, _mm256_set1_epi32(a_S.FogR), f);
    a_G = Mix255x8(a_G, k, _mm256_set1_epi32(a_S.FogG), f);
    a_B = Mix255x8(a_B, k, _mm256_set1_epi32(a_S.FogB), f);
}

// LightOfCellPoly on eight pixels of one cell: Pairs holds fs | ft << 16 and
// Cross fs * ft in 32-bit lanes; red, green and blue in 32-bit lanes.
struct Light8
{
    __m256i R, G, B;
};
SOFT_WIDE inline Light8 LightOfCell8(const LightCell& a_C, __m256i a_Pairs, __m256i a_Cross)
{
    __m256i out[3];
    for (int k = 0; k < 3; ++k)
    {
        const __m256i cross = _mm256_mullo_epi32(a_Cross, _mm256_broadcastsi128_si256(a_C.Cross[k]));
        const __m256i first =
            _mm256_slli_epi32(_mm256_madd_epi16(a_Pairs, _mm256_broadcastsi128_si256(a_C.Slope[k])), 8);
        out[k] = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_add_epi32(_mm256_broadcastsi128_si256(a_C.Base[k]), first), cross), 16);
    }
    return Light8{out[0], out[1], out[2]};
}

template <bool Fogged>
SOFT_WIDE void SpanLitWide(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0, int32_t a_X1)
{
    const float fy = static_cast<float>(a_Y) - a_S.OriginY;
    const __m256 rowIz = _mm256_set1_ps(SoftPlane_Row(a_S.InvZ, fy));
    const __m256 rowU = _mm256_set1_ps(SoftPlane_Row(a_S.UZ, fy)), rowV = _mm256_set1_ps(SoftPlane_Row(a_S.VZ, fy));
    const __m256 originX = _mm256_set1_ps(a_S.OriginX), izDx = _mm256_set1_ps(a_S.InvZ.Dx),
                 uDx = _mm256_set1_ps(a_S.UZ.Dx), vDx = _mm256_set1_ps(a_S.VZ.Dx);
    const __m256 texUScale = _mm256_set1_ps(a_S.TexUScale), texUOffset = _mm256_set1_ps(a_S.TexUOffset),
                 texVScale = _mm256_set1_ps(a_S.TexVScale), texVOffset = _mm256_set1_ps(a_S.TexVOffset);
    const __m256 lmUScale = _mm256_set1_ps(a_S.LmUScale), lmUOffset = _mm256_set1_ps(a_S.LmUOffset),
                 lmVScale = _mm256_set1_ps(a_S.LmVScale), lmVOffset = _mm256_set1_ps(a_S.LmVOffset);
    const __m256i maskU = _mm256_set1_epi32(a_S.TexW - 1), maskV = _mm256_set1_epi32(a_S.TexH - 1);
    const __m128i shiftW = _mm_cvtsi32_si128(Log2(a_S.TexW));
    const __m256i lmMaxS = _mm256_set1_epi32(a_S.LmW - 1), lmMaxT = _mm256_set1_epi32(a_S.LmH - 1),
                  lmW = _mm256_set1_epi32(a_S.LmW);
    const __m256i lmLast = _mm256_set1_epi32(a_S.LmW * a_S.LmH * 3 - 4);
    const __m256i byte = _mm256_set1_epi32(255), one = _mm256_set1_epi32(1), k256 = _mm256_set1_epi32(256);
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256 kLm = _mm256_set1_ps(256.0f);
    const uint32_t* texels = a_S.Texels;
    const uint8_t* map = a_S.Lightmap;
    const bool zTest = a_S.ZTest, zWrite = a_S.ZWrite;
    uint32_t* color = a_T.Color + static_cast<size_t>(a_Y) * a_T.Width;
    float* depth = a_T.Depth + static_cast<size_t>(a_Y) * a_T.Width;
    PolygonState& state = StateOfPolygon(a_S);
    CellCache* cells = &state.Cells;
    [[maybe_unused]] const FogConsts& fog = state.Fog;
    PrefetchRowsAhead(a_T, a_Y, a_X0, a_X1);
    for (int32_t x = a_X0; x < a_X1; x += 8)
    {
        const __m256i xs = _mm256_add_epi32(_mm256_set1_epi32(x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256 fx = _mm256_sub_ps(_mm256_cvtepi32_ps(xs), originX);
        const __m256 iz = _mm256_add_ps(rowIz, _mm256_mul_ps(izDx, fx));
        const __m256 z = _mm256_div_ps(_mm256_set1_ps(1.0f), iz);
        const __m256 u = _mm256_mul_ps(_mm256_add_ps(rowU, _mm256_mul_ps(uDx, fx)), z);
        const __m256 v = _mm256_mul_ps(_mm256_add_ps(rowV, _mm256_mul_ps(vDx, fx)), z);
        const __m256i tu = FloorToInt8(_mm256_add_ps(_mm256_mul_ps(u, texUScale), texUOffset));
        const __m256i tv = FloorToInt8(_mm256_add_ps(_mm256_mul_ps(v, texVScale), texVOffset));
        const __m256i index =
            _mm256_or_si256(_mm256_sll_epi32(_mm256_and_si256(tv, maskV), shiftW), _mm256_and_si256(tu, maskU));
        const __m256i ls = FloorToInt8(_mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(u, lmUScale), lmUOffset), kLm));
        const __m256i lt = FloorToInt8(_mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(v, lmVScale), lmVOffset), kLm));
        // The lanes inside the span: a span's last pixels take the same path,
        // with the memory beyond them neither read nor written.
        const int32_t n = a_X1 - x < 8 ? a_X1 - x : 8;
        const __m256i inside = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const int outside = ~_mm256_movemask_ps(_mm256_castsi256_ps(inside)) & 0xFF;
        __m256 pass = _mm256_cmp_ps(iz, _mm256_setzero_ps(), _CMP_GT_OQ);
        if (zTest)
        {
            // A whole group reads its depths plainly (a masked load is slow on some processors).
            const __m256 under = n == 8 ? _mm256_loadu_ps(depth + x) : _mm256_maskload_ps(depth + x, inside);
            pass = _mm256_and_ps(pass, _mm256_cmp_ps(iz, under, _CMP_NLT_UQ));
        }
        bool whole = (_mm256_movemask_ps(pass) | outside) == 0xFF;
        // Every lane's index lies inside the texture, so all eight are read.
        const __m256i texel = _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), index, 4);
        if (whole)
        {
            const __m256i opaque = _mm256_cmpeq_epi32(_mm256_and_si256(texel, alphaMask), alphaMask);
            whole = ((_mm256_movemask_ps(_mm256_castsi256_ps(opaque)) | outside) == 0xFF);
        }
        if (!whole)
        {
            alignas(32) float izs[8];
            alignas(32) int32_t indices[8], lss[8], lts[8];
            _mm256_store_ps(izs, iz);
            _mm256_store_si256(reinterpret_cast<__m256i*>(indices), index);
            _mm256_store_si256(reinterpret_cast<__m256i*>(lss), ls);
            _mm256_store_si256(reinterpret_cast<__m256i*>(lts), lt);
            for (int32_t i = 0; i < n; ++i)
                LitPixel<Fogged>(a_S, cells, izs[i], indices[i], lss[i], lts[i], color + x + i, depth + x + i);
            continue;
        }
        const __m256i fs = _mm256_and_si256(ls, byte), ft = _mm256_and_si256(lt, byte);
        const __m256i si = _mm256_srai_epi32(ls, 8), ti = _mm256_srai_epi32(lt, 8);
        __m256i lr, lg, lb;
        // Eight pixels mostly lie in one lightmap cell or two: their light is
        // the kept cells' polynomial (see LightCell), exactly the bilinear sum.
        const int32_t s0 = _mm256_cvtsi256_si32(si), t0 = _mm256_cvtsi256_si32(ti);
        const __m256i inFirst = _mm256_and_si256(_mm256_cmpeq_epi32(si, _mm256_set1_epi32(s0)),
                                                 _mm256_cmpeq_epi32(ti, _mm256_set1_epi32(t0)));
        const int firstLanes = _mm256_movemask_ps(_mm256_castsi256_ps(inFirst)) | outside;
        const __m256i lastLane = _mm256_set1_epi32(n - 1);
        const __m256i sLast = _mm256_permutevar8x32_epi32(si, lastLane),
                      tLast = _mm256_permutevar8x32_epi32(ti, lastLane);
        const __m256i inLast = _mm256_and_si256(_mm256_cmpeq_epi32(si, sLast), _mm256_cmpeq_epi32(ti, tLast));
        if (firstLanes == 0xFF ||
            ((_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(inFirst, inLast))) | outside) == 0xFF))
        {
            const __m256i pairs = _mm256_or_si256(fs, _mm256_slli_epi32(ft, 16));
            const __m256i cross = _mm256_madd_epi16(fs, ft);
            Light8 light = LightOfCell8(*CellAt(a_S, cells, s0, t0), pairs, cross);
            if (firstLanes != 0xFF)
            {
                // (The second cell may take the first one's slot: its values are in registers by now.)
                const Light8 other = LightOfCell8(
                    *CellAt(a_S, cells, _mm256_cvtsi256_si32(sLast), _mm256_cvtsi256_si32(tLast)), pairs, cross);
                light.R = _mm256_blendv_epi8(other.R, light.R, inFirst);
                light.G = _mm256_blendv_epi8(other.G, light.G, inFirst);
                light.B = _mm256_blendv_epi8(other.B, light.B, inFirst);
            }
            lr = light.R;
            lg = light.G;
            lb = light.B;
        }
        else
        {
            // Cells smaller than the group: the lightmap's four texels around each pixel, edges clamped.
            const __m256i s0v = Clamp8(si, lmMaxS), s1v = Clamp8(_mm256_add_epi32(si, one), lmMaxS);
            const __m256i row0 = _mm256_mullo_epi32(Clamp8(ti, lmMaxT), lmW);
            const __m256i row1 = _mm256_mullo_epi32(Clamp8(_mm256_add_epi32(ti, one), lmMaxT), lmW);
            const __m256i a = GatherTexel(map, MapOffset(row0, s0v), lmLast);
            const __m256i b = GatherTexel(map, MapOffset(row0, s1v), lmLast);
            const __m256i c = GatherTexel(map, MapOffset(row1, s0v), lmLast);
            const __m256i d = GatherTexel(map, MapOffset(row1, s1v), lmLast);
            const __m256 fsf = _mm256_cvtepi32_ps(fs), ftf = _mm256_cvtepi32_ps(ft);
            const __m256 wsf = _mm256_cvtepi32_ps(_mm256_sub_epi32(k256, fs)),
                         wtf = _mm256_cvtepi32_ps(_mm256_sub_epi32(k256, ft));
            const __m256 wa = _mm256_mul_ps(wsf, wtf), wb = _mm256_mul_ps(fsf, wtf), wc = _mm256_mul_ps(wsf, ftf),
                         wd = _mm256_mul_ps(fsf, ftf);
            lr = Bilinear(a, b, c, d, 0, wa, wb, wc, wd);
            lg = Bilinear(a, b, c, d, 8, wa, wb, wc, wd);
            lb = Bilinear(a, b, c, d, 16, wa, wb, wc, wd);
        }
        __m256i r = Mul255x8(_mm256_and_si256(_mm256_srli_epi32(texel, 16), byte), lr);
        __m256i g = Mul255x8(_mm256_and_si256(_mm256_srli_epi32(texel, 8), byte), lg);
        __m256i bl = Mul255x8(_mm256_and_si256(texel, byte), lb);
        if constexpr (Fogged)
            MixFog8(a_S, fog, z, r, g, bl);
        const __m256i pixels =
            _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r, 16), _mm256_slli_epi32(g, 8)), bl);
        if (n == 8)
        {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(color + x), pixels);
            if (zWrite)
                _mm256_storeu_ps(depth + x, iz);
            continue;
        }
        _mm256_maskstore_epi32(reinterpret_cast<int*>(color + x), inside, pixels);
        if (zWrite)
            _mm256_maskstore_ps(depth + x, inside, iz);
    }
}

// ---- sixteen pixels at a time (AVX-512) ----
// The eight-pixel form's polygons sixteen pixels at a time, one division per
// sixteen, with lane masks for the span's ends (masked reads and writes are
// cheap here) and the floor taken by the conversion's rounding. Same
// operations as the reference, built without FMA like the rest.
#define SOFT_WIDER __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl")))

// Soft_FloorToInt on sixteen values: after the clamp (NaN takes the lower
// bound, as max returns its second operand then) the values convert exactly
// rounding down.
SOFT_WIDER inline __m512i FloorToInt16(__m512 a_V)
{
    a_V = _mm512_min_ps(_mm512_max_ps(a_V, _mm512_set1_ps(-1.0e9f)), _mm512_set1_ps(1.0e9f));
    return _mm512_cvt_roundps_epi32(a_V, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

struct Light16
{
    __m512i R, G, B;
};

// LightOfCell8 on sixteen pixels.
SOFT_WIDER inline Light16 LightOfCell16(const LightCell& a_C, __m512i a_Pairs, __m512i a_Cross)
{
    __m512i out[3];
    for (int k = 0; k < 3; ++k)
    {
        const __m512i cross = _mm512_mullo_epi32(a_Cross, _mm512_broadcast_i32x4(a_C.Cross[k]));
        const __m512i first = _mm512_slli_epi32(_mm512_madd_epi16(a_Pairs, _mm512_broadcast_i32x4(a_C.Slope[k])), 8);
        out[k] = _mm512_srli_epi32(
            _mm512_add_epi32(_mm512_add_epi32(_mm512_broadcast_i32x4(a_C.Base[k]), first), cross), 16);
    }
    return Light16{out[0], out[1], out[2]};
}

// Clamp8, GatherTexel, MapOffset and Bilinear on sixteen pixels.
SOFT_WIDER inline __m512i Clamp16(__m512i a_V, __m512i a_Max)
{
    return _mm512_min_epi32(_mm512_max_epi32(a_V, _mm512_setzero_si512()), a_Max);
}

SOFT_WIDER inline __m512i GatherTexel16(const uint8_t* a_Map, __m512i a_Offset, __m512i a_Last)
{
    const __m512i at = _mm512_min_epi32(a_Offset, a_Last);
    const __m512i v = _mm512_i32gather_epi32(at, a_Map, 1);
    return _mm512_srlv_epi32(v, _mm512_slli_epi32(_mm512_sub_epi32(a_Offset, at), 3));
}

SOFT_WIDER inline __m512i MapOffset16(__m512i a_Row, __m512i a_S)
{
    const __m512i t = _mm512_add_epi32(a_Row, a_S);
    return _mm512_add_epi32(t, _mm512_add_epi32(t, t));
}

SOFT_WIDER inline __m512 Channel16(__m512i a_V, int a_Shift)
{
    return _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(a_V, a_Shift), _mm512_set1_epi32(255)));
}

SOFT_WIDER inline __m512i Bilinear16(__m512i a_A, __m512i a_B, __m512i a_C, __m512i a_D, int a_Shift, __m512 a_WA,
                                     __m512 a_WB, __m512 a_WC, __m512 a_WD)
{
    __m512 sum = _mm512_mul_ps(Channel16(a_A, a_Shift), a_WA);
    sum = _mm512_add_ps(sum, _mm512_mul_ps(Channel16(a_B, a_Shift), a_WB));
    sum = _mm512_add_ps(sum, _mm512_mul_ps(Channel16(a_C, a_Shift), a_WC));
    sum = _mm512_add_ps(sum, _mm512_mul_ps(Channel16(a_D, a_Shift), a_WD));
    sum = _mm512_add_ps(sum, _mm512_set1_ps(32768.0f));
    return _mm512_cvttps_epi32(_mm512_mul_ps(sum, _mm512_set1_ps(1.0f / 65536.0f)));
}

// Soft_Mul255 and the mix of Mix255x8 on 32-bit lanes of values 0..255.
SOFT_WIDER inline __m512i Div255x32(__m512i a_V)
{
    return _mm512_srli_epi32(_mm512_add_epi32(_mm512_add_epi32(a_V, _mm512_set1_epi32(1)), _mm512_srli_epi32(a_V, 8)),
                             8);
}
// Soft_Div255 of 16-bit lanes holding at most 255 * 255 + 127.
SOFT_WIDER inline __m512i Div255x16w(__m512i a_V)
{
    return _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(a_V, _mm512_set1_epi16(1)), _mm512_srli_epi16(a_V, 8)),
                             8);
}
SOFT_WIDER inline __m512i Mul255x32(__m512i a_A, __m512i a_B)
{
    return Div255x32(_mm512_add_epi32(_mm512_mullo_epi16(a_A, a_B), _mm512_set1_epi32(127)));
}
SOFT_WIDER inline __m512i Mix255x32(__m512i a_A, __m512i a_Ka, __m512i a_B, __m512i a_Kb)
{
    return Div255x32(_mm512_add_epi32(_mm512_add_epi32(_mm512_mullo_epi16(a_A, a_Ka), _mm512_mullo_epi16(a_B, a_Kb)),
                                      _mm512_set1_epi32(127)));
}

// MixFog8 on sixteen pixels.
SOFT_WIDER inline void MixFog16(const SoftSpanSetup& a_S, const FogConsts& a_F, __m512 a_Z, __m512i& a_R,
                                __m512i& a_G, __m512i& a_B)
{
    if (_mm512_cmp_ps_mask(a_Z, _mm512_set1_ps(_mm_cvtss_f32(a_F.Clear)), _CMP_LT_OQ) == 0xFFFF)
        return;
    __m512i f;
    if (a_F.Ranged)
    {
        __m512 t = _mm512_div_ps(_mm512_sub_ps(a_Z, _mm512_set1_ps(a_S.FogStart)),
                                 _mm512_set1_ps(_mm_cvtss_f32(a_F.Range)));
        t = _mm512_add_ps(_mm512_mul_ps(t, _mm512_set1_ps(255.0f)), _mm512_set1_ps(0.5f));
        f = _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(t, _mm512_setzero_ps()), _mm512_set1_ps(255.0f)));
    }
    else
        f = _mm512_maskz_mov_epi32(_mm512_cmp_ps_mask(a_Z, _mm512_set1_ps(a_S.FogEnd), _CMP_GE_OQ),
                                   _mm512_set1_epi32(255));
    const __m512i k = _mm512_sub_epi32(_mm512_set1_epi32(255), f);
    a_R = Mix255x32(a_R, k, _mm512_set1_epi32(a_S.FogR), f);
    a_G = Mix255x32(a_G, k, _mm512_set1_epi32(a_S.FogG), f);
    a_B = Mix255x32(a_B, k, _mm512_set1_epi32(a_S.FogB), f);
}

// The texels at sixteen indices of a power-of-two texture of at least 64
// texels. Neighbouring pixels mostly read one stretch of a row (a texture up to
// 64 texels wide is seen whole): when the lanes inside the span all fall in
// the aligned block of 64 texels that holds the first lane's, four plain reads
// and two permutes replace the gather, which is several times slower. Every
// lane's index lies inside the texture, and so does the block, as the
// texture's size is a multiple of 64.
SOFT_WIDER inline __m512i TexelsInWindow16(const uint32_t* a_Texels, __m512i a_Index, __mmask16 a_Inside)
{
    const int32_t base = _mm512_cvtsi512_si32(a_Index) & ~63;
    const __m512i at = _mm512_sub_epi32(a_Index, _mm512_set1_epi32(base));
    if (_mm512_mask_cmplt_epu32_mask(a_Inside, at, _mm512_set1_epi32(64)) != a_Inside)
        return _mm512_i32gather_epi32(a_Index, a_Texels, 4);
    const uint32_t* block = a_Texels + base;
    const __m512i low = _mm512_permutex2var_epi32(_mm512_loadu_si512(block), at, _mm512_loadu_si512(block + 16));
    const __m512i high =
        _mm512_permutex2var_epi32(_mm512_loadu_si512(block + 32), at, _mm512_loadu_si512(block + 48));
    return _mm512_mask_blend_epi32(_mm512_test_epi32_mask(at, _mm512_set1_epi32(32)), low, high);
}

// CellAt, always in line: a call would have the loop keep its registers in memory.
SOFT_INLINE LightCell* CellAtInLine(const SoftSpanSetup& a_S, CellCache* a_Cache, int32_t si, int32_t ti)
{
    LightCell* c = &a_Cache->Slot[SlotOf(si, ti)];
    if (si != c->S || ti != c->T) [[unlikely]]
        RefillCell(a_S, c, si, ti);
    return c;
}

// The cells one group of sixteen may take its light from before it reads
// the lightmap's texels directly (cells of a few pixels).
constexpr int32_t CELLS_PER_GROUP = 4;

// GCC 12 also takes them for uninitialised values in the functions below,
// which are kept out of line.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// The light of the Lanes of a group whose cells do not fit one window (cells
// of a few pixels, or a group reaching over more than two rows of cells):
// from the first few cells met, then from the lightmap's four texels around
// each pixel left, edges clamped. Exact, as every other way.
SOFT_WIDER __attribute__((noinline)) void LightSpread16(const SoftSpanSetup& a_S, CellCache* a_Cells, __mmask16 a_Lanes,
                                                        __m512i a_Si, __m512i a_Ti, __m512i a_Fs, __m512i a_Ft,
                                                        Light16* a_Out)
{
    const __m512i pairs = _mm512_or_si512(a_Fs, _mm512_slli_epi32(a_Ft, 16));
    const __m512i cross = _mm512_madd_epi16(a_Fs, a_Ft);
    alignas(64) int32_t sis[16], tis[16];
    _mm512_store_si512(sis, a_Si);
    _mm512_store_si512(tis, a_Ti);
    __m512i lr = _mm512_setzero_si512(), lg = lr, lb = lr;
    __mmask16 todo = a_Lanes;
    for (int32_t k = 0; k < CELLS_PER_GROUP && todo != 0; ++k)
    {
        const int lane = __builtin_ctz(todo);
        const int32_t s = sis[lane], t = tis[lane];
        const __mmask16 in = todo & _mm512_cmpeq_epi32_mask(a_Si, _mm512_set1_epi32(s)) &
                             _mm512_cmpeq_epi32_mask(a_Ti, _mm512_set1_epi32(t));
        const Light16 l = LightOfCell16(*CellAtInLine(a_S, a_Cells, s, t), pairs, cross);
        lr = _mm512_mask_mov_epi32(lr, in, l.R);
        lg = _mm512_mask_mov_epi32(lg, in, l.G);
        lb = _mm512_mask_mov_epi32(lb, in, l.B);
        todo &= static_cast<__mmask16>(~in);
    }
    if (todo != 0)
    {
        const __m512i one = _mm512_set1_epi32(1), k256 = _mm512_set1_epi32(256);
        const __m512i lmMaxS = _mm512_set1_epi32(a_S.LmW - 1), lmMaxT = _mm512_set1_epi32(a_S.LmH - 1),
                      lmW = _mm512_set1_epi32(a_S.LmW);
        const __m512i lmLast = _mm512_set1_epi32(a_S.LmW * a_S.LmH * 3 - 4);
        const __m512i s0 = Clamp16(a_Si, lmMaxS), s1 = Clamp16(_mm512_add_epi32(a_Si, one), lmMaxS);
        const __m512i row0 = _mm512_mullo_epi32(Clamp16(a_Ti, lmMaxT), lmW);
        const __m512i row1 = _mm512_mullo_epi32(Clamp16(_mm512_add_epi32(a_Ti, one), lmMaxT), lmW);
        const uint8_t* map = a_S.Lightmap;
        const __m512i a = GatherTexel16(map, MapOffset16(row0, s0), lmLast);
        const __m512i b = GatherTexel16(map, MapOffset16(row0, s1), lmLast);
        const __m512i c = GatherTexel16(map, MapOffset16(row1, s0), lmLast);
        const __m512i d = GatherTexel16(map, MapOffset16(row1, s1), lmLast);
        const __m512 fsf = _mm512_cvtepi32_ps(a_Fs), ftf = _mm512_cvtepi32_ps(a_Ft);
        const __m512 wsf = _mm512_cvtepi32_ps(_mm512_sub_epi32(k256, a_Fs)),
                     wtf = _mm512_cvtepi32_ps(_mm512_sub_epi32(k256, a_Ft));
        const __m512 wa = _mm512_mul_ps(wsf, wtf), wb = _mm512_mul_ps(fsf, wtf), wc = _mm512_mul_ps(wsf, ftf),
                     wd = _mm512_mul_ps(fsf, ftf);
        lr = _mm512_mask_mov_epi32(lr, todo, Bilinear16(a, b, c, d, 0, wa, wb, wc, wd));
        lg = _mm512_mask_mov_epi32(lg, todo, Bilinear16(a, b, c, d, 8, wa, wb, wc, wd));
        lb = _mm512_mask_mov_epi32(lb, todo, Bilinear16(a, b, c, d, 16, wa, wb, wc, wd));
    }
    *a_Out = Light16{lr, lg, lb};
}

// Sixteen neighbouring lightmap cells in s, in two neighbouring rows of
// cells, ready for the bilinear sum: a pixel's values are then two
// permutes away, where otherwise each pixel would look its cell up. For each
// channel, cell and row, K holds the top and bottom left texels times 256
// less 32768 (16-bit halves: low top, high bottom) and D the steps to the
// right texels, so that the sum is
//   lerp in s, 16 bits:   K + D * fs                (top, bottom less 32768)
//   lerp in t, 32 bits:   madd(that, wt | ft << 16) + 32768 * 257
// (the 32768s taken away come back as 32768 * (wt + ft) = 32768 * 256, and
// one more 32768 rounds). The halves hold top - 32768 and bottom - 32768,
// within a signed 16-bit lane, so the wrapping 16-bit products and sums are
// exact.
struct alignas(64) LitWindow
{
    int32_t K[3][2][16];
    int32_t D[3][2][16];
    int32_t S = 0, T = 0; // the first cell
    bool Valid = false;
};

// The sixteen-pixel lit form's per-thread block, keyed by the polygon: its
// window moves only when a group leaves it, from group to group and span to
// span of one polygon.
struct LitThread
{
    uint64_t Polygon = 0;
    LitWindow Window;
    // The set-up's values the groups use, in sixteen lanes, once per polygon:
    // the groups take them from memory, which spares each span the
    // broadcasts and keeps registers free.
    struct alignas(64) Consts
    {
        __m512 OriginX, IzDx, UDx, VDx, TexUScale, TexUOffset, TexVScale, TexVOffset, LmUScale, LmUOffset, LmVScale,
            LmVOffset;
        __m512i MaskU, MaskV;
    } Spread;
    bool SpreadDone = false;
};
thread_local LitThread t_Lit;

// This thread's block, emptied at a new polygon. (Read outside the AVX-512
// code: GCC 12 mishandles a thread-local access inside it.)
LitThread* LitOfThread()
{
    LitThread* l = &t_Lit;
    if (l->Polygon != t_Polygon)
    {
        l->Polygon = t_Polygon;
        l->SpreadDone = false;
        l->Window.Valid = false;
        l->Window.S = -(1 << 30); // no group's cells lie within 16 of it
    }
    return l;
}

// Fills the window whose first cell is (S, T): the texels of three rows of
// the lightmap from column S on, each coordinate clamped to the map as the
// reference clamps it.
SOFT_WIDER __attribute__((noinline)) void FillWindow(const SoftSpanSetup& a_S, LitWindow* a_W, int32_t a_S0,
                                                     int32_t a_T0)
{
    const __m512i steps = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i maxS = _mm512_set1_epi32(a_S.LmW - 1);
    const __m512i last = _mm512_set1_epi32(a_S.LmW * a_S.LmH * 3 - 4);
    const __m512i col0 = Clamp16(_mm512_add_epi32(_mm512_set1_epi32(a_S0), steps), maxS);
    const __m512i col1 = Clamp16(_mm512_add_epi32(_mm512_set1_epi32(a_S0 + 1), steps), maxS);
    // Columns S..S+16 inside the map lie in one stretch of 51 bytes: one
    // read, a permute giving 128-bit lane j the bytes of texels 4j..4j+4,
    // and byte shuffles, in place of gathers.
    const bool within = a_S0 >= 0 && a_S0 + 16 < a_S.LmW;
    const __m512i spread = _mm512_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12);
    const __m512i toLeft = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1));
    const __m512i toRight =
        _mm512_broadcast_i32x4(_mm_setr_epi8(3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 12, 13, 14, -1));
    __m512i left[3], right[3];
    for (int32_t r = 0; r < 3; ++r)
    {
        const int32_t t = std::clamp(a_T0 + r, 0, a_S.LmH - 1);
        if (within)
        {
            const uint8_t* at = a_S.Lightmap + (static_cast<size_t>(t) * a_S.LmW + a_S0) * 3;
            const __m512i bytes =
                _mm512_permutexvar_epi32(spread, _mm512_maskz_loadu_epi8((uint64_t{1} << 51) - 1, at));
            left[r] = _mm512_shuffle_epi8(bytes, toLeft);
            right[r] = _mm512_shuffle_epi8(bytes, toRight);
            continue;
        }
        const __m512i row = _mm512_set1_epi32(t * a_S.LmW);
        left[r] = GatherTexel16(a_S.Lightmap, MapOffset16(row, col0), last);
        right[r] = GatherTexel16(a_S.Lightmap, MapOffset16(row, col1), last);
    }
    const __m512i byte = _mm512_set1_epi32(255), low = _mm512_set1_epi32(0xFFFF),
                  bias = _mm512_set1_epi32(static_cast<int32_t>(0x80008000u));
    for (int32_t j = 0; j < 2; ++j)
        for (int32_t c = 0; c < 3; ++c)
        {
            const unsigned shift = 8u * static_cast<unsigned>(c);
            const __m512i a = _mm512_and_si512(_mm512_srli_epi32(left[j], shift), byte),
                          b = _mm512_and_si512(_mm512_srli_epi32(right[j], shift), byte),
                          cc = _mm512_and_si512(_mm512_srli_epi32(left[j + 1], shift), byte),
                          d = _mm512_and_si512(_mm512_srli_epi32(right[j + 1], shift), byte);
            const __m512i k = _mm512_xor_si512(_mm512_or_si512(_mm512_slli_epi32(a, 8), _mm512_slli_epi32(cc, 24)), bias);
            const __m512i dd = _mm512_or_si512(_mm512_and_si512(_mm512_sub_epi32(b, a), low),
                                               _mm512_slli_epi32(_mm512_sub_epi32(d, cc), 16));
            _mm512_store_si512(a_W->K[c][j], k);
            _mm512_store_si512(a_W->D[c][j], dd);
        }
    a_W->S = a_S0;
    a_W->T = a_T0;
    a_W->Valid = true;
}

// Moves the window so that it holds the cells of the group's Lanes, facing
// the way the group left it (so the next groups likely stay in it); false,
// with the window kept, when the cells do not fit one window.
SOFT_WIDER __attribute__((noinline)) bool MoveWindow(const SoftSpanSetup& a_S, LitWindow* a_W, __mmask16 a_Lanes,
                                                     __m512i a_Si, __m512i a_Ti)
{
    const int32_t minS = _mm512_mask_reduce_min_epi32(a_Lanes, a_Si), maxS = _mm512_mask_reduce_max_epi32(a_Lanes, a_Si);
    const int32_t minT = _mm512_mask_reduce_min_epi32(a_Lanes, a_Ti), maxT = _mm512_mask_reduce_max_epi32(a_Lanes, a_Ti);
    if (static_cast<int64_t>(maxS) - minS >= 16 || static_cast<int64_t>(maxT) - minT >= 2)
        return false;
    int32_t s = minS, t = minT;
    if (!a_W->Valid)
        s = minS - (15 - (maxS - minS)) / 2; // room on both sides
    else if (minS < a_W->S)
        s = maxS - 15;
    if (a_W->Valid && minT < a_W->T)
        t = maxT - 1;
    FillWindow(a_S, a_W, s, t);
    return true;
}

// The polygon's values for the groups, at its first span on this thread.
SOFT_WIDER __attribute__((noinline)) void SpreadConsts(const SoftSpanSetup& a_S, LitThread* a_Lit)
{
    LitThread::Consts& c = a_Lit->Spread;
    c.OriginX = _mm512_set1_ps(a_S.OriginX);
    c.IzDx = _mm512_set1_ps(a_S.InvZ.Dx);
    c.UDx = _mm512_set1_ps(a_S.UZ.Dx);
    c.VDx = _mm512_set1_ps(a_S.VZ.Dx);
    c.TexUScale = _mm512_set1_ps(a_S.TexUScale);
    c.TexUOffset = _mm512_set1_ps(a_S.TexUOffset);
    c.TexVScale = _mm512_set1_ps(a_S.TexVScale);
    c.TexVOffset = _mm512_set1_ps(a_S.TexVOffset);
    c.LmUScale = _mm512_set1_ps(a_S.LmUScale);
    c.LmUOffset = _mm512_set1_ps(a_S.LmUOffset);
    c.LmVScale = _mm512_set1_ps(a_S.LmVScale);
    c.LmVOffset = _mm512_set1_ps(a_S.LmVOffset);
    c.MaskU = _mm512_set1_epi32(a_S.TexW - 1);
    c.MaskV = _mm512_set1_epi32(a_S.TexH - 1);
    a_Lit->SpreadDone = true;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

template <bool Fogged>
SOFT_WIDER void SpanLitWiderBody(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0,
                                 int32_t a_X1, PolygonState* a_State, LitThread* a_Lit)
{
    const float fy = static_cast<float>(a_Y) - a_S.OriginY;
    const __m512 rowIz = _mm512_set1_ps(SoftPlane_Row(a_S.InvZ, fy));
    const __m512 rowU = _mm512_set1_ps(SoftPlane_Row(a_S.UZ, fy)), rowV = _mm512_set1_ps(SoftPlane_Row(a_S.VZ, fy));
    if (!a_Lit->SpreadDone) [[unlikely]]
        SpreadConsts(a_S, a_Lit);
    const LitThread::Consts& c = a_Lit->Spread;
    const __m512 &originX = c.OriginX, &izDx = c.IzDx, &uDx = c.UDx, &vDx = c.VDx;
    const __m512 &texUScale = c.TexUScale, &texUOffset = c.TexUOffset, &texVScale = c.TexVScale,
                 &texVOffset = c.TexVOffset;
    const __m512 &lmUScale = c.LmUScale, &lmUOffset = c.LmUOffset, &lmVScale = c.LmVScale, &lmVOffset = c.LmVOffset;
    const __m512i &maskU = c.MaskU, &maskV = c.MaskV;
    const __m128i shiftW = _mm_cvtsi32_si128(Log2(a_S.TexW));
    const __m512i byte = _mm512_set1_epi32(255);
    const __m512i alphaMask = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512 kLm = _mm512_set1_ps(256.0f);
    const __m512i steps = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i k256 = _mm512_set1_epi32(256), sixteen = _mm512_set1_epi32(16), two = _mm512_set1_epi32(2);
    const __m512i rounding = _mm512_set1_epi32(32768 * 257);
    const __m512i upper = _mm512_set1_epi32(static_cast<int32_t>(0xFFFF0000u)),
                  redBlue = _mm512_set1_epi32(0x00FF00FF);
    const uint32_t* texels = a_S.Texels;
    const bool zTest = a_S.ZTest, zWrite = a_S.ZWrite;
    uint32_t* color = a_T.Color + static_cast<size_t>(a_Y) * a_T.Width;
    float* depth = a_T.Depth + static_cast<size_t>(a_Y) * a_T.Width;
    const bool windowed = a_S.TexW * a_S.TexH >= 64;
    CellCache* cells = &a_State->Cells;
    [[maybe_unused]] const FogConsts& fog = a_State->Fog;
    LitWindow* window = &a_Lit->Window;
    PrefetchRowsAhead(a_T, a_Y, a_X0, a_X1);
    for (int32_t x = a_X0; x < a_X1; x += 16)
    {
        const __m512 fx = _mm512_sub_ps(_mm512_cvtepi32_ps(_mm512_add_epi32(_mm512_set1_epi32(x), steps)), originX);
        const __m512 iz = _mm512_add_ps(rowIz, _mm512_mul_ps(izDx, fx));
        // The lanes inside the span; the memory beyond it is neither read nor written.
        const int32_t n = a_X1 - x < 16 ? a_X1 - x : 16;
        const __mmask16 inside = static_cast<__mmask16>((1u << n) - 1u);
        __mmask16 pass = _mm512_cmp_ps_mask(iz, _mm512_setzero_ps(), _CMP_GT_OQ);
        if (zTest)
            pass &= _mm512_cmp_ps_mask(iz, _mm512_maskz_loadu_ps(inside, depth + x), _CMP_NLT_UQ);
        // A group hidden whole costs no division and no reads.
        if ((pass & inside) == 0)
            continue;
        const __m512 z = _mm512_div_ps(_mm512_set1_ps(1.0f), iz);
        const __m512 u = _mm512_mul_ps(_mm512_add_ps(rowU, _mm512_mul_ps(uDx, fx)), z);
        const __m512 v = _mm512_mul_ps(_mm512_add_ps(rowV, _mm512_mul_ps(vDx, fx)), z);
        const __m512i tu = FloorToInt16(_mm512_add_ps(_mm512_mul_ps(u, texUScale), texUOffset));
        const __m512i tv = FloorToInt16(_mm512_add_ps(_mm512_mul_ps(v, texVScale), texVOffset));
        const __m512i index =
            _mm512_or_si512(_mm512_sll_epi32(_mm512_and_si512(tv, maskV), shiftW), _mm512_and_si512(tu, maskU));
        const __m512i ls = FloorToInt16(_mm512_mul_ps(_mm512_add_ps(_mm512_mul_ps(u, lmUScale), lmUOffset), kLm));
        const __m512i lt = FloorToInt16(_mm512_mul_ps(_mm512_add_ps(_mm512_mul_ps(v, lmVScale), lmVOffset), kLm));
        const __m512i texel = windowed ? TexelsInWindow16(texels, index, inside) : _mm512_i32gather_epi32(index, texels, 4);
        // A hole takes neither colour nor depth; a texel that is not opaque
        // blends over the picture, as LitPixel does.
        const __mmask16 opaque = _mm512_cmpeq_epi32_mask(_mm512_and_si512(texel, alphaMask), alphaMask);
        const __mmask16 draw = pass & inside & _mm512_test_epi32_mask(texel, alphaMask);
        if (draw == 0)
            continue;
        const __m512i fs = _mm512_and_si512(ls, byte), ft = _mm512_and_si512(lt, byte);
        const __m512i si = _mm512_srai_epi32(ls, 8), ti = _mm512_srai_epi32(lt, 8);
        // (The lanes that pass, whatever their texels: the light need not
        // wait for the texel reads.)
        const __mmask16 lanes = pass & inside;
        __m512i ds = _mm512_sub_epi32(si, _mm512_set1_epi32(window->S));
        __m512i dt = _mm512_sub_epi32(ti, _mm512_set1_epi32(window->T));
        __mmask16 held = _mm512_mask_cmplt_epu32_mask(_mm512_mask_cmplt_epu32_mask(lanes, ds, sixteen), dt, two);
        if (held != lanes) [[unlikely]]
        {
            held = 0;
            if (MoveWindow(a_S, window, lanes, si, ti))
            {
                ds = _mm512_sub_epi32(si, _mm512_set1_epi32(window->S));
                dt = _mm512_sub_epi32(ti, _mm512_set1_epi32(window->T));
                held = lanes;
            }
        }
        // The light of red and blue together, red in the upper 16 bits of a
        // lane and blue in the lower, as in a pixel; green alone.
        __m512i lightRB, lightG;
        if (held == lanes) [[likely]]
        {
            // Lanes 0-15 of the tables are the top row of cells, 16-31 the bottom one.
            const __m512i at = _mm512_add_epi32(ds, _mm512_slli_epi32(dt, 4));
            const __m512i fs2 = _mm512_or_si512(fs, _mm512_slli_epi32(fs, 16));
            const __m512i wtft = _mm512_or_si512(_mm512_sub_epi32(k256, ft), _mm512_slli_epi32(ft, 16));
            __m512i sum[3];
            for (int c = 0; c < 3; ++c)
            {
                const __m512i k = _mm512_permutex2var_epi32(_mm512_load_si512(window->K[c][0]), at,
                                                            _mm512_load_si512(window->K[c][1]));
                const __m512i d = _mm512_permutex2var_epi32(_mm512_load_si512(window->D[c][0]), at,
                                                            _mm512_load_si512(window->D[c][1]));
                const __m512i topBottom = _mm512_add_epi16(k, _mm512_mullo_epi16(d, fs2));
                sum[c] = _mm512_add_epi32(_mm512_madd_epi16(topBottom, wtft), rounding);
            }
            // (upper half of red) | blue >> 16
            lightRB = _mm512_ternarylogic_epi32(sum[0], _mm512_srli_epi32(sum[2], 16), upper, 0xEC);
            lightG = _mm512_srli_epi32(sum[1], 16);
        }
        else
        {
            Light16 spread;
            LightSpread16(a_S, cells, lanes, si, ti, fs, ft, &spread);
            lightRB = _mm512_or_si512(_mm512_slli_epi32(spread.R, 16), spread.B);
            lightG = spread.G;
        }
        // Soft_Mul255 of red and blue in 16-bit lanes: a product and 127 stay
        // below 65536, and so does the division's sum.
        const __m512i rb = Div255x16w(
            _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(texel, redBlue), lightRB), _mm512_set1_epi16(127)));
        __m512i g = Mul255x32(_mm512_and_si512(_mm512_srli_epi32(texel, 8), byte), lightG);
        __m512i pixels = _mm512_or_si512(rb, _mm512_slli_epi32(g, 8));
        const __mmask16 blend = draw & static_cast<__mmask16>(~opaque);
        if (Fogged || blend != 0)
        {
            __m512i r = _mm512_srli_epi32(rb, 16), bl = _mm512_and_si512(rb, byte);
            if constexpr (Fogged)
                MixFog16(a_S, fog, z, r, g, bl);
            if (blend != 0)
            {
                const __m512i old = _mm512_maskz_loadu_epi32(blend, color + x);
                const __m512i alpha = _mm512_srli_epi32(texel, 24), rest = _mm512_sub_epi32(byte, alpha);
                const __m512i oldR = _mm512_and_si512(_mm512_srli_epi32(old, 16), byte),
                              oldG = _mm512_and_si512(_mm512_srli_epi32(old, 8), byte),
                              oldB = _mm512_and_si512(old, byte);
                r = _mm512_mask_mov_epi32(r, blend, Mix255x32(r, alpha, oldR, rest));
                g = _mm512_mask_mov_epi32(g, blend, Mix255x32(g, alpha, oldG, rest));
                bl = _mm512_mask_mov_epi32(bl, blend, Mix255x32(bl, alpha, oldB, rest));
            }
            pixels = _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi32(r, 16), _mm512_slli_epi32(g, 8)), bl);
        }
        _mm512_mask_storeu_epi32(color + x, draw, pixels);
        if (zWrite)
            _mm512_mask_storeu_ps(depth + x, draw, iz);
    }
}

// The thread's blocks are found here, outside the AVX-512 code, and handed in.
template <bool Fogged>
void SpanLitWider(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0, int32_t a_X1)
{
    SpanLitWiderBody<Fogged>(a_S, a_T, a_Y, a_X0, a_X1, &StateOfPolygon(a_S), LitOfThread());
}

// SoftClampByte on sixteen values (NaN gives 0, as max returns its second
// operand then).
SOFT_WIDER inline __m512i ClampByte16(__m512 a_V)
{
    return _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(a_V, _mm512_setzero_ps()), _mm512_set1_ps(255.0f)));
}

// A vertex colour channel at sixteen pixels, clamped to a byte.
SOFT_WIDER inline __m512i Shade16(float a_Row, float a_Dx, __m512 a_Fx)
{
    return ClampByte16(_mm512_add_ps(_mm512_set1_ps(a_Row), _mm512_mul_ps(_mm512_set1_ps(a_Dx), a_Fx)));
}

// SpanTexBody's polygons (textured, no lightmap, a power-of-two texture that
// repeats or any texture clamped at its edges; shaded or not, fogged or not,
// blended or not) sixteen pixels at a time, each lane's depth test, hole and
// blend in a lane mask.
template <bool Fogged, bool Shaded, bool Clamped>
SOFT_WIDER void SpanTexWider(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0, int32_t a_X1)
{
    PolygonState& state = StateOfPolygon(a_S);
    [[maybe_unused]] const FogConsts& fog = state.Fog;
    const float fy = static_cast<float>(a_Y) - a_S.OriginY;
    const __m512 rowIz = _mm512_set1_ps(SoftPlane_Row(a_S.InvZ, fy));
    const __m512 rowU = _mm512_set1_ps(SoftPlane_Row(a_S.UZ, fy)), rowV = _mm512_set1_ps(SoftPlane_Row(a_S.VZ, fy));
    const __m512 originX = _mm512_set1_ps(a_S.OriginX), izDx = _mm512_set1_ps(a_S.InvZ.Dx),
                 uDx = _mm512_set1_ps(a_S.UZ.Dx), vDx = _mm512_set1_ps(a_S.VZ.Dx);
    const __m512 texUScale = _mm512_set1_ps(a_S.TexUScale), texUOffset = _mm512_set1_ps(a_S.TexUOffset),
                 texVScale = _mm512_set1_ps(a_S.TexVScale), texVOffset = _mm512_set1_ps(a_S.TexVOffset);
    const __m512i maxU = _mm512_set1_epi32(a_S.TexW - 1), maxV = _mm512_set1_epi32(a_S.TexH - 1);
    [[maybe_unused]] const __m512i texW = _mm512_set1_epi32(a_S.TexW);
    [[maybe_unused]] const __m128i shiftW = _mm_cvtsi32_si128(Log2(a_S.TexW));
    [[maybe_unused]] const float rowR = SoftPlane_Row(a_S.R, fy), rowG = SoftPlane_Row(a_S.G, fy),
                                 rowB = SoftPlane_Row(a_S.B, fy);
    [[maybe_unused]] const __m512i polyAlpha = _mm512_set1_epi32(a_S.Alpha);
    const __m512i byte = _mm512_set1_epi32(255), zero = _mm512_setzero_si512();
    const __m512i steps = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const uint32_t* texels = a_S.Texels;
    const bool zTest = a_S.ZTest, zWrite = a_S.ZWrite;
    uint32_t* color = a_T.Color + static_cast<size_t>(a_Y) * a_T.Width;
    float* depth = a_T.Depth + static_cast<size_t>(a_Y) * a_T.Width;
    PrefetchRowsAhead(a_T, a_Y, a_X0, a_X1);
    for (int32_t x = a_X0; x < a_X1; x += 16)
    {
        const int32_t n = a_X1 - x < 16 ? a_X1 - x : 16;
        const __mmask16 inside = static_cast<__mmask16>((1u << n) - 1u);
        const __m512 fx = _mm512_sub_ps(_mm512_cvtepi32_ps(_mm512_add_epi32(_mm512_set1_epi32(x), steps)), originX);
        const __m512 iz = _mm512_add_ps(rowIz, _mm512_mul_ps(izDx, fx));
        const __m512 under = _mm512_maskz_loadu_ps(inside, depth + x);
        __mmask16 pass = _mm512_mask_cmp_ps_mask(inside, iz, _mm512_setzero_ps(), _CMP_GT_OQ);
        if (zTest)
            pass = _mm512_mask_cmp_ps_mask(pass, iz, under, _CMP_NLT_UQ);
        if (pass == 0)
            continue;
        const __m512 z = _mm512_div_ps(_mm512_set1_ps(1.0f), iz);
        const __m512 u = _mm512_mul_ps(_mm512_add_ps(rowU, _mm512_mul_ps(uDx, fx)), z);
        const __m512 v = _mm512_mul_ps(_mm512_add_ps(rowV, _mm512_mul_ps(vDx, fx)), z);
        const __m512i tu = FloorToInt16(_mm512_add_ps(_mm512_mul_ps(u, texUScale), texUOffset));
        const __m512i tv = FloorToInt16(_mm512_add_ps(_mm512_mul_ps(v, texVScale), texVOffset));
        __m512i index;
        if constexpr (Clamped)
            index = _mm512_add_epi32(_mm512_mullo_epi32(Clamp16(tv, maxV), texW), Clamp16(tu, maxU));
        else
            index = _mm512_or_si512(_mm512_sll_epi32(_mm512_and_si512(tv, maxV), shiftW), _mm512_and_si512(tu, maxU));
        const __m512i texel = _mm512_mask_i32gather_epi32(zero, pass, index, texels, 4);
        __m512i alpha = _mm512_srli_epi32(texel, 24);
        __m512i r = _mm512_and_si512(_mm512_srli_epi32(texel, 16), byte);
        __m512i g = _mm512_and_si512(_mm512_srli_epi32(texel, 8), byte);
        __m512i b = _mm512_and_si512(texel, byte);
        if constexpr (Shaded)
        {
            alpha = Mul255x32(alpha, polyAlpha);
            r = Mul255x32(r, Shade16(rowR, a_S.R.Dx, fx));
            g = Mul255x32(g, Shade16(rowG, a_S.G.Dx, fx));
            b = Mul255x32(b, Shade16(rowB, a_S.B.Dx, fx));
        }
        // A hole takes neither colour nor depth.
        const __mmask16 draw = _mm512_mask_cmpneq_epi32_mask(pass, alpha, zero);
        if (draw == 0)
            continue;
        if constexpr (Fogged)
            MixFog16(a_S, fog, z, r, g, b);
        const __mmask16 blend = _mm512_mask_cmpneq_epi32_mask(draw, alpha, byte);
        if (blend != 0)
        {
            // Blended over the picture (alpha 255 keeps the colour as it is).
            const __m512i old = _mm512_maskz_loadu_epi32(blend, color + x);
            const __m512i rest = _mm512_sub_epi32(byte, alpha);
            r = Mix255x32(r, alpha, _mm512_and_si512(_mm512_srli_epi32(old, 16), byte), rest);
            g = Mix255x32(g, alpha, _mm512_and_si512(_mm512_srli_epi32(old, 8), byte), rest);
            b = Mix255x32(b, alpha, _mm512_and_si512(old, byte), rest);
        }
        const __m512i pixels = _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi32(r, 16), _mm512_slli_epi32(g, 8)), b);
        _mm512_mask_storeu_epi32(color + x, draw, pixels);
        if (zWrite)
            _mm512_mask_storeu_ps(depth + x, draw, iz);
    }
}

template <bool Clamped>
SoftSpanFunc PickTexWider(bool a_Fog, bool a_Shaded)
{
    if (a_Fog)
        return a_Shaded ? &SpanTexWider<true, true, Clamped> : &SpanTexWider<true, false, Clamped>;
    return a_Shaded ? &SpanTexWider<false, true, Clamped> : &SpanTexWider<false, false, Clamped>;
}

SoftSimd Supported()
{
    static const SoftSimd has =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl")
            ? SOFT_SIMD_AVX512
            : (__builtin_cpu_supports("avx2") ? SOFT_SIMD_AVX2 : SOFT_SIMD_SSE2);
    return has;
}
// The widest routines the processor runs well: the first AMD processors with
// AVX2 split every 256-bit operation in two and gather slowly, so the
// four-pixel form in the AVX encoding is the faster one there.
SoftSimd Best()
{
    static const SoftSimd best =
        __builtin_cpu_is("znver1") && Supported() == SOFT_SIMD_AVX2 ? SOFT_SIMD_AVX : Supported();
    return best;
}
SoftSimd g_Use = Best();

template <bool Pow2, bool Lit, bool Fogged>
SoftSpanFunc PickShade(bool a_Shaded)
{
    return a_Shaded ? &SpanTextured<Pow2, Lit, Fogged, true> : &SpanTextured<Pow2, Lit, Fogged, false>;
}
template <bool Pow2, bool Lit>
SoftSpanFunc PickFog(bool a_Fog, bool a_Shaded)
{
    return a_Fog ? PickShade<Pow2, Lit, true>(a_Shaded) : PickShade<Pow2, Lit, false>(a_Shaded);
}
} // namespace

SoftSpanFunc SoftSpan_PickFast(const SoftSpanSetup& a_S)
{
    if (!a_S.Texels)
        return a_S.Fog ? &SpanColoured<true> : &SpanColoured<false>;
    const bool pow2 = !a_S.Clamp && (a_S.TexW & (a_S.TexW - 1)) == 0 && (a_S.TexH & (a_S.TexH - 1)) == 0;
    const bool lit = a_S.Lightmap != nullptr;
    const bool shaded = !Unshaded(a_S);
    if (pow2 && lit && !shaded && !a_S.FogMap)
    {
        // Distance fog is mixed in after the light, as many pixels at a time.
        const SoftSimd level = g_Use;
        if (level == SOFT_SIMD_AVX512 && a_S.LmW * a_S.LmH >= 2)
            return a_S.Fog ? &SpanLitWider<true> : &SpanLitWider<false>;
        if (level == SOFT_SIMD_AVX2 && a_S.LmW * a_S.LmH >= 2)
            return a_S.Fog ? &SpanLitWide<true> : &SpanLitWide<false>;
        if (a_S.Fog)
            return level >= SOFT_SIMD_AVX ? &SpanLitVex<true> : &SpanLitFast<true>;
        return level >= SOFT_SIMD_AVX ? &SpanLitVex<false> : &SpanLitFast<false>;
    }
    // (A clamped texture's row start is a 16-bit multiply.)
    const bool clamped = a_S.Clamp && a_S.TexW <= INT16_MAX && a_S.TexH <= INT16_MAX;
    if (!lit && (pow2 || clamped))
    {
        if (g_Use == SOFT_SIMD_AVX512)
            return a_S.Clamp ? PickTexWider<true>(a_S.Fog, shaded) : PickTexWider<false>(a_S.Fog, shaded);
        const bool vex = g_Use >= SOFT_SIMD_AVX;
        return a_S.Clamp ? PickTexKind<true>(a_S.Fog, shaded, vex) : PickTexKind<false>(a_S.Fog, shaded, vex);
    }
    if (pow2)
        return PickFog<true, true>(a_S.Fog, shaded);
    return lit ? PickFog<false, true>(a_S.Fog, shaded) : PickFog<false, false>(a_S.Fog, shaded);
}

void SoftSpan_NewPolygon()
{
    ++t_Polygon;
}

void SoftSpan_Fast(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0, int32_t a_X1)
{
    SoftSpan_NewPolygon(); // called on its own, any span may be another polygon's
    SoftSpan_PickFast(a_S)(a_S, a_T, a_Y, a_X0, a_X1);
}

SoftSimd SoftSpan_Use(SoftSimd a_Wanted)
{
    g_Use = std::min(a_Wanted, Supported());
    return g_Use;
}

SoftSimd SoftSpan_Best()
{
    return Best();
}
