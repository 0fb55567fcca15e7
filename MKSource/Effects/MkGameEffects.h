// What the game effects install into the rest of the game at its start-up:
// the hero's shots get their explosions here. The game's Init calls it.
#pragma once

void MkInstallGameEffects();
