// What the framework's moving sprites and actors ask of the particle
// effects: the random sparks of an impact and the smoke puffs of a hit
// destroyable actor. The start-up installs them once.
#pragma once

void KovoInstallEffectHooks();
// Takes them out again (the sprites and actors then make no sparks or smoke).
void KovoRemoveEffectHooks();
