// The player's and the way points' side of world loading, and the hooks
// that reach the current player.
#include "KovoPlayerMechanismsLink.h"

#include "KovoPlayer.h"
#include "KovoWayPointSystem.h"
#include "KovoWayPointSystemBuilder.h"

#include "IKovoNavigationSubLevel.h"
#include "KovoCommunicator.h"
#include "KovoStatesGameLink.h"
#include "KovoSubLevel.h"
#include "KovoTextHooks.h"

namespace
{
// Null for a null object or for one that is not a CKovoPlayer, so every query below treats a
// non-player like a missing player.
CKovoPlayer* PlayerOf(CKovoGO* a_Player)
{
    return dynamic_cast<CKovoPlayer*>(a_Player);
}

// Text hook: it fills only the outputs that are non-null, and it returns false with both outputs
// untouched when there is no current player.
bool CurrentPlayerText(float* a_Health, std::string* a_Name)
{
    CKovoPlayer* player = CKovoPlayerMechanismsLink::GetCurrentPlayer();
    if (player == nullptr)
        return false;
    if (a_Health != nullptr)
        *a_Health = player->GetGameProperties()->GetHealth();
    if (a_Name != nullptr)
        *a_Name = player->GetPlayerName();
    return true;
}

// Null when there is no current player or when its communicator is not a CKovoCommunicator.
CKovoCommunicator* CurrentCommunicator()
{
    CKovoPlayer* player = CKovoPlayerMechanismsLink::GetCurrentPlayer();
    return player != nullptr ? dynamic_cast<CKovoCommunicator*>(player->GetCommunicator()) : nullptr;
}

IKovoTextCommunicator* CurrentTextCommunicator()
{
    CKovoPlayer* player = CKovoPlayerMechanismsLink::GetCurrentPlayer();
    return player != nullptr ? player->GetCommunicator() : nullptr;
}
} // namespace

// Until SetWayPointBuilder is called, the builder is the shared CKovoWayPointSystemBuilder
// instance.
CKovoPlayerMechanismsLink::CKovoPlayerMechanismsLink() : m_Builder(&CKovoWayPointSystemBuilder::Instance()) {}

CKovoGO* CKovoPlayerMechanismsLink::CreatePlayer(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    return CKovoPlayer::CreateFromSubLevel(a_SubLevel);
}

// a_Box is written only when true is returned.
bool CKovoPlayerMechanismsLink::GetPlayerBox(CKovoGO* a_Player, ExtentBox* a_Box)
{
    CKovoPlayer* player = PlayerOf(a_Player);
    if (player == nullptr)
        return false;
    *a_Box = player->GetBoundingBox().GetBox();
    return true;
}

Vec3d CKovoPlayerMechanismsLink::AddPlayerEyeHeight(CKovoGO* a_Player, const Vec3d& a_Position)
{
    CKovoPlayer* player = PlayerOf(a_Player);
    return player != nullptr ? player->AddEyeHeight(a_Position) : a_Position;
}

IKovoPlayerGameProperties* CKovoPlayerMechanismsLink::GetPlayerGameProperties(CKovoGO* a_Player)
{
    CKovoPlayer* player = PlayerOf(a_Player);
    return player != nullptr ? player->GetGameProperties() : nullptr;
}

// The caller owns the returned system and gives it back through DeleteWayPointSystem. If
// Initialize throws, the half-built system is deleted here and the exception is passed on.
CKovoWayPointSystem* CKovoPlayerMechanismsLink::CreateWayPointSystem(CKovoSubLevel& a_SubLevel)
{
    auto* system = new CKovoWayPointSystem();
    system->SetBuilder(m_Builder);
    try
    {
        system->Initialize(&a_SubLevel);
    }
    catch (...)
    {
        delete system;
        throw;
    }
    return system;
}

void CKovoPlayerMechanismsLink::ConnectDoors(CKovoWayPointSystem* a_WayPoints, CKovoSubLevel& a_SubLevel)
{
    if (a_WayPoints != nullptr)
        a_WayPoints->ConnectDoors(&a_SubLevel);
}

void CKovoPlayerMechanismsLink::DeleteWayPointSystem(CKovoWayPointSystem* a_WayPoints)
{
    delete a_WayPoints;
}

void CKovoPlayerMechanismsLink::RenderWayPointsNear(CKovoWayPointSystem* a_WayPoints, CKovoSubLevel& a_SubLevel)
{
    if (a_WayPoints != nullptr)
        a_WayPoints->RenderNear(&a_SubLevel);
}

// The world link is installed first, then the two text hooks and the communicator lookup, all of
// which reach the player through GetCurrentPlayer.
void CKovoPlayerMechanismsLink::Install(CKovoPlayerMechanismsLink* a_Link)
{
    CKovoWorldMechanismsLink::Install(a_Link);
    SetKovoTextPlayerHook(&CurrentPlayerText);
    SetKovoTextCommunicatorHook(&CurrentTextCommunicator);
    CKovoCommunicator::SetCurrentCommunicatorFunc(&CurrentCommunicator);
}

// Installs null for the world link and for every hook that Install set.
void CKovoPlayerMechanismsLink::Uninstall()
{
    CKovoWorldMechanismsLink::Install(nullptr);
    SetKovoTextPlayerHook(nullptr);
    SetKovoTextCommunicatorHook(nullptr);
    CKovoCommunicator::SetCurrentCommunicatorFunc(nullptr);
}

CKovoPlayer* CKovoPlayerMechanismsLink::GetCurrentPlayer()
{
    // The game link's sub-level wins; the navigation's current sub-level is used only when there
    // is no game link. held keeps the counted pointer in scope until the player has been read from
    // it.
    CKovoSubLevel* subLevel = nullptr;
    CNaloRCPointer<CKovoSubLevel> held;
    if (CKovoStatesGameLink* game = CKovoStatesGameLink::Find())
    {
        held = game->GetCurrentSubLevel();
        subLevel = held.Get();
    }
    else
        subLevel = dynamic_cast<CKovoSubLevel*>(IKovoNavigationSubLevel::GetCurrent());
    return subLevel != nullptr ? PlayerOf(subLevel->GetPlayer()) : nullptr;
}
