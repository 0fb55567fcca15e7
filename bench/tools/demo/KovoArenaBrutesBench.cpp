// The walking bosses' arena (tools/demo/ArenaBrutes.keys) at 640 x 480
// through SoftDrv, as the program runs it: the first sub-level pointed at
// Levels/ArenaBrutes.bsp, where the bone brute, the mushroom brute and the
// witch fight the hero. Each iteration is one pass of the run loop, so the
// time per iteration is the arena's mean game frame. The program is started
// once, up to its first frame of play, in a temporary copy of the demo data.
#include "DemoBenchProgram.h"

#include "KovoEngine.h"

#include "Runtime/PlatformProfile.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The arena's frames of play before the key script quits.
constexpr int ARENA_FRAMES = 740;

CDemoBenchApplication* StartProgram(std::string& a_Error)
{
    return StartDemoBenchProgram("kovo-arena-brutes-bench", a_Error, [](std::string& a_InError) {
        if (!WritePrivateProfileStringA("SubLevel1_1", "LevelFileName", "ArenaBrutes.bsp", "Settings/GAME.INI"))
        {
            a_InError = "cannot point the first sub-level at the arena";
            return false;
        }
        std::ifstream in(KOVO_ARENA_KEYS);
        std::ostringstream text;
        text << in.rdbuf();
        std::vector<KovoScriptedKey> keys;
        if (!in || !ReadKeyScript(text.str(), keys, a_InError))
        {
            a_InError = "cannot read the key script " + std::string(KOVO_ARENA_KEYS) + " " + a_InError;
            return false;
        }
        CKovoKeyScriptHook::SetFixedStep(20);
        DemoBenchKeyScript().SetKeys(std::move(keys));
        return true;
    });
}

void BM_ArenaBrutesFrame640x480(benchmark::State& a_State)
{
    std::string error;
    CDemoBenchApplication* application = StartProgram(error);
    if (application == nullptr)
    {
        a_State.SkipWithError(error.c_str());
        return;
    }
    const CKovoEngine& engine = CKovoEngine::Instance();
    if (engine.GetScreenWidth() != 640 || engine.GetScreenHeight() != 480)
    {
        a_State.SkipWithError("the screen is not 640 x 480");
        return;
    }
    for (auto _ : a_State)
        application->Pass();
    a_State.counters["frames"] = static_cast<double>(application->GetGameFrames());
}
// One run of the arena's frames, however short the smoke run asks.
BENCHMARK(BM_ArenaBrutesFrame640x480)->Iterations(ARENA_FRAMES)->Unit(benchmark::kMillisecond);
} // namespace
