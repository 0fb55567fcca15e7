// Where the hero's shots get their explosion: the game's own explosion
// (CMkExplosionA of the game effects) installs its maker here at start-up.
// Until one is installed the seam makes none and a shot bursts without an
// explosion.
#pragma once

#include "KovoEffectSeam.h"

class CKovoExplosionA;
class CKovoSoundFileName;

// A new explosion with the sound played at its start, its kind (0..4) and
// its size, made active but not placed and not in a sub-level; null when
// none can be made.
using MkProjectileExplosionMaker = CKovoExplosionA* (*)(const CKovoSoundFileName& a_Sound, int a_Kind, float a_Size);
using MkProjectileExplosionSeam = CKovoEffectSeam<MkProjectileExplosionMaker>;
