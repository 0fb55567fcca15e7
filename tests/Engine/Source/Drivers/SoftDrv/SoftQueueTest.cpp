// The kept drawing of a frame: what the band threads draw from it, with the
// polygons' planes worked out there and their texture, maps and flags shared
// by polygons in a row that have the same, must be what one thread draws as
// the calls come, colour and depth.
#include "SoftQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int32_t W = 160, H = 120;

struct Picture
{
    std::vector<uint32_t> Color = std::vector<uint32_t>(W * H, 0x203040u);
    std::vector<float> Depth = std::vector<float>(W * H, 0.0f);
    SoftTarget Target() { return SoftTarget{Color.data(), Depth.data(), W, H}; }
    bool operator==(const Picture&) const = default;
};

struct Maps
{
    std::vector<uint32_t> Texels = std::vector<uint32_t>(16 * 16), Other = std::vector<uint32_t>(16 * 16);
    std::vector<uint8_t> Light = std::vector<uint8_t>(8 * 8 * 3), Fog = std::vector<uint8_t>(8 * 8 * 3);
    Maps()
    {
        std::mt19937 rng(5);
        for (size_t i = 0; i < Texels.size(); ++i)
        {
            Texels[i] = 0xFF000000u | (rng() & 0xFFFFFF);
            Other[i] = 0xFF000000u | (rng() & 0xFFFFFF);
        }
        for (size_t i = 0; i < Light.size(); ++i)
        {
            Light[i] = static_cast<uint8_t>(64 + rng() % 192);
            Fog[i] = static_cast<uint8_t>(rng());
        }
    }
    // A lit world polygon's set-up without its planes, as the driver gives it.
    SoftSpanSetup Base() const
    {
        SoftSpanSetup s;
        s.Texels = Texels.data();
        s.TexW = s.TexH = 16;
        s.Lightmap = Light.data();
        s.LmW = s.LmH = 8;
        s.LmUScale = s.LmVScale = 1.0f / 4.0f;
        s.FogStart = 1.0f;
        s.FogEnd = 12.0f;
        s.FogR = 200;
        return s;
    }
};

ScreenVertex Vertex(float a_X, float a_Y, float a_Z)
{
    return ScreenVertex{a_X, a_Y, a_Z, a_X * 0.7f, a_Y * 0.9f, 255, 255, 255, 255};
}

// Draws polygons through a queue of a_Threads threads (one draws each as it comes).
Picture Draw(int32_t a_Threads, const std::vector<std::vector<ScreenVertex>>& a_Polygons,
             const std::vector<SoftSpanSetup>& a_Setups)
{
    Picture p;
    SoftQueue q;
    q.SetThreads(a_Threads);
    for (size_t i = 0; i < a_Polygons.size(); ++i)
    {
        SoftRasterBasis basis;
        if (SoftRaster_Check(a_Polygons[i].data(), static_cast<int32_t>(a_Polygons[i].size()), &basis))
            q.Polygon(p.Target(), a_Polygons[i].data(), static_cast<int32_t>(a_Polygons[i].size()), basis,
                      a_Setups[i]);
    }
    q.Flush();
    q.Stop();
    return p;
}
} // namespace

// Three overlapping polygons, the middle one differing from the others in one
// part of its set-up only: kept on several threads, it must keep its own.
TEST(SoftQueue, APolygonKeepsTheSetUpItCameWith)
{
    const Maps maps;
    const std::vector<std::pair<const char*, std::function<void(SoftSpanSetup&)>>> changes = {
        {"texels", [&](SoftSpanSetup& s) { s.Texels = maps.Other.data(); }},
        {"texture width", [](SoftSpanSetup& s) { s.TexW = 8; }},
        {"texture height", [](SoftSpanSetup& s) { s.TexH = 8; }},
        {"u scale", [](SoftSpanSetup& s) { s.TexUScale = 2.0f; }},
        {"u offset", [](SoftSpanSetup& s) { s.TexUOffset = 3.0f; }},
        {"v scale", [](SoftSpanSetup& s) { s.TexVScale = 2.0f; }},
        {"v offset", [](SoftSpanSetup& s) { s.TexVOffset = 3.0f; }},
        {"clamp", [](SoftSpanSetup& s) { s.Clamp = true; }},
        {"lightmap", [](SoftSpanSetup& s) { s.Lightmap = nullptr; }},
        {"fog map", [&](SoftSpanSetup& s) { s.FogMap = maps.Fog.data(); }},
        {"lightmap width", [](SoftSpanSetup& s) { s.LmW = 4; }},
        {"lightmap height", [](SoftSpanSetup& s) { s.LmH = 4; }},
        {"lightmap s scale", [](SoftSpanSetup& s) { s.LmUScale = 0.5f; }},
        {"lightmap s offset", [](SoftSpanSetup& s) { s.LmUOffset = 1.5f; }},
        {"lightmap t scale", [](SoftSpanSetup& s) { s.LmVScale = 0.5f; }},
        {"lightmap t offset", [](SoftSpanSetup& s) { s.LmVOffset = 1.5f; }},
        {"depth test", [](SoftSpanSetup& s) { s.ZTest = false; }},
        {"depth write", [](SoftSpanSetup& s) { s.ZWrite = false; }},
        {"fog", [](SoftSpanSetup& s) { s.Fog = true; }},
        // Fog on in all three from here, so the fog's values show.
        {"fog start", [](SoftSpanSetup& s) { s.FogStart = 4.0f; }},
        {"fog end", [](SoftSpanSetup& s) { s.FogEnd = 30.0f; }},
        {"fog red", [](SoftSpanSetup& s) { s.FogR = 0; }},
        {"fog green", [](SoftSpanSetup& s) { s.FogG = 250; }},
        {"fog blue", [](SoftSpanSetup& s) { s.FogB = 250; }},
    };
    // The first small and in front, the middle behind it, the last behind
    // both (so a middle one that tests or writes no depth shows).
    const std::vector<std::vector<ScreenVertex>> polygons = {
        {Vertex(5, 5, 2), Vertex(70, 10, 2), Vertex(40, 60, 2)},
        {Vertex(20, 2, 3), Vertex(140, 60, 3), Vertex(30, 110, 3)},
        {Vertex(0, 40, 5), Vertex(159, 30, 5), Vertex(100, 119, 5)},
    };
    for (const auto& [what, change] : changes)
    {
        SCOPED_TRACE(what);
        SoftSpanSetup base = maps.Base();
        base.Fog = std::string(what).rfind("fog ", 0) == 0;
        SoftSpanSetup changed = base;
        change(changed);
        const std::vector<SoftSpanSetup> same = {base, base, base}, differing = {base, changed, base};
        const Picture one = Draw(1, polygons, differing);
        EXPECT_FALSE(one == Draw(1, polygons, same)); // the change shows
        for (int32_t threads : {2, 4})
            EXPECT_TRUE(Draw(threads, polygons, differing) == one) << threads << " threads";
    }
}

// Many small polygons, more than the queue keeps before it draws, in runs
// that share a set-up and runs that do not: the same picture on any number
// of threads.
TEST(SoftQueue, ManyPolygonsDrawTheSamePictureOnAnyNumberOfThreads)
{
    const Maps maps;
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> x(-10.0f, W + 10.0f), y(-10.0f, H + 10.0f), d(-9.0f, 9.0f),
        z(1.0f, 20.0f);
    std::vector<std::vector<ScreenVertex>> polygons;
    std::vector<SoftSpanSetup> setups;
    SoftSpanSetup s = maps.Base();
    for (int i = 0; i < 17000; ++i)
    {
        const float cx = x(rng), cy = y(rng);
        polygons.push_back({Vertex(cx + d(rng), cy + d(rng), z(rng)), Vertex(cx + d(rng), cy + d(rng), z(rng)),
                            Vertex(cx + d(rng), cy + d(rng), z(rng))});
        if (rng() % 8 == 0) // a new run
        {
            s = maps.Base();
            s.Texels = rng() % 2 ? maps.Texels.data() : maps.Other.data();
            s.Fog = rng() % 2;
            s.ZWrite = rng() % 4 != 0;
            s.Lightmap = rng() % 3 ? maps.Light.data() : nullptr;
        }
        setups.push_back(s);
    }
    const Picture one = Draw(1, polygons, setups);
    for (int32_t threads : {2, 3, 8})
        EXPECT_TRUE(Draw(threads, polygons, setups) == one) << threads << " threads";
}
