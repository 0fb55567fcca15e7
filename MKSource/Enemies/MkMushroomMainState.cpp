/*
 * Gives the mushroom brute the shooter main state, except that its default plays a looping idle
 * and waits with no time limit.
 */
#include "MkMushroomMainState.h"

#include "MkMushroomBrutus.h"

CMkMushroomMainState::CMkMushroomMainState(CMkMushroomBrutus& a_Enemy) : CMkShooterMainState(a_Enemy), m_Brute(a_Enemy)
{
}

void CMkMushroomMainState::EnterDefault()
{
    m_Brute.PlayMotion(CMkEnemy::EM_IDLE, true, CMkEnemy::RANDOM_SPEED);
    SetSubState(MS_DEFAULT, std::make_unique<CMkMoveWait>(m_Brute, KOVOTIME_NONE));
}
