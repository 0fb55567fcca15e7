// The states of the waking statues (knight and gargoyle): stone, the
// alert (waking, watching, fighting), the main state of each kind and the
// knight's swings.
#pragma once

#include "MkStandState.h"

#include "KovoActorMotion.h"

class CMkKnight;
class CMkGargoyle;

// Stone: the running motion plays to its end and stays there; the kind is
// not awake while this state exists.
template <class T>
class CMkStoned : public CMkStandState
{
public:
    explicit CMkStoned(T& a_Enemy) : CMkStandState(a_Enemy), m_Kind(a_Enemy)
    {
        m_Kind.SetAwake(false);
        if (m_Kind.HasActor() && m_Kind.GetActorMotion().IsInitialized())
            m_Kind.GetActorMotion().SetLoop(false);
    }
    ~CMkStoned() override { m_Kind.SetAwake(true); }

protected:
    void DoOnFrameCall(int32_t, int32_t) override {}
    void Start(int32_t) override {}

    T& m_Kind;
};

// Awake: waking (id 0), watching (id 1), fighting (id 2).
class CMkStonedAlert : public CMkEnemyAttack
{
public:
    enum Id
    {
        WAKING = 0,
        WATCHING = 1,
        FIGHTING = 2
    };
    static constexpr float WAKE_SPEED = 1.7f;

    explicit CMkStonedAlert(CMkStandingEnemy& a_Enemy) : CMkEnemyAttack(a_Enemy) {}
    virtual void EnterAttackState() = 0;

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;
};

class CMkKnightAlert : public CMkStonedAlert
{
public:
    explicit CMkKnightAlert(CMkKnight& a_Enemy);
    void EnterAttackState() override;

protected:
    CMkKnight& m_Knight;
};

class CMkGargoyleAlert : public CMkStonedAlert
{
public:
    explicit CMkGargoyleAlert(CMkGargoyle& a_Enemy);
    void EnterAttackState() override;

protected:
    CMkGargoyle& m_Gargoyle;
};

class CMkKnightMainState : public CMkStandMainState
{
public:
    explicit CMkKnightMainState(CMkKnight& a_Enemy);
    // A statue never walks to a start point.
    void EnterMoveToStart() override { EnterDefault(); }
    void EnterAttack() override;
    void EnterDefault() override;

protected:
    CMkKnight& m_Knight;
};

class CMkGargoyleMainState : public CMkStandMainState
{
public:
    explicit CMkGargoyleMainState(CMkGargoyle& a_Enemy);
    void EnterMoveToStart() override { EnterDefault(); }
    void EnterAttack() override;
    void EnterDefault() override;

protected:
    CMkGargoyle& m_Gargoyle;
};

// Swings "shoot1" at 1.8 while the hero is detected; each swing can hurt
// at most once, inside its blow window.
class CMkKnightAttack : public CMkStandAttack
{
public:
    static constexpr float SWING_SPEED = 1.8f;

    explicit CMkKnightAttack(CMkKnight& a_Enemy);
    bool HasHit() const { return m_Hit; }

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

    CMkKnight& m_Knight;
    bool m_Hit = false;
};
