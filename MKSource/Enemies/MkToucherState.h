// The touching walkers' fight: run at the target or circle it for a while,
// choosing again whenever a move ends; a move that fails costs a second of
// waiting. The damage itself comes from the walker's collisions.
#pragma once

#include "MkMoveState.h"

class CMkTouchingEnemy;

class CMkToucherMainState : public CMkMoveMainState
{
public:
    explicit CMkToucherMainState(CMkTouchingEnemy& a_Enemy);

    void EnterAttack() override;

protected:
    CMkTouchingEnemy& m_Toucher;
};

class CMkToucherAttackState : public CMkEnemyAttack
{
public:
    enum Phase
    {
        PHASE_MOVING = 0,
        PHASE_WAITING = 1
    };
    static constexpr int32_t CIRCLE_TIME = 2000;
    static constexpr int32_t FAILED_MOVE_WAIT = 1000;

    explicit CMkToucherAttackState(CMkTouchingEnemy& a_Enemy);

    virtual void ChooseMove();

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

    CMkTouchingEnemy& m_Toucher;
};
