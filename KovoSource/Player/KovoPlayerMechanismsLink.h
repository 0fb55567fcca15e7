// The player's and the way points' side of world loading and of the texts,
// the menu and the communicator: installed once, it makes each loaded
// sub-level's player (CKovoPlayer::CreateFromSubLevel) and way-point graph,
// answers for the player's box and eye height, and hands the current
// player's health, name, game properties and communicator to whoever asks.
#pragma once

#include "KovoWorldMechanismsLink.h"

class CKovoPlayer;
class IKovoWayPointBuilder;

class CKovoPlayerMechanismsLink : public CKovoWorldMechanismsLink
{
public:
    CKovoPlayerMechanismsLink();
    CKovoGO* CreatePlayer(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) override;
    bool GetPlayerBox(CKovoGO* a_Player, ExtentBox* a_Box) override;
    Vec3d AddPlayerEyeHeight(CKovoGO* a_Player, const Vec3d& a_Position) override;
    IKovoPlayerGameProperties* GetPlayerGameProperties(CKovoGO* a_Player) override;
    CKovoWayPointSystem* CreateWayPointSystem(CKovoSubLevel& a_SubLevel) override;
    void ConnectDoors(CKovoWayPointSystem* a_WayPoints, CKovoSubLevel& a_SubLevel) override;
    void DeleteWayPointSystem(CKovoWayPointSystem* a_WayPoints) override;
    void RenderWayPointsNear(CKovoWayPointSystem* a_WayPoints, CKovoSubLevel& a_SubLevel) override;

    // What builds a graph when a level has no valid cache (the way-point
    // system's own building unless set); not owned.
    void SetWayPointBuilder(IKovoWayPointBuilder* a_Builder) { m_Builder = a_Builder; }

    // Installs the link and the hooks of the texts and the communicator;
    // Uninstall takes them all away again.
    static void Install(CKovoPlayerMechanismsLink* a_Link);
    static void Uninstall();

    // The game's current sub-level's player, or null.
    static CKovoPlayer* GetCurrentPlayer();

private:
    IKovoWayPointBuilder* m_Builder;
};
