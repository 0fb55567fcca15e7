// The demo's episode (tools/demo/Episode.keys) at 640 x 480 through SoftDrv,
// played by the program as `kovo --step 20 --keys Episode.keys -game` plays
// it (its own start, hooks and run loop), from the start-up to the game's own
// end after the last results page. Two figures: the start-up to the first
// frame of play (the program's run from its command line: the framework's
// entry, the application, the engine, the level structure, the first
// sub-level's load and intro, up to the end of the first frame; not the copy
// of the demo data), and the mean frame of play over the whole episode (the
// passes of the run loop that play a frame; the passes of the results and
// loading pages, and those that load a sub-level, are left out). One
// iteration plays it all; its time is the mean frame of play. The run's end
// report must be the one the episode's test pins.
//
// With KOVO_BENCH_SMOKE set (the test command's smoke run) only the first
// sub-level is played and its end checked: the whole episode takes minutes
// under the sanitizers, the first sub-level already runs every step the
// figures come from, and the test kovo_episode plays the rest.
#include "KovoBenchRun.h"

#include "IKovoProgramHook.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// The run's end report the episode's play reaches (as the test kovo_episode
// pins it), and the first sub-level's end.
const char* const EPISODE_END =
    "The run ends with 4 lives, health 12, 23 kills, 16 items taken, 3 money bags, score 9999";
const char* const FIRST_SUBLEVEL_END =
    "Sub-level SubLevel1_1 ends after 1126 frames of play: 2 kills, 8 items taken, 3 money bags";

// Far beyond the episode's frames: a play that does not reach the game's
// end is quit there.
constexpr int MAX_FRAMES = 12000;

// Times the run's passes from the program's hooks.
class CEpisodeWatch : public IKovoProgramHook
{
public:
    const char* GetHookName() const override { return "episode benchmark's clock"; }

    bool OnMessagePass() override
    {
        const Clock::time_point now = Clock::now();
        // The pass that ends here played a frame and loaded nothing.
        if (m_PassBegun && m_PassFrame && !m_PassLoad)
        {
            m_Play += std::chrono::duration<double>(now - m_PassStart).count();
            ++m_PlayFrames;
        }
        m_PassBegun = true;
        m_PassFrame = false;
        m_PassLoad = false;
        m_PassStart = now;
        if ((m_Smoke && m_Loads >= 2) || m_Frames >= MAX_FRAMES)
            m_Quit = true;
        return m_Quit;
    }
    void OnPlayFrameEnd(int a_FramesDone) override
    {
        m_Frames = a_FramesDone + 1;
        m_PassFrame = true;
        if (a_FramesDone == 0 && m_Startup == 0.0)
            m_Startup = std::chrono::duration<double>(Clock::now() - m_Start).count();
    }
    void OnSubLevelLoad(const std::string&, int a_Loads) override
    {
        m_Loads = a_Loads;
        m_PassLoad = true;
    }

    bool m_Smoke = false;
    Clock::time_point m_Start;
    double m_Startup = 0.0;
    double m_Play = 0.0;
    int m_PlayFrames = 0;
    int m_Frames = 0;
    int m_Loads = 0;
    bool m_Quit = false;

private:
    bool m_PassBegun = false;
    bool m_PassFrame = false;
    bool m_PassLoad = false;
    Clock::time_point m_PassStart;
};

// The end the run reached; empty, with the reason in a_Error, when it is not
// the one expected.
std::string CheckEnd(const CEpisodeWatch& a_Watch, int a_Status, std::string& a_Error)
{
    if (a_Status != 0)
    {
        a_Error = "kovo ended with status " + std::to_string(a_Status);
        return std::string();
    }
    if (a_Watch.m_Smoke)
    {
        const std::vector<std::string> ends = DemoBenchLogLines("Sub-level SubLevel1_1 ends after ");
        if (ends.empty())
            a_Error = "the first sub-level did not end";
        else if (ends.front() != FIRST_SUBLEVEL_END)
            a_Error = "the first sub-level ends apart from kovo's: " + ends.front();
        return a_Error.empty() ? ends.front() : std::string();
    }
    const std::vector<std::string> ends = DemoBenchLogLines("The run ends with ");
    const std::string end = ends.empty() ? std::string("no end report") : ends.back();
    if (a_Watch.m_Quit)
        a_Error = "the game did not end by itself after " + std::to_string(a_Watch.m_Frames) + " frames: " + end;
    else if (end != EPISODE_END)
        a_Error = "the episode ends apart from kovo's: " + end;
    return a_Error.empty() ? end : std::string();
}

void BM_EpisodeFrame640x480(benchmark::State& a_State)
{
    CEpisodeWatch watch;
    watch.m_Smoke = std::getenv("KOVO_BENCH_SMOKE") != nullptr;
    std::string error;
    const std::string folder = DemoBenchDataCopy("kovo-episode-bench", error);
    if (folder.empty())
    {
        a_State.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : a_State)
    {
        watch.m_Start = Clock::now();
        const int status = DemoBenchRunKovo(folder, {"--keys", KOVO_EPISODE_KEYS, "-game"}, {&watch});
        const std::string end = CheckEnd(watch, status, error);
        if (!error.empty())
        {
            a_State.SkipWithError(error.c_str());
            break;
        }
        std::printf("%s\n", end.c_str());
        a_State.SetIterationTime(watch.m_PlayFrames > 0 ? watch.m_Play / watch.m_PlayFrames : 0.0);
    }
    a_State.counters["frames"] = static_cast<double>(watch.m_Frames);
    a_State.counters["startup_ms"] = watch.m_Startup * 1000.0;
    a_State.counters["frame_ms"] = watch.m_PlayFrames > 0 ? watch.m_Play * 1000.0 / watch.m_PlayFrames : 0.0;
    a_State.counters["ended"] = error.empty() && !watch.m_Smoke ? 1.0 : 0.0;
}
BENCHMARK(BM_EpisodeFrame640x480)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
