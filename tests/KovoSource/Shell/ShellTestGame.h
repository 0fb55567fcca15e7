// The smallest game the framework's application runs, for its tests: no
// player, no level objects of its own (the framework's start-up installs the
// rest), the framework's states; its frames of play are the program hooks'
// count.
#pragma once

#include "IKovoProgramHook.h"
#include "KovoPlainGame.h"

class CShellTestGame : public CKovoPlainGame
{
public:
    // Frames of the play state GS_GAME run so far.
    int GetGameFrames() const { return KovoProgramHooksPlayFrames(); }
};
