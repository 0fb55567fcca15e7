// The ghosts' main states, which the bats run too: the shooting and
// touching walkers' behaviour with a death of their own, sinking to the
// floor below while fading out.
#pragma once

#include "MkShooterState.h"
#include "MkToucherState.h"

class CMkShootGhostMainState : public CMkShooterMainState
{
public:
    // How long the dead body sinks and fades (ms).
    static constexpr int32_t FADE_TIME = 5000;

    explicit CMkShootGhostMainState(CMkShootingEnemy& a_Enemy);

    void EnterDie() override;
};

class CMkTouchGhostMainState : public CMkToucherMainState
{
public:
    static constexpr int32_t FADE_TIME = 5000;

    explicit CMkTouchGhostMainState(CMkTouchingEnemy& a_Enemy);

    void EnterDie() override;
};
