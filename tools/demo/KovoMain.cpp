// kovo: the program. Runs the start-up, the run loop and the shut-down of
// the game's application in a data folder; headless unless SDL is given a
// display. What the program adds around the game (a key script, a fixed clock
// step, pictures, the end report, the walkers of the way-point graph, a
// failing game factory, stop signals) goes in through the framework's program
// hooks (KovoProgram.h).
#include "KovoProgram.h"

int main(int argc, char** argv)
{
    return RunKovoProgram(argc, argv);
}
