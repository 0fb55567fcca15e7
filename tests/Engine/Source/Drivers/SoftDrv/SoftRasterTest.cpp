// The rasterizer's optimised spans and blits against their reference forms:
// the same polygons and bitmaps on the same pictures must give the same
// colour and depth, pixel for pixel.
#include "SoftRaster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
constexpr int32_t W = 96, H = 72;

struct Picture
{
    std::vector<uint32_t> Color;
    std::vector<float> Depth;
    SoftTarget Target()
    {
        return SoftTarget{Color.data(), Depth.data(), W, H};
    }
};

Picture Background(std::mt19937& a_Rng)
{
    Picture p;
    p.Color.resize(W * H);
    p.Depth.resize(W * H);
    std::uniform_int_distribution<uint32_t> c(0, 0xFFFFFF);
    std::uniform_real_distribution<float> d(0.0f, 0.6f);
    for (int i = 0; i < W * H; ++i)
    {
        p.Color[i] = c(a_Rng);
        p.Depth[i] = (i % 7) ? d(a_Rng) : 0.0f;
    }
    return p;
}

std::vector<uint32_t> Image(std::mt19937& a_Rng, int a_W, int a_H)
{
    std::vector<uint32_t> t(static_cast<size_t>(a_W) * a_H);
    std::uniform_int_distribution<uint32_t> c(0, 0xFFFFFF);
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<uint32_t> alpha(1, 254);
    for (uint32_t& v : t)
    {
        const int k = kind(a_Rng);
        v = c(a_Rng) | (k == 0 ? 0u : (k == 1 ? alpha(a_Rng) << 24 : 0xFF000000u)); // holes, blends, opaque
    }
    return t;
}

std::vector<uint8_t> Map(std::mt19937& a_Rng, int a_W, int a_H)
{
    std::vector<uint8_t> m(static_cast<size_t>(a_W) * a_H * 3);
    std::uniform_int_distribution<int> b(0, 255);
    for (uint8_t& v : m)
        v = static_cast<uint8_t>(b(a_Rng));
    return m;
}
// A random triangle in and around the test picture, set up for drawing;
// false where the set-up refuses it.
bool RandomTriangle(std::mt19937& a_Rng, std::vector<ScreenVertex>& a_Vertices, SoftSpanSetup& a_Setup)
{
    std::uniform_real_distribution<float> pos(-10.0f, 105.0f), depth(0.5f, 12.0f), world(-300.0f, 300.0f);
    a_Vertices.resize(3);
    for (ScreenVertex& p : a_Vertices)
        p = ScreenVertex{pos(a_Rng), pos(a_Rng), depth(a_Rng), world(a_Rng), world(a_Rng), 255, 255, 255, 255};
    return SoftRaster_Setup(a_Vertices.data(), 3, &a_Setup);
}
} // namespace

TEST(SoftRaster, FastSpansDrawWhatTheReferenceDraws)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(-20.0f, 110.0f), depth(0.5f, 12.0f), uv(-3.0f, 3.0f),
        colour(0.0f, 255.0f), world(-40.0f, 80.0f);
    std::uniform_int_distribution<int> count(3, 6), bit(0, 1), size(1, 9);
    int drawnPixels = 0;
    for (int round = 0; round < 600; ++round)
    {
        // A convex polygon: points around a centre in angle order.
        const int n = count(rng);
        const float cx = pos(rng), cy = pos(rng);
        std::uniform_real_distribution<float> radius(2.0f, 60.0f), jitter(0.0f, 0.9f);
        std::vector<ScreenVertex> v(n);
        const bool isWorld = bit(rng);
        // White and opaque (as world polygons come) takes the unshaded path.
        const bool white = bit(rng);
        for (int i = 0; i < n; ++i)
        {
            const float a = (i + jitter(rng)) * 6.2831853f / n, r = radius(rng);
            v[i] = ScreenVertex{cx + r * std::cos(a), cy + r * std::sin(a), depth(rng),
                                isWorld ? world(rng) : uv(rng), isWorld ? world(rng) : uv(rng),
                                colour(rng), colour(rng), colour(rng), bit(rng) ? 255.0f : colour(rng)};
            if (white)
                v[i].r = v[i].g = v[i].b = v[i].a = 255.0f;
        }
        SoftSpanSetup s;
        if (!SoftRaster_Setup(v.data(), n, &s))
            continue;
        s.ZTest = bit(rng);
        s.ZWrite = bit(rng);
        s.Fog = bit(rng);
        s.FogStart = 1.0f;
        s.FogEnd = bit(rng) ? 9.0f : 1.0f;
        s.FogR = 10, s.FogG = 200, s.FogB = 90;
        std::vector<uint32_t> texels;
        std::vector<uint8_t> light, fog;
        if (bit(rng) || isWorld)
        {
            // Power-of-two sizes take the masked path; others wrap by division.
            const bool pow2 = bit(rng);
            s.TexW = pow2 ? 1 << (size(rng) % 7) : size(rng) * 3;
            s.TexH = pow2 ? 1 << (size(rng) % 7) : size(rng) * 5;
            texels = Image(rng, s.TexW, s.TexH);
            s.Texels = texels.data();
            s.Clamp = !isWorld && bit(rng);
            s.TexUScale = isWorld ? 0.5f : static_cast<float>(s.TexW);
            s.TexVScale = isWorld ? 0.5f : static_cast<float>(s.TexH);
            s.TexUOffset = isWorld ? 3.25f : 0.0f;
            s.TexVOffset = isWorld ? -7.5f : 0.0f;
            if (isWorld)
            {
                s.LmW = size(rng);
                s.LmH = size(rng);
                light = Map(rng, s.LmW, s.LmH);
                s.Lightmap = light.data();
                if (bit(rng))
                {
                    fog = Map(rng, s.LmW, s.LmH);
                    s.FogMap = fog.data();
                }
                s.LmUScale = s.LmVScale = 1.0f / 16.0f;
                s.LmUOffset = 2.0f;
                s.LmVOffset = -1.0f;
            }
        }
        Picture a = Background(rng);
        Picture b = a;
        const Picture before = a;
        SoftRaster_Scan(a.Target(), v.data(), n, s, &SoftSpan_Reference);
        SoftRaster_Scan(b.Target(), v.data(), n, s, &SoftSpan_Fast);
        ASSERT_EQ(a.Color, b.Color) << "round " << round;
        ASSERT_EQ(a.Depth, b.Depth) << "round " << round;
        for (int i = 0; i < W * H; ++i)
            drawnPixels += a.Color[i] != before.Color[i];
    }
    EXPECT_GT(drawnPixels, 50000); // the rounds did draw
}

TEST(SoftRaster, FastBlitsCopyWhatTheReferenceCopies)
{
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> size(1, 40), coord(-50, 130), rect(-10, 45);
    for (int round = 0; round < 800; ++round)
    {
        const int w = size(rng), h = size(rng);
        const std::vector<uint32_t> image = Image(rng, w, h);
        DRV_Rect r{rect(rng), rect(rng), rect(rng), rect(rng)};
        if (round % 3 == 0)
            r = DRV_Rect{0, 0, w - 1, h - 1};
        const int x = coord(rng), y = coord(rng);
        Picture a = Background(rng);
        Picture b = a;
        SoftBlit_Reference(a.Target(), SoftBlitSource{image.data(), w, h}, r, x, y);
        SoftBlit_Fast(b.Target(), SoftBlitSource{image.data(), w, h}, r, x, y);
        ASSERT_EQ(a.Color, b.Color) << "round " << round;
    }
}

TEST(SoftRaster, LevelChoiceFollowsTexelsPerPixel)
{
    // A 64-pixel square showing a texture of side s at level 0.
    const ScreenVertex q[4] = {{0, 0, 1, 0, 0, 0, 0, 0, 0},
                               {64, 0, 1, 1, 0, 0, 0, 0, 0},
                               {64, 64, 1, 1, 1, 0, 0, 0, 0},
                               {0, 64, 1, 0, 1, 0, 0, 0, 0}};
    const struct
    {
        float Side;
        int32_t Levels, Want;
    } cases[] = {{64, 4, 0}, {32, 4, 0}, {127, 4, 0}, {128, 4, 1}, {256, 4, 2}, {1024, 4, 3}, {1024, 2, 1}, {1024, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SoftRaster_ChooseLevel(q, 4, c.Side, 0, c.Side, 0, c.Levels), c.Want) << c.Side << " " << c.Levels;
}

namespace
{
// Counts how often each pixel is drawn.
void CountSpan(const SoftSpanSetup&, const SoftTarget& a_T, int32_t a_Y, int32_t a_X0, int32_t a_X1)
{
    for (int32_t x = a_X0; x < a_X1; ++x)
        ++a_T.Color[static_cast<size_t>(a_Y) * a_T.Width + x];
}
} // namespace

TEST(SoftRaster, AMeshOfTrianglesDrawsEveryPixelExactlyOnce)
{
    // A jittered grid (little enough that every cell stays convex) whose border
    // points lie on the screen's outer pixel centres, as clamped points do, cut
    // into triangles both ways round.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> jitter(-2.5f, 2.5f);
    constexpr int GX = 9, GY = 7;
    for (int round = 0; round < 20; ++round)
    {
        ScreenVertex grid[GY][GX];
        for (int j = 0; j < GY; ++j)
            for (int i = 0; i < GX; ++i)
            {
                float x = (W - 1) * i / float(GX - 1), y = (H - 1) * j / float(GY - 1);
                if (i > 0 && i < GX - 1)
                    x += jitter(rng);
                if (j > 0 && j < GY - 1)
                    y += jitter(rng);
                grid[j][i] = ScreenVertex{x, y, 1, 0, 0, 0, 0, 0, 255};
            }
        std::vector<uint32_t> counts(W * H, 0);
        std::vector<float> depth(W * H, 0.0f);
        const SoftTarget target{counts.data(), depth.data(), W, H};
        const SoftSpanSetup setup;
        for (int j = 0; j + 1 < GY; ++j)
            for (int i = 0; i + 1 < GX; ++i)
            {
                const ScreenVertex &a = grid[j][i], &b = grid[j][i + 1], &c = grid[j + 1][i + 1], &d = grid[j + 1][i];
                const bool flip = (i + j + round) % 2 == 0;
                const ScreenVertex t1[3] = {a, b, flip ? c : d}, t2[3] = {flip ? a : b, c, d};
                // Winding varies too: the second triangle is given backwards.
                const ScreenVertex t2r[3] = {t2[2], t2[1], t2[0]};
                SoftRaster_Scan(target, t1, 3, setup, &CountSpan);
                SoftRaster_Scan(target, round % 2 ? t2r : t2, 3, setup, &CountSpan);
            }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(counts[y * W + x], 1u) << "round " << round << " pixel " << x << "," << y;
    }
}

// The lightmapped world polygon, the bulk of a level, has a form per
// instruction set: each the processor has must draw what the reference draws,
// with spans of every length up to the picture's last column, lightmaps down
// to one texel, cell edges between neighbouring pixels and texels that are
// holes or blend.
TEST(SoftRaster, EveryInstructionSetDrawsLitPolygonsLikeTheReference)
{
    const SoftSimd best = SoftSpan_Best();
    for (SoftSimd simd : {SOFT_SIMD_SSE2, SOFT_SIMD_AVX2})
    {
        if (SoftSpan_Use(simd) != simd)
            continue; // the processor lacks it
        std::mt19937 rng(99 + simd);
        std::uniform_int_distribution<int> bit(0, 1), side(1, 6), shift(0, 6);
        for (int round = 0; round < 400; ++round)
        {
            std::vector<ScreenVertex> v;
            SoftSpanSetup s;
            if (!RandomTriangle(rng, v, s))
                continue;
            s.ZTest = bit(rng);
            s.ZWrite = bit(rng);
            s.TexW = 1 << shift(rng);
            s.TexH = 1 << shift(rng);
            std::vector<uint32_t> texels = Image(rng, s.TexW, s.TexH);
            if (bit(rng))
                for (uint32_t& t : texels)
                    t |= 0xFF000000u; // all opaque: the whole-group path
            s.Texels = texels.data();
            s.TexUScale = s.TexVScale = 0.25f;
            s.TexUOffset = 1.5f;
            s.TexVOffset = -2.25f;
            s.LmW = bit(rng) ? 1 : side(rng);
            s.LmH = side(rng);
            std::vector<uint8_t> light = Map(rng, s.LmW, s.LmH);
            s.Lightmap = light.data();
            // Cells of a few pixels down to less than one.
            s.LmUScale = s.LmVScale = bit(rng) ? 1.0f / 16.0f : 1.0f / 2.0f;
            s.LmUOffset = 0.5f;
            s.LmVOffset = -0.75f;
            Picture a = Background(rng);
            Picture b = a;
            SoftRaster_Scan(a.Target(), v.data(), 3, s, &SoftSpan_Reference);
            SoftRaster_Scan(b.Target(), v.data(), 3, s, SoftSpan_PickFast(s));
            ASSERT_EQ(a.Color, b.Color) << "instruction set " << simd << ", round " << round;
            ASSERT_EQ(a.Depth, b.Depth) << "instruction set " << simd << ", round " << round;
        }
    }
    SoftSpan_Use(best);
}

// The sixteen-pixel forms run on AVX-512 processors only; each test draws
// with them and gives the best form back even when an assertion ends it early.
class SoftRasterAvx512 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (SoftSpan_Use(SOFT_SIMD_AVX512) != SOFT_SIMD_AVX512)
            GTEST_SKIP() << "the processor lacks AVX-512";
    }
    void TearDown() override { SoftSpan_Use(m_Best); }

private:
    const SoftSimd m_Best = SoftSpan_Best();
};

// The sixteen-pixel form (AVX-512) takes a group's light from up to four
// lightmap cells and reads the lightmap directly for the rest: triangles of
// every size, over texels that are all opaque or not, with cells from several
// groups wide down to less than a pixel, with and without distance fog (also
// with no range), each drawn again with another lightmap so no cell is kept
// from the first, must give the reference's pixels.
TEST_F(SoftRasterAvx512, SixteenPixelFormDrawsLitPolygonsLikeTheReference)
{
    std::mt19937 rng(1616);
    std::uniform_int_distribution<int> bit(0, 1), side(2, 9), shift(0, 6), scale(0, 4);
    for (int round = 0; round < 600; ++round)
    {
        std::vector<ScreenVertex> v;
        SoftSpanSetup s;
        if (!RandomTriangle(rng, v, s))
            continue;
        s.ZTest = bit(rng);
        s.ZWrite = bit(rng);
        s.TexW = 1 << shift(rng);
        s.TexH = 1 << shift(rng);
        std::vector<uint32_t> texels = Image(rng, s.TexW, s.TexH);
        if (round % 3 != 0)
            for (uint32_t& t : texels)
                t |= 0xFF000000u; // all opaque: the whole-group path
        s.Texels = texels.data();
        s.TexUScale = s.TexVScale = 0.25f;
        s.TexUOffset = 1.5f;
        s.LmW = side(rng);
        s.LmH = side(rng);
        std::vector<uint8_t> light = Map(rng, s.LmW, s.LmH), other = Map(rng, s.LmW, s.LmH);
        s.Lightmap = light.data();
        const float scales[] = {1.0f / 64.0f, 1.0f / 16.0f, 1.0f / 4.0f, 1.0f / 2.0f, 2.0f};
        s.LmUScale = s.LmVScale = scales[scale(rng)];
        s.LmUOffset = 0.5f;
        s.LmVOffset = -0.75f;
        if (bit(rng))
        {
            s.Fog = true;
            s.FogStart = 1.0f;
            s.FogEnd = round % 5 == 0 ? s.FogStart : 10.0f;
            s.FogR = 40;
            s.FogG = 200;
            s.FogB = 90;
        }
        Picture a = Background(rng);
        Picture b = a;
        SoftSpanSetup t = s;
        t.Lightmap = other.data();
        for (const SoftSpanSetup* p : {&s, &t})
        {
            SoftRaster_Scan(a.Target(), v.data(), 3, *p, &SoftSpan_Reference);
            SoftRaster_Scan(b.Target(), v.data(), 3, *p, SoftSpan_PickFast(*p));
        }
        ASSERT_EQ(a.Color, b.Color) << "round " << round;
        ASSERT_EQ(a.Depth, b.Depth) << "round " << round;
    }
}

// The sixteen-pixel lit form takes a group's light from a window of sixteen
// lightmap cells in two rows, kept from group to group and span to span of a
// polygon and moved when a group leaves it: cells wider than the polygon,
// windows that move along spans either way and up or down between them,
// groups over more cells than a window holds, coordinates far outside small
// maps (clamped) and maps one texel wide or high must all give the
// reference's pixels. Each polygon is drawn again with other light, over the
// same cells, so no window of the first may serve the second.
TEST_F(SoftRasterAvx512, SixteenPixelFormLightsFromWindowsLikeTheReference)
{
    struct Case
    {
        const char* What;
        int32_t LmW, LmH;
        float UScale, VScale, UOffset, VOffset; // lightmap texels per world unit, and where unit 0 falls
    };
    const Case cases[] = {
        {"cells wider than the polygon", 8, 8, 1.0f / 64.0f, 1.0f / 64.0f, 3.5f, 3.25f},
        {"windows moving along spans", 48, 48, 1.0f / 8.0f, 1.0f / 8.0f, 24.0f, 24.0f},
        {"s falling along spans", 48, 48, -1.0f / 8.0f, 1.0f / 8.0f, 24.0f, 24.0f},
        {"t changing fast", 40, 64, 1.0f / 32.0f, 1.0f / 3.0f, 20.0f, 30.0f},
        {"cells of a pixel or two", 64, 64, 0.5f, -0.5f, 32.0f, 32.0f},
        {"mostly beyond a small map", 5, 4, 1.0f / 4.0f, 1.0f / 4.0f, -40.0f, 30.0f},
        {"one texel high", 9, 1, 1.0f / 16.0f, 1.0f / 16.0f, 4.0f, -0.5f},
        {"one texel wide", 1, 7, 1.0f / 16.0f, 1.0f / 16.0f, 0.5f, 3.0f},
    };
    for (const Case& c : cases)
    {
        std::mt19937 rng(static_cast<uint32_t>(c.LmW * 131 + c.LmH));
        std::uniform_int_distribution<int> bit(0, 1);
        for (int round = 0; round < 40; ++round)
        {
            std::vector<ScreenVertex> v;
            SoftSpanSetup s;
            if (!RandomTriangle(rng, v, s))
                continue;
            s.ZTest = bit(rng);
            s.ZWrite = bit(rng);
            s.TexW = s.TexH = 16;
            std::vector<uint32_t> texels = Image(rng, s.TexW, s.TexH);
            if (round % 3 != 0)
                for (uint32_t& t : texels)
                    t |= 0xFF000000u;
            s.Texels = texels.data();
            s.TexUScale = s.TexVScale = 0.25f;
            s.LmW = c.LmW;
            s.LmH = c.LmH;
            s.LmUScale = c.UScale;
            s.LmVScale = c.VScale;
            s.LmUOffset = c.UOffset;
            s.LmVOffset = c.VOffset;
            std::vector<uint8_t> light = Map(rng, s.LmW, s.LmH), other = Map(rng, s.LmW, s.LmH);
            s.Lightmap = light.data();
            SoftSpanSetup t = s;
            t.Lightmap = other.data();
            Picture a = Background(rng);
            Picture b = a;
            for (const SoftSpanSetup* p : {&s, &t})
            {
                SoftRaster_Scan(a.Target(), v.data(), 3, *p, &SoftSpan_Reference);
                SoftRaster_Scan(b.Target(), v.data(), 3, *p, SoftSpan_PickFast(*p));
            }
            ASSERT_EQ(a.Color, b.Color) << c.What << ", round " << round;
            ASSERT_EQ(a.Depth, b.Depth) << c.What << ", round " << round;
        }
    }
}

// The sixteen-pixel lit form reads a group's texels from one aligned block of
// 64 when they all lie in it: textures whose rows are narrower or wider than
// the block, magnified or minified so that groups stay in a block, cross a
// block's edge or wrap round a row, and textures too small for a block must
// all give the reference's pixels.
TEST_F(SoftRasterAvx512, SixteenPixelFormReadsTexelsFromBlocksLikeTheReference)
{
    struct Case
    {
        int32_t TexW, TexH;
        float Scale; // texels per world unit
    };
    const Case cases[] = {
        {8, 8, 0.25f},    // exactly one block: every row of the texture in it
        {64, 64, 1.5f},   // a row per block, wrapping inside groups
        {256, 16, 0.2f},  // blocks a quarter of a row, groups crossing their edges
        {16, 256, 3.0f},  // four rows per block, groups stepping over rows
        {128, 128, 0.05f}, // strongly magnified
        {4, 8, 0.5f},     // smaller than a block
    };
    for (const Case& c : cases)
    {
        std::mt19937 rng(64 + c.TexW * 3 + c.TexH);
        std::uniform_int_distribution<int> bit(0, 1);
        for (int round = 0; round < 60; ++round)
        {
            std::vector<ScreenVertex> v;
            SoftSpanSetup s;
            if (!RandomTriangle(rng, v, s))
                continue;
            s.ZTest = bit(rng);
            s.ZWrite = true;
            s.TexW = c.TexW;
            s.TexH = c.TexH;
            std::vector<uint32_t> texels = Image(rng, s.TexW, s.TexH);
            if (round % 2 != 0)
                for (uint32_t& t : texels)
                    t |= 0xFF000000u;
            s.Texels = texels.data();
            s.TexUScale = s.TexVScale = c.Scale;
            s.TexUOffset = 0.5f;
            s.LmW = 5;
            s.LmH = 4;
            std::vector<uint8_t> light = Map(rng, s.LmW, s.LmH);
            s.Lightmap = light.data();
            s.LmUScale = s.LmVScale = 1.0f / 64.0f;
            Picture a = Background(rng);
            Picture b = a;
            SoftRaster_Scan(a.Target(), v.data(), 3, s, &SoftSpan_Reference);
            SoftRaster_Scan(b.Target(), v.data(), 3, s, SoftSpan_PickFast(s));
            ASSERT_EQ(a.Color, b.Color) << c.TexW << "x" << c.TexH << ", round " << round;
            ASSERT_EQ(a.Depth, b.Depth) << c.TexW << "x" << c.TexH << ", round " << round;
        }
    }
}

// The sixteen-pixel form of textured polygons without a lightmap (AVX-512),
// for every kind the four-pixel forms take: spans from one pixel to a few
// groups long, ending anywhere up to the picture's last column, over texels
// that are holes, blend or are opaque, must give the reference's pixels.
TEST_F(SoftRasterAvx512, SixteenPixelFormDrawsTexturedSpansLikeTheReference)
{
    for (const bool fogged : {false, true})
        for (const bool shaded : {false, true})
            for (const bool clamped : {false, true})
            {
                std::mt19937 rng(161 + (fogged ? 10 : 0) + (shaded ? 20 : 0) + (clamped ? 40 : 0));
                std::uniform_real_distribution<float> depth(0.5f, 12.0f), uv(-4.0f, 4.0f), start(-3.0f, W + 2.0f),
                    colour(-40.0f, 300.0f), alpha(0.0f, 255.0f);
                std::uniform_int_distribution<int> bit(0, 1), shift(0, 6), length(1, 40), size(1, 40);
                auto point = [&](float a_X, float a_Y) {
                    return ScreenVertex{a_X,
                                        a_Y,
                                        depth(rng),
                                        uv(rng),
                                        uv(rng),
                                        shaded ? colour(rng) : 255,
                                        shaded ? colour(rng) : 255,
                                        shaded ? colour(rng) : 255,
                                        255};
                };
                for (int round = 0; round < 200; ++round)
                {
                    const float x0 = start(rng), len = static_cast<float>(length(rng)),
                                y0 = static_cast<float>(round % (H - 4));
                    std::vector<ScreenVertex> v = {point(x0, y0), point(x0 + len, y0),
                                                   point(x0 + len + 1.5f, y0 + 3.0f), point(x0 - 0.5f, y0 + 3.0f)};
                    if (bit(rng))
                        v[1].x = v[2].x = W - 1;
                    if (shaded && bit(rng))
                        v[0].a = alpha(rng);
                    SoftSpanSetup s;
                    if (!SoftRaster_Setup(v.data(), 4, &s))
                        continue;
                    s.ZTest = bit(rng);
                    s.ZWrite = bit(rng);
                    s.TexW = clamped ? size(rng) : 1 << shift(rng);
                    s.TexH = clamped ? size(rng) : 1 << shift(rng);
                    s.Clamp = clamped;
                    std::vector<uint32_t> texels = Image(rng, s.TexW, s.TexH);
                    if (bit(rng))
                        for (uint32_t& t : texels)
                            t |= 0xFF000000u;
                    s.Texels = texels.data();
                    s.TexUScale = static_cast<float>(s.TexW);
                    s.TexVScale = static_cast<float>(s.TexH);
                    if (fogged)
                    {
                        s.Fog = true;
                        s.FogStart = 1.0f;
                        s.FogEnd = round % 7 == 0 ? s.FogStart : 10.0f;
                        s.FogR = 40;
                        s.FogG = 200;
                        s.FogB = 90;
                    }
                    Picture a = Background(rng);
                    Picture b = a;
                    SoftRaster_Scan(a.Target(), v.data(), 4, s, &SoftSpan_Reference);
                    SoftRaster_Scan(b.Target(), v.data(), 4, s, SoftSpan_PickFast(s));
                    ASSERT_EQ(a.Color, b.Color) << "fog " << fogged << ", shaded " << shaded << ", clamped " << clamped
                                                << ", round " << round;
                    ASSERT_EQ(a.Depth, b.Depth) << "fog " << fogged << ", shaded " << shaded << ", clamped " << clamped
                                                << ", round " << round;
                }
            }
}

// The four-pixel forms (SSE2 and its AVX encoding) draw a span's last four
// pixels over the ones before and keep lightmap cells from span to span:
// spans of every length from one pixel, ending anywhere up to the picture's
// last column, over texels that blend (drawn twice they would blend twice),
// with cells down to less than a pixel, must still give the reference's
// pixels, and a polygon drawn after another with another lightmap must not
// take the first one's cells. Distance fog, mixed in after the light, must
// too, its amount from nothing to full across the polygon's depths, in these
// forms and in the eight-pixel one (AVX2).
TEST(SoftRaster, FourPixelFormsDrawLitSpansLikeTheReference)
{
    const SoftSimd best = SoftSpan_Best();
    struct Form
    {
        SoftSimd Simd;
        bool Fog;
    };
    for (const Form form : {Form{SOFT_SIMD_SSE2, false}, Form{SOFT_SIMD_AVX, false}, Form{SOFT_SIMD_SSE2, true},
                            Form{SOFT_SIMD_AVX, true}, Form{SOFT_SIMD_AVX2, true}})
    {
        const SoftSimd simd = form.Simd;
        if (SoftSpan_Use(simd) != simd)
            continue; // the processor lacks it
        std::mt19937 rng(7 + simd + (form.Fog ? 100 : 0));
        std::uniform_real_distribution<float> depth(0.5f, 12.0f), world(-300.0f, 300.0f), start(-3.0f, W + 2.0f);
        std::uniform_int_distribution<int> bit(0, 1), side(1, 6), shift(0, 5), length(1, 13), scale(0, 3);
        for (int round = 0; round < 300; ++round)
        {
            // A band a few rows high with slanted sides, so its spans have
            // lengths around the chosen one and ends at every column.
            const float x0 = start(rng), len = static_cast<float>(length(rng)), y0 = static_cast<float>(round % (H - 4));
            std::vector<ScreenVertex> v = {{x0, y0, depth(rng), world(rng), world(rng), 255, 255, 255, 255},
                                           {x0 + len, y0, depth(rng), world(rng), world(rng), 255, 255, 255, 255},
                                           {x0 + len + 1.5f, y0 + 3.0f, depth(rng), world(rng), world(rng), 255, 255, 255, 255},
                                           {x0 - 0.5f, y0 + 3.0f, depth(rng), world(rng), world(rng), 255, 255, 255, 255}};
            if (bit(rng))
                v[1].x = v[2].x = W - 1; // on the last column: drawn up to the picture's edge
            SoftSpanSetup s;
            if (!SoftRaster_Setup(v.data(), 4, &s))
                continue;
            s.ZTest = bit(rng);
            s.ZWrite = bit(rng);
            s.TexW = 1 << shift(rng);
            s.TexH = 1 << shift(rng);
            std::vector<uint32_t> texels = Image(rng, s.TexW, s.TexH);
            s.Texels = texels.data();
            s.TexUScale = s.TexVScale = 0.25f;
            s.LmW = side(rng);
            s.LmH = side(rng);
            std::vector<uint8_t> light = Map(rng, s.LmW, s.LmH);
            std::vector<uint8_t> other = Map(rng, s.LmW, s.LmH);
            s.Lightmap = light.data();
            const float scales[] = {1.0f / 16.0f, 1.0f / 4.0f, 1.0f / 2.0f, 2.0f};
            s.LmUScale = s.LmVScale = scales[scale(rng)];
            s.LmUOffset = 0.25f;
            if (form.Fog)
            {
                s.Fog = true;
                s.FogStart = 1.0f;
                s.FogEnd = round % 7 == 0 ? s.FogStart : 10.0f; // and the sharp edge of a fog with no range
                s.FogR = 40;
                s.FogG = 200;
                s.FogB = 90;
            }
            Picture a = Background(rng);
            Picture b = a;
            SoftSpanSetup t = s;
            t.Lightmap = other.data();
            for (const SoftSpanSetup* p : {&s, &t})
            {
                SoftRaster_Scan(a.Target(), v.data(), 4, *p, &SoftSpan_Reference);
                SoftRaster_Scan(b.Target(), v.data(), 4, *p, SoftSpan_PickFast(*p));
            }
            ASSERT_EQ(a.Color, b.Color) << "instruction set " << simd << ", fog " << form.Fog << ", round " << round;
            ASSERT_EQ(a.Depth, b.Depth) << "instruction set " << simd << ", fog " << form.Fog << ", round " << round;
        }
    }
    SoftSpan_Use(best);
}

// The four-pixel forms of textured polygons without a lightmap (SSE2 and its
// AVX encoding), white or shaded by vertex colours that run past 0..255, opaque
// or blended as a whole, with and without distance fog, with a power-of-two
// texture that repeats or a texture of any size clamped at its edges: spans of
// every length from one pixel up to the picture's last column, over texels
// that are holes (also whole columns of them), blend or are opaque, must give
// the reference's pixels.
TEST(SoftRaster, FourPixelFormsDrawTexturedSpansLikeTheReference)
{
    const SoftSimd best = SoftSpan_Best();
    for (const SoftSimd simd : {SOFT_SIMD_SSE2, SOFT_SIMD_AVX})
        for (const bool fogged : {false, true})
            for (const bool shaded : {false, true})
                for (const bool clamped : {false, true})
            {
                if (SoftSpan_Use(simd) != simd)
                    continue; // the processor lacks it
                std::mt19937 rng(31 + simd + (fogged ? 10 : 0) + (shaded ? 20 : 0) + (clamped ? 40 : 0));
                std::uniform_real_distribution<float> depth(0.5f, 12.0f), uv(-4.0f, 4.0f), start(-3.0f, W + 2.0f),
                    colour(-40.0f, 300.0f), alpha(0.0f, 255.0f);
                std::uniform_int_distribution<int> bit(0, 1), shift(0, 6), length(1, 13), size(1, 40);
                auto point = [&](float a_X, float a_Y) {
                    return ScreenVertex{a_X,          a_Y,          depth(rng),   uv(rng), uv(rng),
                                        shaded ? colour(rng) : 255, shaded ? colour(rng) : 255,
                                        shaded ? colour(rng) : 255, 255};
                };
                for (int round = 0; round < 300; ++round)
                {
                    const float x0 = start(rng), len = static_cast<float>(length(rng)),
                                y0 = static_cast<float>(round % (H - 4));
                    std::vector<ScreenVertex> v = {point(x0, y0), point(x0 + len, y0), point(x0 + len + 1.5f, y0 + 3.0f),
                                                   point(x0 - 0.5f, y0 + 3.0f)};
                    if (bit(rng))
                        v[1].x = v[2].x = W - 1; // on the last column: drawn up to the picture's edge
                    if (shaded && bit(rng))
                        v[0].a = alpha(rng); // the polygon's own alpha blends it as a whole
                    SoftSpanSetup s;
                    if (!SoftRaster_Setup(v.data(), 4, &s))
                        continue;
                    s.ZTest = bit(rng);
                    s.ZWrite = bit(rng);
                    s.TexW = clamped ? size(rng) : 1 << shift(rng);
                    s.TexH = clamped ? size(rng) : 1 << shift(rng);
                    s.Clamp = clamped; // coordinates run four textures either way: both edges are met
                    std::vector<uint32_t> texels = Image(rng, s.TexW, s.TexH);
                    if (bit(rng))
                        for (uint32_t& t : texels)
                            t |= 0xFF000000u; // all opaque: nothing blends
                    if (bit(rng))
                        for (int x = 0; x < s.TexW; ++x)
                            if (bit(rng))
                                for (int y = 0; y < s.TexH; ++y)
                                    texels[y * s.TexW + x] &= 0x00FFFFFFu; // columns of holes (rain, grilles)
                    s.Texels = texels.data();
                    s.TexUScale = static_cast<float>(s.TexW);
                    s.TexVScale = static_cast<float>(s.TexH);
                    if (fogged)
                    {
                        s.Fog = true;
                        s.FogStart = 1.0f;
                        s.FogEnd = round % 7 == 0 ? s.FogStart : 10.0f; // and a fog with no range
                        s.FogR = 40;
                        s.FogG = 200;
                        s.FogB = 90;
                    }
                    Picture a = Background(rng);
                    Picture b = a;
                    SoftRaster_Scan(a.Target(), v.data(), 4, s, &SoftSpan_Reference);
                    SoftRaster_Scan(b.Target(), v.data(), 4, s, SoftSpan_PickFast(s));
                    ASSERT_EQ(a.Color, b.Color) << "instruction set " << simd << ", fog " << fogged << ", shaded "
                                                << shaded << ", clamped " << clamped << ", round " << round;
                    ASSERT_EQ(a.Depth, b.Depth) << "instruction set " << simd << ", fog " << fogged << ", shaded "
                                                << shaded << ", clamped " << clamped << ", round " << round;
                }
            }
    SoftSpan_Use(best);
}
