// The bone brute's states: its main state (idle without limit until it
// notices the hero), its fight (approach, salvo, charge, over and over)
// and its salvo (one shot motion per shot, a pause between shots).
#pragma once

#include "MkMoveState.h"
#include "MkShooterState.h"

class CMkBoneBrutus;

class CMkBoneBrutusMainState : public CMkShooterMainState
{
public:
    explicit CMkBoneBrutusMainState(CMkBoneBrutus& a_Enemy);

    void EnterAttack() override;
    // Idle, standing still, without limit.
    void EnterDefault() override;

protected:
    CMkBoneBrutus& m_Brute;
};

// The fight never ends by itself: only leaving the fight (or a hit) stops it.
class CMkBoneBrutusAttackState : public CMkEnemyAttack
{
public:
    enum Phase
    {
        PHASE_APPROACH = 0,
        PHASE_SALVO = 1,
        PHASE_CHARGE = 2
    };

    explicit CMkBoneBrutusAttackState(CMkBoneBrutus& a_Enemy);

    // The charge plays at 0.9 up to 1.09998 times, by a draw.
    static float ChargeSpeed(uint32_t a_Random);

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

    void BeginApproach();
    void BeginSalvo();
    void BeginCharge();

    CMkBoneBrutus& m_Brute;
};

// The base of the bone brute's own sub-states.
class CMkBoneBrutusState : public CMkMoveState
{
public:
    explicit CMkBoneBrutusState(CMkBoneBrutus& a_Enemy);

protected:
    CMkBoneBrutus& m_Brute;
};

// One salvo of the shots the settings drew: the shot motion, the shot at
// its draw part, a wait between shots (none after the last).
class CMkBoneBrutusShootState : public CMkSalvoState
{
public:
    explicit CMkBoneBrutusShootState(CMkBoneBrutus& a_Enemy);

    int GetShotsFired() const { return m_CurrentTimes; }

protected:
    // Turned to the target once, at the salvo's start.
    void Start(int32_t a_Now) override;
    void Draw() override;
    void Fire() override;
};
