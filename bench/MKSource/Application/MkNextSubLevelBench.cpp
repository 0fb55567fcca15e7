// The game's "next": from the request in the demo level (SubLevel1_1) to
// the first frame of play in SubLevel1_2, as the program runs it on the demo
// data with its fades, its results page (Fire pressed as soon as the page
// waits for it) and its loading page. The clock is the program's fixed step
// of 20 ms a pass, so the fades and the page's start delay take their passes
// and not the machine's time; the iteration's time is the machine's work for
// the whole change, and "clock_ms" the game clock it spans. Between
// iterations, outside the timing, the game goes back to the demo level.
#include "DemoBenchProgram.h"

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

// Passes until a frame of play in a_SubLevel; false after a_Limit passes.
bool PlayUntil(CDemoBenchApplication& a_Application, const std::string& a_SubLevel, int a_Limit)
{
    g_Watch.m_PlayIn.clear();
    for (int pass = 0; pass < a_Limit; ++pass)
    {
        a_Application.Pass();
        if (g_Watch.m_PlayIn == a_SubLevel)
            return true;
    }
    return false;
}

void BM_NextToFirstFrameOfSubLevel1_2(benchmark::State& a_State)
{
    std::string error;
    static CDemoBenchApplication* s_Application = StartDemoBenchProgram("mk-next-bench", error, [](std::string& a_Error) {
        CKovoKeyScriptHook::SetFixedStep(20);
        KovoAddProgramHook(&g_Watch);
        // The run goes on after the results only in game type 0.
        if (WritePrivateProfileStringA("General", "GameType", "0", ".\\Settings\\Player1.ini"))
            return true;
        a_Error = "cannot write the game type";
        return false;
    });
    if (s_Application == nullptr)
    {
        a_State.SkipWithError(error.c_str());
        return;
    }
    CKovoGame& game = s_Application->GetGame();
    double clock = 0.0;
    for (auto _ : a_State)
    {
        a_State.PauseTiming();
        if (game.GetCurrentSubLevel().IsNull() || game.GetCurrentSubLevel()->GetName() != "SubLevel1_1")
        {
            game.SetPendingSubLevelChange("Demo.bsp");
            if (!PlayUntil(*s_Application, "SubLevel1_1", 20000))
            {
                a_State.SkipWithError("the game does not go back to SubLevel1_1");
                return;
            }
        }
        const uint32_t start = CKovoClock::GetSystemTime();
        a_State.ResumeTiming();
        game.SetPendingSubLevelChange("next");
        if (!PlayUntil(*s_Application, "SubLevel1_2", 20000))
        {
            a_State.SkipWithError("no frame of play in SubLevel1_2 after next");
            return;
        }
        clock += static_cast<double>(CKovoClock::GetSystemTime() - start);
    }
    a_State.counters["clock_ms"] = clock / static_cast<double>(a_State.iterations());
}
BENCHMARK(BM_NextToFirstFrameOfSubLevel1_2)->Unit(benchmark::kMillisecond);
} // namespace
