// The shooting walkers' states.
#include "MkShooterState.h"

#include "MkShootingEnemy.h"

#include "NaloAssert.h"

#include "Runtime/PlatformRandom.h"

// ----- Main state

CMkShooterMainState::CMkShooterMainState(CMkShootingEnemy& a_Enemy) : CMkMoveMainState(a_Enemy), m_Shooter(a_Enemy) {}

// The shooter's own attack takes the MS_ATTACK slot in place of the base one.
void CMkShooterMainState::EnterAttack()
{
    SetSubState(MS_ATTACK, std::make_unique<CMkShooterAttack>(m_Shooter));
}

// ----- Attack

CMkShooterAttack::CMkShooterAttack(CMkShootingEnemy& a_Enemy) : CMkEnemyAttack(a_Enemy), m_Shooter(a_Enemy)
{
    // The look-at is set on entry, and the destructor clears it with a null reference, however the
    // attack ends.
    m_Shooter.SetLookAt(m_Shooter.GetTarget());
}

CMkShooterAttack::~CMkShooterAttack()
{
    m_Shooter.SetLookAt(CNaloRCPointer<CKovoObjectReference>());
}

void CMkShooterAttack::Start(int32_t a_Now)
{
    CMkEnemyAttack::Start(a_Now);
    // Each attack starts by closing in, never with a shot.
    Approach();
}

void CMkShooterAttack::StartApproachMove()
{
    // The target is the kind's attack range, from GetInfo, not from the shoot info.
    m_Shooter.GetMoveCommand().MoveCloser(m_Shooter.GetInfo().GetAttackRange());
}

void CMkShooterAttack::Approach()
{
    StartApproachMove();
    // If the move fails right away, the walker shoots from where it stands rather than walk.
    if (m_Shooter.GetMoveCommand().HasFailed())
    {
        EnterShoot();
        return;
    }
    m_Shooter.PlayMotion(CMkEnemy::EM_WALKFW, true, CMkEnemy::RANDOM_SPEED);
    // It does not look at the target while it walks; EnterShoot and EnterWait turn the look back
    // on.
    m_Shooter.SetLookAt(CNaloRCPointer<CKovoObjectReference>());
    m_Shooter.Resume();
    // No sub-state object: DoOnFrameCall polls the move command itself.
    SetSubState(PHASE_APPROACH, nullptr);
}

void CMkShooterAttack::EnterShoot()
{
    m_Shooter.SetLookAt(m_Shooter.GetTarget());
    SetSubState(PHASE_SHOOT, std::make_unique<CMkShooterShootState>(m_Shooter));
}

void CMkShooterAttack::EnterWait(int32_t a_Time)
{
    m_Shooter.SetLookAt(m_Shooter.GetTarget());
    SetSubState(PHASE_WAIT, std::make_unique<CMkMoveWait>(m_Shooter, a_Time));
}

void CMkShooterAttack::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    const CMkShootInfo& shooting = m_Shooter.GetShootInfo();
    switch (GetSubStateId())
    {
    case PHASE_APPROACH:
    {
        CKovoCursorMoveCommand& move = m_Shooter.GetMoveCommand();
        if (move.IsFinished())
        {
            // On arrival the walker shoots only if it still detects the target; otherwise the
            // attack ends.
            if (m_Shooter.IsTargetDetected(a_Now))
                EnterShoot();
            else
                SetFinished();
        }
        else if (move.HasFailed())
            EnterShoot();
        break;
    }
    case PHASE_SHOOT:
    {
        CMkEnemyState& salvo = GetSubState();
        salvo.OnFrameCall(a_Step, a_Now);
        if (!salvo.IsFinished())
            break;
        // r runs from 0 to 0.9999 in steps of 0.0001; a chance of 0.25 moves on 2501 of the 10000
        // draws.
        const float r = static_cast<float>(PlatformRand() % 10000) * 0.0001f;
        if (r <= shooting.GetChanceToMoveAfterSalvo())
            Approach();
        else
            EnterWait(shooting.GetWaitTimeAfterSalvo());
        break;
    }
    case PHASE_WAIT:
    {
        CMkEnemyState& wait = GetSubState();
        wait.OnFrameCall(a_Step, a_Now);
        if (!wait.IsFinished())
            break;
        // After the wait it shoots only with the target in attack range; otherwise it closes in
        // again.
        if (m_Shooter.IsTargetInAttackRange(a_Now))
            EnterShoot();
        else
            Approach();
        break;
    }
    default:
        NALO_ASSERT_TEXT(false, "false", "Unreachable code reached!");
    }
}

// ----- Salvo

CMkShooterShootState::CMkShooterShootState(CMkShootingEnemy& a_Enemy) : CMkSalvoState(a_Enemy) {}

CMkShooterShootState::~CMkShooterShootState()
{
    // However the salvo ends, the walker may move again once it is destroyed.
    m_Shooter.Resume();
}

void CMkShooterShootState::Start(int32_t)
{
    // It stands still with no time limit and halts before the first shot is drawn.
    m_Shooter.GetMoveCommand().MoveStandStill(KOVOTIME_NONE);
    m_Shooter.Halt();
    Draw();
}

void CMkShooterShootState::Draw()
{
    m_Shooter.SetLookAt(m_Shooter.GetTarget());
    m_Shooter.PlayMotion(CMkEnemy::EM_SHOOT, false, CMkEnemy::RANDOM_SPEED);
    SetSubState(PHASE_DRAWING, nullptr);
}

void CMkShooterShootState::Fire()
{
    // The salvo never fires more than its count.
    NALO_ASSERT(m_CurrentTimes < m_Times);
    m_Shooter.FaceTarget();
    m_Shooter.ShootAtTarget();
    // This count is what PHASE_FIRED in the salvo checks against m_Times.
    ++m_CurrentTimes;
}
