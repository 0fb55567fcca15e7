/*
 * Builds the mushroom brute on the brute base with the "brutusm.act" figure and the
 * "MushroomBrutus" kind name. It gives the brute the mushroom main state and fires mushroom
 * projectiles.
 */
#include "MkMushroomBrutus.h"

#include "MkMushroomMainState.h"

#include "MkProjectileSettings.h"

CMkMushroomBrutus::CMkMushroomBrutus(const std::string& a_Name, MkMovingEnemyEntity* a_Entity,
                                     CKovoWayPointSystem* a_WayPointSystem)
    : CMkBrutus(a_Name, "brutusm.act", a_WayPointSystem, a_Entity, "MushroomBrutus")
{
}

bool CMkMushroomBrutus::HasMotion(int a_Type)
{
    // Every motion id from EM_IDLE through EM_SHOOT counts as present.
    return a_Type >= EM_IDLE && a_Type <= EM_SHOOT;
}

void CMkMushroomBrutus::CreateMainState()
{
    SetMainState(std::make_unique<CMkMushroomMainState>(*this));
}

void CMkMushroomBrutus::Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction)
{
    FireProjectile(PROJECTILETYPE_MUSHROOM, "a mushroom", a_GunPosition, a_Direction);
}
