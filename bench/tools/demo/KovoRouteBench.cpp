// The demo route's frames of play (tools/demo/DemoRoute.keys) at 640 x 480
// through SoftDrv, as the program runs them: each iteration is one pass of
// the run loop (message processing, which plays the key script and steps the
// fixed 20 ms clock, then the current state's frame). The iterations are the
// route's frames, so the time per iteration is the mean game frame of the
// route. The program is started once, up to its first frame of play, in a
// temporary copy of the demo data.
#include "DemoBenchProgram.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// The route's frames of play in the demo level, up to the ledge: its end
// trigger (the results and the next sub-level) comes later.
constexpr int ROUTE_FRAMES = 800;

void BM_RouteFrame640x480(benchmark::State& a_State)
{
    std::string error;
    // The script is read in the data copy: its key names come from the
    // game's settings there.
    CDemoBenchApplication* application = StartDemoBenchProgram(
        "kovo-route-bench", error, [](std::string& a_InError) { return DemoBenchPlayKeys(KOVO_ROUTE_KEYS, a_InError); });
    DemoBenchFrames(a_State, application, error);
}
// One run of the route's frames, however short the smoke run asks.
BENCHMARK(BM_RouteFrame640x480)->Iterations(ROUTE_FRAMES - 1)->Unit(benchmark::kMillisecond);
} // namespace
