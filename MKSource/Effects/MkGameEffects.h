// What the game effects give the rest of the game at its start-up: the hero's
// shots get their explosions, and the game's entity-factory table gets the
// factories of the level-placed effects. The game's Init calls both.
#pragma once

#include "KovoGOFactory.h"

#include "NaloRCPointer.h"

#include <vector>

void MkInstallGameEffects();

// The factories of "EffectSpoutEntity", "FlashEffect" and "SavePoint", in
// that order.
std::vector<CNaloRCPointer<CKovoGOFactory>> MkMakeEffectFactories();
