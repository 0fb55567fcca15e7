// The projectile factory: the class and object name of each type number,
// and the launch that prepares a projectile and puts it into a sub-level.
#include "MkWeaponProjectile.h"

#include "MkEnemyShot.h"
#include "MkProjectileSettings.h"
#include "MkWeaponBone.h"
#include "MkWeaponGoo.h"
#include "MkWeaponJesterBall.h"
#include "MkWeaponMagma.h"
#include "MkWeaponMushroom.h"
#include "MkWeaponPoison.h"
#include "MkWeaponPowerShot.h"
#include "MkWeaponShot.h"
#include "MkWeaponSkull.h"
#include "MkWeaponSuperShot.h"

#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

namespace
{
// Each call makes a new object of the kind, named by CKovoGO::MakeUniqueName from the given object
// name, so two launches of one type never share a name.
template <class T>
CMkWeaponProjectile* Make(const char* a_ObjectName)
{
    return new T(CKovoGO::MakeUniqueName(a_ObjectName));
}
} // namespace

CMkWeaponProjectile* CMkWeaponProjectile::DoCreateInstance(int a_Type)
{
    CMkWeaponProjectile* result = nullptr;
    switch (a_Type)
    {
    case PROJECTILETYPE_BONE:
        result = Make<CMkWeaponBone>("MkBone");
        break;
    case PROJECTILETYPE_ENEMYSHOT:
        result = Make<CMkEnemyShot>("MkEnemyShot");
        break;
    case PROJECTILETYPE_GOO:
        result = Make<CMkWeaponGoo>("MkGoo");
        break;
    case PROJECTILETYPE_JESTERBALL:
        result = Make<CMkWeaponJesterBall>("MkJesterBall");
        break;
    case PROJECTILETYPE_MAGMA:
        result = Make<CMkWeaponMagma>("MkMagma");
        break;
    case PROJECTILETYPE_MUSHROOM:
        result = Make<CMkWeaponMushroom>("MkMushRoom");
        break;
    case PROJECTILETYPE_POISON:
        result = Make<CMkWeaponPoison>("MkPoison");
        break;
    case PROJECTILETYPE_POWERSHOT:
        result = Make<CMkWeaponPowerShot>("MkPowershot");
        break;
    case PROJECTILETYPE_SHOT:
        result = Make<CMkWeaponShot>("MkProjectile");
        break;
    case PROJECTILETYPE_SKULL:
        result = Make<CMkWeaponSkull>("MkSkull");
        break;
    case PROJECTILETYPE_SUPERSHOT:
        result = Make<CMkWeaponSuperShot>("MkSupershot");
        break;
    // An unknown type leaves result null; the assert below reports the type number, and
    // CreateInstance returns on the null.
    default:
        break;
    }
    NALO_ASSERT_TEXT(result != nullptr, "result != NULL",
                     NaloFormat("CMkWeaponProjectile::DoCreateInstance, Unknown type %d given", a_Type));
    return result;
}

void CMkWeaponProjectile::CreateInstance(CNaloRCPointer<CKovoSubLevel> a_SubLevel, int a_Type, const Vec3d& a_Position,
                                         const Vec3d& a_Direction, bool a_FiredByPlayer,
                                         CMkWeaponProjectile*& a_Projectile)
{
    a_Projectile = nullptr;
    // The settings file and the type's section are taken before the object exists, so each kind's
    // LoadSettings reads the section named after its own type.
    const std::string file = GetProjectileSettingsFileName();
    const std::string section = GetProjectileTypeName(a_Type);
    CMkWeaponProjectile* projectile = DoCreateInstance(a_Type);
    if (projectile == nullptr)
        return;
    // The kind fills the projectile's own name list first, because LoadFrameBitmaps loads from
    // that same list; swapping the two steps would load no frames.
    projectile->AddFrameNames(projectile->GetFrameNames());
    projectile->LoadFrameBitmaps(projectile->GetFrameNames());
    projectile->SetFiredByPlayer(a_FiredByPlayer);
    projectile->SetActive(true);
    projectile->SetPosition(a_Position);
    // Before the settings, so a kind that reads a Size overrides it.
    projectile->m_Scale = LAUNCH_SCALE;
    projectile->PlayFireSound();
    // LoadSettings sets the velocity, life time and damage from a_Direction and the section, so it
    // must run before the projectile goes into the sub-level and starts its frames.
    projectile->LoadSettings(file, section, a_Direction);
    // With no sub-level the prepared projectile is deleted and the assert fires; a_Projectile
    // stays null.
    if (a_SubLevel.IsNull())
    {
        delete projectile;
        NALO_ASSERT_TEXT(false, "m_Pointer", std::string());
        return;
    }
    a_SubLevel->AddGameObject(projectile);
    // a_Projectile is set only after AddGameObject, so every failure path hands back null.
    a_Projectile = projectile;
}

void CMkWeaponProjectile::Fire(CNaloRCPointer<CKovoSubLevel> a_SubLevel, int a_Type, const Vec3d& a_Position,
                               const Vec3d& a_Direction, bool a_FiredByPlayer)
{
    CMkWeaponProjectile* projectile = nullptr;
    // The created pointer is dropped; use CreateInstance when the caller needs the projectile.
    CreateInstance(a_SubLevel, a_Type, a_Position, a_Direction, a_FiredByPlayer, projectile);
}
