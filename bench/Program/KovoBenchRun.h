// The program kovo run for a benchmark, in a temporary copy of the demo data
// that kovo_demodata writes. The run goes through the program's own start
// (RunKovoProgram: its options, its hooks in their order, the framework's
// entry), so it plays as `kovo --step 20 --keys KEYS -game` plays; the
// benchmark watches it through program hooks of its own, installed after the
// program's.
#pragma once

#include "IKovoProgramHook.h"
#include "KovoApplication.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

// The demo data copied into a temporary folder named after a_Name (removed at
// exit) and completed by kovo_demodata; empty, with the reason in a_Error,
// when it could not be made.
std::string DemoBenchDataCopy(const std::string& a_Name, std::string& a_Error);

// kovo's run on the data folder a_Folder with the fixed 20 ms clock step and
// the render driver from its build folder, then a_Args (a key script, -game):
// the program's exit status. a_Hooks watch the run; a_CreateApplication, when
// given, makes the application instead of the game's own.
int DemoBenchRunKovo(const std::string& a_Folder, const std::vector<std::string>& a_Args,
                     const std::vector<IKovoProgramHook*>& a_Hooks,
                     KovoCreateApplicationFunc a_CreateApplication = nullptr);

// The lines of the run's debug log (in the data folder, the working folder
// after a run) that begin with a_Prefix.
std::vector<std::string> DemoBenchLogLines(const std::string& a_Prefix);

// kovo's run on the game (-game) in a fresh copy of the demo data named after
// a_Name, playing the key script a_Keys (none when empty): its exit status,
// or -1 with the reason in a_Error when the data copy could not be made or
// a_InData failed. a_InData runs in the data copy before the run (false, with
// the reason, stops it); a_Hooks watch the run, in their order;
// a_CreateApplication, when given, makes the application instead of the
// game's own.
int DemoBenchRunGame(const std::string& a_Name, const std::string& a_Keys,
                     const std::vector<IKovoProgramHook*>& a_Hooks, std::string& a_Error,
                     const std::function<bool(std::string&)>& a_InData = {},
                     KovoCreateApplicationFunc a_CreateApplication = nullptr);

// DemoBenchRunGame at 640 x 480 with each pass of the run loop from the first
// frame of play on as one of a_State's iterations (message processing, which
// plays the key script and steps the clock, then the current state's frame),
// so the time per iteration is the mean pass; once the iterations are done
// the run is quit. Skips with the reason when the run does not start, is not
// 640 x 480, or ends before the iterations are done.
void DemoBenchPlay(benchmark::State& a_State, const std::string& a_Name, const std::string& a_Keys,
                   const std::function<bool(std::string&)>& a_InData = {},
                   KovoCreateApplicationFunc a_CreateApplication = nullptr);

// True when the screen is 640 x 480; else false with the reason.
bool DemoBenchScreenIs640x480(std::string& a_Error);

// kovo's run (DemoBenchRunGame, no key script) on a thread of its own,
// stepped by the benchmark: for a benchmark that runs its loop by itself or
// more than once, since the program is made once a process. The run waits at
// each pass of message processing from the first frame of play on until Pass
// lets it play one more pass of its run loop; it is never quit (the process
// ends with it waiting). The hand-over between the threads is a few
// microseconds a pass. While the run waits, the benchmark's thread may work
// on the game itself (the run's thread touches nothing then): what it does
// is seen by the run's next pass. Work done by Pass is on the run's thread,
// so a benchmark that times passes uses the wall clock.
class CDemoBenchSteppedProgram
{
public:
    // The run started, waiting at its first pass after the first frame of
    // play; null, with the reason in a_Error, when it ended before that or
    // is not 640 x 480. a_InData and a_CreateApplication as for
    // DemoBenchRunGame; a_Hooks watch the run before the stepping, each pass
    // (they run on the run's thread). Made once a process: later calls give
    // the same run and their arguments are not used.
    static CDemoBenchSteppedProgram* Start(const std::string& a_Name, std::string& a_Error,
                                           KovoCreateApplicationFunc a_CreateApplication = nullptr,
                                           const std::function<bool(std::string&)>& a_InData = {},
                                           const std::vector<IKovoProgramHook*>& a_Hooks = {});
    // One pass of the run loop (message processing, then the current state's
    // frame and what it asked for), up to the next pass of message
    // processing; false when the run has ended.
    bool Pass();

private:
    class CHook;
    CDemoBenchSteppedProgram() = default;
    CHook* m_Hook = nullptr;
};
