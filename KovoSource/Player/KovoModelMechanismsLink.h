// The player's side of world loading with the world mechanisms added: after
// a sub-level made its objects, each way point that names a door is handed
// to that door, which links its references only while it stands open. Also
// makes the factories of the mechanisms' entity classes for the game.
#pragma once

#include "KovoPlayerMechanismsLink.h"

#include "KovoGOFactory.h"

#include "NaloRCPointer.h"

#include <vector>

class CKovoModelMechanismsLink : public CKovoPlayerMechanismsLink
{
public:
    void ConnectDoors(CKovoWayPointSystem* a_WayPoints, CKovoSubLevel& a_SubLevel) override;

    // "ButtonModel", "DoorModel", "ElevatorModel", "ModelController" and "Trigger".
    static std::vector<CNaloRCPointer<CKovoGOFactory>> CreateFactories();
};
