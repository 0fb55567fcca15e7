#include "MkMushroomBrutus.h"

#include "MkMushroomMainState.h"

#include "MkProjectileSettings.h"
#include "MkResourceFolders.h"
#include "MkWeaponProjectile.h"

#include "KovoSoundFileName.h"

namespace
{
// The bone brute's voice, as names of its own made at start-up.
const CKovoSoundFileName c_ShotSound(GetVoicesFolder(), "Brin0011.wav");
const CKovoSoundFileName c_HitSound(GetVoicesFolder(), "Brin0003.wav");
const CKovoSoundFileName c_DeathSound(GetVoicesFolder(), "Brin0004.wav");
} // namespace

CMkMushroomBrutus::CMkMushroomBrutus(const std::string& a_Name, MkMovingEnemyEntity* a_Entity,
                                     CKovoWayPointSystem* a_WayPointSystem)
    : CMkShootingBoss(a_Name, "brutusm.act", a_WayPointSystem, a_Entity, "MushroomBrutus")
{
}

bool CMkMushroomBrutus::HasMotion(int a_Type)
{
    return a_Type >= EM_IDLE && a_Type <= EM_SHOOT;
}

void CMkMushroomBrutus::SetupCollisionBox()
{
    SetBroadBox(20.0f);
}

bool CMkMushroomBrutus::HasSound(int a_Event)
{
    return a_Event >= SE_SHOT && a_Event <= SE_DEATH;
}

void CMkMushroomBrutus::PlaySound(int a_Event)
{
    switch (a_Event)
    {
    case SE_SHOT:
        PlayVoice(c_ShotSound);
        break;
    case SE_HIT:
        PlayVoice(c_HitSound);
        break;
    case SE_DEATH:
        PlayVoice(c_DeathSound);
        break;
    default:
        break;
    }
}

void CMkMushroomBrutus::CreateMainState()
{
    SetMainState(std::make_unique<CMkMushroomMainState>(*this));
}

void CMkMushroomBrutus::Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction)
{
    if (!TestSubLevel())
        return;
    TraceShot("a mushroom");
    CMkWeaponProjectile::Fire(GetSubLevel(), PROJECTILETYPE_MUSHROOM, a_GunPosition, a_Direction, false);
}
