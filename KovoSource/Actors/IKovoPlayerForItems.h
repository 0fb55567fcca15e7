// What a pick-up item asks of the framework player (CKovoPlayer): that its
// heads-up display hears of the pick-up. The player implements it; a player
// that does not is simply not told.
#pragma once

class IKovoPlayerForItems
{
public:
    virtual ~IKovoPlayerForItems() = default;
    // The HUD's pick-up call (assert "m_HUD != 0" when the player has none).
    virtual void OnItemPickedUp() = 0;
};
