// What loading and querying a world asks of the player and the way points
// (CKovoPlayer, CKovoWayPointSystem): the player made from the world's player
// entity, the player's box and game properties, and the way-point graph of
// the path entities.
// They install themselves when they exist; until then a world has no player
// and no way points.
#pragma once

#include "NaloRCPointer.h"

#include "Engine/ExtentBox.h"
#include "Engine/Vec3d.h"

class CKovoGO;
class CKovoSubLevel;
class IKovoPlayerGameProperties;
class CKovoWayPointSystem;

class CKovoWorldMechanismsLink
{
public:
    virtual ~CKovoWorldMechanismsLink() = default;

    // CKovoPlayer::CreateFromSubLevel: the player object, or null.
    virtual CKovoGO* CreatePlayer(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) = 0;
    // The player's bounding-box corners, relative to its position.
    virtual bool GetPlayerBox(CKovoGO* a_Player, ExtentBox* a_Box) = 0;
    // The position raised by the player's eye height.
    virtual Vec3d AddPlayerEyeHeight(CKovoGO* a_Player, const Vec3d& a_Position) = 0;
    // The player's game properties (the menu's cheats), or null.
    virtual IKovoPlayerGameProperties* GetPlayerGameProperties(CKovoGO* /*a_Player*/) { return nullptr; }
    // CKovoWayPointSystem::Initialize: the graph of the path entities (from
    // its cache or built anew), or null.
    virtual CKovoWayPointSystem* CreateWayPointSystem(CKovoSubLevel& a_SubLevel) = 0;
    virtual void ConnectDoors(CKovoWayPointSystem* a_WayPoints, CKovoSubLevel& a_SubLevel) = 0;
    virtual void DeleteWayPointSystem(CKovoWayPointSystem* a_WayPoints) = 0;
    // CKovoWayPointSystem::RenderNear: the way points near the sub-level's
    // player into the current line list (path rendering).
    virtual void RenderWayPointsNear(CKovoWayPointSystem* /*a_WayPoints*/, CKovoSubLevel& /*a_SubLevel*/) {}

    // Returns the previous one; null takes it away.
    static CKovoWorldMechanismsLink* Install(CKovoWorldMechanismsLink* a_Link);
    // The installed one, or null.
    static CKovoWorldMechanismsLink* Find();
};
