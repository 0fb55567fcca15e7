/*
 * State machine of standing enemies, with a shooting variant. The main state picks a sub-state by
 * id. In the default one the idle motion loops and a calm sound plays every 4 or 5 s. In the
 * attack it waits until the target is lost. Idle runs an empty state. Death uses a break or a die
 * state, and a timed wait runs under the hit id. For standing shooters the attack watches until
 * the target is in attack range, then alternates salvos and pauses while the target stays
 * detected. A salvo plays the shoot motion once per shot and fires at the motion's draw part.
 */
#include "MkStandState.h"

#include "MkStandingShooter.h"

#include "KovoActorMotion.h"
#include "KovoActorSettings.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include "Runtime/PlatformRandom.h"

#include <cfloat>

// ----- Base of standing sub-states

CMkStandState::CMkStandState(CMkStandingEnemy& a_Enemy) : CMkEnemyState(a_Enemy), m_Stand(a_Enemy) {}

// ----- Main state

CMkStandMainState::CMkStandMainState(CMkStandingEnemy& a_Enemy) : CMkEnemyMainState(a_Enemy), m_Stand(a_Enemy) {}

void CMkStandMainState::EnterAttack()
{
    SetSubState(MS_ATTACK, std::make_unique<CMkStandAttack>(m_Stand));
}

void CMkStandMainState::EnterIdle()
{
    // A sub-state that does nothing, so the idle main state has one to run.
    SetSubState(MS_IDLE, std::make_unique<CMkEnemyIdle>(m_Enemy));
    // The idle motion loops; an enemy that has a target flag set also drops its target.
    m_Enemy.PlayMotion(CMkEnemy::EM_IDLE, true, CMkEnemy::RANDOM_SPEED);
    if (m_Enemy.GetTargetFlag())
        m_Enemy.SetTarget(CNaloRCPointer<CKovoObjectReference>(), true);
}

void CMkStandMainState::Kill()
{
    // Kill while already dying does nothing, so the death is not started again.
    if (GetSubStateId() != MS_DIE)
        EnterDie();
}

void CMkStandMainState::EnterDefault()
{
    SetSubState(MS_DEFAULT, std::make_unique<CMkStandDefault>(m_Stand));
}

void CMkStandMainState::EnterDie()
{
    // With at least one particle type the enemy breaks; otherwise it plays a normal death.
    if (m_Enemy.GetActorSettings().GetNrParticleTypes() >= 1)
        SetSubState(MS_DIE, std::make_unique<CMkEnemyBreak>(m_Enemy));
    else
        SetSubState(MS_DIE, std::make_unique<CMkStandDie>(m_Stand));
}

void CMkStandDie::PlayDeath()
{
    // Without a death motion the enemy only fades.
    if (m_Enemy.HasMotion(CMkEnemy::EM_DEATH))
        CMkEnemyDie::PlayDeath();
    else
        StartFade();
}

void CMkStandMainState::EnterWait(int32_t a_WaitTime)
{
    // The wait runs under the MS_HIT id; a negative time is made 0.
    SetSubState(MS_HIT, std::make_unique<CMkEnemyWait>(m_Enemy, a_WaitTime < 0 ? 0 : a_WaitTime));
}

// ----- Default

int32_t CMkStandDefault::DrawAmbientTime()
{
    // Seconds, as for the walkers: the ambient sound is asked for every 4 or 5 s.
    return (4 + static_cast<int32_t>(static_cast<float>(PlatformRand() % 10000) * 0.0002f)) * 1000;
}

// The first ambient time is drawn at construction; the idle motion loops at speed 1, not a random
// one.
CMkStandDefault::CMkStandDefault(CMkStandingEnemy& a_Enemy) : CMkStandState(a_Enemy), m_AmbientTime(DrawAmbientTime())
{
    m_Enemy.PlayMotion(CMkEnemy::EM_IDLE, true, 1.0f);
}

void CMkStandDefault::DoOnFrameCall(int32_t, int32_t a_Now)
{
    // While the timer runs nothing happens; once it lapses the calm sound plays and a new time is
    // drawn.
    if (m_AmbientTime.Update(a_Now))
        return;
    m_Enemy.PlaySound(CMkEnemy::SE_CALM);
    // PlatformRand() % 10000 of 7000 gives 1.4, truncated to 1, so 5 s, that is 5000; below 5000
    // the result is 4000.
    m_AmbientTime = CKovoLifeTime(DrawAmbientTime());
}

// ----- Attack

void CMkStandAttack::DoOnFrameCall(int32_t, int32_t a_Now)
{
    // The plain attack only ends: it finishes on the first frame the target is not detected.
    if (!m_Enemy.IsTargetDetected(a_Now))
        SetFinished();
}

// ----- Shooters

CMkStandShootMain::CMkStandShootMain(CMkStandingShooter& a_Enemy) : CMkStandMainState(a_Enemy), m_Shooter(a_Enemy) {}

void CMkStandShootMain::EnterAttack()
{
    SetSubState(MS_ATTACK, std::make_unique<CMkStandShootVisual>(m_Shooter));
}

CMkStandShootVisual::CMkStandShootVisual(CMkStandingShooter& a_Enemy) : CMkEnemyAttack(a_Enemy), m_Shooter(a_Enemy) {}

void CMkStandShootVisual::Start(int32_t)
{
    // Watching does not count as a sighting: the hero stays detected only
    // as long as the last real one lasts.
    SetSubState(WATCHING, nullptr);
}

void CMkStandShootVisual::EnterShootAttack()
{
    SetSubState(SHOOTING, std::make_unique<CMkStandShootAttack>(m_Shooter));
}

void CMkStandShootVisual::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    switch (GetSubStateId())
    {
    case WATCHING:
        // Losing the target is tested before range, so a lost hero ends the attack even when
        // within range.
        if (!m_Enemy.IsTargetDetected(a_Now))
            SetFinished();
        else if (m_Enemy.IsTargetInAttackRange(a_Now))
        {
            // The shot sound plays once per entry into shooting, not once per shot.
            m_Enemy.PlaySound(CMkEnemy::SE_SHOT);
            EnterShootAttack();
        }
        break;
    case SHOOTING:
        GetSubState().OnFrameCall(a_Step, a_Now);
        // After an attack finishes it watches again, and may start a new one the next frame.
        if (GetSubState().IsFinished())
            SetSubState(WATCHING, nullptr);
        break;
    default:
        NALO_ASSERT_TEXT(false, "false",
                         NaloFormat("Invalid substate %d in CMkStandShootVisual::DoOnFrameCall", GetSubStateId()));
        // Besides asserting, an unknown id finishes the state so it cannot stall.
        SetFinished();
        break;
    }
}

CMkStandShootAttack::CMkStandShootAttack(CMkStandingShooter& a_Enemy) : CMkStandAttack(a_Enemy), m_Shooter(a_Enemy) {}

void CMkStandShootAttack::Start(int32_t)
{
    EnterShoot();
}

void CMkStandShootAttack::EnterShoot()
{
    SetSubState(SALVO, std::make_unique<CMkStandShootShoot>(m_Shooter));
}

void CMkStandShootAttack::EnterWait()
{
    SetSubState(PAUSE, std::make_unique<CMkEnemyWait>(m_Enemy, m_Shooter.GetShootInfo().GetWaitTimeAfterSalvo()));
}

void CMkStandShootAttack::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    CMkEnemyState* current = FindSubState();
    // With no sub-state there is nothing to run, so the attack ends.
    if (current == nullptr)
    {
        SetFinished();
        return;
    }
    current->OnFrameCall(a_Step, a_Now);
    if (!current->IsFinished())
        return;
    switch (GetSubStateId())
    {
    case PAUSE:
    case SALVO:
        // After a salvo or a pause the target is checked again; while it stays detected, salvos
        // and pauses alternate.
        if (!m_Enemy.IsTargetDetected(a_Now))
            SetFinished();
        else if (GetSubStateId() == PAUSE)
            EnterShoot();
        else
            EnterWait();
        break;
    default:
        NALO_ASSERT_TEXT(false, "false", "Invalid state in CMkStandShootAttack::DoOnFrameCall");
        SetFinished();
        break;
    }
}

// Shots per salvo are read once here; later changes to the shoot info do not affect a running
// salvo.
CMkStandShootShoot::CMkStandShootShoot(CMkStandingShooter& a_Enemy)
    : CMkStandState(a_Enemy), m_Shooter(a_Enemy), m_ShotsPerSalvo(a_Enemy.GetShootInfo().GetShotsPerSalvo())
{
}

void CMkStandShootShoot::Start(int32_t)
{
    StartShot();
}

void CMkStandShootShoot::StartShot()
{
    SetSubState(DRAWING, nullptr);
    m_Enemy.PlayMotion(CMkEnemy::EM_SHOOT, false, CMkEnemy::RANDOM_SPEED);
}

void CMkStandShootShoot::DoOnFrameCall(int32_t, int32_t)
{
    CKovoActorMotion& motion = m_Enemy.GetActorMotion();
    switch (GetSubStateId())
    {
    case DRAWING:
        // The shot is fired once, when the motion reaches the draw part, then the state waits in
        // FIRED so it cannot fire twice per play.
        if (motion.GetPart() >= m_Shooter.GetShootInfo().GetDrawPart())
        {
            m_Shooter.ShootAtTarget();
            ++m_ShotCount;
            SetSubState(FIRED, nullptr);
        }
        break;
    case FIRED:
        if (motion.IsFinished())
        {
            // The count is tested only after a shot, so at least one shot is fired even with 0
            // shots per salvo; with 3, the motion plays three times.
            if (m_ShotCount < m_ShotsPerSalvo)
                StartShot();
            else
                SetFinished();
        }
        break;
    default:
        NALO_ASSERT_TEXT(false, "false", "Unreachable code");
        SetFinished();
        break;
    }
}
