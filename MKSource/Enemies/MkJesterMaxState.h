// The jester boss's states: its main state, which attacks from its first
// frame; the attack, which moves (vanish, teleport, reappear) and after a
// move fires a salvo with the chance of its remaining health, else moves
// again; and the move itself.
#pragma once

#include "MkStandState.h"

#include "KovoLifeTime.h"

class CMkJesterMax;

class CMkJesterMainState : public CMkStandMainState
{
public:
    explicit CMkJesterMainState(CMkJesterMax& a_Enemy);
    void EnterAttack() override;

protected:
    // Takes the hero as target, then attacks at once, seen or not.
    void Start(int32_t a_Now) override;

    CMkJesterMax& m_Jester;
};

// Salvo (id 0) or move (id 1); never finishes by itself.
class CMkJmVisualState : public CMkStandState
{
public:
    enum Id
    {
        SALVO = 0,
        MOVE = 1
    };
    explicit CMkJmVisualState(CMkJesterMax& a_Enemy);
    void EnterMove();
    void EnterShoot();

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

    CMkJesterMax& m_Jester;
};

// Sinking away with the vanish whirl (id 0), away (id 1: teleported once
// the whirl has run and the invisible time is over), coming up at the new
// point with the rising whirl (id 2).
class CMkJmMoveState : public CMkStandState
{
public:
    enum Id
    {
        VANISHING = 0,
        AWAY = 1,
        REAPPEARING = 2
    };
    explicit CMkJmMoveState(CMkJesterMax& a_Enemy);

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

    CMkJesterMax& m_Jester;
    CKovoLifeTime m_LifeTime{KOVOTIME_NONE};
};
