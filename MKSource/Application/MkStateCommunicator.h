// The in-game state's view of the hero's communicator: the pop-up of the
// player it was last asked for, drawn inside the engine frame when that
// player's communicator is the framework's.
#pragma once

#include "IKovoStateCommunicator.h"

class CKovoPlayer;

class CMkStateCommunicator : public IKovoStateCommunicator
{
public:
    void SetPlayer(CKovoPlayer* a_Player) { m_Player = a_Player; }
    void Draw(CKovoEngine& a_Engine) override;

private:
    // Set just before each frame's drawing by the game.
    CKovoPlayer* m_Player = nullptr;
};
