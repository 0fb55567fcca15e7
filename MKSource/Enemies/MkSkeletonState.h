// The skeleton's states. It rests in its default state ("start" played
// backwards); noticing the hero it plays "start" forwards and, once that
// has ended, fights: salvos of bones standing still and turned to the
// hero, a wait after each, a step back ("walkbw", once) whenever a part of
// the fight ends with the hero too close, until the hero is lost.
#pragma once

#include "MkShooterState.h"

class CMkSkeleton;

// The base of the skeleton's own sub-states.
class CMkSkeletonState : public CMkMoveState
{
public:
    explicit CMkSkeletonState(CMkSkeleton& a_Enemy);

protected:
    CMkSkeleton& m_Enemy;
};

class CMkSkeletonMainState : public CMkShooterMainState
{
public:
    // Stands still and halted from the start.
    explicit CMkSkeletonMainState(CMkSkeleton& a_Enemy);

    // It never walks to a start point: stand still and rest.
    void EnterMoveToStart() override;
    void EnterAttack() override;
    void EnterHit() override;
    void EnterDefault() override;

private:
    CMkSkeleton& m_Enemy;
};

// Resting: "start" backwards; leaving, "start" forwards.
class CMkSkeletonDefault : public CMkSkeletonState
{
public:
    explicit CMkSkeletonDefault(CMkSkeleton& a_Enemy);
    ~CMkSkeletonDefault() override;

protected:
    void DoOnFrameCall(int32_t, int32_t) override {}
    void Start(int32_t a_Now) override;
};

// The attack: waits for the running motion (the rise) to end, then fights.
class CMkSkeletonMotionState : public CMkEnemyAttack
{
public:
    enum Phase
    {
        PHASE_WAITING = 0,
        PHASE_FIGHTING = 1
    };

    explicit CMkSkeletonMotionState(CMkSkeleton& a_Enemy);

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

private:
    void BeginFighting();

    CMkSkeleton& m_Enemy;
};

// The fight loop: salvo, wait, salvo ... with a step back after any part
// that ends with the hero too close; finished when the hero is lost.
class CMkSkeletonAttackState : public CMkEnemyState
{
public:
    enum Phase
    {
        PHASE_STEP_BACK = 0,
        PHASE_SALVO = 1,
        PHASE_WAIT = 2
    };

    // The skeleton keeps turned to its target while it fights.
    explicit CMkSkeletonAttackState(CMkSkeleton& a_Enemy);
    ~CMkSkeletonAttackState() override;

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

private:
    void BeginSalvo();

    CMkSkeleton& m_Enemy;
};

// One salvo of exactly the settings' shots, one per play of "shoot1", the
// wait between shots after all but the last.
class CMkSkeletonShootState : public CMkSalvoState
{
public:
    explicit CMkSkeletonShootState(CMkSkeleton& a_Enemy);
    ~CMkSkeletonShootState() override;

    int GetShotsDone() const { return m_CurrentTimes; }

protected:
    void Start(int32_t) override {}
    void Draw() override;
    void Fire() override;
    // A shot counts once its motion has ended.
    bool ShotEnded() override;

private:
    CMkSkeleton& m_Enemy;
};

// One play of "walkbw" moving away from the hero (at most to the attack range).
class CMkSkeletonMoveBack : public CMkSkeletonState
{
public:
    explicit CMkSkeletonMoveBack(CMkSkeleton& a_Enemy);

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;
};

// The hit: "hit" (after "start" forwards, were it still resting); it does
// not halt the skeleton.
class CMkSkeletonHit : public CMkMoveHit
{
public:
    enum Phase
    {
        PHASE_RISING = 0,
        PHASE_HIT = 1
    };

    explicit CMkSkeletonHit(CMkSkeleton& a_Enemy);

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

private:
    CMkSkeleton& m_Enemy;
};
