// kovo: the program. Runs the start-up, the run loop and the shut-down of
// the game's application in a data folder; headless unless SDL is given a
// display. What the program adds around the game (a key script, a fixed clock
// step, pictures, the end report, the walkers of the way-point graph, a
// failing game factory, stop signals) goes in through the framework's program
// hooks (KovoProgram.h).
#include "KovoProgram.h"

#include "Runtime/PlatformProfile.h"

int main(int argc, char** argv)
{
    // One settings burst for the whole program, ended by the flush at exit:
    // what the program writes before the run (a fresh GAME.INI's key names)
    // joins the run's first flush, and what the run's end and the exit write
    // reaches the disk together, in one wait for the disk instead of two.
    PlatformProfileBeginBurst();
    return RunKovoProgram(argc, argv);
}
