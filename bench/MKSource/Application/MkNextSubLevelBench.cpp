// The game's "next": from the request in the demo level (SubLevel1_1) to
// the first frame of play in SubLevel1_2, as the program runs it on the demo
// data with its fades, its results page (Fire pressed as soon as the page
// waits for it) and its loading page. The clock is the program's fixed step
// of 20 ms a pass, so the fades and the page's start delay take their passes
// and not the machine's time; the iteration's time is the machine's work for
// the whole change, and "clock_ms" the game clock it spans. Between
// iterations, outside the timing, the game goes back to the demo level. The
// program runs as `kovo --step 20 -game` does (its own start, hooks and run
// loop), once a process, on a thread of its own that the benchmark steps pass
// by pass: the change is timed on the wall clock.
#include "KovoBenchRun.h"

#include "IKovoProgramHook.h"
#include "KovoClock.h"
#include "KovoGame.h"
#include "KovoKeyName.h"
#include "KovoSubLevel.h"

#include "MkGStateRESULTS.h"

#include "NaloMainWindow.h"

#include "Runtime/PlatformProfile.h"
#include "Window/PlatformWindowTesting.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Presses Fire once the results page waits for it, and notes the sub-level
// of each frame of play.
class CNextWatch : public IKovoProgramHook
{
public:
    const char* GetHookName() const override { return "next benchmark: Fire on the results"; }
    bool OnMessagePass() override
    {
        CKovoGame* game = CKovoGame::Find();
        if (m_Held != 0)
            Key(false);
        if (game == nullptr || game->GetCurrentState() != GS_RESULTS)
            return false;
        auto* results = dynamic_cast<CMkGStateRESULTS*>(game->GetGameState(GS_RESULTS));
        if (results != nullptr && results->GetPhase() == 3)
            Key(true);
        return false;
    }
    void OnPlayFrameBegin(int) override
    {
        CKovoGame* game = CKovoGame::Find();
        m_PlayIn = game != nullptr && game->GetCurrentSubLevel().IsNotNull() ? game->GetCurrentSubLevel()->GetName() : "";
    }

    std::string m_PlayIn;

private:
    void Key(bool a_Down)
    {
        int code = 0;
        if (!FindKeyCode("Control", code) || CNaloMainWindow::Instance() == nullptr)
            return;
        PlatformInjectKey(CNaloMainWindow::Instance()->GetWindowHandle(), code, a_Down);
        m_Held = a_Down ? code : 0;
    }
    int m_Held = 0;
};
CNextWatch g_Watch;

// Passes until a frame of play in a_SubLevel; false after a_Limit passes or
// when the run has ended.
bool PlayUntil(CDemoBenchSteppedProgram& a_Program, const std::string& a_SubLevel, int a_Limit)
{
    g_Watch.m_PlayIn.clear();
    for (int pass = 0; pass < a_Limit; ++pass)
    {
        if (!a_Program.Pass())
            return false;
        if (g_Watch.m_PlayIn == a_SubLevel)
            return true;
    }
    return false;
}

// The run goes on after the results only in game type 0.
bool WriteGameType(std::string& a_Error)
{
    if (WritePrivateProfileStringA("General", "GameType", "0", ".\\Settings\\Player1.ini"))
        return true;
    a_Error = "cannot write the game type";
    return false;
}

void BM_NextToFirstFrameOfSubLevel1_2(benchmark::State& a_State)
{
    std::string error;
    CDemoBenchSteppedProgram* program =
        CDemoBenchSteppedProgram::Start("mk-next-bench", error, nullptr, WriteGameType, {&g_Watch});
    CKovoGame* found = program != nullptr ? CKovoGame::Find() : nullptr;
    if (found == nullptr)
    {
        a_State.SkipWithError(program == nullptr ? error.c_str() : "the program has no game");
        return;
    }
    CKovoGame& game = *found;
    double clock = 0.0;
    for (auto _ : a_State)
    {
        a_State.PauseTiming();
        if (game.GetCurrentSubLevel().IsNull() || game.GetCurrentSubLevel()->GetName() != "SubLevel1_1")
        {
            game.SetPendingSubLevelChange("Demo.bsp");
            if (!PlayUntil(*program, "SubLevel1_1", 20000))
            {
                a_State.SkipWithError("the game does not go back to SubLevel1_1");
                return;
            }
        }
        const uint32_t start = CKovoClock::GetSystemTime();
        a_State.ResumeTiming();
        game.SetPendingSubLevelChange("next");
        if (!PlayUntil(*program, "SubLevel1_2", 20000))
        {
            a_State.SkipWithError("no frame of play in SubLevel1_2 after next");
            return;
        }
        clock += static_cast<double>(CKovoClock::GetSystemTime() - start);
    }
    a_State.counters["clock_ms"] = clock / static_cast<double>(a_State.iterations());
}
// The passes are played on the program's thread: timed on the wall clock.
BENCHMARK(BM_NextToFirstFrameOfSubLevel1_2)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
