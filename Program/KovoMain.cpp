// kovo: the program. Runs the start-up, the run loop and the shut-down of
// the game's application in a data folder; headless unless SDL is given a
// display. What the program adds around the game (a key script, a fixed clock
// step, pictures, the end report, the walkers of the way-point graph, a
// failing game factory, stop signals) goes in through the framework's program
// hooks (KovoProgram.h).
#include "KovoProgram.h"
#include "KovoStopSignals.h"

#include "Runtime/PlatformProfile.h"

namespace
{
// SIGINT and SIGTERM wait for the program from its first instruction on:
// the loader runs the executable's pre-initialisers before any shared
// library's start-up (a preloaded one's too) and every static object. Only
// the loader's own work before them (mapping and relocating the shared
// libraries, measured at 20 to 35 ms on a quiet core and up to 135 ms on a
// loaded one, the sanitizers' start on top in the test build:
// docs/reliability.md) is left to the signals' default action, which ends
// the process with no word but before it has written anything.
void HoldStopSignalsAtStart(int, char**, char**)
{
    KovoHoldStopSignals();
}
[[gnu::section(".preinit_array"), gnu::used]] void (*g_HoldStopSignalsAtStart)(int, char**, char**) =
    HoldStopSignalsAtStart;
} // namespace

int main(int argc, char** argv)
{
    // One settings burst for the whole program, ended by the flush at exit:
    // what the program writes before the run (a fresh GAME.INI's key names)
    // joins the run's first flush. What the run's end wrote is flushed
    // before the program tells how the run ended; the flush at exit takes
    // what the exit itself writes.
    PlatformProfileBeginBurst();
    return RunKovoProgram(argc, argv);
}
