// What the in-game state asks of the player's communicator
// (CKovoCommunicator implements it).
#pragma once

class CKovoEngine;

class IKovoCommunicator
{
public:
    virtual ~IKovoCommunicator() = default;
    // Draws the pop-up inside the engine frame when it is active.
    virtual void Draw(CKovoEngine& a_Engine) = 0;
};
