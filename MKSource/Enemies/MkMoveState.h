// The states of every enemy that walks the way-point graph: the walker's
// main state and its versions of the generic sub-states (wander, attack,
// hit, die, wait, move to start) plus the sink-and-fade death. They drive
// the walker's cursor actor: its move command (wander, stand still, walk
// to a way point) and the halt that stops the walk.
#pragma once

#include "MkEnemyState.h"

#include "KovoLifeTime.h"

#include "Engine/Vec3d.h"

class CKovoWayPoint;
class CMkMovingEnemy;

// The base of the walkers' own sub-states.
class CMkMoveState : public CMkEnemyState
{
public:
    explicit CMkMoveState(CMkMovingEnemy& a_Enemy);

protected:
    CMkMovingEnemy& m_Walker;
};

class CMkMoveMainState : public CMkEnemyMainState
{
public:
    explicit CMkMoveMainState(CMkMovingEnemy& a_Enemy);

    void EnterMoveToStart() override;
    void EnterAttack() override;
    // The idle motion with a sub-state that does nothing until replaced; the
    // target is dropped while idle.
    void EnterIdle() override;
    void Kill() override;
    void EnterHit() override;
    void EnterDefault() override;
    virtual void EnterDie();
    // A wait under the hit id, so the fight goes on when it ends.
    virtual void EnterWait(int32_t a_Time);

protected:
    CMkMovingEnemy& m_Walker;
};

// Wandering at random with an ambient sound every 4 or 5 seconds.
class CMkMoveDefault : public CMkMoveState
{
public:
    explicit CMkMoveDefault(CMkMovingEnemy& a_Enemy);

    // 4000 or 5000 ms from a draw of the game's random numbers.
    static int32_t DrawAmbientTime(uint32_t a_Random);
    int32_t GetAmbientWait() const { return m_AmbientTime.GetLifeTime(); }

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

private:
    CKovoLifeTime m_AmbientTime;
};

// The fight of a walker without its own: walk on while the target is known.
class CMkMoveAttack : public CMkEnemyAttack
{
public:
    explicit CMkMoveAttack(CMkMovingEnemy& a_Enemy);

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

    CMkMovingEnemy& m_Walker;
};

// The hit motion with the walk halted; the walk resumes when it goes.
class CMkMoveHit : public CMkEnemyHit
{
public:
    explicit CMkMoveHit(CMkMovingEnemy& a_Enemy);
    ~CMkMoveHit() override;

protected:
    void Start(int32_t a_Now) override;

    CMkMovingEnemy& m_Walker;
};

// The generic death with the walk halted first.
class CMkMoveDie : public CMkEnemyDie
{
public:
    explicit CMkMoveDie(CMkMovingEnemy& a_Enemy);

    void PlayDeath() override;

protected:
    CMkMovingEnemy& m_Walker;
};

// Standing still in the idle motion for a time (ms, or for ever); the
// cursor's stand-still move times it.
class CMkMoveWait : public CMkEnemyWait
{
public:
    CMkMoveWait(CMkMovingEnemy& a_Enemy, int32_t a_Time);

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

    CMkMovingEnemy& m_Walker;
};

// A death that sinks to the floor while it fades, then the removal.
class CMkDropDeadState : public CMkMoveState
{
public:
    CMkDropDeadState(CMkMovingEnemy& a_Enemy, int32_t a_FadeTime);

    float GetFloorY() const { return m_FloorY; }

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

private:
    float m_FloorY = 0.0f;
    CKovoLifeTime m_FadeTime;
    Vec3d m_StartPosition;
};

// The walker's first state: the start motion, then (when the record asks
// for it) the walk off the start point along its first link; the start
// point then loses its links, so nobody walks back to it.
class CMkMoveMoveToStart : public CMkMoveState
{
public:
    enum Phase
    {
        PHASE_START_MOTION = 0,
        PHASE_LEAVING = 1
    };

    explicit CMkMoveMoveToStart(CMkMovingEnemy& a_Enemy);
    ~CMkMoveMoveToStart() override;

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

private:
    CKovoWayPoint* m_Start = nullptr;
};
