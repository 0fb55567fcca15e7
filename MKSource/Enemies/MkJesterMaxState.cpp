#include "MkJesterMaxState.h"

#include "MkJesterMax.h"
#include "MkVanishEffect.h"

#include "KovoActor.h"
#include "KovoActorMotion.h"

#include "KovoClock.h"

#include "NaloAssert.h"
#include "NaloTrace.h"

#include "Runtime/PlatformRandom.h"

// ----- Main state

CMkJesterMainState::CMkJesterMainState(CMkJesterMax& a_Enemy) : CMkStandMainState(a_Enemy), m_Jester(a_Enemy) {}

void CMkJesterMainState::Start(int32_t a_Now)
{
    CMkEnemyMainState::Start(a_Now);
    EnterAttack();
}

void CMkJesterMainState::EnterAttack()
{
    SetSubState(MS_ATTACK, std::make_unique<CMkJmVisualState>(m_Jester));
}

// ----- Attack

CMkJmVisualState::CMkJmVisualState(CMkJesterMax& a_Enemy) : CMkStandState(a_Enemy), m_Jester(a_Enemy) {}

void CMkJmVisualState::Start(int32_t)
{
    EnterMove();
}

void CMkJmVisualState::EnterMove()
{
    // A move after a move is a new one: entering the same id would keep the
    // finished move and the jester would stand still.
    if (GetSubStateId() == MOVE)
        SetSubState(-1, nullptr);
    SetSubState(MOVE, std::make_unique<CMkJmMoveState>(m_Jester));
}

void CMkJmVisualState::EnterShoot()
{
    NaloTrace("%s fires at %d ms", m_Jester.GetNaloName().c_str(), static_cast<int>(MODULE_Clock.GetTime()));
    SetSubState(SALVO, std::make_unique<CMkStandShootShoot>(m_Jester));
}

void CMkJmVisualState::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    CMkEnemyState& current = GetSubState();
    current.OnFrameCall(a_Step, a_Now);
    if (!current.IsFinished())
        return;
    switch (GetSubStateId())
    {
    case SALVO:
        EnterMove();
        m_Jester.SetHidden(true);
        break;
    case MOVE:
    {
        const float draw = static_cast<float>(PlatformRand() % 10000) * 0.0001f;
        const int full = m_Jester.GetInfo().GetHealth();
        const float ratio = full > 0 ? static_cast<float>(m_Jester.GetHealth()) / static_cast<float>(full) : 1.0f;
        if (draw < ratio)
            EnterShoot();
        else
            EnterMove();
        break;
    }
    default:
        NALO_ASSERT_TEXT(false, "false", "Unreachable code: invalid JesterMaxState");
        break;
    }
}

// ----- Move

namespace
{
// The whirl runs its course only where the camera sees it: one out of the
// camera's range is not waited for, or the jester would stay away for ever.
bool WhirlRunning(CMkJesterMax& a_Jester)
{
    const CMkVanishEffect& effect = a_Jester.GetEffect();
    return effect.IsActive() && effect.GetInCameraRange();
}
} // namespace

CMkJmMoveState::CMkJmMoveState(CMkJesterMax& a_Enemy) : CMkStandState(a_Enemy), m_Jester(a_Enemy) {}

void CMkJmMoveState::Start(int32_t a_Now)
{
    NaloTrace("%s vanishes at %d ms", m_Jester.GetNaloName().c_str(), static_cast<int>(a_Now));
    m_Jester.SetExtraMotion(0, false, 1.0f);
    m_Jester.GetEffect().Start(&m_Jester.GetActor(), 0);
    SetSubState(VANISHING, nullptr);
}

void CMkJmMoveState::DoOnFrameCall(int32_t, int32_t a_Now)
{
    switch (GetSubStateId())
    {
    case VANISHING:
        if (m_Enemy.GetActorMotion().IsFinished())
        {
            m_LifeTime = CKovoLifeTime(m_Jester.GetInvisibleTime());
            // Sunk through the floor, out of sight.
            CKovoActor& actor = m_Enemy.GetActor();
            Vec3d position = m_Jester.GetPosition();
            position.y -= 1.5f * actor.GetExtBox().Max.y;
            m_Jester.SetPosition(position);
            SetSubState(AWAY, nullptr);
        }
        break;
    case AWAY:
    {
        // Away for the invisible time at least, and until the whirl has run.
        const bool waiting = m_LifeTime.Update(a_Now);
        if (!waiting && !WhirlRunning(m_Jester))
        {
            m_Jester.Teleport();
            m_Jester.GetEffect().Start(&m_Jester.GetActor(), 1);
            m_Jester.SetExtraMotion(0, false, 1.0f);
            SetSubState(REAPPEARING, nullptr);
        }
        break;
    }
    case REAPPEARING:
        if (!WhirlRunning(m_Jester))
        {
            m_Jester.SetHidden(false);
            SetFinished();
        }
        break;
    default:
        NALO_ASSERT_TEXT(false, "false", "Unreachable code");
        SetFinished();
        break;
    }
}
