/*
 * Builds the two shooting bat sub-types. The entity's SubType picks the body file, the kind name,
 * the enemy type and the sound row. Motions and sound playing come from the touch bat. The main
 * state is the shooting ghosts' one from MkGhostState. Each shot is an enemy-shot projectile,
 * noted in the debug log when the DebugProjectile setting is on.
 */
#include "MkShootBat.h"

#include "MkGhostState.h"
#include "MkTouchBat.h"

#include "MkProjectileSettings.h"
#include "MkWeaponProjectile.h"

#include "KovoDebugSwitches.h"
#include "KovoSoundFileName.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloTrace.h"

namespace
{
// Made at start-up, so the files are checked then; one row a sub-type (2, 3).
const CKovoSoundFileName c_Sounds[2][5] = {
    {CKovoSoundFileName("BaIIFX1.wav"), CKovoSoundFileName("Batll3.wav"), CKovoSoundFileName("Batll4.wav"),
     CKovoSoundFileName("Batll5.wav"), CKovoSoundFileName("Batll6.wav")},
    {CKovoSoundFileName("BaIIIFX1.wav"), CKovoSoundFileName("Batlll3.wav"), CKovoSoundFileName("Batlll4.wav"),
     CKovoSoundFileName("Batlll5.wav"), CKovoSoundFileName("Batlll6.wav")}};

// A missing entity reads as sub-type 0, which the name lookups and PlaySound reject.
int SubTypeOf(const CMkShootBat& a_Bat)
{
    return a_Bat.GetEntity() != nullptr ? a_Bat.GetEntity()->SubType : 0;
}
} // namespace

const char* CMkShootBat::GetKindName(int a_SubType)
{
    if (a_SubType == 2)
        return "bat2";
    if (a_SubType == 3)
        return "bat3";
    NALO_ASSERT_TEXT(false, "false", NaloFormat("Invalid subtype %d for bat", a_SubType));
    return "";
}

const char* CMkShootBat::GetActorFileName(int a_SubType)
{
    if (a_SubType == 2)
        return "baty.act";
    if (a_SubType == 3)
        return "batr.act";
    NALO_ASSERT_TEXT(false, "false", NaloFormat("Invalid subtype %d for bat", a_SubType));
    return "";
}

CMkShootBat::CMkShootBat(const std::string& a_Name, MkMovingEnemyEntity* a_Entity,
                         CKovoWayPointSystem* a_WayPointSystem)
    : CMkShootingEnemy(a_Name, GetActorFileName(a_Entity != nullptr ? a_Entity->SubType : 0), a_WayPointSystem,
                       a_Entity, GetKindName(a_Entity != nullptr ? a_Entity->SubType : 0))
{
}

void CMkShootBat::CreateMainState()
{
    SetMainState(std::make_unique<CMkShootGhostMainState>(*this));
}

bool CMkShootBat::HasMotion(int a_Type)
{
    return CMkTouchBat::HasBatMotion(a_Type);
}

void CMkShootBat::PlayMotion(int a_Type, bool a_Loop, float a_Speed)
{
    CMkTouchBat::PlayBatMotion(*this, a_Type, a_Loop, a_Speed);
}

int CMkShootBat::GetEnemyType()
{
    // Sub-type 2 gives 1; any other sub-type, even 3 or the 0 of a missing entity, gives 2.
    return SubTypeOf(*this) == 2 ? 1 : 2;
}

bool CMkShootBat::HasSound(int a_Event)
{
    // Events SE_CALM to SE_DEATH sound; the rows hold five files each.
    return a_Event >= SE_CALM && a_Event <= SE_DEATH;
}

void CMkShootBat::PlaySound(int a_Event)
{
    const int subType = SubTypeOf(*this);
    NALO_ASSERT_TEXT(subType == 2 || subType == 3, "m_Entity.SubType == 2 || m_Entity.SubType == 3",
                     NaloFormat("Invalid subtype %d for bat", subType));
    // The row is subType - 2, so 2 takes row 0 and 3 takes row 1; the assertion above guards that
    // index.
    CMkTouchBat::PlayBatSound(*this, c_Sounds[subType - 2], a_Event);
}

void CMkShootBat::Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction)
{
    if (!TestSubLevel())
        return;
    // The trace gives the name and the gun point to one decimal.
    if (GET_GLOBAL_SETTING_DebugProjectile().GetBool())
        NaloTrace("%s fires an enemy shot from %.1f %.1f %.1f", GetName().c_str(), static_cast<double>(a_GunPosition.x),
                  static_cast<double>(a_GunPosition.y), static_cast<double>(a_GunPosition.z));
    // Unlike the frog and the spider, the bat fires through Fire, not CreateInstance.
    CMkWeaponProjectile::Fire(GetSubLevel(), PROJECTILETYPE_ENEMYSHOT, a_GunPosition, a_Direction, false);
}
