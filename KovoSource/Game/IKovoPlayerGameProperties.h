// What the in-game menu asks of the player's game properties
// (CKovoPlayerGameProperties implements it): god mode and the give-all cheats.
#pragma once

class IKovoPlayerGameProperties
{
public:
    virtual ~IKovoPlayerGameProperties() = default;

    virtual bool IsGodMode() = 0;
    virtual void SetGodMode(bool a_On) = 0;
    virtual void GiveAll() = 0;
    virtual void GiveAllButKeys() = 0;
};
