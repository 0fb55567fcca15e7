// kovo's run: the command line read and checked, the data folder entered and
// checked, the key script read, the program's hooks installed (the key script
// with the fixed clock step and the stop signals, the run report with its
// pictures, the cursor actors' walks, the failing game factory), the
// framework's entry (KovoWinMain) with the game's application
// (CreateApplication), and the run's end told on the terminal. The program's
// main is this; a benchmark runs the program through it too, so that it
// plays exactly as the program does.
#pragma once

#include "IKovoProgramHook.h"
#include "KovoApplication.h"

#include <vector>

// The exit status of the run of kovo with the arguments a_Argv (a_Argv[0]
// the program's name). a_Hooks are installed after the program's own, in
// their order, and removed after the run: whoever runs the program watches
// it through them (they change nothing of the play). a_CreateApplication,
// when given, makes the application instead of the game's own
// (CreateApplication): a benchmark's game that can leave a step out.
int RunKovoProgram(int a_Argc, char** a_Argv, const std::vector<IKovoProgramHook*>& a_Hooks = {},
                   KovoCreateApplicationFunc a_CreateApplication = nullptr);
