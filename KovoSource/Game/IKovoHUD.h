// What the in-game state asks of the player's heads-up display (CKovoHUD
// implements it).
#pragma once

class CKovoEngine;

class IKovoHUD
{
public:
    virtual ~IKovoHUD() = default;
    // Draws inside the engine frame.
    virtual void Draw(CKovoEngine& a_Engine) = 0;
};
