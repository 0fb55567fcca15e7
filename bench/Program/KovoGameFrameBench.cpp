// One frame of play (GS_GAME) of the program on the demo data, at 640 x 480
// through SoftDrv: the sub-level's frame step, the world drawn by the
// software driver, the overlays and the frame shown (headless: into the
// window's memory copy). The program runs as `kovo --step 20 -game` does
// (its own start, hooks and run loop), with no key script, in a temporary
// copy of the demo data, once for both benchmarks, on a thread of its own
// that the benchmarks step pass by pass (the program is made once a
// process); its start-up is not timed.
//
// BM_GameFrameOverlays640x480 sets the hero's heads-up display in mode 1
// (every group), an open communicator and a cut scene's bars, then plays
// frames in pairs, one drawn with them and one without (the same frame, the
// overlay step left out), and prints the mean of each and the difference;
// the overlays are to cost at most 0.5 ms a frame.
#include "KovoBenchRun.h"

#include "KovoCommunicator.h"
#include "KovoEngine.h"
#include "KovoGame.h"
#include "KovoSubLevel.h"

#include "MKApplication.h"
#include "MKGame.h"
#include "MKPlayer.h"
#include "MkCutScene.h"
#include "MkGStateGAME.h"
#include "MkHUD.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace
{
// The game's in-game state with a switch for its overlay step. It stands in
// for the game's own state only so that a frame can leave the overlays out;
// everything else of the frame is the game's.
class CSwitchedGameState : public CMkGStateGAME
{
public:
    using CMkGStateGAME::CMkGStateGAME;
    static inline bool s_Overlays = true;

protected:
    void DoRenderPlayerOverlay(CKovoGO& a_Player, CKovoEngine& a_Engine) override
    {
        if (s_Overlays)
            CMkGStateGAME::DoRenderPlayerOverlay(a_Player, a_Engine);
    }
};

class CSwitchedGame : public CMKGame
{
protected:
    std::unique_ptr<CKovoGameState> DoCreateGameState(CKovoStatesGameLink& a_Game, int a_State,
                                                      const std::string& a_Name) override
    {
        if (a_State == GS_GAME)
            return std::make_unique<CSwitchedGameState>(a_Game, a_State, a_Name);
        return CMKGame::DoCreateGameState(a_Game, a_State, a_Name);
    }
};

class CSwitchedApplication : public CMKApplication
{
protected:
    CKovoGame* DoCreateGame() override { return new CSwitchedGame; }
};

CKovoApplication* CreateSwitchedApplication()
{
    return new CSwitchedApplication;
}

CDemoBenchSteppedProgram* Program(std::string& a_Error)
{
    return CDemoBenchSteppedProgram::Start("kovo-frame-bench", a_Error, CreateSwitchedApplication);
}

CMKPlayer* Hero()
{
    CKovoGame* game = CKovoGame::Find();
    const CNaloRCPointer<CKovoSubLevel> subLevel =
        game != nullptr ? game->GetCurrentSubLevel() : CNaloRCPointer<CKovoSubLevel>();
    return subLevel.IsNotNull() ? dynamic_cast<CMKPlayer*>(subLevel->GetPlayer()) : nullptr;
}

void BM_GameFrame640x480(benchmark::State& a_State)
{
    std::string error;
    CDemoBenchSteppedProgram* program = Program(error);
    if (program == nullptr)
    {
        a_State.SkipWithError(error.c_str());
        return;
    }
    CSwitchedGameState::s_Overlays = true;
    for (auto _ : a_State)
        if (!program->Pass())
        {
            a_State.SkipWithError("the run ended");
            break;
        }
    a_State.counters["frames"] = static_cast<double>(a_State.iterations());
}
// The frames are played on the program's thread: timed on the wall clock.
BENCHMARK(BM_GameFrame640x480)->UseRealTime()->Unit(benchmark::kMillisecond);

// The communicator shows a line, opening it again once it has closed; true
// when it is open.
bool KeepCommunicatorOpen(CKovoCommunicator& a_Communicator)
{
    if (a_Communicator.GetState() == CCS_OPEN)
        return true;
    if (a_Communicator.GetState() == CCS_CLOSED || a_Communicator.GetState() == CCS_NONE)
    {
        // A built-in text ("You need a key to open this door.").
        a_Communicator.SayText(4, std::string(), false);
        a_Communicator.Activate();
    }
    return false;
}

void BM_GameFrameOverlays640x480(benchmark::State& a_State)
{
    std::string error;
    CDemoBenchSteppedProgram* program = Program(error);
    CMKPlayer* hero = program != nullptr ? Hero() : nullptr;
    CKovoGame* game = CKovoGame::Find();
    auto* hud = hero != nullptr ? dynamic_cast<CMkHUD*>(game->GetPlayerHUD(*hero)) : nullptr;
    auto* communicator = hero != nullptr ? dynamic_cast<CKovoCommunicator*>(hero->GetCommunicator()) : nullptr;
    if (hud == nullptr || communicator == nullptr)
    {
        a_State.SkipWithError(program == nullptr ? error.c_str() : "the hero, its display or communicator is missing");
        return;
    }
    // The bars fade in (0.5 s), the communicator slides open.
    CMkCutScene& cutScene = hero->GetMkCutScene();
    if (cutScene.GetState() == CMkCutScene::STATE_IDLE)
        cutScene.Start(0.5f);
    CSwitchedGameState::s_Overlays = true;
    bool running = true;
    for (int pass = 0; running && pass < 500 && !(KeepCommunicatorOpen(*communicator) &&
                                                  cutScene.GetState() == CMkCutScene::STATE_SHOWN);
         ++pass)
        running = program->Pass();
    if (!running || cutScene.GetState() != CMkCutScene::STATE_SHOWN || communicator->GetState() != CCS_OPEN)
    {
        const std::string text = !running ? std::string("the run ended")
                                          : "the cut scene's bars (state " + std::to_string(cutScene.GetState()) +
                                                ") or the communicator (state " +
                                                std::to_string(communicator->GetState()) + ") do not show";
        a_State.SkipWithError(text.c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    double with = 0.0, without = 0.0;
    int64_t open = 0;
    for (auto _ : a_State)
    {
        // The cut scene hides the display; the benchmark shows it in full.
        hud->SetDisplayMode(1);
        open += KeepCommunicatorOpen(*communicator) ? 1 : 0;
        CSwitchedGameState::s_Overlays = true;
        const Clock::time_point start = Clock::now();
        running = program->Pass();
        const Clock::time_point middle = Clock::now();
        CSwitchedGameState::s_Overlays = false;
        running = running && program->Pass();
        const Clock::time_point end = Clock::now();
        if (!running)
        {
            a_State.SkipWithError("the run ended");
            break;
        }
        const double withSeconds = std::chrono::duration<double>(middle - start).count();
        const double withoutSeconds = std::chrono::duration<double>(end - middle).count();
        with += withSeconds;
        without += withoutSeconds;
        a_State.SetIterationTime(withSeconds + withoutSeconds);
    }
    CSwitchedGameState::s_Overlays = true;
    const double frames = static_cast<double>(a_State.iterations());
    a_State.counters["with_ms"] = with * 1000.0 / frames;
    a_State.counters["without_ms"] = without * 1000.0 / frames;
    a_State.counters["difference_ms"] = (with - without) * 1000.0 / frames;
    a_State.counters["communicator_open"] = static_cast<double>(open) / frames;
}
// An iteration is a pair of frames; enough pairs to even out the machine.
BENCHMARK(BM_GameFrameOverlays640x480)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);
} // namespace
