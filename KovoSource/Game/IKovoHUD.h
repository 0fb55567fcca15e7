// What the in-game state and the debug keys ask of the player's heads-up display (CKovoHUD
// implements it).
#pragma once

class CKovoEngine;

class IKovoHUD
{
public:
    virtual ~IKovoHUD() = default;
    // Draws inside the engine frame.
    virtual void Draw(CKovoEngine& a_Engine) = 0;

    // The debug keys: the next of the display's modes, and the crosshair
    // radius changed by a_Delta, returning the new radius (negative: this
    // display has no crosshair, nothing changed).
    virtual void NextDisplayMode() {}
    virtual float ChangeCrosshairRadius(float /*a_Delta*/) { return -1.0f; }
};
