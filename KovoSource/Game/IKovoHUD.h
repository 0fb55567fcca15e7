// What the in-game state, the player and the debug keys ask of the
// player's heads-up display (CKovoHUD implements it).
#pragma once

#include "NaloRCPointer.h"

#include <cstdint>

class CKovoEngine;
class CKovoSubLevel;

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

    // The player's calls; the framework's HUD does nothing with them.
    // A fade over a_Duration ms; the meaning of the flags is the HUD's own.
    virtual void StartFade(int32_t /*a_Duration*/, bool /*a_Flag1*/, bool /*a_Flag2*/) {}
    virtual void DoOnFrameCall(int32_t /*a_Now*/, int32_t /*a_Step*/) {}
    virtual void OnSubLevelChanged(CNaloRCPointer<CKovoSubLevel> /*a_Old*/, CNaloRCPointer<CKovoSubLevel> /*a_New*/) {}
    // The damager's direction relative to the player's heading (radians).
    virtual void ShowDamageDirection(float /*a_Angle*/) {}
    // The player took a pick-up item.
    virtual void OnItemPickedUp() {}
};
