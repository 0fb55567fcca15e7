/*
 * Builds the poison frog on the shared shooting walker, with the "frog.act" body and the "frog"
 * kind, and gives its own answers: which motions it has, which sound events it plays and how a
 * shot leaves. The base ShootAtTarget aims, then calls Fire here, which puts one poison projectile
 * into the current sub-level.
 */
#include "MkPoisonFrog.h"

#include "MkWeaponProjectile.h"
#include "MkProjectileSettings.h"

#include "KovoSoundFileName.h"


namespace
{
// Made at start-up, so the files are checked then.
const CKovoSoundFileName c_Sounds[6] = {CKovoSoundFileName("Kikker1.wav"), CKovoSoundFileName("Kikker2.wav"),
                                        CKovoSoundFileName("Kikker3.wav"), CKovoSoundFileName("Kikker4.wav"),
                                        CKovoSoundFileName("Kikker5.wav"), CKovoSoundFileName("Kikker6.wav")};
} // namespace

CMkPoisonFrog::CMkPoisonFrog(const std::string& a_Name, MkMovingEnemyEntity* a_Entity, CKovoWayPointSystem* a_WayPointSystem)
    : CMkShootingEnemy(a_Name, "frog.act", a_WayPointSystem, a_Entity, "frog")
{
}

bool CMkPoisonFrog::HasMotion(int a_Type)
{
    return a_Type == EM_START || a_Type == EM_IDLE || a_Type == EM_WALKFW || a_Type == EM_HIT || a_Type == EM_DEATH || a_Type == EM_SHOOT;
}

void CMkPoisonFrog::SetupCollisionBox()
{
    // The box the figure gives itself.
}

bool CMkPoisonFrog::HasSound(int a_Event)
{
    // Every event from SE_CALM to SE_DEATH sounds; PlayEventSound picks among the six files of
    // c_Sounds.
    return a_Event >= SE_CALM && a_Event <= SE_DEATH;
}

void CMkPoisonFrog::PlaySound(int a_Event)
{
    PlayEventSound(c_Sounds, a_Event);
}

void CMkPoisonFrog::Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction)
{
    // Without a sub-level there is nowhere to put the projectile, so the shot is dropped.
    if (!TestSubLevel())
        return;
    // Nothing here reads this pointer after CreateInstance.
    CMkWeaponProjectile* projectile = nullptr;
    CMkWeaponProjectile::CreateInstance(GetSubLevel(), PROJECTILETYPE_POISON, a_GunPosition, a_Direction, false,
                                        projectile);
}
