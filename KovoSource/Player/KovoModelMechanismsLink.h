// The player's side of world loading with the world mechanisms added (the
// way points that name a door are handed to it by the way-point graph's
// ConnectDoors, which the player's link calls), and the factories of the
// mechanisms' entity classes for the game.
#pragma once

#include "KovoPlayerMechanismsLink.h"

#include "KovoGOFactory.h"

#include "NaloRCPointer.h"

#include <vector>

class CKovoModelMechanismsLink : public CKovoPlayerMechanismsLink
{
public:
    // "ButtonModel", "DoorModel", "ElevatorModel", "ModelController" and "Trigger".
    static std::vector<CNaloRCPointer<CKovoGOFactory>> CreateFactories();
};
