/*
 * Builds the two shooting ghost sub-types. The entity's SubType, asserted to be 2 or 3, picks the
 * body file, the kind name, the tint, the enemy type and the sound row. When the ghost enters a
 * sub-level, the base settings run first. If there is a body, CMkTouchGhost then puts the ghost
 * skin on it in the sub-type's tint. The box comes from the touch ghost, the main state is the
 * shooting ghosts' one, and each shot is an enemy-shot projectile, noted in the debug log when the
 * DebugProjectile setting is on.
 */
#include "MkShootGhost.h"

#include "MkGhostState.h"
#include "MkTouchGhost.h"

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
const CKovoSoundFileName c_Sounds[2][6] = {
    {CKovoSoundFileName("Ghostll1.wav"), CKovoSoundFileName("Ghostll2.wav"), CKovoSoundFileName("Ghostll3.wav"),
     CKovoSoundFileName("Ghostll4.wav"), CKovoSoundFileName("Ghostll5.wav"), CKovoSoundFileName("Ghostll6.wav")},
    {CKovoSoundFileName("Ghostlll1.wav"), CKovoSoundFileName("Ghostlll2.wav"), CKovoSoundFileName("Ghostlll3.wav"),
     CKovoSoundFileName("Ghostlll4.wav"), CKovoSoundFileName("Ghostlll5.wav"), CKovoSoundFileName("Ghostlll6.wav")}};

// Only 2 and 3 have names, tints and a sound row here.
bool IsShootingSubType(int a_SubType)
{
    return a_SubType == 2 || a_SubType == 3;
}

// A missing entity reads as 0 and fails every sub-type assertion.
int SubTypeOf(const CMkShootGhost& a_Ghost)
{
    return a_Ghost.GetEntity() != nullptr ? a_Ghost.GetEntity()->SubType : 0;
}
} // namespace

const char* CMkShootGhost::GetKindName(int a_SubType)
{
    NALO_ASSERT_TEXT(IsShootingSubType(a_SubType), "a_SubType == 2 || a_SubType == 3",
                     NaloFormat("Invalid subtype %d for ghost", a_SubType));
    // Past the assertion, any sub-type other than 2 gets the sub-type-3 name.
    return a_SubType == 2 ? "ghost2" : "ghost3";
}

const char* CMkShootGhost::GetActorFileName(int a_SubType)
{
    NALO_ASSERT_TEXT(IsShootingSubType(a_SubType), "a_SubType == 2 || a_SubType == 3",
                     NaloFormat("Invalid subtype %d for ghost", a_SubType));
    // Like the name, any sub-type but 2 falls to the "ghostr.act" body.
    return a_SubType == 2 ? "ghosty.act" : "ghostr.act";
}

std::array<float, 3> CMkShootGhost::GetGhostColor(int a_SubType)
{
    NALO_ASSERT_TEXT(IsShootingSubType(a_SubType), "m_Entity.SubType == 2 || m_Entity.SubType == 3",
                     NaloFormat("Invalid subtype %d for ghost", a_SubType));
    // Components on a 0 to 255 scale: sub-type 2 gets full red and green, any other full red only.
    if (a_SubType == 2)
        return {255.0f, 255.0f, 0.0f};
    return {255.0f, 0.0f, 0.0f};
}

CMkShootGhost::CMkShootGhost(const std::string& a_Name, MkMovingEnemyEntity* a_Entity,
                             CKovoWayPointSystem* a_WayPointSystem)
    : CMkShootingEnemy(a_Name, GetActorFileName(a_Entity != nullptr ? a_Entity->SubType : 0), a_WayPointSystem,
                       a_Entity, GetKindName(a_Entity != nullptr ? a_Entity->SubType : 0))
{
}

void CMkShootGhost::InitSettings(CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The base settings go first; a ghost without a body has nothing to put the skin on, so it
    // stops here.
    CMkShootingEnemy::InitSettings(a_New);
    if (!HasActor())
        return;
    // The tint is looked up again on each entry into a sub-level, from the current SubType.
    const std::array<float, 3> colour = GetGhostColor(SubTypeOf(*this));
    CMkTouchGhost::PutOnSkin(*this, colour[0], colour[1], colour[2]);
}

void CMkShootGhost::LeaveSubLevel(CNaloRCPointer<CKovoSubLevel> a_Old)
{
    // Adds nothing to the base; the skin is not taken off here.
    CMkShootingEnemy::LeaveSubLevel(a_Old);
}

void CMkShootGhost::CreateMainState()
{
    SetMainState(std::make_unique<CMkShootGhostMainState>(*this));
}

bool CMkShootGhost::HasMotion(int a_Type)
{
    return a_Type == EM_START || a_Type == EM_IDLE || a_Type == EM_WALKFW || a_Type == EM_HIT ||
           a_Type == EM_DEATH || a_Type == EM_SHOOT;
}

void CMkShootGhost::SetupCollisionBox()
{
    CMkTouchGhost::SetupGhostBox(*this);
}

int CMkShootGhost::GetEnemyType()
{
    // Sub-type 2 gives 4; any other sub-type gives 5.
    return SubTypeOf(*this) == 2 ? 4 : 5;
}

bool CMkShootGhost::HasSound(int a_Event)
{
    return a_Event >= SE_CALM && a_Event <= SE_DEATH;
}

void CMkShootGhost::PlaySound(int a_Event)
{
    const int subType = SubTypeOf(*this);
    NALO_ASSERT_TEXT(IsShootingSubType(subType), "m_Entity.SubType == 2 || m_Entity.SubType == 3",
                     NaloFormat("Invalid subtype %d for ghost", subType));
    // The row is subType - 2, as for the bats; the assertion keeps the index at 0 or 1.
    PlayEventSound(c_Sounds[subType - 2], a_Event);
}

void CMkShootGhost::Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction)
{
    if (!TestSubLevel())
        return;
    // With the DebugProjectile setting on, each shot is traced with its gun point.
    if (GET_GLOBAL_SETTING_DebugProjectile().GetBool())
        NaloTrace("%s fires an enemy shot from %.1f %.1f %.1f", GetName().c_str(), static_cast<double>(a_GunPosition.x),
                  static_cast<double>(a_GunPosition.y), static_cast<double>(a_GunPosition.z));
    // The ghost fires through Fire, as the bat does.
    CMkWeaponProjectile::Fire(GetSubLevel(), PROJECTILETYPE_ENEMYSHOT, a_GunPosition, a_Direction, false);
}
