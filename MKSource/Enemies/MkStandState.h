// The states of enemies that stand in place: the standing main state, the
// standing default and attack, and the standing shooters' three nested
// machines (watch the target, salvos and pauses, the shots of a salvo).
#pragma once

#include "MkEnemyState.h"
#include "MkStandingEnemy.h"

#include "KovoLifeTime.h"

class CMkStandingShooter;

class CMkStandState : public CMkEnemyState
{
public:
    explicit CMkStandState(CMkStandingEnemy& a_Enemy);

protected:
    CMkStandingEnemy& m_Stand;
};

class CMkStandMainState : public CMkEnemyMainState
{
public:
    explicit CMkStandMainState(CMkStandingEnemy& a_Enemy);

    void EnterAttack() override;
    void EnterIdle() override;
    void Kill() override;
    void EnterDefault() override;
    // Breaking apart when the body's settings list particle types, else the fading death.
    virtual void EnterDie();
    virtual void EnterWait(int32_t a_WaitTime);

protected:
    CMkStandingEnemy& m_Stand;
};

// The fading death; a kind without a death motion (the statues) fades at once.
class CMkStandDie : public CMkEnemyDie
{
public:
    explicit CMkStandDie(CMkStandingEnemy& a_Enemy) : CMkEnemyDie(a_Enemy) {}
    void PlayDeath() override;
};

// Standing by with the idle motion and the ambient sound now and then.
class CMkStandDefault : public CMkStandState
{
public:
    explicit CMkStandDefault(CMkStandingEnemy& a_Enemy);
    // 4 or 5 s.
    static int32_t DrawAmbientTime();

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t) override {}

    CKovoLifeTime m_AmbientTime;
};

// Facing the target (the enemy turns itself) until it is lost.
class CMkStandAttack : public CMkEnemyAttack
{
public:
    explicit CMkStandAttack(CMkStandingEnemy& a_Enemy) : CMkEnemyAttack(a_Enemy) {}

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
};

class CMkStandShootMain : public CMkStandMainState
{
public:
    explicit CMkStandShootMain(CMkStandingShooter& a_Enemy);
    void EnterAttack() override;

protected:
    CMkStandingShooter& m_Shooter;
};

// Watching the target (id 0); shooting while it is in attack range (id 1).
class CMkStandShootVisual : public CMkEnemyAttack
{
public:
    enum Id
    {
        WATCHING = 0,
        SHOOTING = 1
    };
    explicit CMkStandShootVisual(CMkStandingShooter& a_Enemy);
    virtual void EnterShootAttack();

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

    CMkStandingShooter& m_Shooter;
};

// Salvos (id 1) and the pause after each (id 0) while the target is detected.
class CMkStandShootAttack : public CMkStandAttack
{
public:
    enum Id
    {
        PAUSE = 0,
        SALVO = 1
    };
    explicit CMkStandShootAttack(CMkStandingShooter& a_Enemy);
    virtual void EnterShoot();
    virtual void EnterWait();

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

    CMkStandingShooter& m_Shooter;
};

// One salvo: one shoot motion per shot, fired at the draw point (id 0
// drawing, id 1 fired).
class CMkStandShootShoot : public CMkStandState
{
public:
    enum Id
    {
        DRAWING = 0,
        FIRED = 1
    };
    explicit CMkStandShootShoot(CMkStandingShooter& a_Enemy);
    int GetShotCount() const { return m_ShotCount; }
    int GetShotsPerSalvo() const { return m_ShotsPerSalvo; }

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;
    void StartShot();

    CMkStandingShooter& m_Shooter;
    int m_ShotCount = 0;
    int m_ShotsPerSalvo;
};
