/*
 * Builds the plant's states on the standing shooter's: the main state swaps in plant versions of
 * default and attack, and the attack's shooting swaps in a plant pause. Each of these replays an
 * idle motion whenever the last one ends, so the plant does not stand frozen between shots.
 */
#include "MkPlantState.h"

#include "MkPlant.h"

#include "KovoActorMotion.h"

#include "Runtime/PlatformRandom.h"

CMkPlantMainState::CMkPlantMainState(CMkPlant& a_Enemy) : CMkStandShootMain(a_Enemy), m_Plant(a_Enemy) {}

void CMkPlantMainState::EnterAttack()
{
    SetSubState(MS_ATTACK, std::make_unique<CMkPlantShootVisual>(m_Plant));
}

void CMkPlantMainState::EnterDefault()
{
    SetSubState(MS_DEFAULT, std::make_unique<CMkPlantDefaultState>(m_Plant));
}

CMkPlantDefaultState::CMkPlantDefaultState(CMkPlant& a_Enemy) : CMkStandState(a_Enemy) {}

void CMkPlantDefaultState::Start(int32_t)
{
    // From 0.9 up to just below 1.0.
    m_Enemy.PlayMotion(CMkEnemy::EM_IDLE, false, 0.9f + static_cast<float>(PlatformRand() % 10000) * 0.00001f);
}

void CMkPlantDefaultState::DoOnFrameCall(int32_t, int32_t a_Now)
{
    // Start draws a new idle, at a new speed, each time the last one has finished.
    if (m_Enemy.GetActorMotion().IsFinished())
        Start(a_Now);
}

CMkPlantShootVisual::CMkPlantShootVisual(CMkPlant& a_Enemy) : CMkStandShootVisual(a_Enemy), m_Plant(a_Enemy) {}

void CMkPlantShootVisual::Start(int32_t a_Now)
{
    CMkStandShootVisual::Start(a_Now);
    // An idle begins right after the base start, so the plant is moving from the first frame of
    // the watch.
    m_Enemy.PlayMotion(CMkEnemy::EM_IDLE, false, CMkEnemy::RANDOM_SPEED);
}

void CMkPlantShootVisual::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    CMkStandShootVisual::DoOnFrameCall(a_Step, a_Now);
    // Whatever the watch is at: a salvo or a pause that has not begun its
    // own motion yet leaves the plant moving meanwhile.
    if (!IsFinished() && m_Enemy.GetActorMotion().IsFinished())
        m_Enemy.PlayMotion(CMkEnemy::EM_IDLE, false, CMkEnemy::RANDOM_SPEED);
}

void CMkPlantShootVisual::EnterShootAttack()
{
    SetSubState(SHOOTING, std::make_unique<CMkPlantShootAttack>(m_Plant));
}

CMkPlantShootAttack::CMkPlantShootAttack(CMkPlant& a_Enemy) : CMkStandShootAttack(a_Enemy) {}

void CMkPlantShootAttack::EnterWait()
{
    // The pause lasts as long as the shoot record's wait after a salvo.
    SetSubState(PAUSE, std::make_unique<CMkPlantWait>(static_cast<CMkPlant&>(m_Shooter),
                                                      m_Shooter.GetShootInfo().GetWaitTimeAfterSalvo()));
}

CMkPlantWait::CMkPlantWait(CMkPlant& a_Enemy, int32_t a_WaitTime) : CMkEnemyWait(a_Enemy, a_WaitTime) {}

void CMkPlantWait::PlayIdle()
{
    m_Enemy.PlayMotion(CMkEnemy::EM_IDLE, false, CMkEnemy::RANDOM_SPEED);
}

void CMkPlantWait::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    CMkEnemyWait::DoOnFrameCall(a_Step, a_Now);
    // This applies only while the wait runs; once the wait is finished, the motion is left to the
    // next state.
    if (!IsFinished() && m_Enemy.GetActorMotion().IsFinished())
        PlayIdle();
}
