// The game's entity-factory table: one factory per placeable entity class,
// registered in the table's order; the game's list keeps them sorted by
// entity class name, which is the order of the factory pass.
#include "MKGame.h"

#include "MkItemCoin.h"
#include "MkItemHart.h"
#include "MkItemHealth.h"
#include "MkItemLife.h"
#include "MkItemMirror.h"
#include "MkItemPotion.h"
#include "MkItemSettings.h"

#include "KovoGOFactoryTemplate.h"

#include "KovoAnyActor.h"
#include "KovoCommandTimer.h"
#include "KovoEffectLiquid.h"
#include "KovoLight.h"
#include "KovoTextureBitmapScrollAnimator.h"
#include "KovoTextureTextScrollAnimator.h"

#include "KovoDecal.h"
#include "KovoEffectBeam.h"
#include "KovoEffectBolt.h"
#include "KovoEffectCorona.h"
#include "KovoEffectDripOoze.h"
#include "KovoEffectFog.h"
#include "KovoEffectMusic.h"
#include "KovoEffectPlanetoid.h"
#include "KovoEffectSound.h"
#include "KovoEffectSpark.h"
#include "KovoEffectWeather.h"

#include "KovoButtonModel.h"
#include "KovoDoorModel.h"
#include "KovoElevatorModel.h"
#include "KovoModelController.h"
#include "KovoTriggerModel.h"
#include "MkCameraTriggerModel.h"

#include "MkAnyActor.h"
#include "MkStandingEnemy.h"
#include "MkButtonModel.h"
#include "MkMovingEnemy.h"

#include "MkFairy.h"
#include "MkFlashEffect.h"
#include "MkGameEffects.h"
#include "MkParticleSystem.h"
#include "MkSavePoint.h"
#include "MkTeleporterFX.h"

#include "KovoWorld.h"

#include "EntityName.h"

namespace
{
// Make wraps the plain factory template for object class T and entity record E. It registers the
// factory under T's own entity name, so a row's name always comes from the class it makes.
template <class T, class E>
CNaloRCPointer<CKovoGOFactory> Make()
{
    return CNaloRCPointer<CKovoGOFactory>(new CKovoGOFactoryTemplate<T, E>(T::GetEntityName()));
}

// MakeWP uses the template's way-point variant; in the table below only MovingEnemy uses it.
template <class T, class E>
CNaloRCPointer<CKovoGOFactory> MakeWP()
{
    return CNaloRCPointer<CKovoGOFactory>(new CKovoGOFactoryTemplateWP<T, E>(T::GetEntityName()));
}
} // namespace

// Every call builds a fresh vector with new factories, so two calls give distinct factory objects.
std::vector<CNaloRCPointer<CKovoGOFactory>> CMKGame::MakeGOFactories()
{
    // The trailing numbers count rows, and the names after them are the entity names. The order
    // only sets the order of registration, because the game's list sorts the factories by entity
    // class name; moving a row does not change the factory pass. Several rows share one record
    // type: coins and health use MkSizedItemEntity, and the other four items use MkItemEntity.
    return {
        Make<CKovoDecal, KovoEffectDecalEntity>(),                                   //  1 EffectDecalEntity
        Make<CMkItemCoin, MkSizedItemEntity>(),                                      //  2 ItemCoin
        Make<CMkItemHealth, MkSizedItemEntity>(),                                    //  3 ItemHealth
        Make<CMkItemLife, MkItemEntity>(),                                           //  4 ItemLife
        Make<CMkItemMirror, MkItemEntity>(),                                         //  5 ItemMirror
        Make<CMkItemPotion, MkItemEntity>(),                                         //  6 ItemPotion
        Make<CMkItemHart, MkItemEntity>(),                                           //  7 ItemHart
        Make<CKovoLight, KovoDynamicLightEntity>(),                                  //  8 DynamicLightEntity
        Make<CKovoTriggerModel, KovoTriggerEntity>(),                                //  9 Trigger
        Make<CMkButtonModel, KovoButtonModelEntity>(),                               // 10 ButtonModel
        Make<CKovoDoorModel, KovoDoorModelEntity>(),                                 // 11 DoorModel
        Make<CKovoElevatorModel, KovoElevatorModelEntity>(),                         // 12 ElevatorModel
        Make<CKovoModelController, KovoModelControllerEntity>(),                     // 13 ModelController
        Make<CKovoEffectBeam, KovoEffectBeamEntity>(),                               // 14 EffectBeamEntity
        Make<CKovoEffectBolt, KovoEffectBoltEntity>(),                               // 15 EffectBoltEntity
        Make<CKovoEffectCorona, KovoEffectCoronaEntity>(),                           // 16 EffectCoronaEntity
        Make<CKovoEffectDripOoze, KovoDripOozeEntity>(),                             // 17 EffectDripOoze
        Make<CKovoEffectMusic, KovoEffectMusicEntity>(),                             // 18 EffectMusic
        Make<CKovoEffectSound, KovoEffectSoundEntity>(),                             // 19 EffectSound
        Make<CKovoEffectSpark, KovoEffectSparkEntity>(),                             // 20 EffectSparkEntity
        Make<CMkParticleSystem, MkEffectSpoutEntity>(),                              // 21 EffectSpoutEntity
        Make<CKovoEffectWeather, KovoEffectWeatherEntity>(),                         // 22 EffectWeatherEntity
        Make<CKovoTextureTextScrollAnimator, KovoTextureTextScrollerEntity>(),       // 23 TextureTextScroller
        Make<CKovoTextureBitmapScrollAnimator, KovoTextureBitmapScrollerEntity>(),   // 24 TextureBitmapScroller
        Make<CKovoEffectFog, KovoEffectFogEntity>(),                                 // 25 EffectFogEntity
        Make<CKovoEffectLiquid, KovoEffectLiquidEntity>(),                           // 26 EffectLiquid
        Make<CKovoEffectPlanetoid, KovoEffectPlanetoidEntity>(),                     // 27 EffectPlanetoid
        Make<CKovoWorld, KovoWorldEntity>(),                                         // 28 World
        Make<CKovoCommandTimer, KovoTimerEntity>(),                                  // 29 KovoTimer
        Make<CMkStandingEnemy, StandingEnemyEntity>(),                               // 30 StandingEnemy
        MakeWP<CMkMovingEnemy, MkMovingEnemyEntity>(),                               // 31 MovingEnemy (way points)
        Make<CMkAnyActor, MkAnyActorEntity>(),                                       // 32 KovoAnyActor
        Make<CMkCameraTriggerModel, MkCameraTriggerEntity>(),                        // 33 CameraTrigger
        Make<CMkFairy, MkFairyEntity>(),                                             // 34 Fairy
        Make<CMkTeleporterFX, MkTeleporterFXEntity>(),                               // 35 TeleporterFX
        Make<CMkSavePoint, MkSavePointEntity>(),                                     // 36 SavePoint
        Make<CMkFlashEffect, MkFlashEffectEntity>(),                                 // 37 FlashEffect
    };
}

// The steps are registration of the factories, then the explosion maker, then the item settings.
// After this the census in GetInstalls reports factories and the explosion maker as installed.
void CMKGame::DoRegisterGOFactories()
{
    // The vector from MakeGOFactories lives only for this loop. Each factory stays alive through
    // the reference-counted pointer AddGOFactory receives.
    for (const CNaloRCPointer<CKovoGOFactory>& factory : MakeGOFactories())
        AddGOFactory(factory);
    // The hero's shots burst into the game's own explosion.
    MkInstallGameEffects();
    // The items' values are read once, before any level makes an item.
    CMkItemSettings::Get();
}
