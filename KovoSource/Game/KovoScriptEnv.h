// The game's script interface: what every level script is linked against.
// The game (CKovoGame) owns the environment and makes it anew at every world
// creation; the declarer installed here fills it with the script class of
// game objects and its 53 methods and the 32 global functions. The
// sub-level then adds a named object per game-object NaloName and per group.
#pragma once

#include "KovoGame.h"

class CNSLinkTable;

// Fills a new, empty environment: NIL is handle 0; the methods in
// declaration order ("Declare method '%s', class %s" under DebugScript),
// then the functions, which are not traced.
void DeclareKovoScriptEnv(CKovoGame& a_Game, CNSLinkTable& a_Env);

// Makes DeclareKovoScriptEnv the game's declarer; returns the previous one.
// The program installs it before the first world is made.
CKovoGame::ScriptEnvDeclarer InstallKovoScriptEnv();
