// The skeleton's states.
#include "MkSkeletonState.h"

#include "MkSkeleton.h"

#include "KovoActor.h"
#include "KovoActorMotion.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

namespace
{
// With "TraceEnemyStates" of the application's settings on, the debug log
// tells what the kinds do, for following a fight in a recorded run.
bool TraceStates()
{
    static CNaloSetting s_Trace("TraceEnemyStates", "Application", 0);
    return s_Trace.GetInt() != 0;
}

// A motion that never started counts as ended: nothing is left to wait for.
bool MotionEnded(CMkSkeleton& a_Enemy)
{
    CKovoActorMotion& motion = a_Enemy.GetActorMotion();
    return !motion.IsInitialized() || motion.IsFinished();
}
} // namespace

// ----- Base

CMkSkeletonState::CMkSkeletonState(CMkSkeleton& a_Enemy) : CMkMoveState(a_Enemy), m_Enemy(a_Enemy) {}

// ----- Main state

CMkSkeletonMainState::CMkSkeletonMainState(CMkSkeleton& a_Enemy) : CMkShooterMainState(a_Enemy), m_Enemy(a_Enemy)
{
    m_Enemy.GetMoveCommand().MoveStandStill(KOVOTIME_NONE);
    m_Enemy.Halt();
}

void CMkSkeletonMainState::EnterMoveToStart()
{
    m_Enemy.GetMoveCommand().MoveStandStill(KOVOTIME_NONE);
    EnterDefault();
}

void CMkSkeletonMainState::EnterAttack()
{
    SetSubState(MS_ATTACK, std::make_unique<CMkSkeletonMotionState>(m_Enemy));
}

void CMkSkeletonMainState::EnterHit()
{
    if (GetSubStateId() == MS_DIE || GetSubStateId() == MS_HIT)
        return;
    SetSubState(MS_HIT, std::make_unique<CMkSkeletonHit>(m_Enemy));
}

void CMkSkeletonMainState::EnterDefault()
{
    SetSubState(MS_DEFAULT, std::make_unique<CMkSkeletonDefault>(m_Enemy));
}

// ----- Default

CMkSkeletonDefault::CMkSkeletonDefault(CMkSkeleton& a_Enemy) : CMkSkeletonState(a_Enemy) {}

CMkSkeletonDefault::~CMkSkeletonDefault()
{
    // Leaving the rest, for whatever comes next: it rises. Not when the
    // state goes with a body that is being destroyed.
    if (CKovoActor* body = m_Enemy.FindLiveBody(); body != nullptr && body->TestSubLevel())
        m_Enemy.PlayMotion(CMkEnemy::EM_START, false, CMkEnemy::RANDOM_SPEED);
}

void CMkSkeletonDefault::Start(int32_t)
{
    // Resting from the first frame on, not only after a motion has run.
    if (m_Enemy.ActorHasMotion(CMkEnemy::GetMotionName(CMkEnemy::EM_START)))
        m_Enemy.PlayMotion(CMkEnemy::EM_START, false, -1.0f);
    if (TraceStates())
        NaloTrace("%s rests", m_Enemy.GetNaloName().c_str());
}

// ----- Attack wrapper

CMkSkeletonMotionState::CMkSkeletonMotionState(CMkSkeleton& a_Enemy) : CMkEnemyAttack(a_Enemy), m_Enemy(a_Enemy) {}

void CMkSkeletonMotionState::Start(int32_t)
{
    CKovoActorMotion& motion = m_Enemy.GetActorMotion();
    if (!motion.IsInitialized() || motion.GetLoop() || motion.IsFinished())
        BeginFighting();
    else
        SetSubState(PHASE_WAITING, nullptr);
}

void CMkSkeletonMotionState::BeginFighting()
{
    if (TraceStates())
        NaloTrace("%s has risen and fights", m_Enemy.GetNaloName().c_str());
    SetSubState(PHASE_FIGHTING, std::make_unique<CMkSkeletonAttackState>(m_Enemy));
}

void CMkSkeletonMotionState::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    switch (GetSubStateId())
    {
    case PHASE_WAITING:
        if (MotionEnded(m_Enemy))
            BeginFighting();
        break;
    case PHASE_FIGHTING:
    {
        CMkEnemyState& fight = GetSubState();
        fight.OnFrameCall(a_Step, a_Now);
        if (fight.IsFinished())
            SetFinished();
        break;
    }
    default:
        NALO_ASSERT_TEXT(false, "false", "Invalid substate for CMkSkeletonMotionState!");
    }
}

// ----- Fight loop

CMkSkeletonAttackState::CMkSkeletonAttackState(CMkSkeleton& a_Enemy) : CMkEnemyState(a_Enemy), m_Enemy(a_Enemy)
{
    m_Enemy.SetLookAt(m_Enemy.GetMoveCommand().GetTarget());
}

CMkSkeletonAttackState::~CMkSkeletonAttackState()
{
    m_Enemy.SetLookAt(CNaloRCPointer<CKovoObjectReference>());
}

void CMkSkeletonAttackState::Start(int32_t)
{
    BeginSalvo();
}

void CMkSkeletonAttackState::BeginSalvo()
{
    SetSubState(PHASE_SALVO, std::make_unique<CMkSkeletonShootState>(m_Enemy));
}

void CMkSkeletonAttackState::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    CMkEnemyState& current = GetSubState();
    current.OnFrameCall(a_Step, a_Now);
    const int id = GetSubStateId();
    NALO_ASSERT_TEXT(id >= PHASE_STEP_BACK && id <= PHASE_WAIT, "false",
                     "Invalid state in CMkSkeletonAttackState::DoOnFrameCall");
    if (current.IsFinished())
    {
        if (!m_Enemy.IsTargetDetected(a_Now))
            SetFinished();
        else if (m_Enemy.IsTargetTooClose())
        {
            // Entering the same id again would keep the finished step and
            // leave the skeleton standing idle for as long as the hero
            // stays close: a new step replaces it.
            if (id == PHASE_STEP_BACK)
                SetSubState(-1, nullptr);
            SetSubState(PHASE_STEP_BACK, std::make_unique<CMkSkeletonMoveBack>(m_Enemy));
        }
        else if (id != PHASE_WAIT)
            SetSubState(PHASE_WAIT,
                        std::make_unique<CMkMoveWait>(m_Enemy, m_Enemy.GetShootInfo().GetWaitTimeAfterSalvo()));
        else
            BeginSalvo();
        return;
    }
    // No way back: fight on at once.
    if (id == PHASE_STEP_BACK && m_Enemy.GetMoveCommand().HasFailed())
        BeginSalvo();
}

// ----- Salvo

CMkSkeletonShootState::CMkSkeletonShootState(CMkSkeleton& a_Enemy) : CMkSalvoState(a_Enemy), m_Enemy(a_Enemy)
{
    m_Enemy.GetMoveCommand().MoveStandStill(KOVOTIME_NONE);
    m_Enemy.Halt();
    Draw();
}

CMkSkeletonShootState::~CMkSkeletonShootState()
{
    m_Enemy.Resume();
}

void CMkSkeletonShootState::Draw()
{
    m_Enemy.PlayMotion(CMkEnemy::EM_SHOOT, false, CMkEnemy::RANDOM_SPEED);
    SetSubState(PHASE_DRAWING, nullptr);
}

void CMkSkeletonShootState::Fire()
{
    NALO_ASSERT_TEXT(m_CurrentTimes <= m_Times, "m_CurrentTimes <= m_Times", std::string());
    m_Enemy.FaceTarget();
    m_Enemy.ShootAtTarget();
}

bool CMkSkeletonShootState::ShotEnded()
{
    if (!MotionEnded(m_Enemy))
        return false;
    ++m_CurrentTimes;
    if (m_CurrentTimes >= m_Times && TraceStates())
        NaloTrace("%s threw a salvo of %d", m_Enemy.GetNaloName().c_str(), m_CurrentTimes);
    return true;
}

// ----- Step back

CMkSkeletonMoveBack::CMkSkeletonMoveBack(CMkSkeleton& a_Enemy) : CMkSkeletonState(a_Enemy) {}

void CMkSkeletonMoveBack::Start(int32_t)
{
    m_Enemy.GetMoveCommand().MoveFurther(m_Enemy.GetInfo().GetAttackRange());
    m_Enemy.Resume();
    // The walker's motion speed applies the walk factor once; asking for it
    // here as well would play the step at its square.
    m_Enemy.PlayMotion(CMkEnemy::EM_WALKBW, false, 1.0f);
    if (TraceStates())
        NaloTrace("%s steps back", m_Enemy.GetNaloName().c_str());
}

void CMkSkeletonMoveBack::DoOnFrameCall(int32_t, int32_t a_Now)
{
    // Stepping back, it still has the hero in mind.
    m_Enemy.SetLastSeenTime(a_Now);
    if (!MotionEnded(m_Enemy))
        return;
    m_Enemy.GetMoveCommand().MoveStandStill(KOVOTIME_NONE);
    m_Enemy.Halt();
    SetFinished();
}

// ----- Hit

CMkSkeletonHit::CMkSkeletonHit(CMkSkeleton& a_Enemy) : CMkMoveHit(a_Enemy), m_Enemy(a_Enemy) {}

void CMkSkeletonHit::Start(int32_t)
{
    m_Enemy.PlaySound(CMkEnemy::SE_HIT);
    // The main state is already under the hit id when this starts, so the
    // resting branch does not run; it is kept for a hit state started
    // while the skeleton still rests: rise first, then reel.
    if (m_Enemy.IsMainStateDefault())
    {
        m_Enemy.PlayMotion(CMkEnemy::EM_START, false, CMkEnemy::RANDOM_SPEED);
        SetSubState(PHASE_RISING, nullptr);
    }
    else
    {
        m_Enemy.PlayMotion(CMkEnemy::EM_HIT, false, CMkEnemy::RANDOM_SPEED);
        SetSubState(PHASE_HIT, nullptr);
    }
}

void CMkSkeletonHit::DoOnFrameCall(int32_t, int32_t)
{
    switch (GetSubStateId())
    {
    case PHASE_RISING:
        if (MotionEnded(m_Enemy))
        {
            m_Enemy.PlayMotion(CMkEnemy::EM_HIT, false, CMkEnemy::RANDOM_SPEED);
            SetSubState(PHASE_HIT, nullptr);
        }
        break;
    case PHASE_HIT:
        if (MotionEnded(m_Enemy))
            SetFinished();
        break;
    default:
        NALO_ASSERT_TEXT(false, "false",
                         NaloFormat("Invalid substate %d in CMkSkeletonHit::DoOnFrameCall", GetSubStateId()));
    }
}
