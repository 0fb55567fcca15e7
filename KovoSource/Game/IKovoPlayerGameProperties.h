// What the in-game menu, the game's sub-level change and the level script's
// natives ask of the player's game properties (CKovoPlayerGameProperties
// implements it): god mode, the give-all cheats, the player's values in the
// player's profile, key items and weapons.
#pragma once

#include "NaloRCPointer.h"

#include <string>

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

    // An empty name fails "CKovoGameProperties::HasKeyItem : Key items must
    // have a valid name" (GiveKeyItem likewise).
    virtual bool HasKeyItem(const std::string& a_Name) const = 0;
    // True when added, false when the player held it already.
    virtual bool GiveKeyItem(const std::string& a_Name) = 0;
    virtual void EnableWeapons(bool a_On) = 0;
    virtual void LooseAllWeapons() = 0;
};
