// What the game effects give the rest of the game at its start-up: the hero's
// shots get their explosions. The game's Init calls it.
#pragma once

void MkInstallGameEffects();
