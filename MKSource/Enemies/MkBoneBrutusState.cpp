/*
 * Drives the bone brute's fight as a loop of three phases, held as the attack state's sub-state
 * id. The brute approaches the hero with the move command, fires a salvo, plays the charge motion,
 * and then draws whether to approach again or fire again. The main state installs this attack
 * state and, as its default, an unlimited wait. The salvo sub-state turns and halts the brute,
 * then plays one shoot motion per shot.
 */
#include "MkBoneBrutusState.h"

#include "MkBoneBrutus.h"

#include "NaloAssert.h"

#include "Runtime/PlatformRandom.h"

// ----- Main state

CMkBoneBrutusMainState::CMkBoneBrutusMainState(CMkBoneBrutus& a_Enemy)
    : CMkShooterMainState(a_Enemy), m_Brute(a_Enemy)
{
}

void CMkBoneBrutusMainState::EnterAttack()
{
    SetSubState(MS_ATTACK, std::make_unique<CMkBoneBrutusAttackState>(m_Brute));
}

void CMkBoneBrutusMainState::EnterDefault()
{
    SetSubState(MS_DEFAULT, std::make_unique<CMkMoveWait>(m_Brute, KOVOTIME_NONE));
}

// ----- Fight

CMkBoneBrutusAttackState::CMkBoneBrutusAttackState(CMkBoneBrutus& a_Enemy) : CMkEnemyAttack(a_Enemy), m_Brute(a_Enemy)
{
}

float CMkBoneBrutusAttackState::ChargeSpeed(uint32_t a_Random)
{
    // Example: a draw of 4999 gives 0.9 + 4999 x 0.00002 = 0.99998. The remainder keeps the speed
    // below 1.1.
    return 0.9f + static_cast<float>(a_Random % 10000u) * 0.00002f;
}

void CMkBoneBrutusAttackState::Start(int32_t a_Now)
{
    CMkEnemyAttack::Start(a_Now);
    BeginApproach();
}

void CMkBoneBrutusAttackState::BeginApproach()
{
    CKovoCursorMoveCommand& move = m_Brute.GetMoveCommand();
    move.MoveCloser(m_Brute.GetInfo().GetAttackRange());
    // No way towards the hero: it fires from where it stands.
    if (move.HasFailed())
    {
        BeginSalvo();
        return;
    }
    m_Brute.Resume();
    // While it walks the brute looks nowhere in particular, so the look-at is cleared.
    m_Brute.SetLookAt(CNaloRCPointer<CKovoObjectReference>());
    m_Brute.PlayMotion(CMkEnemy::EM_WALKFW, true, CMkEnemy::RANDOM_SPEED);
    // Approach has no sub-state object; DoOnFrameCall polls the move command instead.
    SetSubState(PHASE_APPROACH, nullptr);
}

void CMkBoneBrutusAttackState::BeginSalvo()
{
    SetSubState(PHASE_SALVO, std::make_unique<CMkBoneBrutusShootState>(m_Brute));
}

void CMkBoneBrutusAttackState::BeginCharge()
{
    m_Brute.SetLookAt(m_Brute.GetTarget());
    SetSubState(PHASE_CHARGE, nullptr);
    // The charge speed comes from a fresh random draw, and the phase ends when that motion
    // finishes.
    m_Brute.SetExtraMotion(CMkBoneBrutus::XM_CHARGE, false, ChargeSpeed(static_cast<uint32_t>(PlatformRand())));
}

void CMkBoneBrutusAttackState::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    switch (GetSubStateId())
    {
    case PHASE_APPROACH:
    {
        CKovoCursorMoveCommand& move = m_Brute.GetMoveCommand();
        if (move.IsFinished())
        {
            // On arrival the brute fires only if the target is in attack range; otherwise a new
            // approach starts.
            if (m_Brute.IsTargetInAttackRange(a_Now))
                BeginSalvo();
            else
                BeginApproach();
        }
        else if (move.HasFailed())
            BeginSalvo();
        break;
    }
    case PHASE_SALVO:
    {
        CMkEnemyState& salvo = GetSubState();
        salvo.OnFrameCall(a_Step, a_Now);
        if (!salvo.IsFinished())
            break;
        // The charge starts on the same frame the salvo finishes.
        BeginCharge();
        // Only a finished salvo switches the kind of the next.
        m_Brute.ToggleShotKind();
        break;
    }
    case PHASE_CHARGE:
    {
        if (!m_Brute.GetActorMotion().IsFinished())
            break;
        // r runs from 0 to 0.9999. Example: with a chance of 0.3, r = 0.25 approaches and r = 0.5
        // fires again.
        const float r = static_cast<float>(PlatformRand() % 10000) * 0.0001f;
        if (r <= m_Brute.GetShootInfo().GetChanceToMoveAfterSalvo())
            BeginApproach();
        else
            BeginSalvo();
        break;
    }
    default:
        NALO_ASSERT_TEXT(false, "false", "Unreachable code reached!");
    }
}

// ----- Sub-state base

CMkBoneBrutusState::CMkBoneBrutusState(CMkBoneBrutus& a_Enemy) : CMkMoveState(a_Enemy), m_Brute(a_Enemy) {}

// ----- Salvo

CMkBoneBrutusShootState::CMkBoneBrutusShootState(CMkBoneBrutus& a_Enemy) : CMkSalvoState(a_Enemy) {}

void CMkBoneBrutusShootState::Start(int32_t)
{
    m_Shooter.SetLookAt(m_Shooter.GetTarget());
    // Halted so the brute shoots from where it stands, not on the move.
    m_Shooter.Halt();
    Draw();
}

void CMkBoneBrutusShootState::Draw()
{
    m_Shooter.PlayMotion(CMkEnemy::EM_SHOOT, false, CMkEnemy::RANDOM_SPEED);
    SetSubState(PHASE_DRAWING, nullptr);
}

void CMkBoneBrutusShootState::Fire()
{
    // m_CurrentTimes counts the shots fired so far and may not exceed the drawn count.
    NALO_ASSERT(m_CurrentTimes <= m_Times);
    m_Shooter.ShootAtTarget();
    ++m_CurrentTimes;
}
