#pragma once

#include "KovoSubLevel.h"

#include "NaloRCPointer.h"

class CKovoGO;
class CKovoPlayerGameLink;
class CKovoPlayerMechanismsLink;

namespace playertest
{
// Puts the hero into a loaded test level as its player: installs the hero's
// links to the game and to the mechanisms that make him, and the level's
// sub-level as the pictures' current one (his text printer finds its
// pictures there). nullptr when the mechanisms make no hero.
CKovoGO* PlaceHero(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel, CKovoPlayerGameLink* a_Game,
                   CKovoPlayerMechanismsLink* a_Mechanisms);

// Takes away all PlaceHero installed.
void RemoveHeroLinks();
} // namespace playertest
