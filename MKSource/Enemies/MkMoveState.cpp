// The walkers' states.
#include "MkMoveState.h"

#include "MkMovingEnemy.h"

#include "MkSmokeEffect.h"

#include "KovoActor.h"
#include "KovoSubLevel.h"
#include "KovoWayPoint.h"
#include "KovoWayPointSystem.h"

#include "NaloAssert.h"

#include "Runtime/PlatformRandom.h"

// ----- Base

CMkMoveState::CMkMoveState(CMkMovingEnemy& a_Enemy) : CMkEnemyState(a_Enemy), m_Walker(a_Enemy) {}

// ----- Main state

CMkMoveMainState::CMkMoveMainState(CMkMovingEnemy& a_Enemy) : CMkEnemyMainState(a_Enemy), m_Walker(a_Enemy) {}

// Every call replaces the current sub-state with a fresh one, so each of these entry points
// restarts its behaviour from the beginning.
void CMkMoveMainState::EnterMoveToStart()
{
    SetSubState(MS_MOVE_TO_START, std::make_unique<CMkMoveMoveToStart>(m_Walker));
}

void CMkMoveMainState::EnterAttack()
{
    SetSubState(MS_ATTACK, std::make_unique<CMkMoveAttack>(m_Walker));
}

void CMkMoveMainState::EnterIdle()
{
    // A sub-state to run, so the next frame finds one.
    SetSubState(MS_IDLE, std::make_unique<CMkEnemyIdle>(m_Walker));
    // The idle motion loops at the random speed while the empty idle sub-state sits in place.
    m_Walker.PlayMotion(CMkEnemy::EM_IDLE, true, CMkEnemy::RANDOM_SPEED);
    // Only a walker that keeps a target loses it, through a null reference with true.
    if (m_Walker.GetTargetFlag())
        m_Walker.SetTarget(CNaloRCPointer<CKovoObjectReference>(), true);
}

void CMkMoveMainState::Kill()
{
    // Killing a walker that is already dying does nothing, so its death is not restarted.
    if (GetSubStateId() != MS_DIE)
        EnterDie();
}

void CMkMoveMainState::EnterHit()
{
    // Dying wins over a hit, and a running hit or wait is not restarted, since EnterWait uses the
    // same id and so ignores hits while it waits.
    if (GetSubStateId() == MS_DIE || GetSubStateId() == MS_HIT)
        return;
    SetSubState(MS_HIT, std::make_unique<CMkMoveHit>(m_Walker));
}

void CMkMoveMainState::EnterDefault()
{
    SetSubState(MS_DEFAULT, std::make_unique<CMkMoveDefault>(m_Walker));
}

void CMkMoveMainState::EnterDie()
{
    SetSubState(MS_DIE, std::make_unique<CMkMoveDie>(m_Walker));
}

void CMkMoveMainState::EnterWait(int32_t a_Time)
{
    // The wait takes the hit id, so anything that checks for MS_HIT treats it as a hit.
    SetSubState(MS_HIT, std::make_unique<CMkMoveWait>(m_Walker, a_Time));
}

// ----- Wandering

int32_t CMkMoveDefault::DrawAmbientTime(uint32_t a_Random)
{
    // The remainder 0 to 9999, times 0.0002, adds 0 to just under 2 seconds; truncation gives 4 or
    // 5. A draw of 12345 gives 4.469, so 4000 ms; 7500 gives 5.5, so 5000 ms.
    const float seconds = 4.0f + static_cast<float>(a_Random % 10000u) * 0.0002f;
    return static_cast<int32_t>(seconds) * 1000;
}

CMkMoveDefault::CMkMoveDefault(CMkMovingEnemy& a_Enemy)
    : CMkMoveState(a_Enemy), m_AmbientTime(DrawAmbientTime(static_cast<uint32_t>(PlatformRand())))
{
}

void CMkMoveDefault::Start(int32_t)
{
    // Random wandering with no time limit; Resume undoes any halt left by an earlier state.
    m_Walker.GetMoveCommand().MoveRandom(KOVOTIME_NONE);
    m_Walker.Resume();
    m_Walker.PlayMotion(CMkEnemy::EM_WALKFW, true, CMkEnemy::RANDOM_SPEED);
}

void CMkMoveDefault::DoOnFrameCall(int32_t, int32_t a_Now)
{
    // While the wait runs nothing happens; when it expires, the calm sound plays and a new 4 or 5
    // second wait is drawn.
    if (m_AmbientTime.Update(a_Now))
        return;
    m_Walker.PlaySound(CMkEnemy::SE_CALM);
    m_AmbientTime = CKovoLifeTime(DrawAmbientTime(static_cast<uint32_t>(PlatformRand())));
}

// ----- Attack

CMkMoveAttack::CMkMoveAttack(CMkMovingEnemy& a_Enemy) : CMkEnemyAttack(a_Enemy), m_Walker(a_Enemy) {}

void CMkMoveAttack::Start(int32_t a_Now)
{
    // The base start runs first, then the walk resumes with the looping forward motion.
    CMkEnemyAttack::Start(a_Now);
    m_Walker.Resume();
    m_Walker.PlayMotion(CMkEnemy::EM_WALKFW, true, CMkEnemy::RANDOM_SPEED);
}

void CMkMoveAttack::DoOnFrameCall(int32_t, int32_t a_Now)
{
    // The walker keeps whatever move command is running; this state only watches detection.
    if (!m_Walker.IsTargetDetected(a_Now))
        SetFinished();
}

// ----- Hit

CMkMoveHit::CMkMoveHit(CMkMovingEnemy& a_Enemy) : CMkEnemyHit(a_Enemy), m_Walker(a_Enemy) {}

CMkMoveHit::~CMkMoveHit()
{
    // Resuming in the destructor means the walk restarts whatever replaces the hit, even if its
    // own start halts again.
    m_Walker.Resume();
}

void CMkMoveHit::Start(int32_t a_Now)
{
    CMkEnemyHit::Start(a_Now);
    // Halted after the base start, so the hit reaction plays in place.
    m_Walker.Halt();
}

// ----- Die

CMkMoveDie::CMkMoveDie(CMkMovingEnemy& a_Enemy) : CMkEnemyDie(a_Enemy), m_Walker(a_Enemy) {}

void CMkMoveDie::PlayDeath()
{
    m_Walker.Halt();
    m_Walker.PlayMotion(CMkEnemy::EM_DEATH, false, CMkEnemy::RANDOM_SPEED);
    // No sub-state is set under id 0, so the death motion is left running alone.
    SetSubState(0, nullptr);
}

// ----- Wait

CMkMoveWait::CMkMoveWait(CMkMovingEnemy& a_Enemy, int32_t a_Time) : CMkEnemyWait(a_Enemy, a_Time), m_Walker(a_Enemy)
{
}

void CMkMoveWait::Start(int32_t a_Now)
{
    CMkEnemyWait::Start(a_Now);
    // The stand-still move times the wait, so DoOnFrameCall reads the end from the move command
    // instead of a clock.
    m_Walker.GetMoveCommand().MoveStandStill(m_WaitTime.GetLifeTime());
    m_Walker.Halt();
}

void CMkMoveWait::DoOnFrameCall(int32_t, int32_t)
{
    CKovoCursorMoveCommand& move = m_Walker.GetMoveCommand();
    // A move command that was never initialized never counts as finished.
    if (move.IsInitialized() && move.IsFinished())
    {
        m_Walker.Resume();
        SetFinished();
    }
}

// ----- Sinking death

CMkDropDeadState::CMkDropDeadState(CMkMovingEnemy& a_Enemy, int32_t a_FadeTime)
    : CMkMoveState(a_Enemy), m_FadeTime(a_FadeTime), m_StartPosition(a_Enemy.GetPosition())
{
}

void CMkDropDeadState::Start(int32_t)
{
    // Stops the walk, shows the death smoke and stops blocking the player and AI paths before the
    // body sinks.
    m_Walker.Halt();
    CMkEnemyDie::StartSmoke(m_Walker);
    CKovoActor& actor = m_Walker.GetActor();
    actor.m_BlocksPlayer = false;
    actor.m_BlocksAIPath = false;
    actor.UpdateActorUserFlags();
    m_Walker.PlayMotion(CMkEnemy::EM_DEATH, false, CMkEnemy::RANDOM_SPEED);
    m_Walker.FireScriptEventNoArgs("AfterDestroyCommand");
    // The floor height under the starting point is found once and kept for every frame.
    m_FloorY = m_Walker.FindFloor(m_StartPosition).y;
}

void CMkDropDeadState::DoOnFrameCall(int32_t, int32_t a_Now)
{
    float y = m_FloorY;
    if (m_FadeTime.Update(a_Now))
    {
        const float f = m_FadeTime.GetFraction();
        // The fraction weights the starting height: with a start y of 100, a floor of 20 and f
        // 0.25, y is 40 and alpha is about 64.
        y = f * m_StartPosition.y + (1.0f - f) * m_FloorY;
        m_Walker.SetAlpha(255.0f * f);
        m_Walker.SetPosition({m_StartPosition.x, y, m_StartPosition.z});
        return;
    }
    // Once the fade time is over, the walker is set at the floor, fully transparent, then removed.
    m_Walker.SetAlpha(0.0f);
    m_Walker.SetPosition({m_StartPosition.x, y, m_StartPosition.z});
    m_Walker.Remove();
    SetFinished();
}

// ----- Move to start

CMkMoveMoveToStart::CMkMoveMoveToStart(CMkMovingEnemy& a_Enemy) : CMkMoveState(a_Enemy) {}

CMkMoveMoveToStart::~CMkMoveMoveToStart()
{
    // Nothing is unlinked when the walker stays at its start or no start point was found.
    if (!m_Walker.LeavesStartPoint() || m_Start == nullptr)
        return;
    // Nobody comes back to the start point.
    for (int link = MAX_WAYPOINT_LINKS - 1; link >= 0; --link)
    {
        const CKovoWayPointId id = m_Start->GetLink(link);
        if (id.IsValid())
            m_Start->RemoveLink(id);
    }
}

void CMkMoveMoveToStart::Start(int32_t)
{
    if (m_Walker.LeavesStartPoint())
    {
        CKovoWayPointSystem* wayPoints = m_Walker.GetSubLevel()->GetWayPointSystem();
        // Without a way-point system, m_Start stays null and the walk off is skipped.
        m_Start = wayPoints != nullptr ? wayPoints->GetWayPoint(m_Walker.GetWayPointId()) : nullptr;
        NALO_ASSERT(m_Start);
    }
    // The walker stands still during the start motion.
    m_Walker.GetMoveCommand().MoveStandStill(KOVOTIME_NONE);
    SetSubState(PHASE_START_MOTION, std::make_unique<CMkEnemyMoveToStart>(m_Walker));
}

void CMkMoveMoveToStart::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    switch (GetSubStateId())
    {
    case PHASE_START_MOTION:
    {
        CMkEnemyState& motion = GetSubState();
        motion.OnFrameCall(a_Step, a_Now);
        // The start motion is ticked by hand; nothing else happens until it ends.
        if (!motion.IsFinished())
            return;
        m_Walker.PlayMotion(CMkEnemy::EM_WALKFW, true, CMkEnemy::RANDOM_SPEED);
        if (!m_Walker.LeavesStartPoint() || m_Start == nullptr)
        {
            SetFinished();
            return;
        }
        CKovoWayPointId first = INVALID_WAYPOINT_ID;
        // The first valid link in index order is the way out.
        for (int link = 0; link < MAX_WAYPOINT_LINKS && !first.IsValid(); ++link)
            first = m_Start->GetLink(link);
        // A start point without links has nowhere to leave to: the walker
        // wanders from where it stands.
        if (!first.IsValid())
        {
            SetFinished();
            return;
        }
        // The walk leaves for that way point and then the walker waits for the move command.
        m_Walker.GetMoveCommand().MoveToWayPoint(first);
        SetSubState(PHASE_LEAVING, nullptr);
        break;
    }
    case PHASE_LEAVING:
    {
        CKovoCursorMoveCommand& move = m_Walker.GetMoveCommand();
        // Arriving and failing both end the state, so a blocked path cannot hold the walker here.
        if (move.IsFinished() || move.HasFailed())
            SetFinished();
        break;
    }
    default:
        NALO_ASSERT_TEXT(false, "false", "Invalid substate in CMkMoveMoveToStart::DoOnFrameCall");
    }
}
