#include "KovoEffectHooks.h"

#include "KovoRandomSpark.h"
#include "KovoSpriteParticle.h"

#include "Kovo3DSpriteX.h"
#include "KovoActor.h"

namespace
{
void ThrowRandomSpark(const Vec3d& a_Position, CNaloRCPointer<CKovoSubLevel> a_SubLevel, const Vec3d* a_Normal)
{
    KovoCreateRandomSpark(a_Position, a_SubLevel, a_Normal);
}

// Destroyable actors: small, short-lived puffs.
void EmitActorSmoke(const Vec3d& a_Point, CNaloRCPointer<CKovoSubLevel> a_SubLevel, const Vec3d* a_Direction)
{
    CKovoSpriteParticle::CreateSmokeParticle(a_Point, a_SubLevel, a_Direction, 0.1f, 0.3f);
}
} // namespace

void KovoInstallEffectHooks()
{
    SetKovoRandomSparkHook(ThrowRandomSpark);
    SetKovoActorSmokeHook(EmitActorSmoke);
}

void KovoRemoveEffectHooks()
{
    SetKovoRandomSparkHook(nullptr);
    SetKovoActorSmokeHook(nullptr);
}
