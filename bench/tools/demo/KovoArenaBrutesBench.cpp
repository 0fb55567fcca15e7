// The walking bosses' arena (tools/demo/ArenaBrutes.keys) at 640 x 480
// through SoftDrv, as the program runs it: the first sub-level pointed at
// Levels/ArenaBrutes.bsp, where the bone brute, the mushroom brute and the
// witch fight the hero. Each iteration is one pass of the run loop, so the
// time per iteration is the arena's mean game frame. The program is started
// once, up to its first frame of play, in a temporary copy of the demo data.
#include "DemoBenchProgram.h"

#include "Runtime/PlatformProfile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// The arena's frames of play before the key script quits.
constexpr int ARENA_FRAMES = 740;

void BM_ArenaBrutesFrame640x480(benchmark::State& a_State)
{
    std::string error;
    CDemoBenchApplication* application =
        StartDemoBenchProgram("kovo-arena-brutes-bench", error, [](std::string& a_InError) {
            if (!WritePrivateProfileStringA("SubLevel1_1", "LevelFileName", "ArenaBrutes.bsp", "Settings/GAME.INI"))
            {
                a_InError = "cannot point the first sub-level at the arena";
                return false;
            }
            return DemoBenchPlayKeys(KOVO_ARENA_KEYS, a_InError);
        });
    DemoBenchFrames(a_State, application, error);
}
// One run of the arena's frames, however short the smoke run asks.
BENCHMARK(BM_ArenaBrutesFrame640x480)->Iterations(ARENA_FRAMES)->Unit(benchmark::kMillisecond);
} // namespace
