/*
 * Installs a test hero into a sub-level. PlaceHero keeps the sub-level in a file-scope pointer
 * that a capture-free lambda hands out as the bitmap resources' current sub-level, installs the
 * game and mechanisms links, then has the mechanisms create the player and adds it as the
 * sub-level's player. RemoveHeroLinks undoes these steps in reverse and drops the held reference.
 */
#include "HeroPlacement.h"

#include "KovoBitMapResource.h"
#include "KovoPlayerGameLink.h"
#include "KovoPlayerMechanismsLink.h"

namespace
{
// The source of the pictures' current sub-level is a plain function.
CNaloRCPointer<IKovoEngineSubLevel> g_SubLevel;
} // namespace

namespace playertest
{
CKovoGO* PlaceHero(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel, CKovoPlayerGameLink* a_Game,
                   CKovoPlayerMechanismsLink* a_Mechanisms)
{
    g_SubLevel = CNaloRCPointer<IKovoEngineSubLevel>(a_SubLevel.Get());
    CKovoBitMapResource::SetCurrentSubLevelFunc([] { return g_SubLevel; });
    CKovoPlayerGameLink::Install(a_Game);
    CKovoPlayerMechanismsLink::Install(a_Mechanisms);
    // The links stay installed when no player is made, so a caller still has to call
    // RemoveHeroLinks after a nullptr result.
    CKovoGO* player = a_Mechanisms->CreatePlayer(a_SubLevel);
    if (player == nullptr)
        return nullptr;
    a_SubLevel->AddGameObject(player);
    a_SubLevel->SetPlayer(player);
    return player;
}

void RemoveHeroLinks()
{
    CKovoPlayerMechanismsLink::Uninstall();
    CKovoPlayerGameLink::Install(nullptr);
    CKovoBitMapResource::SetCurrentSubLevelFunc(nullptr);
    g_SubLevel.Release();
}
} // namespace playertest
