/*
 * Builds the red spider on the shooting walker, with the "spiderr.act" body and the "spider3"
 * kind. The MkSpider helpers give its view angle, its range measure, its motions and its collision
 * box. The fall speed is read once, at construction. On each InitSettings the spider first takes
 * the base settings, then the ceiling and floor heights are measured and it is hung there.
 * CMkShootSpiderMainState drives its fight, and each shot is an enemy-shot projectile.
 */
#include "MkShootSpider.h"

#include "MkSpiderState.h"

#include "MkProjectileSettings.h"
#include "MkWeaponProjectile.h"

#include "KovoSoundFileName.h"

namespace
{
// Made at start-up, so the files are checked then.
const CKovoSoundFileName c_Sounds[6] = {CKovoSoundFileName("Spiderlll1.wav"), CKovoSoundFileName("Spiderlll2.wav"),
                                        CKovoSoundFileName("Spiderlll3.wav"), CKovoSoundFileName("Spiderlll4.wav"),
                                        CKovoSoundFileName("Spiderlll5.wav"), CKovoSoundFileName("Spiderlll6.wav")};
} // namespace

CMkShootSpider::CMkShootSpider(const std::string& a_Name, MkMovingEnemyEntity* a_Entity,
                               CKovoWayPointSystem* a_WayPointSystem)
    : CMkShootingEnemy(a_Name, "spiderr.act", a_WayPointSystem, a_Entity, "spider3"),
      m_FallSpeed(MkSpider::ReadFallSpeed("spider3"))
{
}

float CMkShootSpider::GetViewAngle()
{
    // The base view angle goes to the helper, which returns the angle used.
    return MkSpider::GetViewAngle(*this, CMkShootingEnemy::GetViewAngle());
}

float CMkShootSpider::GetRangeDistance(const Vec3d& a_Position, const Vec3d& a_Point)
{
    // The range uses MkSpider::HorizontalDistance in place of the base measure.
    return MkSpider::HorizontalDistance(a_Position, a_Point);
}

void CMkShootSpider::InitSettings(CNaloRCPointer<CKovoSubLevel> a_New)
{
    CMkShootingEnemy::InitSettings(a_New);
    // Runs after the base settings; the helper is given both height fields, which start at 0 until
    // then.
    MkSpider::MeasureAndHang(*this, m_CeilingHeight, m_FloorHeight);
}

void CMkShootSpider::CreateMainState()
{
    SetMainState(std::make_unique<CMkShootSpiderMainState>(*this));
}

bool CMkShootSpider::HasMotion(int a_Type)
{
    return MkSpider::HasMotion(a_Type);
}

void CMkShootSpider::SetupCollisionBox()
{
    MkSpider::SetupCollisionBox(*this);
}

bool CMkShootSpider::HasSound(int a_Event)
{
    return a_Event >= SE_CALM && a_Event <= SE_DEATH;
}

void CMkShootSpider::PlaySound(int a_Event)
{
    PlayEventSound(c_Sounds, a_Event);
}

void CMkShootSpider::Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction)
{
    // Without a sub-level the shot is dropped.
    if (!TestSubLevel())
        return;
    CMkWeaponProjectile* projectile = nullptr;
    CMkWeaponProjectile::CreateInstance(GetSubLevel(), PROJECTILETYPE_ENEMYSHOT, a_GunPosition, a_Direction, false,
                                        projectile);
}
