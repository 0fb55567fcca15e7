// The enemies' two-level state machine: the enemy owns one main state,
// which owns at most one sub-state carrying out the current behaviour;
// each frame the main state lets its sub-state work and then applies its
// transition rule. Main states and sub-states share one base, so a
// sub-state may hold sub-states of its own.
//
// Here: the base, the generic main state with its ids and rule, and the
// generic sub-states the walking and standing enemies and the kinds build
// on (move to start, attack, hit, die, break apart, wait, idle).
#pragma once

#include "KovoLifeTime.h"

#include "NaloObject.h"

#include <cstdint>
#include <memory>

class CMkEnemy;

class CMkEnemyState : public CNaloObject
{
public:
    explicit CMkEnemyState(CMkEnemy& a_Enemy);
    // Deletes the sub-state.
    ~CMkEnemyState() override;

    CMkEnemyState(const CMkEnemyState&) = delete;
    CMkEnemyState& operator=(const CMkEnemyState&) = delete;

    // Nothing unless the enemy has its body in a sub-level; the first call
    // runs Begin and nothing else, later ones DoOnFrameCall.
    void OnFrameCall(int32_t a_Step, int32_t a_Now);
    void Begin(int32_t a_Now);

    // Traces "Substate = NULL for CMkEnemyState" and asserts
    // "m_SubState != 0" without one.
    CMkEnemyState& GetSubState();
    // The sub-state or null.
    CMkEnemyState* FindSubState() const { return m_SubState.get(); }
    // Entering the current id again keeps the running sub-state (the new
    // one is dropped); another id replaces it (null allowed).
    void SetSubState(int a_Id, std::unique_ptr<CMkEnemyState> a_State);
    int GetSubStateId() const { return m_SubStateId; }

    void SetFinished() { m_Finished = true; }
    bool IsFinished() const { return m_Finished; }
    bool IsStarted() const { return m_Started; }
    int32_t GetStartTime() const { return m_StartTime; }
    CMkEnemy& GetEnemy() const { return m_Enemy; }

    // Id tests of a main state.
    bool IsMovingToStart() const;
    bool IsDefault() const;
    bool IsAttacking() const;
    bool IsIdle() const;
    bool IsHit() const;
    bool IsDying() const;

protected:
    virtual void DoOnFrameCall(int32_t a_Step, int32_t a_Now) = 0;
    virtual void Start(int32_t a_Now) = 0;

    CMkEnemy& m_Enemy;

private:
    bool m_Finished = false;
    bool m_Started = false;
    int m_SubStateId = -1;
    std::unique_ptr<CMkEnemyState> m_SubState;
    int32_t m_StartTime = 0;
};

class CMkEnemyMainState : public CMkEnemyState
{
public:
    // The ids of a main state's sub-states.
    enum Id
    {
        MS_MOVE_TO_START = 0,
        MS_DEFAULT = 1,
        MS_ATTACK = 2,
        MS_IDLE = 3,
        // The hit reaction; the walkers' wait uses it too.
        MS_HIT = 4,
        MS_DIE = 5
    };

    explicit CMkEnemyMainState(CMkEnemy& a_Enemy);

    // The transition rule by the current id (never while dying).
    virtual void Transition(int32_t a_Step, int32_t a_Now);
    // Asserts "m_Enemy.HasMotion(CMkEnemy::EM_START)".
    virtual void EnterMoveToStart();
    virtual void EnterAttack() = 0;
    virtual void EnterIdle() = 0;
    // The enemy calls it from Die.
    virtual void Kill() = 0;
    // Unless dying or already hit.
    virtual void EnterHit();
    virtual void EnterDefault() = 0;

protected:
    // The sub-state's frame, then the rule unless dying.
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    // The hero's actor becomes the target (counting for the hero); then the
    // start motion or the default state.
    void Start(int32_t a_Now) override;
};

// The opening motion ("start", once).
class CMkEnemyMoveToStart : public CMkEnemyState
{
public:
    explicit CMkEnemyMoveToStart(CMkEnemy& a_Enemy) : CMkEnemyState(a_Enemy) {}

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;
};

// The fight: kinds supply its frame. While any attack or hit sub-state
// exists the battle music plays (the constructor counts it in, the
// destructor out).
class CMkEnemyAttack : public CMkEnemyState
{
public:
    explicit CMkEnemyAttack(CMkEnemy& a_Enemy);
    ~CMkEnemyAttack() override;

protected:
    void Start(int32_t a_Now) override;
};

// The hit reaction: sound event 3 and the "hit" motion, counted as a fight.
class CMkEnemyHit : public CMkEnemyState
{
public:
    explicit CMkEnemyHit(CMkEnemy& a_Enemy);
    ~CMkEnemyHit() override;

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;
};

// Dying: the smoke with the kind's score image and the "death" motion
// (phase 0), then the body stops blocking, "AfterDestroyCommand" goes to
// the level script and the body fades over 5000 ms (phase 1) and goes.
class CMkEnemyDie : public CMkEnemyState
{
public:
    static constexpr int FADE_TIME = 5000;

    explicit CMkEnemyDie(CMkEnemy& a_Enemy);

    // The score image of the smoke by enemy type.
    static int GetScoreImage(int a_EnemyType);
    // Starts the enemy's death smoke with its score image.
    static void StartSmoke(CMkEnemy& a_Enemy);

    virtual void PlayDeath();
    virtual void StartFade();
    int GetPhase() const { return GetSubStateId(); }

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

    CKovoLifeTime m_FadeTime{KOVOTIME_NONE};
};

// Breaking apart at once, for kinds whose actor settings list particle
// types: smoke, the particles, "AfterDestroyCommand", removal.
class CMkEnemyBreak : public CMkEnemyState
{
public:
    // Asserts that the actor settings list particle types.
    explicit CMkEnemyBreak(CMkEnemy& a_Enemy);

    virtual void BreakApart();

protected:
    void DoOnFrameCall(int32_t, int32_t) override {}
    void Start(int32_t a_Now) override;
};

// Idling for a time (ms, or KOVOTIME_NONE for ever) with the "idle" motion.
class CMkEnemyWait : public CMkEnemyState
{
public:
    // Asserts "(a_LifeTime == KOVOTIME_NONE ) || ( a_LifeTime >= 0 )".
    CMkEnemyWait(CMkEnemy& a_Enemy, int32_t a_WaitTime);

    virtual void PlayIdle();
    // Restarts the wait with a new time.
    virtual void SetWaitTime(int32_t a_WaitTime);

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

    CKovoLifeTime m_WaitTime;
};

// The idle sub-state EnterIdle may give: it does nothing and never
// finishes, so an idle main state has a sub-state to run until something
// else replaces it.
class CMkEnemyIdle : public CMkEnemyState
{
public:
    explicit CMkEnemyIdle(CMkEnemy& a_Enemy) : CMkEnemyState(a_Enemy) {}

protected:
    void DoOnFrameCall(int32_t, int32_t) override {}
    void Start(int32_t) override {}
};
