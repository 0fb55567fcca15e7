/*
 * Builds the bone brute on the brute with the brutusb actor. It hands its fight to its own main
 * state, fires bones or skulls by a flag the fight toggles, and plays one extra charge motion.
 * Damage is filtered: a frozen brute ignores it. Otherwise the last-seen time is stamped, bad
 * amounts are reported, and a random one hit in three lowers health and enters the hit state.
 * Other hits only play the hit sound.
 */
#include "MkBoneBrutus.h"

#include "MkBoneBrutusState.h"

#include "MkProjectileSettings.h"

#include "KovoActor.h"
#include "KovoClock.h"

#include "NaloFormat.h"

#include "Runtime/PlatformRandom.h"

#include <cmath>

namespace
{
const char* const c_ExtraMotions[CMkBoneBrutus::NR_EXTRA_MOTION] = {"charge"};
} // namespace

CMkBoneBrutus::CMkBoneBrutus(const std::string& a_Name, MkMovingEnemyEntity* a_Entity,
                             CKovoWayPointSystem* a_WayPointSystem)
    : CMkBrutus(a_Name, "brutusb.act", a_WayPointSystem, a_Entity, "BoneBrutus")
{
}

const char* CMkBoneBrutus::GetExtraMotionName(int a_Index)
{
    // An out-of-range index gives an empty name instead of reading past the table.
    return a_Index >= 0 && a_Index < NR_EXTRA_MOTION ? c_ExtraMotions[a_Index] : "";
}

bool CMkBoneBrutus::HasMotion(int a_Type)
{
    return a_Type == EM_IDLE || a_Type == EM_WALKFW || a_Type == EM_HIT || a_Type == EM_DEATH || a_Type == EM_SHOOT;
}

void CMkBoneBrutus::CreateMainState()
{
    SetMainState(std::make_unique<CMkBoneBrutusMainState>(*this));
}

void CMkBoneBrutus::Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction)
{
    FireProjectile(m_SkullShots ? PROJECTILETYPE_SKULL : PROJECTILETYPE_BONE, m_SkullShots ? "a skull" : "a bone",
                   a_GunPosition, a_Direction);
}

bool CMkBoneBrutus::ToggleShotKind()
{
    m_SkullShots = !m_SkullShots;
    return m_SkullShots;
}

void CMkBoneBrutus::SetExtraMotion(int a_Index, bool a_Loop, float a_Speed)
{
    if (a_Index < 0 || a_Index >= NR_EXTRA_MOTION || !HasActor())
        return;
    GetActorMotion().Play(c_ExtraMotions[a_Index], a_Loop, a_Speed);
}

void CMkBoneBrutus::DoOnDamage(float a_Amount, CKovoGO*, const Vec3d*)
{
    if (IsFrozen())
        return;
    // The time is stamped before the dead check, so even a dead brute records that it was hit.
    m_LastSeenTime = MODULE_Clock.GetTime();
    if (IsDead())
        return;
    // Damage that is no number or heals is a fault of its sender.
    if (!std::isfinite(a_Amount) || a_Amount < 0.0f)
    {
        Error(NaloFormat("damage %f ignored", static_cast<double>(a_Amount)));
        return;
    }
    // One hit in three gets through.
    if (PlatformRand() % 3 == 0 && HasMainState())
    {
        // The amount is clamped to int32, and health is computed in 64 bits and floored at
        // -2147483647, so a huge hit cannot wrap. Example: 100 health minus 30.7 damage gives 70.
        const int32_t amount = a_Amount >= 2147483647.0f ? 2147483647 : static_cast<int32_t>(a_Amount);
        const int64_t health = static_cast<int64_t>(m_Health) - amount;
        m_Health = health < -2147483647 ? -2147483647 : static_cast<int32_t>(health);
        GetMainState().EnterHit();
    }
    else
        PlaySound(SE_HIT);
    // Health is checked after every accepted hit, including one that did no harm.
    if (m_Health <= 0)
        Die();
}
