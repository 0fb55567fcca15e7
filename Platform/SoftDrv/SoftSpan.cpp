// Span drawing: the reference form evaluates every step for every pixel in
// the plainest way; the fast form is specialised per kind of polygon and hoists
// what is constant along the row. Tests hold them to the same pixels.
#include "SoftRaster.h"

#include <algorithm>
#include <climits>

#include <emmintrin.h>

namespace
{
// One colour with channels from 0 to 255.
struct Rgb
{
    uint32_t R, G, B;
};

// Bilinear sample of a three-byte map, coordinates in 1/256 texel, edges clamped.
Rgb SampleMapReference(const uint8_t* a_Map, int32_t a_W, int32_t a_H, float a_S, float a_T)
{
    // The coordinates are scaled to 1/256 texel: the high bits pick the cell and the low 8 bits
    // are the fraction. For example, a_S = 2.5 gives s = 640, s0 = 2 and fs = 128.
    const int32_t s = Soft_FloorToInt(a_S * 256.0f), t = Soft_FloorToInt(a_T * 256.0f);
    int32_t s0 = s >> 8, t0 = t >> 8;
    const uint32_t fs = static_cast<uint32_t>(s & 255), ft = static_cast<uint32_t>(t & 255);
    int32_t s1 = s0 + 1, t1 = t0 + 1;
    // The clamping comes after the neighbour is chosen. At the right edge s0 and s1 therefore both
    // become W-1 and the blend reads the same texel twice.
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
        // The weights along each axis add up to 256, so together they come to 65536. Adding 32768
        // before the shift by 16 rounds to nearest. The largest sum, 255 × 65536, still fits in 32
        // bits.
        out[c] = (top * (256 - ft) + bottom * ft + 32768) >> 16;
    }
    return {out[0], out[1], out[2]};
}

// Clamps, or wraps with a modulo whose negative remainders are moved up. For example, -1 with size
// 8 gives -1 % 8 = -1, and adding 8 gives 7.
int32_t WrapReference(int32_t a_V, int32_t a_Size, bool a_Clamp)
{
    if (a_Clamp)
        return std::clamp(a_V, 0, a_Size - 1);
    const int32_t m = a_V % a_Size;
    return m < 0 ? m + a_Size : m;
}
} // namespace

// Draws the pixels x from a_X0 up to but not including a_X1 on row a_Y. Every plane is evaluated
// from scratch for every pixel. The order is: depth test, vertex colour, texture, lightmap, fog
// map, hole test, distance fog, blend, write.
void SoftSpan_Reference(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0, int32_t a_X1)
{
    for (int32_t x = a_X0; x < a_X1; ++x)
    {
        const float fx = static_cast<float>(x) - a_S.OriginX, fy = static_cast<float>(a_Y) - a_S.OriginY;
        const size_t at = static_cast<size_t>(a_Y) * a_T.Width + x;
        const float iz = SoftPlane_At(SoftPlane_Row(a_S.InvZ, fy), a_S.InvZ, fx);
        // Written as a negated comparison so that zero, negative and NaN values of 1/z are all
        // rejected.
        if (!(iz > 0.0f))
            continue;
        // A larger 1/z is nearer. A pixel whose 1/z equals the stored depth still passes.
        if (a_S.ZTest && iz < a_T.Depth[at])
            continue;
        const float z = 1.0f / iz;
        uint32_t r = Soft_ClampByte(SoftPlane_At(SoftPlane_Row(a_S.R, fy), a_S.R, fx));
        uint32_t g = Soft_ClampByte(SoftPlane_At(SoftPlane_Row(a_S.G, fy), a_S.G, fx));
        uint32_t b = Soft_ClampByte(SoftPlane_At(SoftPlane_Row(a_S.B, fy), a_S.B, fx));
        uint32_t alpha = static_cast<uint32_t>(a_S.Alpha);
        if (a_S.Texels)
        {
            // UZ and VZ interpolate u/z and v/z. Multiplying by z gives texture coordinates that
            // are correct under perspective.
            const float u = SoftPlane_At(SoftPlane_Row(a_S.UZ, fy), a_S.UZ, fx) * z;
            const float v = SoftPlane_At(SoftPlane_Row(a_S.VZ, fy), a_S.VZ, fx) * z;
            const int32_t tx = WrapReference(Soft_FloorToInt(u * a_S.TexUScale + a_S.TexUOffset), a_S.TexW, a_S.Clamp);
            const int32_t ty = WrapReference(Soft_FloorToInt(v * a_S.TexVScale + a_S.TexVOffset), a_S.TexH, a_S.Clamp);
            const uint32_t texel = a_S.Texels[ty * a_S.TexW + tx];
            // Texels are packed as alpha in the top byte, then red, green and blue.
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
                    // The fog map is added to the lit colour, saturating at 255.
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
            // When f is 0 the colour is kept; when f is 255 it becomes the fog colour. Adding 127
            // rounds the division by 255.
            r = Soft_Div255(r * (255 - f) + static_cast<uint32_t>(a_S.FogR) * f + 127);
            g = Soft_Div255(g * (255 - f) + static_cast<uint32_t>(a_S.FogG) * f + 127);
            b = Soft_Div255(b * (255 - f) + static_cast<uint32_t>(a_S.FogB) * f + 127);
        }
        if (alpha < 255)
        {
            const uint32_t d = a_T.Color[at];
            // Blends the source over the colour already in the target, weighted by alpha.
            r = Soft_Div255(r * alpha + ((d >> 16) & 255) * (255 - alpha) + 127);
            g = Soft_Div255(g * alpha + ((d >> 8) & 255) * (255 - alpha) + 127);
            b = Soft_Div255(b * alpha + (d & 255) * (255 - alpha) + 127);
        }
        a_T.Color[at] = (r << 16) | (g << 8) | b;
        // Depth is written for every pixel drawn, translucent ones included.
        if (a_S.ZWrite)
            a_T.Depth[at] = iz;
    }
}

namespace
{
// Bilinear sample as above with the clamping done once per texel pair.
inline void SampleMapFast(const uint8_t* a_Map, int32_t a_W, int32_t a_H, float a_S, float a_T, uint32_t* a_Out)
{
    // Uses the same fixed-point split and rounding as SampleMapReference. The nested conditionals
    // clamp the same way std::clamp does when the map is at least 1 × 1.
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

// Vertex colours that are all 255 with an opaque polygon change nothing:
// Soft_Mul255(x, 255) is x, so such polygons skip the shading.
bool Unshaded(const SoftSpanSetup& a_S)
{
    // A channel counts as white only when A is exactly 255 and both slopes are exactly zero. Any
    // gradient selects the shaded path, even one that stays close to 255.
    auto white = [](const SoftPlane& a_P) { return a_P.A == 255.0f && a_P.Dx == 0.0f && a_P.Dy == 0.0f; };
    return a_S.Alpha == 255 && white(a_S.R) && white(a_S.G) && white(a_S.B);
}

// Soft_FloorToInt on four values: clamping first gives the same bounds (NaN
// takes the lower one, as max returns its second operand then).
inline __m128i FloorToInt4(__m128 a_V)
{
    // Clamping keeps every lane inside the int32 range, so the truncating conversion never
    // produces its out-of-range value.
    a_V = _mm_min_ps(_mm_max_ps(a_V, _mm_set1_ps(-1.0e9f)), _mm_set1_ps(1.0e9f));
    const __m128i t = _mm_cvttps_epi32(a_V);
    const __m128 back = _mm_cvtepi32_ps(t);
    // The comparison mask is -1 where truncation rounded up, which happens only for negative
    // non-integers. Adding it steps those lanes down: -2.5 truncates to -2, -2.5 < -2.0, so the
    // result is -3. 2.5 stays 2.
    return _mm_add_epi32(t, _mm_castps_si128(_mm_cmplt_ps(a_V, back)));
}

// Per four pixels, what the reference computes before it reads memory: 1/z,
// z, the texel and the lightmap coordinates, with the same operations in the
// same order so the results are bit for bit the same.
struct Front4
{
    // The 16-byte alignment lets Front use aligned SSE stores.
    alignas(16) float Iz[4];
    alignas(16) float Z[4];
    alignas(16) int32_t Tu[4];
    alignas(16) int32_t Tv[4];
    alignas(16) int32_t Ls[4];
    alignas(16) int32_t Lt[4];
};

// Fills f for the pixels a_X to a_X+3. The caller ignores lanes past the end of the span. Ls and
// Lt are written only when Lit is set, and otherwise keep earlier contents.
template <bool Lit>
inline void Front(const SoftSpanSetup& a_S, float a_RowIz, float a_RowU, float a_RowV, int32_t a_X, Front4* a_F)
{
    // Each lane's fx is x - OriginX, the same offset the reference uses. Only the x term varies
    // per lane; the row terms come in already evaluated.
    const __m128 fx = _mm_sub_ps(_mm_cvtepi32_ps(_mm_setr_epi32(a_X, a_X + 1, a_X + 2, a_X + 3)),
                                 _mm_set1_ps(a_S.OriginX));
    const __m128 iz = _mm_add_ps(_mm_set1_ps(a_RowIz), _mm_mul_ps(_mm_set1_ps(a_S.InvZ.Dx), fx));
    // A true division rather than a reciprocal estimate, so each lane equals 1.0f / iz.
    const __m128 z = _mm_div_ps(_mm_set1_ps(1.0f), iz);
    const __m128 u = _mm_mul_ps(_mm_add_ps(_mm_set1_ps(a_RowU), _mm_mul_ps(_mm_set1_ps(a_S.UZ.Dx), fx)), z);
    const __m128 v = _mm_mul_ps(_mm_add_ps(_mm_set1_ps(a_RowV), _mm_mul_ps(_mm_set1_ps(a_S.VZ.Dx), fx)), z);
    _mm_store_ps(a_F->Iz, iz);
    _mm_store_ps(a_F->Z, z);
    _mm_store_si128(reinterpret_cast<__m128i*>(a_F->Tu),
                    FloorToInt4(_mm_add_ps(_mm_mul_ps(u, _mm_set1_ps(a_S.TexUScale)), _mm_set1_ps(a_S.TexUOffset))));
    _mm_store_si128(reinterpret_cast<__m128i*>(a_F->Tv),
                    FloorToInt4(_mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(a_S.TexVScale)), _mm_set1_ps(a_S.TexVOffset))));
    if constexpr (Lit)
    {
        const __m128 s = _mm_add_ps(_mm_mul_ps(u, _mm_set1_ps(a_S.LmUScale)), _mm_set1_ps(a_S.LmUOffset));
        const __m128 t = _mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(a_S.LmVScale)), _mm_set1_ps(a_S.LmVOffset));
        // Lightmap coordinates in 1/256 of a lightmap texel, as SampleMapReference splits them.
        _mm_store_si128(reinterpret_cast<__m128i*>(a_F->Ls), FloorToInt4(_mm_mul_ps(s, _mm_set1_ps(256.0f))));
        _mm_store_si128(reinterpret_cast<__m128i*>(a_F->Lt), FloorToInt4(_mm_mul_ps(t, _mm_set1_ps(256.0f))));
    }
}

// The four lightmap texels around a point, red, green and blue in 16-bit
// lanes, kept while the pixels stay in one lightmap cell.
struct LightCell
{
    // FloorToInt4 clamps its input to ±1e9, so a cell index is never INT32_MIN and the first
    // sample of a span always loads the texels.
    int32_t S = INT32_MIN, T = INT32_MIN;
    uint64_t A = 0, B = 0, C = 0, D = 0;
};

inline uint64_t Lanes(const uint8_t* a_P)
{
    // Places red in bits 32–47, green in bits 16–31 and blue in bits 0–15.
    return (static_cast<uint64_t>(a_P[0]) << 32) | (static_cast<uint64_t>(a_P[1]) << 16) | a_P[2];
}

// SampleMapReference's arithmetic, the three channels at once: the horizontal
// step stays below 65536 per lane, the vertical one below 2^24 in 32-bit lanes.
inline void SampleLight(const SoftSpanSetup& a_S, LightCell* a_Cell, int32_t a_Ls, int32_t a_Lt, uint32_t* a_Out)
{
    const int32_t si = a_Ls >> 8, ti = a_Lt >> 8;
    // The four texels are reloaded only when the integer cell changes, since neighbouring pixels
    // usually share a cell.
    if (si != a_Cell->S || ti != a_Cell->T)
    {
        const int32_t w = a_S.LmW, h = a_S.LmH;
        const int32_t s0 = si < 0 ? 0 : (si >= w ? w - 1 : si);
        const int32_t s1 = si + 1 < 0 ? 0 : (si + 1 >= w ? w - 1 : si + 1);
        const int32_t t0 = ti < 0 ? 0 : (ti >= h ? h - 1 : ti);
        const int32_t t1 = ti + 1 < 0 ? 0 : (ti + 1 >= h ? h - 1 : ti + 1);
        const uint8_t* m = a_S.Lightmap;
        a_Cell->A = Lanes(m + (static_cast<size_t>(t0) * w + s0) * 3);
        a_Cell->B = Lanes(m + (static_cast<size_t>(t0) * w + s1) * 3);
        a_Cell->C = Lanes(m + (static_cast<size_t>(t1) * w + s0) * 3);
        a_Cell->D = Lanes(m + (static_cast<size_t>(t1) * w + s1) * 3);
        a_Cell->S = si;
        a_Cell->T = ti;
    }
    const uint64_t fs = static_cast<uint64_t>(a_Ls & 255), ft = static_cast<uint64_t>(a_Lt & 255);
    const uint64_t ws = 256 - fs, wt = 256 - ft;
    // Each 16-bit lane holds at most 255 × 256 = 65280, so nothing carries into the next lane.
    const uint64_t top = a_Cell->A * ws + a_Cell->B * fs, bottom = a_Cell->C * ws + a_Cell->D * fs;
    constexpr uint64_t RB = 0x0000FFFF0000FFFFull;
    // Red and blue each sit in their own 32-bit half. Each half stays below 65280 × 256 + 32768,
    // which is under 2^24, so the halves do not mix. Red is read back from bit 48 and blue from
    // bit 16.
    const uint64_t rb = (top & RB) * wt + (bottom & RB) * ft + 0x0000800000008000ull;
    // Green's field falls outside the RB mask and is weighted on its own.
    const uint64_t g = ((top >> 16) & 0xFFFF) * wt + ((bottom >> 16) & 0xFFFF) * ft + 32768;
    a_Out[0] = static_cast<uint32_t>(rb >> 48) & 255;
    a_Out[1] = static_cast<uint32_t>(g >> 16) & 255;
    a_Out[2] = static_cast<uint32_t>(rb >> 16) & 255;
}

// Coloured polygons: no texture, every step as in the reference.
template <bool Fogged>
void SpanColoured(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0, int32_t a_X1)
{
    // Row terms are evaluated once per span; only the x term is computed per pixel.
    const float fy = static_cast<float>(a_Y) - a_S.OriginY;
    const float rowIz = SoftPlane_Row(a_S.InvZ, fy);
    const float rowR = SoftPlane_Row(a_S.R, fy), rowG = SoftPlane_Row(a_S.G, fy), rowB = SoftPlane_Row(a_S.B, fy);
    uint32_t* color = a_T.Color + static_cast<size_t>(a_Y) * a_T.Width;
    float* depth = a_T.Depth + static_cast<size_t>(a_Y) * a_T.Width;
    const bool zTest = a_S.ZTest, zWrite = a_S.ZWrite;
    const uint32_t alpha = static_cast<uint32_t>(a_S.Alpha);
    // A fully transparent polygon draws nothing, depth included, just as the reference skips
    // holes.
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
        {
            // The polygon's fog weight needs z, which this path forms only for pixels that pass
            // the depth test.
            const uint32_t f = Soft_FogAmount(a_S, 1.0f / iz), k = 255 - f;
            r = Soft_Div255(r * k + static_cast<uint32_t>(a_S.FogR) * f + 127);
            g = Soft_Div255(g * k + static_cast<uint32_t>(a_S.FogG) * f + 127);
            b = Soft_Div255(b * k + static_cast<uint32_t>(a_S.FogB) * f + 127);
        }
        if (alpha < 255)
        {
            const uint32_t d = color[x], k = 255 - alpha;
            r = Soft_Div255(r * alpha + ((d >> 16) & 255) * k + 127);
            g = Soft_Div255(g * alpha + ((d >> 8) & 255) * k + 127);
            b = Soft_Div255(b * alpha + (d & 255) * k + 127);
        }
        color[x] = (r << 16) | (g << 8) | b;
        if (zWrite)
            depth[x] = iz;
    }
}

// The template flags fix at compile time how the texture wraps (Pow2), whether there is a lightmap
// (Lit), whether there is distance fog (Fogged) and whether vertex colour and polygon alpha are
// applied (Shaded).
template <bool Pow2, bool Lit, bool Fogged, bool Shaded>
void SpanTextured(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0, int32_t a_X1)
{
    const float fy = static_cast<float>(a_Y) - a_S.OriginY;
    const float rowIz = SoftPlane_Row(a_S.InvZ, fy);
    const float rowR = SoftPlane_Row(a_S.R, fy), rowG = SoftPlane_Row(a_S.G, fy), rowB = SoftPlane_Row(a_S.B, fy);
    const float rowU = SoftPlane_Row(a_S.UZ, fy), rowV = SoftPlane_Row(a_S.VZ, fy);
    uint32_t* color = a_T.Color + static_cast<size_t>(a_Y) * a_T.Width;
    float* depth = a_T.Depth + static_cast<size_t>(a_Y) * a_T.Width;
    // The masks are used only when Pow2 is set, that is, when both sizes are powers of two.
    const uint32_t maskU = static_cast<uint32_t>(a_S.TexW - 1), maskV = static_cast<uint32_t>(a_S.TexH - 1);
    const int32_t texW = a_S.TexW, texH = a_S.TexH;
    const uint32_t* texels = a_S.Texels;
    const bool zTest = a_S.ZTest, zWrite = a_S.ZWrite;
    const uint32_t polyAlpha = static_cast<uint32_t>(a_S.Alpha);
    // Lives for the whole span, so runs of pixels in one lightmap cell reuse the loaded texels.
    LightCell cell;
    Front4 f;
    // Works in groups of four pixels, with a shorter last group. For example, x from 10 to 17
    // gives 10–13 and then 14–16 with n = 3.
    for (int32_t x4 = a_X0; x4 < a_X1; x4 += 4)
    {
        Front<Lit>(a_S, rowIz, rowU, rowV, x4, &f);
        const int32_t n = a_X1 - x4 < 4 ? a_X1 - x4 : 4;
        for (int32_t i = 0; i < n; ++i)
        {
            const int32_t x = x4 + i;
            const float iz = f.Iz[i];
            if (!(iz > 0.0f) || (zTest && iz < depth[x]))
                continue;
            const int32_t iu = f.Tu[i], iv = f.Tv[i];
            int32_t tx, ty;
            if constexpr (Pow2)
            {
                // With a power-of-two size, masking wraps negative values as the modulo form does.
                // For example, -1 & 7 is 7.
                tx = static_cast<int32_t>(static_cast<uint32_t>(iu) & maskU);
                ty = static_cast<int32_t>(static_cast<uint32_t>(iv) & maskV);
            }
            else if (a_S.Clamp)
            {
                tx = iu < 0 ? 0 : (iu >= texW ? texW - 1 : iu);
                ty = iv < 0 ? 0 : (iv >= texH ? texH - 1 : iv);
            }
            else
            {
                // C++ % truncates toward zero, so negative remainders are moved up by the size.
                tx = iu % texW;
                tx += tx < 0 ? texW : 0;
                ty = iv % texH;
                ty += ty < 0 ? texH : 0;
            }
            const uint32_t texel = texels[ty * texW + tx];
            // A texel with zero alpha is skipped before any shading or lighting work.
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
                // The unshaded path applies only when Unshaded held, that is, when polygon alpha
                // is 255 and all three vertex colours are 255 throughout.
                alpha = texel >> 24;
                r = (texel >> 16) & 255;
                g = (texel >> 8) & 255;
                b = texel & 255;
            }
            if constexpr (Lit)
            {
                uint32_t light[3];
                // Integer sampling replaces the float coordinate path, using Ls and Lt as floored
                // by Front.
                SampleLight(a_S, &cell, f.Ls[i], f.Lt[i], light);
                r = Soft_Mul255(r, light[0]);
                g = Soft_Mul255(g, light[1]);
                b = Soft_Mul255(b, light[2]);
                if (a_S.FogMap)
                {
                    // Front keeps only the floored lightmap coordinates, so the fog map recomputes
                    // u and v in the same order of operations to get float s and t.
                    const float u = (rowU + a_S.UZ.Dx * (static_cast<float>(x) - a_S.OriginX)) * f.Z[i];
                    const float v = (rowV + a_S.VZ.Dx * (static_cast<float>(x) - a_S.OriginX)) * f.Z[i];
                    const float s = u * a_S.LmUScale + a_S.LmUOffset, t = v * a_S.LmVScale + a_S.LmVOffset;
                    uint32_t fog[3];
                    SampleMapFast(a_S.FogMap, a_S.LmW, a_S.LmH, s, t, fog);
                    r = std::min(255u, r + fog[0]);
                    g = std::min(255u, g + fog[1]);
                    b = std::min(255u, b + fog[2]);
                }
            }
            // Alpha can still be zero here on the shaded path, after the texel alpha is multiplied
            // by the polygon alpha.
            if (alpha == 0)
                continue;
            if constexpr (Fogged)
            {
                const uint32_t fa = Soft_FogAmount(a_S, f.Z[i]), k = 255 - fa;
                r = Soft_Div255(r * k + static_cast<uint32_t>(a_S.FogR) * fa + 127);
                g = Soft_Div255(g * k + static_cast<uint32_t>(a_S.FogG) * fa + 127);
                b = Soft_Div255(b * k + static_cast<uint32_t>(a_S.FogB) * fa + 127);
            }
            if (alpha < 255)
            {
                const uint32_t d = color[x], k = 255 - alpha;
                r = Soft_Div255(r * alpha + ((d >> 16) & 255) * k + 127);
                g = Soft_Div255(g * alpha + ((d >> 8) & 255) * k + 127);
                b = Soft_Div255(b * alpha + (d & 255) * k + 127);
            }
            color[x] = (r << 16) | (g << 8) | b;
            if (zWrite)
                depth[x] = iz;
        }
    }
}

// Turns the runtime shading flag into the matching template instance.
template <bool Pow2, bool Lit, bool Fogged>
SoftSpanFunc PickShade(bool a_Shaded)
{
    return a_Shaded ? &SpanTextured<Pow2, Lit, Fogged, true> : &SpanTextured<Pow2, Lit, Fogged, false>;
}
// Turns the runtime fog flag into the matching instances. Together with the Pow2 and Lit choices
// this gives 16 textured span functions.
template <bool Pow2, bool Lit>
SoftSpanFunc PickFog(bool a_Fog, bool a_Shaded)
{
    return a_Fog ? PickShade<Pow2, Lit, true>(a_Shaded) : PickShade<Pow2, Lit, false>(a_Shaded);
}
} // namespace

// Returns the specialised span function for a_S. Untextured polygons get one of the two coloured
// forms.
SoftSpanFunc SoftSpan_PickFast(const SoftSpanSetup& a_S)
{
    if (!a_S.Texels)
        return a_S.Fog ? &SpanColoured<true> : &SpanColoured<false>;
    // Masking is chosen only when the texture wraps, since masking would wrap a clamped texture.
    // For example, TexW = 64 passes because 64 & 63 is 0; TexW = 48 does not.
    const bool pow2 = !a_S.Clamp && (a_S.TexW & (a_S.TexW - 1)) == 0 && (a_S.TexH & (a_S.TexH - 1)) == 0;
    const bool lit = a_S.Lightmap != nullptr;
    const bool shaded = !Unshaded(a_S);
    if (pow2)
        return lit ? PickFog<true, true>(a_S.Fog, shaded) : PickFog<true, false>(a_S.Fog, shaded);
    return lit ? PickFog<false, true>(a_S.Fog, shaded) : PickFog<false, false>(a_S.Fog, shaded);
}

// The choice depends only on a_S, so a caller drawing many rows of one polygon can call
// SoftSpan_PickFast once and reuse the function pointer.
void SoftSpan_Fast(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0, int32_t a_X1)
{
    SoftSpan_PickFast(a_S)(a_S, a_T, a_Y, a_X0, a_X1);
}
