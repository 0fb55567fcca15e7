// Span drawing: the reference form evaluates every step for every pixel in
// the plainest way; the fast form is specialised per kind of polygon and hoists
// what is constant along the row. Tests hold them to the same pixels.
#include "SoftRaster.h"

#include <algorithm>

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

template <bool Textured, bool Pow2, bool Lit, bool Fogged>
void SpanFast(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0, int32_t a_X1)
{
    const float fy = static_cast<float>(a_Y) - a_S.OriginY;
    const float rowIz = SoftPlane_Row(a_S.InvZ, fy);
    const float rowR = SoftPlane_Row(a_S.R, fy), rowG = SoftPlane_Row(a_S.G, fy), rowB = SoftPlane_Row(a_S.B, fy);
    const float rowU = Textured ? SoftPlane_Row(a_S.UZ, fy) : 0.0f;
    const float rowV = Textured ? SoftPlane_Row(a_S.VZ, fy) : 0.0f;
    uint32_t* color = a_T.Color + static_cast<size_t>(a_Y) * a_T.Width;
    float* depth = a_T.Depth + static_cast<size_t>(a_Y) * a_T.Width;
    const uint32_t maskU = static_cast<uint32_t>(a_S.TexW - 1), maskV = static_cast<uint32_t>(a_S.TexH - 1);
    const bool zTest = a_S.ZTest, zWrite = a_S.ZWrite;
    const uint32_t polyAlpha = static_cast<uint32_t>(a_S.Alpha);
    for (int32_t x = a_X0; x < a_X1; ++x)
    {
        const float fx = static_cast<float>(x) - a_S.OriginX;
        const float iz = SoftPlane_At(rowIz, a_S.InvZ, fx);
        if (!(iz > 0.0f) || (zTest && iz < depth[x]))
            continue;
        const float z = 1.0f / iz;
        uint32_t r = Soft_ClampByte(SoftPlane_At(rowR, a_S.R, fx));
        uint32_t g = Soft_ClampByte(SoftPlane_At(rowG, a_S.G, fx));
        uint32_t b = Soft_ClampByte(SoftPlane_At(rowB, a_S.B, fx));
        uint32_t alpha = polyAlpha;
        if constexpr (Textured)
        {
            const float u = SoftPlane_At(rowU, a_S.UZ, fx) * z;
            const float v = SoftPlane_At(rowV, a_S.VZ, fx) * z;
            const int32_t iu = Soft_FloorToInt(u * a_S.TexUScale + a_S.TexUOffset);
            const int32_t iv = Soft_FloorToInt(v * a_S.TexVScale + a_S.TexVOffset);
            int32_t tx, ty;
            if constexpr (Pow2)
            {
                tx = static_cast<int32_t>(static_cast<uint32_t>(iu) & maskU);
                ty = static_cast<int32_t>(static_cast<uint32_t>(iv) & maskV);
            }
            else if (a_S.Clamp)
            {
                tx = iu < 0 ? 0 : (iu >= a_S.TexW ? a_S.TexW - 1 : iu);
                ty = iv < 0 ? 0 : (iv >= a_S.TexH ? a_S.TexH - 1 : iv);
            }
            else
            {
                tx = iu % a_S.TexW;
                tx += tx < 0 ? a_S.TexW : 0;
                ty = iv % a_S.TexH;
                ty += ty < 0 ? a_S.TexH : 0;
            }
            const uint32_t texel = a_S.Texels[ty * a_S.TexW + tx];
            if ((texel >> 24) == 0)
                continue;
            alpha = Soft_Mul255(texel >> 24, alpha);
            r = Soft_Mul255((texel >> 16) & 255, r);
            g = Soft_Mul255((texel >> 8) & 255, g);
            b = Soft_Mul255(texel & 255, b);
            if constexpr (Lit)
            {
                const float s = u * a_S.LmUScale + a_S.LmUOffset, t = v * a_S.LmVScale + a_S.LmVOffset;
                uint32_t light[3];
                SampleMapFast(a_S.Lightmap, a_S.LmW, a_S.LmH, s, t, light);
                r = Soft_Mul255(r, light[0]);
                g = Soft_Mul255(g, light[1]);
                b = Soft_Mul255(b, light[2]);
                if (a_S.FogMap)
                {
                    uint32_t fog[3];
                    SampleMapFast(a_S.FogMap, a_S.LmW, a_S.LmH, s, t, fog);
                    r = std::min(255u, r + fog[0]);
                    g = std::min(255u, g + fog[1]);
                    b = std::min(255u, b + fog[2]);
                }
            }
        }
        if (alpha == 0)
            continue;
        if constexpr (Fogged)
        {
            const uint32_t f = Soft_FogAmount(a_S, z), k = 255 - f;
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

template <bool Textured, bool Pow2, bool Lit>
SoftSpanFunc PickFog(bool a_Fog)
{
    return a_Fog ? &SpanFast<Textured, Pow2, Lit, true> : &SpanFast<Textured, Pow2, Lit, false>;
}
} // namespace

SoftSpanFunc SoftSpan_PickFast(const SoftSpanSetup& a_S)
{
    SoftSpanFunc f;
    if (!a_S.Texels)
        f = PickFog<false, false, false>(a_S.Fog);
    else
    {
        const bool pow2 = !a_S.Clamp && (a_S.TexW & (a_S.TexW - 1)) == 0 && (a_S.TexH & (a_S.TexH - 1)) == 0;
        const bool lit = a_S.Lightmap != nullptr;
        if (pow2)
            f = lit ? PickFog<true, true, true>(a_S.Fog) : PickFog<true, true, false>(a_S.Fog);
        else
            f = lit ? PickFog<true, false, true>(a_S.Fog) : PickFog<true, false, false>(a_S.Fog);
    }
    return f;
}

void SoftSpan_Fast(const SoftSpanSetup& a_S, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0, int32_t a_X1)
{
    SoftSpan_PickFast(a_S)(a_S, a_T, a_Y, a_X0, a_X1);
}
