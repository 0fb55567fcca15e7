/*
 * Builds the gargoyle's blast as a child, adds it to the sub-level in InitSettings, and deletes it
 * itself only if it never joined one. Until m_Awake is set, damage goes to StatueDamagedWhileStone
 * instead of the shooter's damage handling. A shot creates a projectile aimed at the target raised
 * by m_AimHeight. When the blast can start, the projectile is hidden so that only the blast is
 * seen flying from the head bone.
 */
#include "MkGargoyle.h"

#include "MkBlastEffect.h"
#include "MkKnight.h"
#include "MkKnightState.h"
#include "MkWeaponProjectile.h"

#include "KovoActor.h"
#include "KovoActorMotion.h"
#include "KovoSoundFileName.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"

#include "Runtime/PlatformRandom.h"

namespace
{
// The six files that PlaySound hands to PlayEventSound; HasSound admits the events SE_CALM through
// SE_DEATH.
const CKovoSoundFileName c_Sounds[6] = {CKovoSoundFileName("Gargoyl1.wav"), CKovoSoundFileName("Gargoyl2.wav"),
                                        CKovoSoundFileName("Gargoyl3.wav"), CKovoSoundFileName("Gargoyl4.wav"),
                                        CKovoSoundFileName("Gargoyl5.wav"), CKovoSoundFileName("Gargoyl6.wav")};
// PlayMotion picks one of these for every idle request by PlatformRand() % 3, so the choice can
// change each time the idle motion restarts.
const char* const c_Idles[3] = {"idle0", "idle1", "static"};
} // namespace

CMkGargoyle::CMkGargoyle(const std::string& a_Name, StandingEnemyEntity* a_Entity)
    : CMkStandingShooter(a_Name, "gargoyle.act", a_Entity, "gargoyle")
{
    // The blast is named after the gargoyle plus "Blast", made unique, and recorded in m_Blast
    // through AddChild.
    auto* blast = new CMkBlastEffect(MakeUniqueName(GetNaloName() + "Blast"));
    AddChild(blast, &m_Blast);
}

CMkGargoyle::~CMkGargoyle()
{
    // A blast that never joined a sub-level has no owner but the gargoyle.
    if (m_Blast != nullptr && !m_Blast->TestSubLevel())
        delete m_Blast;
}

CMkBlastEffect* CMkGargoyle::GetBlast() const
{
    return static_cast<CMkBlastEffect*>(m_Blast);
}

void CMkGargoyle::InitSettings(CNaloRCPointer<CKovoSubLevel> a_New)
{
    CMkStandingShooter::InitSettings(a_New);
    NALO_ASSERT(m_Blast);
    // Checking TestSubLevel keeps a second InitSettings from adding the same blast to a sub-level
    // twice.
    if (m_Blast != nullptr && !m_Blast->TestSubLevel())
        a_New->AddGameObject(m_Blast);
}

void CMkGargoyle::CreateMainState()
{
    SetMainState(std::make_unique<CMkGargoyleMainState>(*this));
}

bool CMkGargoyle::HasMotion(int a_Type)
{
    return a_Type == EM_IDLE || a_Type == EM_HIT || a_Type == EM_SHOOT;
}

void CMkGargoyle::PlayMotion(int a_Type, bool a_Loop, float a_Speed)
{
    if (a_Type != EM_IDLE)
    {
        CMkStandingShooter::PlayMotion(a_Type, a_Loop, a_Speed);
        return;
    }
    if (a_Speed == RANDOM_SPEED)
        a_Speed = 0.8f + static_cast<float>(PlatformRand() % 10000) * 0.00004f;
    GetActorMotion().Play(c_Idles[PlatformRand() % 3], a_Loop, a_Speed);
}

void CMkGargoyle::PlaySound(int a_Event)
{
    // Noticing plays at full volume like the others: no sound goes above it.
    PlayEventSound(c_Sounds, a_Event);
}

void CMkGargoyle::DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position)
{
    // While still stone, hits cost no health and go to StatueDamagedWhileStone instead.
    if (m_Awake)
        CMkStandingShooter::DoOnDamage(a_Amount, a_By, a_Position);
    else
        StatueDamagedWhileStone(*this);
}

void CMkGargoyle::Fire(const Vec3d& a_Position, const Vec3d& a_Direction)
{
    // Without a sub-level there is nowhere to put the projectile, so the shot is dropped.
    if (TestSubLevel())
        CMkWeaponProjectile::Fire(GetSubLevel(), PROJECTILE_TYPE, a_Position, a_Direction, false);
}

void CMkGargoyle::ShootAtTarget()
{
    CKovoGO* target = GetTargetObject();
    if (target == nullptr || !TestSubLevel())
        return;
    // The aim point is the target's position raised by m_AimHeight, and both the projectile and
    // the blast head for it.
    Vec3d aim = target->GetPosition();
    aim.y += m_AimHeight;
    const Vec3d direction = AimDirection(aim);
    const Vec3d gun = GetGunPosition();
    CMkWeaponProjectile* projectile = nullptr;
    CMkWeaponProjectile::CreateInstance(GetSubLevel(), PROJECTILE_TYPE, gun, direction, false, projectile);
    // The shot sound plays even when CreateInstance leaves the projectile null.
    PlaySound(SE_SHOT);
    if (projectile == nullptr)
        return;
    NALO_ASSERT(m_Blast);
    // Only the blast is seen; a shot whose blast cannot start (one is
    // still flying) stays visible, so nothing unseen hurts.
    if (GetBlast() != nullptr && GetBlast()->Start(gun, aim, BLAST_TIME, projectile->m_Velocity))
        projectile->SetVisible(false);
}

// The box runs from (-3, 5, -3) to (3, 10, 3) before KeepScaledBox scales it.
void CMkGargoyle::SetupCollisionBox() { KeepScaledBox({-3.0f, 5.0f, -3.0f}, {3.0f, 10.0f, 3.0f}); }
