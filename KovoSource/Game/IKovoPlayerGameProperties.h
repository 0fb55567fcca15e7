// What the in-game menu and the game's sub-level change ask of the player's
// game properties (CKovoPlayerGameProperties implements it): god mode, the
// give-all cheats, and the player's values in the player's profile.
#pragma once

#include "NaloRCPointer.h"

class CKovoSubLevel;

class IKovoPlayerGameProperties
{
public:
    virtual ~IKovoPlayerGameProperties() = default;

    virtual bool IsGodMode() = 0;
    virtual void SetGodMode(bool a_On) = 0;
    virtual void GiveAll() = 0;
    virtual void GiveAllButKeys() = 0;

    // The player's values to and from the profile, for a sub-level (never
    // null); the game layer's properties keep them.
    virtual void SaveToProfile(const CNaloRCPointer<CKovoSubLevel>& /*a_SubLevel*/) {}
    virtual void LoadFromProfile(const CNaloRCPointer<CKovoSubLevel>& /*a_SubLevel*/) {}
};
