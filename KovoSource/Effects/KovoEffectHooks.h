// The makers and hooks through which the framework reaches the effects, all
// installed at start-up in one place: the random sparks of an impact, the
// smoke puffs of a hit destroyable actor, the weather's splash decals, the
// planetoids' trails, the test explosion's current sub-level (the game's),
// and the explosions' world cells and dynamic lights.
#pragma once

void KovoInstallEffectHooks();
// Takes them out again (sprites and actors then make no sparks or smoke,
// rain makes no splashes, planetoids go without trails, explosions make no
// world cells or lights).
void KovoRemoveEffectHooks();
