/*
 * Runs a salvo frame by frame. The sub-state id holds the phase: waiting for the shoot motion to
 * reach the draw part, waiting for that motion to end, or a CMkMoveWait between shots. Subclasses
 * supply Draw, Fire and ShotEnded. The salvo ends once m_CurrentTimes reaches m_Times, and
 * CMkShooterShootState::Fire is what raises that count.
 */
#include "MkSalvoState.h"

#include "MkShootingEnemy.h"

#include "NaloAssert.h"

// The shot count is read once, when the salvo is made.
CMkSalvoState::CMkSalvoState(CMkShootingEnemy& a_Enemy)
    : CMkMoveState(a_Enemy), m_Shooter(a_Enemy), m_Times(a_Enemy.GetShootInfo().GetShotsPerSalvo())
{
}

bool CMkSalvoState::ShotEnded()
{
    return m_Shooter.GetActorMotion().IsFinished();
}

void CMkSalvoState::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    switch (GetSubStateId())
    {
    case PHASE_DRAWING:
        // The shot leaves partway through the motion, at the kind's draw part, not when the motion
        // starts.
        if (m_Shooter.GetActorMotion().GetPart() >= m_Shooter.GetShootInfo().GetDrawPart())
        {
            Fire();
            SetSubState(PHASE_FIRED, nullptr);
        }
        break;
    case PHASE_FIRED:
        if (!ShotEnded())
            break;
        // A salvo of n shots fires n, not n + 1.
        if (m_CurrentTimes < m_Times)
            SetSubState(PHASE_BETWEEN,
                        std::make_unique<CMkMoveWait>(m_Shooter, m_Shooter.GetShootInfo().GetWaitTimeBetweenShots()));
        else
            SetFinished();
        break;
    case PHASE_BETWEEN:
    {
        CMkEnemyState& wait = GetSubState();
        // The wait gets the frame first; the next shot is drawn on the same frame it ends.
        wait.OnFrameCall(a_Step, a_Now);
        if (wait.IsFinished())
        {
            // The wait resumed the walk; the salvo stands still again.
            m_Shooter.Halt();
            Draw();
        }
        break;
    }
    default:
        NALO_ASSERT_TEXT(false, "false", "Unreachable code reached");
    }
}
