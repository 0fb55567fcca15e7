// Frames per second of the world render pass in the demo level, through the
// software driver (whole frame) and the recording driver (the world code
// alone).
#include "WorldRenderHarness.h"

#include "Engine.h"
#include "World.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
std::string DemoText()
{
    const char* root = std::getenv("KOVO_SOURCE_DIR");
    std::ifstream in(std::string(root != nullptr ? root : KOVO_SOURCE_ROOT) + "/tools/LevelWriter/examples/Demo.level");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void RenderDemo(benchmark::State& a_State, WorldHarness::Base a_Base)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!WorldHarness::CompileLevel(DemoText(), bytes, error))
    {
        a_State.SkipWithError(error.c_str());
        return;
    }
    geWorld* world = WorldHarness::CreateWorld(bytes);
    geEngine_SetRenderFlagWord(GE_RENDER_LIGHTMAPPED_FACES | GE_RENDER_UNLIGHTMAPPED_FACES | GE_RENDER_TRANSPARENCY |
                               GE_RENDER_DEFERRED_TRANSPARENT | GE_RENDER_USER_POLYS);
    {
        WorldHarness::Session session;
        if (world == nullptr || !session.Start(a_Base, world))
        {
            a_State.SkipWithError("the demo world does not start");
        }
        else
        {
            // Open every door so that the east hall shows through the corridor.
            for (geWorld_Model* m = geWorld_GetNextModel(world, nullptr); m != nullptr;
                 m = geWorld_GetNextModel(world, m))
                geWorld_SetModelAreaOpen(world, m, 1);
            float yaw = 0.0f;
            for (auto _ : a_State)
            {
                session.Look(WorldHarness::LookFrom(256.0f, 128.0f, 256.0f, yaw));
                yaw += 0.05f;
                if (!session.Frame())
                {
                    a_State.SkipWithError("a frame failed");
                    break;
                }
            }
            a_State.counters["fps"] = benchmark::Counter(static_cast<double>(a_State.iterations()),
                                                         benchmark::Counter::kIsRate);
        }
    }
    geEngine_SetRenderFlagWord(0);
    geWorld_Free(world);
}
} // namespace

static void BM_RenderDemoSoftware(benchmark::State& a_State)
{
    RenderDemo(a_State, WorldHarness::Base::Soft);
}
BENCHMARK(BM_RenderDemoSoftware)->Unit(benchmark::kMillisecond);

static void BM_RenderDemoWorldPass(benchmark::State& a_State)
{
    RenderDemo(a_State, WorldHarness::Base::Recording);
}
BENCHMARK(BM_RenderDemoWorldPass)->Unit(benchmark::kMicrosecond);
