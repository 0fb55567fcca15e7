/*
 * Both ghost main states die the same way: EnterDie puts a CMkDropDeadState on the walker under
 * MS_DIE, lasting FADE_TIME, 5000 ms.
 */
#include "MkGhostState.h"

#include "MkShootingEnemy.h"
#include "MkTouchingEnemy.h"

#include <memory>

CMkShootGhostMainState::CMkShootGhostMainState(CMkShootingEnemy& a_Enemy) : CMkShooterMainState(a_Enemy) {}

void CMkShootGhostMainState::EnterDie()
{
    SetSubState(MS_DIE, std::make_unique<CMkDropDeadState>(m_Walker, FADE_TIME));
}

CMkTouchGhostMainState::CMkTouchGhostMainState(CMkTouchingEnemy& a_Enemy) : CMkToucherMainState(a_Enemy) {}

void CMkTouchGhostMainState::EnterDie()
{
    SetSubState(MS_DIE, std::make_unique<CMkDropDeadState>(m_Walker, FADE_TIME));
}
