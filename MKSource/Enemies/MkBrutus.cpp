/*
 * Holds the behaviour shared by the brutes: a broad 20-unit collision box and three voice sounds
 * for shot, hit and death. It also provides a projectile helper that logs the shot and fires it,
 * and does nothing outside a sub-level.
 */
#include "MkBrutus.h"

#include "MkResourceFolders.h"
#include "MkWeaponProjectile.h"

#include "KovoSoundFileName.h"

namespace
{
// Made at start-up, so the files are checked then.
const CKovoSoundFileName c_ShotSound(GetVoicesFolder(), "Brin0011.wav");
const CKovoSoundFileName c_HitSound(GetVoicesFolder(), "Brin0003.wav");
const CKovoSoundFileName c_DeathSound(GetVoicesFolder(), "Brin0004.wav");
} // namespace

CMkBrutus::CMkBrutus(const std::string& a_Name, const std::string& a_ActorFileName,
                     CKovoWayPointSystem* a_WayPointSystem, MkMovingEnemyEntity* a_Entity,
                     const std::string& a_KindName)
    : CMkShootingBoss(a_Name, a_ActorFileName, a_WayPointSystem, a_Entity, a_KindName)
{
}

void CMkBrutus::SetupCollisionBox()
{
    SetBroadBox(20.0f);
}

bool CMkBrutus::HasSound(int a_Event)
{
    return a_Event == SE_SHOT || a_Event == SE_HIT || a_Event == SE_DEATH;
}

void CMkBrutus::PlaySound(int a_Event)
{
    // Events without a sound play nothing, in line with HasSound.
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

void CMkBrutus::FireProjectile(int a_ProjectileType, const char* a_What, const Vec3d& a_GunPosition,
                               const Vec3d& a_Direction)
{
    // Without a sub-level there is nowhere to spawn the projectile, so the shot is dropped before
    // it is logged.
    if (!TestSubLevel())
        return;
    TraceShot(a_What);
    CMkWeaponProjectile::Fire(GetSubLevel(), a_ProjectileType, a_GunPosition, a_Direction, false);
}
