// The shooting walkers' fight: close in to the attack range, fire a salvo
// standing still, then close in again or wait, until an approach ends with
// the target lost.
#pragma once

#include "MkMoveState.h"
#include "MkSalvoState.h"

class CMkShootingEnemy;

class CMkShooterMainState : public CMkMoveMainState
{
public:
    explicit CMkShooterMainState(CMkShootingEnemy& a_Enemy);

    void EnterAttack() override;

protected:
    CMkShootingEnemy& m_Shooter;
};

class CMkShooterAttack : public CMkEnemyAttack
{
public:
    enum Phase
    {
        PHASE_APPROACH = 0,
        PHASE_SHOOT = 1,
        PHASE_WAIT = 2
    };

    // The walker looks at its target while it fights.
    explicit CMkShooterAttack(CMkShootingEnemy& a_Enemy);
    ~CMkShooterAttack() override;

    virtual void Approach();
    virtual void EnterShoot();
    virtual void EnterWait(int32_t a_Time);
    virtual void StartApproachMove();

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

    CMkShootingEnemy& m_Shooter;
};

// One salvo: the shoot motion, the shot when it reaches the kind's draw
// part, the wait between shots; the walker stands still meanwhile.
class CMkShooterShootState : public CMkSalvoState
{
public:
    explicit CMkShooterShootState(CMkShootingEnemy& a_Enemy);
    ~CMkShooterShootState() override;

    int GetShotsFired() const { return m_CurrentTimes; }

protected:
    void Start(int32_t a_Now) override;
    // Turned to the target each shot.
    void Draw() override;
    void Fire() override;
};
