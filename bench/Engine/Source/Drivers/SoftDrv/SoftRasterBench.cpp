// Rasterizer speed: the whole 640x480 screen filled with textured, lightmapped
// triangles (megapixels and triangles per second on one core; "fast" is what
// the processor picks, the four- and eight-pixel forms also apart; the same
// drawn in bands of rows on 1, 2 and 4 threads, by wall time); triangles per
// second for each kind of polygon, with the fast spans and, for comparison,
// the reference ones; and bitmap blits.
#include "SoftQueue.h"
#include "SoftRaster.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <random>
#include <vector>

namespace
{
constexpr int32_t W = 640, H = 480;

struct Scene
{
    std::vector<uint32_t> Color = std::vector<uint32_t>(W * H, 0);
    std::vector<float> Depth = std::vector<float>(W * H, 0.0f);
    std::vector<uint32_t> Texels = std::vector<uint32_t>(64 * 64);
    std::vector<uint8_t> Light = std::vector<uint8_t>(18 * 18 * 3);
    std::vector<std::vector<ScreenVertex>> Triangles;

    Scene()
    {
        std::mt19937 rng(7);
        for (size_t i = 0; i < Texels.size(); ++i)
            Texels[i] = 0xFF000000u | static_cast<uint32_t>(rng() & 0xFFFFFF);
        for (uint8_t& b : Light)
            b = static_cast<uint8_t>(rng());
        std::uniform_real_distribution<float> x(0, W), y(0, H), d(-24, 24), z(1, 20);
        for (int i = 0; i < 256; ++i)
        {
            const float cx = x(rng), cy = y(rng);
            std::vector<ScreenVertex> t(3);
            for (int k = 0; k < 3; ++k)
                t[k] = ScreenVertex{cx + d(rng), cy + d(rng), z(rng), d(rng) * 4, d(rng) * 4, 200, 180, 160, 255};
            Triangles.push_back(t);
        }
    }
};

enum Kind
{
    Coloured,
    Textured,
    Lit,
    Blended
};

void Triangles(benchmark::State& a_State, Kind a_Kind, SoftSpanFunc a_Span)
{
    Scene scene;
    SoftTarget target{scene.Color.data(), scene.Depth.data(), W, H};
    int64_t triangles = 0;
    for (auto _ : a_State)
    {
        for (auto& t : scene.Triangles)
        {
            SoftSpanSetup s;
            if (!SoftRaster_Setup(t.data(), 3, &s))
                continue;
            s.ZTest = false;
            if (a_Kind == Blended)
                s.Alpha = 128;
            if (a_Kind != Coloured)
            {
                s.Texels = scene.Texels.data();
                s.TexW = s.TexH = 64;
                s.TexUScale = s.TexVScale = 1.0f;
            }
            if (a_Kind == Lit)
            {
                s.Lightmap = scene.Light.data();
                s.LmW = s.LmH = 18;
                s.LmUScale = s.LmVScale = 1.0f / 16.0f;
            }
            SoftRaster_Scan(target, t.data(), 3, s, a_Span);
            ++triangles;
        }
        benchmark::ClobberMemory();
    }
    a_State.counters["triangles/s"] = benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kIsRate);
}

// A floor seen in perspective covering the screen: 32x32-pixel cells of two
// triangles each, depth growing towards the top, texture coordinates in world
// units (a 64x64 texture repeating every 64 units), one lightmap texel per 16
// units, as world polygons arrive from the driver record.
struct Floor
{
    static constexpr int32_t CELL = 32, LMW = 64, LMH = 64;
    Scene Screen;
    std::vector<uint8_t> Light = std::vector<uint8_t>(LMW * LMH * 3);
    std::vector<std::array<ScreenVertex, 3>> Triangles;

    Floor()
    {
        std::mt19937 rng(11);
        for (uint8_t& b : Light)
            b = static_cast<uint8_t>(96 + rng() % 160);
        auto vertex = [](float a_X, float a_Y) {
            const float z = 2.0f + 6.0f * (1.0f - a_Y / H); // 8 at the top, 2 at the bottom
            return ScreenVertex{a_X, a_Y, z, a_X * 1.5f, z * 40.0f, 255, 255, 255, 255};
        };
        for (int32_t y = 0; y < H; y += CELL)
            for (int32_t x = 0; x < W; x += CELL)
            {
                const float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
                const float x1 = std::min<float>(x0 + CELL, W - 1), y1 = std::min<float>(y0 + CELL, H - 1);
                Triangles.push_back({vertex(x0, y0), vertex(x1, y0), vertex(x1, y1)});
                Triangles.push_back({vertex(x0, y0), vertex(x1, y1), vertex(x0, y1)});
            }
    }
    SoftTarget Target() { return SoftTarget{Screen.Color.data(), Screen.Depth.data(), W, H}; }
    // The set-up of triangle a_I as the driver makes it; false when it covers nothing.
    bool Setup(size_t a_I, bool a_Lit, bool a_Fog, SoftSpanSetup* a_S, int32_t a_Alpha = 255)
    {
        if (!SoftRaster_Setup(Triangles[a_I].data(), 3, a_S))
            return false;
        Fill(a_Lit, a_Fog, a_S);
        a_S->Alpha = a_Alpha;
        return true;
    }
    // All of the set-up but the planes and alpha.
    void Fill(bool a_Lit, bool a_Fog, SoftSpanSetup* a_S)
    {
        a_S->Texels = Screen.Texels.data();
        a_S->TexW = a_S->TexH = 64;
        a_S->Lightmap = a_Lit ? Light.data() : nullptr;
        a_S->LmW = LMW;
        a_S->LmH = LMH;
        a_S->LmUScale = a_S->LmVScale = 1.0f / 16.0f;
        a_S->Fog = a_Fog;
        a_S->FogStart = 1.0f;
        a_S->FogEnd = 10.0f;
        a_S->FogR = 40;
        a_S->FogG = 60;
        a_S->FogB = 80;
    }
};

void FillScreen(benchmark::State& a_State, SoftSpanFunc a_Span, bool a_Lit, int a_Simd = -1, bool a_Fog = false,
                int32_t a_Alpha = 255)
{
    // The forms the processor has but does not pick are measured all the same.
    if (a_Simd >= 0 && SoftSpan_Use(static_cast<SoftSimd>(a_Simd)) != a_Simd)
    {
        a_State.SkipWithError("the processor lacks these instructions");
        SoftSpan_Use(SoftSpan_Best());
        return;
    }
    Floor floor;
    const SoftTarget target = floor.Target();
    int64_t drawn = 0, pixels = 0;
    for (auto _ : a_State)
    {
        for (size_t i = 0; i < floor.Triangles.size(); ++i)
        {
            SoftSpanSetup s;
            if (!floor.Setup(i, a_Lit, a_Fog, &s, a_Alpha))
                continue;
            SoftRaster_Scan(target, floor.Triangles[i].data(), 3, s, a_Span ? a_Span : SoftSpan_PickFast(s));
            ++drawn;
        }
        pixels += static_cast<int64_t>(W) * H;
        benchmark::ClobberMemory();
    }
    SoftSpan_Use(SoftSpan_Best());
    a_State.counters["Mpixels/s"] =
        benchmark::Counter(static_cast<double>(pixels) * 1e-6, benchmark::Counter::kIsRate);
    a_State.counters["triangles/s"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kIsRate);
}

// FillScreen's textured, lightmapped floor on several threads as the driver
// draws a frame with them: each triangle checked and handed to the driver's
// queue as it arrives, then the frame's set-ups worked out and every band of
// rows drawn on the band threads (by wall time; pin the cores).
void FillScreenBands(benchmark::State& a_State)
{
    Floor floor;
    const SoftTarget target = floor.Target();
    SoftQueue queue;
    queue.SetThreads(static_cast<int32_t>(a_State.range(0)));
    int64_t pixels = 0;
    const std::clock_t start = std::clock();
    double serial = 0;
    for (auto _ : a_State)
    {
        const auto begin = std::chrono::steady_clock::now();
        for (const auto& t : floor.Triangles)
        {
            SoftRasterBasis basis;
            if (!SoftRaster_Check(t.data(), 3, &basis))
                continue;
            SoftSpanSetup s;
            floor.Fill(true, false, &s);
            queue.Polygon(target, t.data(), 3, basis, s);
        }
        serial += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
        queue.Flush();
        pixels += static_cast<int64_t>(W) * H;
        benchmark::ClobberMemory();
    }
    const double cpu = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    a_State.counters["Mpixels/s"] =
        benchmark::Counter(static_cast<double>(pixels) * 1e-6, benchmark::Counter::kIsRate);
    // The part of a frame only the calling thread works on: handing the
    // triangles over.
    a_State.counters["serial_us"] =
        a_State.iterations() > 0 ? serial / static_cast<double>(a_State.iterations()) : 0.0;
    // Processor time of all threads per frame: what the bands cost beyond one
    // thread's work, whatever else shares the cores.
    a_State.counters["all_threads_cpu_ms"] =
        a_State.iterations() > 0 ? cpu * 1e3 / static_cast<double>(a_State.iterations()) : 0.0;
}

void Blits(benchmark::State& a_State, bool a_Fast)
{
    Scene scene;
    SoftTarget target{scene.Color.data(), scene.Depth.data(), W, H};
    const SoftBlitSource source{scene.Texels.data(), 64, 64};
    const DRV_Rect rect{0, 0, 63, 63};
    int64_t pixels = 0;
    for (auto _ : a_State)
    {
        for (int y = 0; y < H; y += 64)
            for (int x = 0; x < W; x += 64)
            {
                (a_Fast ? SoftBlit_Fast : SoftBlit_Reference)(target, source, rect, x, y);
                pixels += 64 * 64;
            }
        benchmark::ClobberMemory();
    }
    a_State.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK_CAPTURE(FillScreen, textured_lightmapped_fast, nullptr, true);
BENCHMARK_CAPTURE(FillScreen, textured_lightmapped_sse2, nullptr, true, SOFT_SIMD_SSE2);
BENCHMARK_CAPTURE(FillScreen, textured_lightmapped_avx2, nullptr, true, SOFT_SIMD_AVX2);
BENCHMARK_CAPTURE(FillScreen, textured_lightmapped_avx512, nullptr, true, SOFT_SIMD_AVX512);
BENCHMARK_CAPTURE(FillScreen, textured_lightmapped_reference, &SoftSpan_Reference, true);
BENCHMARK_CAPTURE(FillScreen, textured_fast, nullptr, false);
BENCHMARK_CAPTURE(FillScreen, textured_avx, nullptr, false, SOFT_SIMD_AVX);
BENCHMARK_CAPTURE(FillScreen, textured_avx512, nullptr, false, SOFT_SIMD_AVX512);
// Translucent: the whole screen blended at half alpha over the picture, as
// effects draw their quads.
BENCHMARK_CAPTURE(FillScreen, translucent_fast, nullptr, false, -1, false, 128);
BENCHMARK_CAPTURE(FillScreen, translucent_avx, nullptr, false, SOFT_SIMD_AVX, false, 128);
BENCHMARK_CAPTURE(FillScreen, translucent_avx512, nullptr, false, SOFT_SIMD_AVX512, false, 128);
BENCHMARK_CAPTURE(FillScreen, translucent_reference, &SoftSpan_Reference, false, -1, false, 128);
BENCHMARK(FillScreenBands)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->UseRealTime();
// The same with distance fog, as levels are mostly drawn.
BENCHMARK_CAPTURE(FillScreen, fogged_lightmapped_fast, nullptr, true, -1, true);
BENCHMARK_CAPTURE(FillScreen, fogged_lightmapped_sse2, nullptr, true, SOFT_SIMD_SSE2, true);
BENCHMARK_CAPTURE(FillScreen, fogged_lightmapped_avx, nullptr, true, SOFT_SIMD_AVX, true);
BENCHMARK_CAPTURE(FillScreen, fogged_lightmapped_avx2, nullptr, true, SOFT_SIMD_AVX2, true);
BENCHMARK_CAPTURE(FillScreen, fogged_lightmapped_avx512, nullptr, true, SOFT_SIMD_AVX512, true);
BENCHMARK_CAPTURE(FillScreen, fogged_lightmapped_reference, &SoftSpan_Reference, true, -1, true);
BENCHMARK_CAPTURE(FillScreen, fogged_textured_fast, nullptr, false, -1, true);
BENCHMARK_CAPTURE(FillScreen, fogged_textured_sse2, nullptr, false, SOFT_SIMD_SSE2, true);
BENCHMARK_CAPTURE(FillScreen, fogged_textured_reference, &SoftSpan_Reference, false, -1, true);
BENCHMARK_CAPTURE(Triangles, coloured_fast, Coloured, &SoftSpan_Fast);
BENCHMARK_CAPTURE(Triangles, coloured_reference, Coloured, &SoftSpan_Reference);
BENCHMARK_CAPTURE(Triangles, textured_fast, Textured, &SoftSpan_Fast);
BENCHMARK_CAPTURE(Triangles, textured_reference, Textured, &SoftSpan_Reference);
BENCHMARK_CAPTURE(Triangles, lightmapped_fast, Lit, &SoftSpan_Fast);
BENCHMARK_CAPTURE(Triangles, lightmapped_reference, Lit, &SoftSpan_Reference);
BENCHMARK_CAPTURE(Triangles, blended_fast, Blended, &SoftSpan_Fast);
BENCHMARK_CAPTURE(Blits, fast, true);
BENCHMARK_CAPTURE(Blits, reference, false);
