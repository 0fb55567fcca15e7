/*
 * Sets up the jester's body. It makes the vanish effect as a child and reads MinPlayerDistance and
 * InvisibleTime from the enemy settings. InitSettings gathers the teleport points from the
 * sub-level, with the jester's own origin appended last as its current point, and adds the effect
 * to the sub-level. Damage is ignored while frozen or out of reach, is clamped into int32 range,
 * and sometimes triggers the hit state. Special music starts when the jester is active in a
 * sub-level or enabled, and stops on disable, on leaving, on losing its actor and on death.
 */
#include "MkJesterMax.h"

#include "MkJesterMaxState.h"
#include "MkResourceFolders.h"
#include "MkVanishEffect.h"
#include "MkWeaponProjectile.h"

#include "KovoActor.h"
#include "KovoActorMotion.h"
#include "KovoClock.h"
#include "KovoEntityReference.h"
#include "KovoSoundFileName.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloTrace.h"

#include "Runtime/PlatformRandom.h"

#include <cmath>
#include <cstring>

namespace
{
const CEntityName c_PointName("JesterMaxPoint");

// Shot, hit and death; the jester has no calm or noticing voice.
const CKovoSoundFileName c_Sounds[3] = {CKovoSoundFileName(GetVoicesFolder(), "Mxin0002.wav"),
                                        CKovoSoundFileName(GetVoicesFolder(), "Mxin0003.wav"),
                                        CKovoSoundFileName(GetVoicesFolder(), "Mxin0004.wav")};

const char* const c_ExtraMotions[] = {"teleport"};

// Straight-line distance, compared in Teleport with m_MinPlayerDistance.
float Distance(const Vec3d& a_From, const Vec3d& a_To)
{
    const float x = a_To.x - a_From.x;
    const float y = a_To.y - a_From.y;
    const float z = a_To.z - a_From.z;
    return std::sqrt(x * x + y * y + z * z);
}
} // namespace

const CEntityName& CMkJesterMax::GetPointEntityName()
{
    return c_PointName;
}

CMkJesterMax::CMkJesterMax(const std::string& a_Name, StandingEnemyEntity* a_Entity)
    : CMkStandingShooter(a_Name, "maxj.act", a_Entity, "JesterMax"),
      m_MinPlayerDistance(ReadEnemyFloat("JesterMax", "MinPlayerDistance", 100.0f, 0.0f, MK_ENEMY_MAX_RANGE)),
      m_InvisibleTime(ReadEnemyMilliseconds("JesterMax", "InvisibleTime", 2.0f))
{
    // AddChild records the effect in m_Vanish; the destructor decides who frees it.
    auto* effect = new CMkVanishEffect(a_Name + "VanishEffect");
    AddChild(effect, &m_Vanish);
}

CMkJesterMax::~CMkJesterMax()
{
    if (m_Vanish == nullptr)
        return;
    // The effect is deactivated first. One that is in a sub-level is then destroyed through it,
    // and one that never joined a sub-level is deleted here.
    m_Vanish->SetActive(false);
    // One that never joined a sub-level has no owner but the jester.
    if (m_Vanish->TestSubLevel())
        m_Vanish->Destroy();
    else
        delete m_Vanish;
}

CMkVanishEffect& CMkJesterMax::GetEffect() const
{
    NALO_ASSERT(m_Vanish);
    return *static_cast<CMkVanishEffect*>(m_Vanish);
}

// ----- Points

std::vector<Vec3d> CMkJesterMax::ReadTeleportPoints(CNaloRCPointer<CKovoSubLevel> a_SubLevel, int& a_LeftOut)
{
    std::vector<Vec3d> points;
    a_LeftOut = 0;
    // With no world, the list comes back empty and a_LeftOut stays 0.
    geWorld* world = a_SubLevel.IsNotNull() ? a_SubLevel->FindEngineWorld() : nullptr;
    if (world == nullptr)
        return points;
    const char* className = c_PointName.GetName().c_str();
    const int count = a_SubLevel->GetEntityCount(className);
    for (int i = 0; i < count; ++i)
    {
        const void* point = a_SubLevel->GetEntity(className, i);
        NALO_ASSERT(point != 0);
        // Only the origin is read, and only where the level's class has it.
        Vec3d origin = {0.0f, 0.0f, 0.0f};
        // The origin is copied from the first bytes of the record; a NaN marks a record without
        // one, so the finiteness test below drops it. For example, three records with one lacking
        // an origin give two points and a_LeftOut of 1.
        if (point != nullptr && CKovoEntityReference::HasOrigin(world, point))
            std::memcpy(&origin, point, sizeof(origin));
        else
            origin.x = NAN;
        if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
        {
            ++a_LeftOut;
            continue;
        }
        points.push_back(origin);
    }
    return points;
}

void CMkJesterMax::CollectPoints(CNaloRCPointer<CKovoSubLevel> a_SubLevel)
{
    int leftOut = 0;
    m_Points = ReadTeleportPoints(a_SubLevel, leftOut);
    if (leftOut > 0)
        Error(NaloFormat("%d %s records have no usable origin; they are left out", leftOut,
                         c_PointName.GetName().c_str()));
    // m_CurrentPoint is the size before the push, the index of the jester's own origin. Four level
    // points give m_Points a size of 5 and a current point of 4.
    m_CurrentPoint = static_cast<int>(m_Points.size());
    m_Points.push_back(m_Entity->Origin);
}

void CMkJesterMax::Teleport()
{
    NALO_ASSERT(m_Points.size() > 0);
    if (m_Points.empty())
        return;
    CKovoGO* target = GetTargetObject();
    const int count = static_cast<int>(m_Points.size());
    int candidate = m_CurrentPoint;
    // The loop ends as soon as a draw differs from the current point. A draw closer than
    // m_MinPlayerDistance to the target is turned back into the current point and counts as a
    // failure. After TELEPORT_DRAWS failures the jester stays put; with only its own point, count
    // is 1 and every draw fails.
    for (int draw = 0; draw < TELEPORT_DRAWS && candidate == m_CurrentPoint; ++draw)
    {
        candidate = static_cast<int>(PlatformRand() % static_cast<unsigned>(count));
        if (target != nullptr && Distance(target->GetPosition(), m_Points[static_cast<size_t>(candidate)]) <
                                     m_MinPlayerDistance)
            candidate = m_CurrentPoint;
    }
    // A guard that keeps the index inside m_Points before it is used.
    if (candidate < 0 || candidate >= count)
        candidate = count - 1;
    m_CurrentPoint = candidate;
    // Also when no other point would do: the jester comes up where it went
    // down, not below the floor it sank through.
    const Vec3d& point = m_Points[static_cast<size_t>(m_CurrentPoint)];
    SetPosition(point);
    NaloTrace("%s appears at point %d of %d, %.0f %.0f %.0f, at %d ms", GetNaloName().c_str(), m_CurrentPoint, count,
              static_cast<double>(point.x), static_cast<double>(point.y), static_cast<double>(point.z),
              static_cast<int>(MODULE_Clock.GetTime()));
}

void CMkJesterMax::SetExtraMotion(int a_Index, bool a_Loop, float a_Speed)
{
    if (a_Index < 0 || a_Index >= static_cast<int>(std::size(c_ExtraMotions)))
    {
        NALO_ASSERT_TEXT(false, "false", "Invalid Extra motion type in CMkJesterMax::SetExtraMotion");
        return;
    }
    GetActorMotion().Play(c_ExtraMotions[a_Index], a_Loop, a_Speed);
}

// ----- Damage

void CMkJesterMax::DoOnDamage(float a_Amount, CKovoGO*, const Vec3d*)
{
    if (m_Frozen || m_OutOfReach)
        return;
    // The time is stamped even when the jester is already dead, but not while it is frozen or out
    // of reach.
    m_LastSeenTime = MODULE_Clock.GetTime();
    if (IsDead())
        return;
    // Damage that is no number or heals is a fault of its sender.
    if (!std::isfinite(a_Amount) || a_Amount < 0.0f)
    {
        Error(NaloFormat("damage %f ignored", static_cast<double>(a_Amount)));
        return;
    }
    // Amounts from 2147483647 up are capped, so 3e9 removes 2147483647. The subtraction is done in
    // 64 bits and the result is clamped at -2147483647, so health cannot wrap.
    const int32_t amount = a_Amount >= 2147483647.0f ? 2147483647 : static_cast<int32_t>(a_Amount);
    const int64_t health = static_cast<int64_t>(m_Health) - amount;
    m_Health = health < -2147483647 ? -2147483647 : static_cast<int32_t>(health);
    // About one hit in three enters the hit state; the others only play the hit sound.
    if (PlatformRand() % 3 == 0 && m_MainState != nullptr)
        m_MainState->EnterHit();
    else
        PlaySound(SE_HIT);
    if (m_Health <= 0)
        Die();
}

// ----- Kind

bool CMkJesterMax::HasMotion(int a_Type)
{
    return a_Type == EM_IDLE || a_Type == EM_HIT || a_Type == EM_DEATH || a_Type == EM_SHOOT;
}

void CMkJesterMax::PlaySound(int a_Event)
{
    // The index is a_Event - SE_SHOT, so SE_SHOT takes the first file; HasSound keeps the index
    // within the three entries.
    if (HasSound(a_Event))
        PlaySoundFile(c_Sounds[a_Event - SE_SHOT], false, 1.0f);
}

void CMkJesterMax::Fire(const Vec3d& a_Position, const Vec3d& a_Direction)
{
    if (TestSubLevel())
        CMkWeaponProjectile::Fire(GetSubLevel(), PROJECTILE_TYPE, a_Position, a_Direction, false);
}

void CMkJesterMax::CreateMainState()
{
    SetMainState(std::make_unique<CMkJesterMainState>(*this));
}

// ----- Sub-levels, commands, death

void CMkJesterMax::InitSettings(CNaloRCPointer<CKovoSubLevel> a_New)
{
    CMkStandingShooter::InitSettings(a_New);
    // Points are gathered again on each InitSettings, so m_CurrentPoint is reset to the jester's
    // own origin.
    CollectPoints(a_New);
    NALO_ASSERT(m_Vanish);
    if (m_Vanish != nullptr && !m_Vanish->TestSubLevel())
        a_New->AddGameObject(m_Vanish);
    // Already active when the jester comes into the sub-level, so the special music starts at
    // once.
    if (IsActive())
        SetSpecialMusic(true);
}

void CMkJesterMax::LeaveSubLevel(CNaloRCPointer<CKovoSubLevel> a_Old)
{
    CMkStandingShooter::LeaveSubLevel(a_Old);
    SetSpecialMusic(false);
}

bool CMkJesterMax::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    // The music is switched before the base handles the command, and only when the command changes
    // the active state.
    if (NaloSameNoCase(a_Command, "enable") && !IsActive())
        SetSpecialMusic(true);
    else if (NaloSameNoCase(a_Command, "disable") && IsActive())
        SetSpecialMusic(false);
    return CMkStandingShooter::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

void CMkJesterMax::DoOnRemoveChild(CKovoGO* a_Child)
{
    // Losing its actor child ends the special music before the base removes the child.
    if (IsActor(a_Child))
        SetSpecialMusic(false);
    CMkStandingShooter::DoOnRemoveChild(a_Child);
}

void CMkJesterMax::Die()
{
    CMkStandingShooter::Die();
    SetSpecialMusic(false);
}
