// The demo route's frames of play (tools/demo/DemoRoute.keys) at 640 x 480
// through SoftDrv, played by the program as `kovo --step 20 --keys
// DemoRoute.keys -game` plays them: each iteration is one pass of the run
// loop (message processing, which plays the key script and steps the fixed
// 20 ms clock, then the current state's frame). The iterations are the
// route's frames, so the time per iteration is the mean game frame of the
// route; the start-up is not timed.
#include "KovoBenchRun.h"

#include <benchmark/benchmark.h>

namespace
{
// The route's frames of play in the demo level, up to the ledge: its end
// trigger (the results and the next sub-level) comes later.
constexpr int ROUTE_FRAMES = 800;

void BM_RouteFrame640x480(benchmark::State& a_State)
{
    DemoBenchPlay(a_State, "kovo-route-bench", KOVO_ROUTE_KEYS);
}
// One run of the route's frames, however short the smoke run asks.
BENCHMARK(BM_RouteFrame640x480)->Iterations(ROUTE_FRAMES - 1)->Unit(benchmark::kMillisecond);
} // namespace
