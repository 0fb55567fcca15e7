// What the in-game state asks of the player's communicator
// (CKovoCommunicator implements it).
#pragma once

class CKovoEngine;

class IKovoStateCommunicator
{
public:
    virtual ~IKovoStateCommunicator() = default;
    // Draws the pop-up inside the engine frame when it is active.
    virtual void Draw(CKovoEngine& a_Engine) = 0;
};
