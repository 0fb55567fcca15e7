// The touching walkers' states.
#include "MkToucherState.h"

#include "MkTouchingEnemy.h"

#include "NaloAssert.h"

#include "Runtime/PlatformRandom.h"

// ----- Main state

CMkToucherMainState::CMkToucherMainState(CMkTouchingEnemy& a_Enemy) : CMkMoveMainState(a_Enemy), m_Toucher(a_Enemy) {}

void CMkToucherMainState::EnterAttack()
{
    // Puts the touchers' own attack into the main state's MS_ATTACK slot; the rest of the main
    // state's handling comes from CMkMoveMainState.
    SetSubState(MS_ATTACK, std::make_unique<CMkToucherAttackState>(m_Toucher));
}

// ----- Attack

CMkToucherAttackState::CMkToucherAttackState(CMkTouchingEnemy& a_Enemy) : CMkEnemyAttack(a_Enemy), m_Toucher(a_Enemy)
{
}

void CMkToucherAttackState::Start(int32_t a_Now)
{
    CMkEnemyAttack::Start(a_Now);
    // The walk motion starts before the first choice; ChooseMove then sets walk or idle again
    // according to its outcome.
    m_Toucher.PlayMotion(CMkEnemy::EM_WALKFW, true, CMkEnemy::RANDOM_SPEED);
    ChooseMove();
}

void CMkToucherAttackState::ChooseMove()
{
    CKovoCursorMoveCommand& move = m_Toucher.GetMoveCommand();
    // Each of the three moves has one chance in three: close in on the target, or circle it
    // anticlockwise or clockwise for CIRCLE_TIME (2000 ms).
    switch (PlatformRand() % 3)
    {
    case 0:
        move.MoveCloser(0.0f);
        break;
    case 1:
        move.MoveAntiClockWise(0.0f, CIRCLE_TIME);
        break;
    default:
        move.MoveClockWise(0.0f, CIRCLE_TIME);
        break;
    }
    // The command may fail at once, for example with no room to move, and that is checked here
    // before any motion is kept.
    if (move.HasFailed())
    {
        m_Toucher.PlayMotion(CMkEnemy::EM_IDLE, true, CMkEnemy::RANDOM_SPEED);
        // A fresh wait, also after a wait that just ended.
        SetSubState(-1, nullptr);
        // The failed move turns into FAILED_MOVE_WAIT (1000 ms) of idling, after which
        // DoOnFrameCall calls ChooseMove again.
        SetSubState(PHASE_WAITING, std::make_unique<CMkMoveWait>(m_Toucher, FAILED_MOVE_WAIT));
    }
    else
    {
        m_Toucher.PlayMotion(CMkEnemy::EM_WALKFW, true, CMkEnemy::RANDOM_SPEED);
        // The moving phase has no sub-state object; DoOnFrameCall polls the move command itself.
        SetSubState(PHASE_MOVING, nullptr);
    }
}

void CMkToucherAttackState::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    // Losing the target ends the whole attack, whatever phase it is in.
    if (!m_Toucher.IsTargetDetected(a_Now))
    {
        SetFinished();
        return;
    }
    switch (GetSubStateId())
    {
    case PHASE_MOVING:
    {
        CKovoCursorMoveCommand& move = m_Toucher.GetMoveCommand();
        // A finished move leads straight to a new choice, while a move that fails partway switches
        // to the one-second wait.
        if (move.IsFinished())
            ChooseMove();
        else if (move.HasFailed())
            SetSubState(PHASE_WAITING, std::make_unique<CMkMoveWait>(m_Toucher, FAILED_MOVE_WAIT));
        break;
    }
    case PHASE_WAITING:
    {
        CMkEnemyState& wait = GetSubState();
        // The wait sub-state is driven from here by hand; once it has finished, ChooseMove
        // replaces it.
        wait.OnFrameCall(a_Step, a_Now);
        if (wait.IsFinished())
            ChooseMove();
        break;
    }
    default:
        // Only the two phases are ever set by ChooseMove and by this method.
        NALO_ASSERT_TEXT(false, "false", "Unreachable code reached!");
    }
}
