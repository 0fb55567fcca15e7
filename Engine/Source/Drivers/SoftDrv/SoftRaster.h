// The software rasterizer: polygon set-up, scan conversion with the top-left
// fill rule, and the span and blit routines, each in a plain reference form
// and an optimised form that must give the same pixels.
#pragma once

#include "DriverInterface.h"

#include <cmath>
#include <cstdint>

// Where drawing goes: 0x00RRGGBB pixels and a depth buffer of 1/z (0 = far),
// both with rows of Width entries. Drawing keeps to rows BandTop..BandBottom
// (bottom excluded) of the picture, the part one thread draws.
struct SoftTarget
{
    uint32_t* Color = nullptr;
    float* Depth = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BandTop = 0;
    int32_t BandBottom = INT32_MAX;
};

// Polygon flags the software driver acts on; the others are accepted and
// change nothing here (blending follows the alpha values).
constexpr uint32_t SOFT_POLY_NO_ZTEST = 4;
constexpr uint32_t SOFT_POLY_NO_ZWRITE = 8;
constexpr uint32_t SOFT_POLY_CLAMP_UV = 16;

// A value linear in screen space: (A + Dy * fy) + Dx * fx with fx, fy taken
// from the set-up's origin. Both span forms evaluate it in exactly this order.
struct SoftPlane
{
    float A = 0, Dx = 0, Dy = 0;
};

inline float SoftPlane_Row(const SoftPlane& a_P, float a_Fy)
{
    return a_P.A + a_P.Dy * a_Fy;
}
inline float SoftPlane_At(float a_Row, const SoftPlane& a_P, float a_Fx)
{
    return a_Row + a_P.Dx * a_Fx;
}

struct SoftSpanSetup
{
    float OriginX = 0, OriginY = 0;
    SoftPlane InvZ, UZ, VZ; // 1/z and the vertex u, v over z: perspective-correct
    SoftPlane R, G, B;      // vertex colours, 0..255, linear on screen
    int32_t Alpha = 255;    // the polygon's alpha
    // Texture level (unpacked 0xAARRGGBB), null for a coloured polygon;
    // texel = u * scale + offset.
    const uint32_t* Texels = nullptr;
    int32_t TexW = 0, TexH = 0;
    float TexUScale = 1, TexUOffset = 0, TexVScale = 1, TexVOffset = 0;
    bool Clamp = false;
    // Lightmap and fog map of a world polygon (three bytes per texel), texel
    // centres at whole numbers: s = u * scale + offset.
    const uint8_t* Lightmap = nullptr;
    const uint8_t* FogMap = nullptr;
    int32_t LmW = 0, LmH = 0;
    float LmUScale = 0, LmUOffset = 0, LmVScale = 0, LmVOffset = 0;
    bool ZTest = true, ZWrite = true;
    // Distance fog over z.
    bool Fog = false;
    float FogStart = 0, FogEnd = 0;
    int32_t FogR = 0, FogG = 0, FogB = 0;
};

// Draws pixels x0 <= x < x1 of row y (all inside the target).
using SoftSpanFunc = void (*)(const SoftSpanSetup& Setup, const SoftTarget& Target, int32_t Y, int32_t X0,
                              int32_t X1);
void SoftSpan_Reference(const SoftSpanSetup& Setup, const SoftTarget& Target, int32_t Y, int32_t X0, int32_t X1);
void SoftSpan_Fast(const SoftSpanSetup& Setup, const SoftTarget& Target, int32_t Y, int32_t X0, int32_t X1);
// The fast form specialised for one set-up, chosen once per polygon.
SoftSpanFunc SoftSpan_PickFast(const SoftSpanSetup& Setup);
// The routines SoftSpan_PickFast gives keep the polygon's constants and
// lightmap texels from span to span of a polygon (per thread); the scan calls
// this before the spans of each polygon.
void SoftSpan_NewPolygon();
// The instruction sets the fast form uses beyond SSE2. It takes the widest
// the processor runs well; tests and benchmarks may ask for any it has (the
// answer is the one then used). Every form draws the same pixels.
enum SoftSimd
{
    SOFT_SIMD_SSE2 = 0, // four pixels at a time
    SOFT_SIMD_AVX = 1,  // four pixels at a time in the AVX encoding (on AVX2 processors)
    SOFT_SIMD_AVX2 = 2,  // eight pixels with gathers
    SOFT_SIMD_AVX512 = 3 // sixteen pixels with lane masks (AVX-512 F, BW, DQ and VL)
};
SoftSimd SoftSpan_Use(SoftSimd Wanted);
SoftSimd SoftSpan_Best();

// Fills the planes and alpha from the vertices (z > 0 is the depth); false for
// a polygon that covers nothing or holds a value that is not finite.
bool SoftRaster_Setup(const ScreenVertex* Vertices, int32_t Count, SoftSpanSetup* Setup);
// The same in two steps, so that the planes can be worked out later on
// another thread: the check, giving the vertex triangle the gradients come
// from (the widest), and the planes and alpha from it.
struct SoftRasterBasis
{
    int32_t J = 1, K = 2; // with vertex 0
    double Det = 0;       // twice its signed area
};
bool SoftRaster_Check(const ScreenVertex* Vertices, int32_t Count, SoftRasterBasis* Basis);
void SoftRaster_Planes(const ScreenVertex* Vertices, const SoftRasterBasis& Basis, SoftSpanSetup* Setup);
// Pixel centres lie on whole coordinates; a pixel is drawn when its centre is
// inside, or on a left or top edge, or on a right or bottom edge that lies
// exactly on the target's last column or row. Only the target's band is drawn.
// Returns the number of spans drawn.
int32_t SoftRaster_Scan(const SoftTarget& Target, const ScreenVertex* Vertices, int32_t Count,
                        const SoftSpanSetup& Setup, SoftSpanFunc Span);
// The mip level whose texels come closest to one per pixel, from the texel
// coordinates the vertices give at level 0 (texel = u * scale + offset).
int32_t SoftRaster_ChooseLevel(const ScreenVertex* Vertices, int32_t Count, float UScale, float UOffset,
                               float VScale, float VOffset, int32_t Levels);

// Copies the rectangle Left..Right, Top..Bottom (inclusive) of an unpacked
// image to x, y of the target's band, skipping holes (alpha 0) and blending alpha.
struct SoftBlitSource
{
    const uint32_t* Texels;
    int32_t Width, Height;
};
void SoftBlit_Reference(const SoftTarget& Target, const SoftBlitSource& Source, const DRV_Rect& Rect, int32_t X,
                        int32_t Y);
void SoftBlit_Fast(const SoftTarget& Target, const SoftBlitSource& Source, const DRV_Rect& Rect, int32_t X,
                   int32_t Y);

// Shared per-pixel arithmetic; both forms use these so that they agree.
inline uint32_t Soft_Div255(uint32_t a_V) // a_V <= 255 * 255 * 2
{
    return (a_V + 1 + (a_V >> 8)) >> 8;
}
inline uint32_t Soft_Mul255(uint32_t a_A, uint32_t a_B)
{
    return Soft_Div255(a_A * a_B + 127);
}
inline int32_t Soft_FloorToInt(float a_V)
{
    if (!(a_V > -1.0e9f))
        return -1000000000;
    if (a_V > 1.0e9f)
        return 1000000000;
    // floor without the library call: truncate, then step down below zero.
    const int32_t t = static_cast<int32_t>(a_V);
    return t - (a_V < static_cast<float>(t) ? 1 : 0);
}
inline uint32_t Soft_ClampByte(float a_V)
{
    if (!(a_V > 0.0f))
        return 0;
    if (a_V >= 255.0f)
        return 255;
    return static_cast<uint32_t>(a_V);
}
// Fog amount 0..255 at depth z.
inline uint32_t Soft_FogAmount(const SoftSpanSetup& a_S, float a_Z)
{
    const float range = a_S.FogEnd - a_S.FogStart;
    if (!(range > 0.0f))
        return a_Z >= a_S.FogEnd ? 255 : 0;
    return Soft_ClampByte((a_Z - a_S.FogStart) / range * 255.0f + 0.5f);
}
