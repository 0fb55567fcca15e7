// One frame of play (GS_GAME) of the program on the demo data, at 640 x 480
// through SoftDrv: the sub-level's frame step, the world drawn by the
// software driver, the overlays and the frame shown (headless: into the
// window's memory copy). The program is started once, up to its first frame
// of play, in a temporary copy of the demo data.
#include "DemoBenchProgram.h"

#include "KovoEngine.h"
#include "KovoGame.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
void BM_GameFrame640x480(benchmark::State& a_State)
{
    static std::string s_Error;
    static CDemoBenchApplication* s_Application = StartDemoBenchProgram("kovo-frame-bench", s_Error);
    if (s_Application == nullptr)
    {
        a_State.SkipWithError(s_Error.c_str());
        return;
    }
    CKovoGame& game = s_Application->GetGame();
    const CKovoEngine& engine = CKovoEngine::Instance();
    if (engine.GetScreenWidth() != 640 || engine.GetScreenHeight() != 480)
    {
        a_State.SkipWithError("the screen is not 640 x 480");
        return;
    }
    for (auto _ : a_State)
        game.HandleCurrentState();
    a_State.counters["frames"] = static_cast<double>(a_State.iterations());
}
BENCHMARK(BM_GameFrame640x480)->Unit(benchmark::kMillisecond);
} // namespace
