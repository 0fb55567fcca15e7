// The demo route's frames of play (tools/demo/DemoRoute.keys) at 640 x 480
// through SoftDrv, as the program runs them: each iteration is one pass of
// the run loop (message processing, which plays the key script and steps the
// fixed 20 ms clock, then the current state's frame). The iterations are the
// route's frames, so the time per iteration is the mean game frame of the
// route. The program is started once, up to its first frame of play, in a
// temporary copy of the demo data.
#include "DemoBenchProgram.h"

#include "KovoEngine.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The route's frames of play in the demo level, up to the ledge: its end
// trigger (the results and the next sub-level) comes later.
constexpr int ROUTE_FRAMES = 800;

// The program, with the route's key script and a fixed 20 ms clock: the
// script is read in the data copy, since its key names come from the game's
// settings there.
CDemoBenchApplication* StartProgram(std::string& a_Error)
{
    return StartDemoBenchProgram("kovo-route-bench", a_Error, [](std::string& a_InError) {
        std::ifstream in(KOVO_ROUTE_KEYS);
        std::ostringstream text;
        text << in.rdbuf();
        std::vector<KovoScriptedKey> keys;
        if (!in || !ReadKeyScript(text.str(), keys, a_InError))
        {
            a_InError = "cannot read the route " + std::string(KOVO_ROUTE_KEYS) + " " + a_InError;
            return false;
        }
        CKovoKeyScriptHook::SetFixedStep(20);
        DemoBenchKeyScript().SetKeys(std::move(keys));
        return true;
    });
}

void BM_RouteFrame640x480(benchmark::State& a_State)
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
// One run of the route's frames, however short the smoke run asks.
BENCHMARK(BM_RouteFrame640x480)->Iterations(ROUTE_FRAMES - 1)->Unit(benchmark::kMillisecond);
} // namespace
