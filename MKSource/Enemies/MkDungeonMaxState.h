// The dungeon boss's states: its main state; the attack that cycles a
// salvo from the machine's guns, the rise out of the machine, a look
// around and the descent back into it; and the death, in which the boss
// chokes, lifted by its death motion, before the common fade.
#pragma once

#include "MkStandState.h"

#include "KovoLifeTime.h"

class CMkDungeonMax;

class CMkDungeonMainState : public CMkStandMainState
{
public:
    explicit CMkDungeonMainState(CMkDungeonMax& a_Enemy);
    void EnterAttack() override;
    void EnterDie() override;

protected:
    CMkDungeonMax& m_Boss;
};

// Salvo, rise, look, descent, salvo ... until the fight is left.
class CMkDmAttackState : public CMkEnemyAttack
{
public:
    enum Id
    {
        SHOOT = 0,
        RISE = 1,
        LOOK = 2,
        DESCEND = 3
    };
    explicit CMkDmAttackState(CMkDungeonMax& a_Enemy);
    virtual void EnterShoot();
    virtual void EnterRise();
    virtual void EnterLook();
    virtual void EnterDescend();

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

    CMkDungeonMax& m_Boss;
};

// The machine's salvo: "shoot1" on the top per shot, the double shot at
// the draw point (id 0 drawing, id 1 fired), no pause between shots.
class CMkDmShootState : public CMkStandState
{
public:
    enum Id
    {
        DRAWING = 0,
        FIRED = 1
    };
    explicit CMkDmShootState(CMkDungeonMax& a_Enemy);
    int GetShotCount() const { return m_ShotCount; }

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;
    void Draw();

    CMkDungeonMax& m_Boss;
    int m_ShotCount = 0;
};

// Rising out of the machine (lid open) or sinking back (lid closed) over a
// life time in ms (KOVOTIME_NONE: never done).
class CMkDmMove : public CMkStandState
{
public:
    CMkDmMove(CMkDungeonMax& a_Enemy, int32_t a_LifeTime, int a_Direction);

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

    CMkDungeonMax& m_Boss;
    CKovoLifeTime m_LifeTime;
    int m_Direction;
};

class CMkDmRise : public CMkDmMove
{
public:
    CMkDmRise(CMkDungeonMax& a_Enemy, int32_t a_LifeTime);
};

class CMkDmDescend : public CMkDmMove
{
public:
    CMkDmDescend(CMkDungeonMax& a_Enemy, int32_t a_LifeTime);
};

// Looking around until the summed steps exceed the look time.
class CMkDmLook : public CMkStandState
{
public:
    explicit CMkDmLook(CMkDungeonMax& a_Enemy);

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

    CMkDungeonMax& m_Boss;
    int32_t m_Elapsed = 0;
};

class CMkDmDie : public CMkEnemyDie
{
public:
    explicit CMkDmDie(CMkDungeonMax& a_Enemy);
    // In place of the death motion: the choke.
    void PlayDeath() override;
    void EnterChoke();

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;

    CMkDungeonMax& m_Boss;
};

// The death motion, the boss lifted by up to 12 units as it plays.
class CMkDmChoke : public CMkStandState
{
public:
    static constexpr float LIFT = 12.0f;
    explicit CMkDmChoke(CMkDungeonMax& a_Enemy);

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

    CMkDungeonMax& m_Boss;
    Vec3d m_Position;
};
