// Polygon set-up and scan conversion: attribute gradients from the widest
// vertex triangle, scan lines crossing every edge with an even-odd fill.
#include "SoftRaster.h"

#include <algorithm>
#include <vector>

namespace
{
// Bounds the vertex count in both SoftRaster_Check and the scan, whose edge and crossing arrays
// live on the stack with this size; a larger polygon is refused rather than overrunning them.
constexpr int32_t MAX_VERTICES = 256;

// False when any attribute is NaN or infinite, or a screen coordinate has magnitude 1e7 or more,
// which keeps later edge steps and the ceilings cast to int in range.
bool Finite(const ScreenVertex& a_V)
{
    const float values[] = {a_V.x, a_V.y, a_V.z, a_V.u, a_V.v, a_V.r, a_V.g, a_V.b, a_V.a};
    for (float f : values)
        if (!std::isfinite(f))
            return false;
    return std::fabs(a_V.x) < 1.0e7f && std::fabs(a_V.y) < 1.0e7f;
}

// Clamping z to at least 1e-6 keeps the reciprocal finite for z at or below zero: z = 0 gives 1e6,
// not infinity.
float InvZ(const ScreenVertex& a_V)
{
    return 1.0f / std::max(a_V.z, 1.0e-6f);
}

// Gradients of a value given at three vertices.
SoftPlane MakePlane(const ScreenVertex* a_P[3], const double a_Value[3], double a_Det)
{
    // Cramer's rule for d1 = Dx*x1 + Dy*y1 and d2 = Dx*x2 + Dy*y2, where a_Det = x1*y2 - x2*y1.
    // For vertices (0,0), (1,0), (0,1) with values 0, 2, 3: det 1, Dx 2, Dy 3.
    const double x1 = a_P[1]->x - a_P[0]->x, y1 = a_P[1]->y - a_P[0]->y;
    const double x2 = a_P[2]->x - a_P[0]->x, y2 = a_P[2]->y - a_P[0]->y;
    const double d1 = a_Value[1] - a_Value[0], d2 = a_Value[2] - a_Value[0];
    SoftPlane p;
    p.Dx = static_cast<float>((d1 * y2 - d2 * y1) / a_Det);
    p.Dy = static_cast<float>((d2 * x1 - d1 * x2) / a_Det);
    // A is the value at vertex 0, which SoftRaster_Planes makes the set-up's origin, so fx and fy
    // are offsets from it.
    p.A = static_cast<float>(a_Value[0]);
    return p;
}
} // namespace

bool SoftRaster_Check(const ScreenVertex* a_V, int32_t a_Count, SoftRasterBasis* a_Basis)
{
    if (!a_V || !a_Basis || a_Count < 3 || a_Count > MAX_VERTICES)
        return false;
    for (int32_t i = 0; i < a_Count; ++i)
        if (!Finite(a_V[i]))
            return false;
    // The triangle of the widest area gives the steadiest gradients.
    double best = 0;
    int32_t bj = 1, bk = 2;
    // Every triangle has vertex 0 as apex; the strict comparison keeps the first widest pair, and
    // a triangle gives only (1, 2).
    for (int32_t j = 1; j + 1 < a_Count; ++j)
        for (int32_t k = j + 1; k < a_Count; ++k)
        {
            // Twice the signed area of triangle (0, j, k), in doubles so that large nearly equal
            // coordinates do not cancel to nothing.
            const double det = (static_cast<double>(a_V[j].x) - a_V[0].x) * (static_cast<double>(a_V[k].y) - a_V[0].y) -
                               (static_cast<double>(a_V[k].x) - a_V[0].x) * (static_cast<double>(a_V[j].y) - a_V[0].y);
            if (std::fabs(det) > std::fabs(best))
                best = det, bj = j, bk = k;
        }
    // Every such triangle is nearly flat, so the polygon covers nothing; this also keeps MakePlane
    // from dividing by a near-zero determinant.
    if (std::fabs(best) < 1.0e-6)
        return false;
    a_Basis->J = bj;
    a_Basis->K = bk;
    // The sign is kept: MakePlane divides by this signed value, which matches the order of J and
    // K.
    a_Basis->Det = best;
    return true;
}

// Basis must come from SoftRaster_Check on these same vertices, or J and K may index past them.
void SoftRaster_Planes(const ScreenVertex* a_V, const SoftRasterBasis& a_Basis, SoftSpanSetup* a_S)
{
    const ScreenVertex* p[3] = {&a_V[0], &a_V[a_Basis.J], &a_V[a_Basis.K]};
    const double best = a_Basis.Det;
    double iz[3], uz[3], vz[3], r[3], g[3], b[3];
    for (int n = 0; n < 3; ++n)
    {
        iz[n] = InvZ(*p[n]);
        // u and v times 1/z are linear on screen; the span divides by the interpolated 1/z to get
        // perspective-correct u, v. For example, u = 4 at z = 2 gives uz = 2.
        uz[n] = p[n]->u * iz[n];
        vz[n] = p[n]->v * iz[n];
        r[n] = p[n]->r;
        g[n] = p[n]->g;
        b[n] = p[n]->b;
    }
    a_S->OriginX = p[0]->x;
    a_S->OriginY = p[0]->y;
    a_S->InvZ = MakePlane(p, iz, best);
    a_S->UZ = MakePlane(p, uz, best);
    a_S->VZ = MakePlane(p, vz, best);
    a_S->R = MakePlane(p, r, best);
    a_S->G = MakePlane(p, g, best);
    a_S->B = MakePlane(p, b, best);
    // Alpha comes from vertex 0 alone, rounded: 127.6 becomes 128.1, then 128.
    a_S->Alpha = static_cast<int32_t>(Soft_ClampByte(a_V[0].a + 0.5f));
}

bool SoftRaster_Setup(const ScreenVertex* a_V, int32_t a_Count, SoftSpanSetup* a_S)
{
    SoftRasterBasis basis;
    if (!a_S || !SoftRaster_Check(a_V, a_Count, &basis))
        return false;
    SoftRaster_Planes(a_V, basis, a_S);
    return true;
}

namespace
{
inline __attribute__((always_inline)) int32_t Scan(const SoftTarget& a_T, const ScreenVertex* a_V, int32_t a_Count,
                                                   const SoftSpanSetup& a_S, SoftSpanFunc a_Span)
{
    // Returns 0 spans for bad input or an empty target.
    if (!a_V || a_Count < 3 || a_Count > MAX_VERTICES || !a_T.Color || a_T.Width <= 0 || a_T.Height <= 0)
        return 0;
    // Each edge is kept top to bottom whichever polygon owns it, so two
    // polygons sharing an edge compute the very same crossings.
    struct Edge
    {
        float TopX, TopY, BottomY, Step;
    };
    Edge edges[MAX_VERTICES];
    int32_t edgeCount = 0;
    float minY = a_V[0].y, maxY = a_V[0].y;
    for (int32_t i = 0; i < a_Count; ++i)
    {
        const ScreenVertex& a = a_V[i];
        const ScreenVertex& b = a_V[(i + 1) % a_Count];
        minY = std::min(minY, a.y);
        maxY = std::max(maxY, a.y);
        // A horizontal edge would need an infinite step and crosses no row in the half-open test,
        // but its vertex still counts toward minY and maxY.
        if (a.y == b.y)
            continue;
        const ScreenVertex& top = a.y < b.y ? a : b;
        const ScreenVertex& bottom = a.y < b.y ? b : a;
        // Step is the change in x per row: top (10,0) and bottom (14,8) give 0.5.
        edges[edgeCount++] = {top.x, top.y, bottom.y, (bottom.x - top.x) / (bottom.y - top.y)};
    }
    // The first row is the ceiling of minY, so a row whose centre lies on the top edge is drawn;
    // the clamp to -1 keeps the cast in range.
    const int32_t y0 = std::max(0, static_cast<int32_t>(std::ceil(std::max(minY, -1.0f))));
    // The camera clamps points to its last pixel centres, so an edge lying
    // exactly on the last row or column of the target draws it; nothing can lie
    // beyond it to share those pixels.
    const float lastRow = static_cast<float>(a_T.Height - 1), lastColumn = static_cast<float>(a_T.Width - 1);
    // The end is exclusive: maxY = 5.0 draws rows up to 4. Only on the target's last row does
    // closedBottom extend it to include that row.
    int32_t y1 = std::min(a_T.Height, static_cast<int32_t>(std::ceil(std::min(maxY, 1.0e7f))));
    const bool closedBottom = maxY == lastRow;
    if (closedBottom)
        y1 = a_T.Height;
    // Only this thread's band is drawn. An empty range draws nothing, but the next call still
    // starts a new polygon.
    const int32_t yBegin = std::max(y0, a_T.BandTop), yEnd = std::min(y1, a_T.BandBottom);
    int32_t spans = 0;
    float crossings[MAX_VERTICES];
    // Drops this thread's cached per-polygon span state, so the previous polygon's constants are
    // not reused.
    SoftSpan_NewPolygon();
    for (int32_t y = yBegin; y < yEnd; ++y)
    {
        const float fy = static_cast<float>(y);
        int32_t n = 0;
        for (int32_t e = 0; e < edgeCount; ++e)
            if (fy >= edges[e].TopY && (fy < edges[e].BottomY || (closedBottom && fy == edges[e].BottomY)))
                crossings[n++] = edges[e].TopX + (fy - edges[e].TopY) * edges[e].Step;
        // Two crossings, the convex case, only need ordering; other counts are sorted for even-odd
        // pairing.
        if (n == 2)
        {
            if (crossings[1] < crossings[0])
                std::swap(crossings[0], crossings[1]);
        }
        else
            std::sort(crossings, crossings + n);
        // Pairs (0,1), (2,3) and so on are inside; a stray odd crossing is dropped.
        for (int32_t i = 0; i + 1 < n; i += 2)
        {
            const float left = std::max(crossings[i], -1.0f), right = std::min(crossings[i + 1], 1.0e7f);
            // Pixel x is drawn when its centre is at or right of the left crossing and left of the
            // right one: right = 7.0 gives x1 = 7, right = 7.2 gives 8.
            const int32_t x0 = std::max(0, static_cast<int32_t>(std::ceil(left)));
            // A right crossing exactly on the last column includes that column, unless left equals
            // right.
            const int32_t x1 = right == lastColumn && left < right ? a_T.Width
                                                   : std::min(a_T.Width, static_cast<int32_t>(std::ceil(right)));
            if (x0 < x1)
            {
                a_Span(a_S, a_T, y, x0, x1);
                ++spans;
            }
        }
    }
    return spans;
}

#if defined(__x86_64__) || defined(__i386__)
// Built for SSE4.1 too, whose rounding takes each row's ceilings in one
// instruction (the same values).
__attribute__((target("sse4.1"))) int32_t ScanSse41(const SoftTarget& a_T, const ScreenVertex* a_V, int32_t a_Count,
                                                    const SoftSpanSetup& a_S, SoftSpanFunc a_Span)
{
    return Scan(a_T, a_V, a_Count, a_S, a_Span);
}
bool HasSse41()
{
    // Runs once, as g_Sse41 is set during static initialisation.
    __builtin_cpu_init(); // (may run before the library's own start-up)
    return __builtin_cpu_supports("sse4.1");
}
const bool g_Sse41 = HasSse41();
#endif
} // namespace

int32_t SoftRaster_Scan(const SoftTarget& a_T, const ScreenVertex* a_V, int32_t a_Count, const SoftSpanSetup& a_S,
                        SoftSpanFunc a_Span)
{
#if defined(__x86_64__) || defined(__i386__)
    if (g_Sse41)
        return ScanSse41(a_T, a_V, a_Count, a_S, a_Span);
#endif
    return Scan(a_T, a_V, a_Count, a_S, a_Span);
}

int32_t SoftRaster_ChooseLevel(const ScreenVertex* a_V, int32_t a_Count, float a_US, float a_UO, float a_VS,
                               float a_VO, int32_t a_Levels)
{
    if (a_Levels <= 1 || a_Count < 3)
        return 0;
    double screen = 0, texels = 0;
    // Fan triangles from vertex 0; the signed areas sum to twice the polygon's area, on screen and
    // in level-0 texels alike.
    for (int32_t i = 1; i + 1 < a_Count; ++i)
    {
        const ScreenVertex &a = a_V[0], &b = a_V[i], &c = a_V[i + 1];
        screen += (static_cast<double>(b.x) - a.x) * (c.y - a.y) - (static_cast<double>(c.x) - a.x) * (b.y - a.y);
        const double au = a.u * a_US + a_UO, av = a.v * a_VS + a_VO;
        const double bu = b.u * a_US + a_UO, bv = b.v * a_VS + a_VO;
        const double cu = c.u * a_US + a_UO, cv = c.v * a_VS + a_VO;
        texels += (bu - au) * (cv - av) - (cu - au) * (bv - av);
    }
    screen = std::fabs(screen);
    texels = std::fabs(texels);
    // The !(x > 0) form also catches NaN; no area on either side gives level 0.
    if (!(screen > 0) || !(texels > 0) || !std::isfinite(texels))
        return 0;
    // Each level has a quarter of the texels of the one below.
    const double ratio = texels / screen;
    int32_t level = 0;
    // Each step divides by 4. Ratio 20 gives 20, then 5, then stops at 1.25: level 2. The result
    // is capped at a_Levels - 1.
    for (double r = ratio; r >= 4.0 && level + 1 < a_Levels; r /= 4.0)
        ++level;
    return level;
}
