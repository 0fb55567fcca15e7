// What the in-game menu and the level script's natives ask of the player's
// game properties (CKovoPlayerGameProperties implements it): god mode, the
// give-all cheats, key items and weapons.
#pragma once

#include <string>

class IKovoPlayerGameProperties
{
public:
    virtual ~IKovoPlayerGameProperties() = default;

    virtual bool IsGodMode() = 0;
    virtual void SetGodMode(bool a_On) = 0;
    virtual void GiveAll() = 0;
    virtual void GiveAllButKeys() = 0;

    // An empty name fails "CKovoGameProperties::HasKeyItem : Key items must
    // have a valid name" (GiveKeyItem likewise).
    virtual bool HasKeyItem(const std::string& a_Name) = 0;
    virtual void GiveKeyItem(const std::string& a_Name) = 0;
    virtual void EnableWeapons(bool a_On) = 0;
    virtual void LooseAllWeapons() = 0;
};
