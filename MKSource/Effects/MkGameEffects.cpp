#include "MkGameEffects.h"

#include "MkExplosionA.h"
#include "MkFairy.h"
#include "MkFlashEffect.h"
#include "MkParticleSystem.h"
#include "MkProjectileExplosionSeam.h"
#include "MkSavePoint.h"
#include "MkTeleporterFX.h"

#include "KovoGOFactoryTemplate.h"

namespace
{
template <class T, class E>
CNaloRCPointer<CKovoGOFactory> Make()
{
    return CNaloRCPointer<CKovoGOFactory>(new CKovoGOFactoryTemplate<T, E>(T::GetEntityName()));
}
} // namespace

void MkInstallGameEffects()
{
    MkProjectileExplosionSeam::Install(&CMkExplosionA::Make);
}

std::vector<CNaloRCPointer<CKovoGOFactory>> MkMakeEffectFactories()
{
    return {Make<CMkParticleSystem, MkEffectSpoutEntity>(), Make<CMkFlashEffect, MkFlashEffectEntity>(),
            Make<CMkSavePoint, MkSavePointEntity>(), Make<CMkFairy, MkFairyEntity>(),
            Make<CMkTeleporterFX, MkTeleporterFXEntity>()};
}
