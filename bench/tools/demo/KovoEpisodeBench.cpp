// The demo's episode (tools/demo/Episode.keys) at 640 x 480 through SoftDrv,
// as the program runs it, from the start-up to the game's own end after the
// last results page. Two figures: the start-up to the first frame of play
// (the application's making, the engine, the level structure, the first
// sub-level's load and intro, and the first frame; not the copy of the demo
// data), and the mean frame of play over the whole episode (the passes of
// the run loop that play a frame; the results and loading pages, which run
// inside a sub-level change, are left out). One iteration plays it all; its
// time is the mean frame of play.
#include "DemoBenchProgram.h"

#include "KovoEngine.h"
#include "KovoGame.h"
#include "KovoGameState.h"
#include "KovoQuitException.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Far beyond the episode's frames: a play that does not reach the game's
// end stops there.
constexpr int MAX_FRAMES = 12000;

void BM_EpisodeFrame640x480(benchmark::State& a_State)
{
    Clock::time_point start;
    std::string error;
    CDemoBenchApplication* application = StartDemoBenchProgram(
        "kovo-episode-bench", error,
        [](std::string& a_InError) { return DemoBenchPlayKeys(KOVO_EPISODE_KEYS, a_InError); },
        [&start]() {
            start = Clock::now();
            return new CDemoBenchApplication;
        });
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
    // The start may already have begun the first frame of play.
    double startup = application->GetGameFrames() > 0
                         ? std::chrono::duration<double>(Clock::now() - start).count()
                         : 0.0;
    double play = 0.0;
    int playFrames = 0;
    for (auto _ : a_State)
    {
        try
        {
            while (!application->GetQuit() && application->GetGameFrames() < MAX_FRAMES)
            {
                const int before = application->GetGameFrames();
                const Clock::time_point passStart = Clock::now();
                const bool changed = application->Pass();
                const Clock::time_point passEnd = Clock::now();
                // A pass that changed the sub-level also loaded the next one.
                if (!changed && application->GetGameFrames() > before)
                {
                    play += std::chrono::duration<double>(passEnd - passStart).count();
                    ++playFrames;
                }
                if (startup == 0.0 && application->GetGameFrames() > 0)
                    startup = std::chrono::duration<double>(passEnd - start).count();
            }
        }
        catch (const CKovoQuitException&)
        {
            // The quit at the last results page ends the episode there.
        }
        a_State.SetIterationTime(playFrames > 0 ? play / playFrames : 0.0);
    }
    a_State.counters["frames"] = static_cast<double>(application->GetGameFrames());
    a_State.counters["startup_ms"] = startup * 1000.0;
    a_State.counters["frame_ms"] = playFrames > 0 ? play * 1000.0 / playFrames : 0.0;
    a_State.counters["ended"] = application->GetQuit() ? 1.0 : 0.0;
}
BENCHMARK(BM_EpisodeFrame640x480)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
