// Ray traces, box traces and contents queries per second in the demo level
// (two halls, a corridor with a door, a lift with two gates).
#include "Engine/VFile.h"
#include "LevelWriter.h"
#include "World/Trace.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{

struct Segment
{
    Vec3d Start, End;
};

geWorld* LoadDemo()
{
    const std::string dir = KOVO_LEVEL_EXAMPLES;
    std::ifstream in(dir + "/Demo.level");
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!LevelWriter::CompileLevel(text.str(), dir, bytes, error))
    {
        std::fprintf(stderr, "Demo.level: %s\n", error.c_str());
        return nullptr;
    }
    VFile_MemoryBlock block = {bytes.data(), static_cast<int32_t>(bytes.size())};
    geVFile* file = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    geWorld* world = file != nullptr ? geWorld_Create(file) : nullptr;
    if (file != nullptr)
        geVFile_Close(file);
    return world;
}

// Segments of up to 400 units from points spread over both halls.
std::vector<Segment> Segments()
{
    uint32_t state = 4238;
    auto next = [&state](float a_Lo, float a_Hi) {
        state = state * 214013u + 2531011u;
        return a_Lo + static_cast<float>((state >> 16) & 0x7FFF) / 32767.0f * (a_Hi - a_Lo);
    };
    std::vector<Segment> out;
    for (int i = 0; i < 1024; ++i)
    {
        const bool east = (i & 1) != 0;
        const Vec3d s = {next(east ? 800.0f : 32.0f, east ? 1250.0f : 480.0f), next(24.0f, 200.0f), next(32.0f, 480.0f)};
        const Vec3d e = {s.x + next(-400, 400), s.y + next(-200, 200), s.z + next(-400, 400)};
        out.push_back({s, e});
    }
    return out;
}

void Traces(benchmark::State& a_State, bool a_Box)
{
    geWorld* world = LoadDemo();
    if (world == nullptr)
    {
        a_State.SkipWithError("the demo level did not load");
        return;
    }
    const std::vector<Segment> segments = Segments();
    const Vec3d mins = {-16, 0, -16}, maxs = {16, 56, 16};
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : a_State)
    {
        const Segment& s = segments[i++ & 1023];
        geCollisionInfo info;
        hits += Trace_WorldCollision(world, a_Box ? &mins : nullptr, a_Box ? &maxs : nullptr, &s.Start, &s.End,
                                     GE_CONTENTS_SOLID_CLIP, GE_COLLIDE_MODELS, 0, nullptr, nullptr, &info);
    }
    a_State.SetItemsProcessed(a_State.iterations());
    a_State.counters["hit share"] =
        a_State.iterations() > 0 ? static_cast<double>(hits) / static_cast<double>(a_State.iterations()) : 0.0;
    geWorld_Free(world);
}

void BM_RayTrace(benchmark::State& a_State)
{
    Traces(a_State, false);
}
BENCHMARK(BM_RayTrace);

void BM_BoxTrace(benchmark::State& a_State)
{
    Traces(a_State, true);
}
BENCHMARK(BM_BoxTrace);

void BM_Contents(benchmark::State& a_State)
{
    geWorld* world = LoadDemo();
    if (world == nullptr)
    {
        a_State.SkipWithError("the demo level did not load");
        return;
    }
    const std::vector<Segment> segments = Segments();
    const Vec3d mins = {-16, 0, -16}, maxs = {16, 56, 16};
    size_t i = 0;
    for (auto _ : a_State)
    {
        geContents contents;
        benchmark::DoNotOptimize(Trace_GetContents(world, &segments[i++ & 1023].End, &mins, &maxs, GE_COLLIDE_MODELS,
                                                   0, nullptr, nullptr, &contents));
    }
    a_State.SetItemsProcessed(a_State.iterations());
    geWorld_Free(world);
}
BENCHMARK(BM_Contents);

} // namespace
