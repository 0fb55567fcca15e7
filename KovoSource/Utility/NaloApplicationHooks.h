// What the main window asks of the application and the engine wrapper, which
// sit above the utility library: hooks they fill in when they exist.
//  - SetNaloQuitHook: the application's quit flag (CKovoApplication::SetQuit),
//    set with 1 when the main window is closed. Default: nothing happens (no
//    application object exists).
//  - SetNaloUseDirectInputHook: the engine wrapper's setting UseDirectInput
//    (CKovoEngine::CreateInstance), read at the first activation. Default:
//    true, the setting's own default.
// The application's activation handler (OnActivateApplication) is installed
// with CNaloMainWindow::SetActivateCallback.
#pragma once

using NaloSetQuitFunc = void (*)(int a_Quit);
using NaloUseDirectInputFunc = bool (*)();

// Null puts the default back.
void SetNaloQuitHook(NaloSetQuitFunc a_Func);
void SetNaloUseDirectInputHook(NaloUseDirectInputFunc a_Func);

void NaloSetQuit(int a_Quit);
bool NaloUseDirectInput();
