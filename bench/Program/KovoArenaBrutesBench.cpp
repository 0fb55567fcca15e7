// The walking bosses' arena (tools/demo/ArenaBrutes.keys) at 640 x 480
// through SoftDrv, played by the program as `kovo --step 20 --keys
// ArenaBrutes.keys -game` plays it with the first sub-level pointed at
// Levels/ArenaBrutes.bsp, where the bone brute, the mushroom brute and the
// witch fight the hero. Each iteration is one pass of the run loop, so the
// time per iteration is the arena's mean game frame; the start-up is not
// timed.
#include "KovoBenchRun.h"

#include "Runtime/PlatformProfile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// The arena's frames of play before the key script quits.
constexpr int ARENA_FRAMES = 740;

void BM_ArenaBrutesFrame640x480(benchmark::State& a_State)
{
    DemoBenchPlay(a_State, "kovo-arena-brutes-bench", KOVO_ARENA_KEYS, [](std::string& a_Error) {
        if (WritePrivateProfileStringA("SubLevel1_1", "LevelFileName", "ArenaBrutes.bsp", "Settings/GAME.INI"))
            return true;
        a_Error = "cannot point the first sub-level at the arena";
        return false;
    });
}
// One run of the arena's frames, however short the smoke run asks.
BENCHMARK(BM_ArenaBrutesFrame640x480)->Iterations(ARENA_FRAMES)->Unit(benchmark::kMillisecond);
} // namespace
