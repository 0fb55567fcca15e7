/*
 * Wires the effects into the framework's hooks and makers and takes them out again: the install
 * call sets each hook to a small function here or to an effect's maker, and the remove call sets
 * the same hooks back to null in the same order.
 */
#include "KovoEffectHooks.h"

#include "IKovoDecal.h"
#include "IKovoEffectTexturedTrail.h"
#include "KovoDecal.h"
#include "KovoEffectTexturedTrail.h"
#include "KovoExplosionA.h"
#include "KovoSpriteParticle.h"

#include "Kovo3DSpriteX.h"
#include "KovoActor.h"
#include "KovoExplosionCellMakers.h"
#include "KovoGame.h"
#include "KovoSpark.h"

namespace
{
// Passes the hook's arguments straight to the spark maker.
void ThrowRandomSpark(const Vec3d& a_Position, CNaloRCPointer<CKovoSubLevel> a_SubLevel, const Vec3d* a_Normal)
{
    CKovoSpark::CreateRandomSpark(a_Position, a_SubLevel, a_Normal);
}

// Destroyable actors: small, short-lived puffs.
void EmitActorSmoke(const Vec3d& a_Point, CNaloRCPointer<CKovoSubLevel> a_SubLevel, const Vec3d* a_Direction)
{
    // The two numbers are this hook's particle settings, fixed for all actor smoke.
    CKovoSpriteParticle::CreateSmokeParticle(a_Point, a_SubLevel, a_Direction, 0.1f, 0.3f);
}

// None before the game is made.
CNaloRCPointer<CKovoSubLevel> GetGameCurrentSubLevel()
{
    const CKovoGame* game = CKovoGame::Find();
    // Gives an empty pointer while no game exists, so explosions made early find no sub-level.
    return game != nullptr ? game->GetCurrentSubLevel() : CNaloRCPointer<CKovoSubLevel>();
}
} // namespace

void KovoInstallEffectHooks()
{
    SetKovoRandomSparkHook(ThrowRandomSpark);
    SetKovoActorSmokeHook(EmitActorSmoke);
    IKovoDecal::Seam::Install(CKovoDecal::CreateDecal);
    IKovoEffectTexturedTrail::Seam::Install(CKovoEffectTexturedTrail::CreateTrail);
    CKovoExplosionA::SetCurrentSubLevelSource(GetGameCurrentSubLevel);
    CKovoExplosionCellMakers::Install();
}

void KovoRemoveEffectHooks()
{
    SetKovoRandomSparkHook(nullptr);
    SetKovoActorSmokeHook(nullptr);
    IKovoDecal::Seam::Install(nullptr);
    IKovoEffectTexturedTrail::Seam::Install(nullptr);
    CKovoExplosionA::SetCurrentSubLevelSource(nullptr);
    CKovoExplosionCellMakers::Remove();
}
