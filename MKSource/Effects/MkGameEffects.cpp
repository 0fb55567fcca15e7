/*
 * Installs CMkExplosionA::Make as the projectile explosion seam's factory.
 */
#include "MkGameEffects.h"

#include "MkExplosionA.h"
#include "MkProjectileExplosionSeam.h"

void MkInstallGameEffects()
{
    MkProjectileExplosionSeam::Install(&CMkExplosionA::Make);
}
