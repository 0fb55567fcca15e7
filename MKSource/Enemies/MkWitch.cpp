#include "MkWitch.h"

#include "MkWitchMain.h"

#include "MkResourceFolders.h"
#include "MkWeaponMagicBall.h"

#include "KovoActor.h"
#include "KovoClock.h"
#include "KovoSoundFileName.h"

#include "NaloFormat.h"

#include "Runtime/PlatformRandom.h"

#include <cmath>

namespace
{
// Made at start-up, so the files are checked then; the second attack and
// hit sounds are loaded but never played.
const CKovoSoundFileName c_Attack1(GetVoicesFolder(), "Grizatt1.wav");
const CKovoSoundFileName c_Attack2(GetVoicesFolder(), "Grizatt2.wav");
const CKovoSoundFileName c_Hit1(GetVoicesFolder(), "Grizhit1.wav");
const CKovoSoundFileName c_Hit2(GetVoicesFolder(), "Grizhit2.wav");
} // namespace

CMkWitch::CMkWitch(const std::string& a_Name, MkMovingEnemyEntity* a_Entity, CKovoWayPointSystem* a_WayPointSystem)
    : CMkShootingBoss(a_Name, "witch.act", a_WayPointSystem, a_Entity, "witch")
{
}

bool CMkWitch::HasMotion(int a_Type)
{
    return a_Type >= EM_START && a_Type <= EM_SHOOT && a_Type != EM_WALKBW;
}

void CMkWitch::PlayMotion(int a_Type, bool a_Loop, float a_Speed)
{
    CMkEnemy::PlayMotion(a_Type, a_Loop, a_Speed);
}

void CMkWitch::SetupCollisionBox()
{
    SetBroadBox(15.0f);
    if (!HasActor())
        return;
    CMkCursorActor& actor = GetCursorActor();
    ExtentBox box = actor.GetExtBox();
    // Her height goes with the figure's height.
    box.Max.y = 40.0f * actor.GetScale().y;
    actor.SetExtBox(box);
}

bool CMkWitch::HasSound(int a_Event)
{
    return a_Event == SE_SHOT || a_Event == SE_HIT;
}

void CMkWitch::PlaySound(int a_Event)
{
    if (a_Event == SE_SHOT)
        PlayVoice(c_Attack1);
    else if (a_Event == SE_HIT)
        PlayVoice(c_Hit1);
}

void CMkWitch::CreateMainState()
{
    SetMainState(std::make_unique<CMkWitchMain>(*this));
}

void CMkWitch::Fire(const Vec3d& a_GunPosition, const Vec3d&)
{
    // Without a target there is nothing to home on.
    if (!TestSubLevel() || GetTargetObject() == nullptr)
        return;
    TraceShot("a magic ball");
    CMkWeaponMagicBall::Fire(GetSubLevel(), a_GunPosition, GetTarget());
}

void CMkWitch::DoOnDamage(float a_Amount, CKovoGO*, const Vec3d*)
{
    m_LastSeenTime = MODULE_Clock.GetTime();
    if (m_Health <= HEALTH_FLOOR)
        return;
    // Damage that is no number or heals is a fault of its sender.
    if (!std::isfinite(a_Amount) || a_Amount < 0.0f)
    {
        Error(NaloFormat("damage %f ignored", static_cast<double>(a_Amount)));
        return;
    }
    const int64_t amount = a_Amount >= 2147483647.0f ? 2147483647 : static_cast<int64_t>(a_Amount);
    const int64_t health = static_cast<int64_t>(m_Health) - amount;
    m_Health = health < HEALTH_FLOOR ? HEALTH_FLOOR : static_cast<int32_t>(health);
    if (m_Health == HEALTH_FLOOR)
    {
        // Her end tells the level script (once, as she goes) and removes her.
        Die();
        return;
    }
    if (PlatformRand() % 2 == 0 && HasMainState())
        GetMainState().EnterHit();
    else
        PlaySound(SE_HIT);
}
