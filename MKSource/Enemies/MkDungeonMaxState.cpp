/*
 * Drives the dungeon boss's fight and death through state objects. The main state swaps in the
 * boss's own attack and death sub-states. The attack cycles through salvo, rise, look and descent,
 * moving on whenever the current phase reports it is finished and tracing each phase entry with
 * the game time. The salvo follows the progress of the machine top's shot motion, while rise and
 * descent set the boss's height through SetPhase over the rise time. Death replaces the death
 * motion with a choke that lifts the boss and then hands over to the common fade.
 */
#include "MkDungeonMaxState.h"

#include "MkDungeonMax.h"
#include "MkMachine.h"

#include "KovoActor.h"
#include "KovoActorMotion.h"
#include "KovoClock.h"

#include "NaloAssert.h"
#include "NaloTrace.h"

namespace
{
// The top's motion player, or null for a machine without its top.
CKovoActorMotion* TopMotion(CMkDungeonMax& a_Boss)
{
    // Both the salvo and its shot motion depend on this player, so a missing top ends the salvo
    // instead of stalling it.
    CMkMachine* machine = a_Boss.GetMachine();
    if (machine == nullptr || machine->GetTop() == nullptr)
        return nullptr;
    return &machine->GetTop()->GetMotionPlayer();
}
// One line a phase of the fight, with the game time: few enough to keep.
void TracePhase(CMkDungeonMax& a_Boss, const char* a_Phase)
{
    NaloTrace("%s %s at %d ms", a_Boss.GetNaloName().c_str(), a_Phase, static_cast<int>(MODULE_Clock.GetTime()));
}
} // namespace

// ----- Main state

CMkDungeonMainState::CMkDungeonMainState(CMkDungeonMax& a_Enemy) : CMkStandMainState(a_Enemy), m_Boss(a_Enemy) {}

void CMkDungeonMainState::EnterAttack()
{
    // Replacing the sub-state destroys the previous one.
    SetSubState(MS_ATTACK, std::make_unique<CMkDmAttackState>(m_Boss));
}

void CMkDungeonMainState::EnterDie()
{
    SetSubState(MS_DIE, std::make_unique<CMkDmDie>(m_Boss));
}

// ----- Attack

CMkDmAttackState::CMkDmAttackState(CMkDungeonMax& a_Enemy) : CMkEnemyAttack(a_Enemy), m_Boss(a_Enemy) {}

void CMkDmAttackState::Start(int32_t a_Now)
{
    // The base records the last-seen time. EnterShoot only creates the salvo, which starts on the
    // next frame; the idle motion is on the boss and the shot motion is on the top, so both can
    // play at once.
    CMkEnemyAttack::Start(a_Now);
    EnterShoot();
    m_Enemy.PlayMotion(CMkEnemy::EM_IDLE, true, CMkEnemy::RANDOM_SPEED);
}

void CMkDmAttackState::EnterShoot()
{
    TracePhase(m_Boss, "fires from its machine");
    SetSubState(SHOOT, std::make_unique<CMkDmShootState>(m_Boss));
}

void CMkDmAttackState::EnterRise()
{
    TracePhase(m_Boss, "rises out of its machine");
    SetSubState(RISE, std::make_unique<CMkDmRise>(m_Boss, m_Boss.GetRiseTime()));
}

void CMkDmAttackState::EnterLook()
{
    TracePhase(m_Boss, "looks around");
    SetSubState(LOOK, std::make_unique<CMkDmLook>(m_Boss));
}

void CMkDmAttackState::EnterDescend()
{
    TracePhase(m_Boss, "sinks into its machine");
    SetSubState(DESCEND, std::make_unique<CMkDmDescend>(m_Boss, m_Boss.GetRiseTime()));
}

void CMkDmAttackState::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    CMkEnemyState& current = GetSubState();
    // The first call only starts the sub-state, and a newly entered phase starts on the following
    // frame.
    current.OnFrameCall(a_Step, a_Now);
    if (!current.IsFinished())
        return;
    // Every step enters a different id, so SetSubState never ignores it, and the cycle repeats
    // until the main state leaves the attack.
    switch (GetSubStateId())
    {
    case SHOOT:
        EnterRise();
        break;
    case RISE:
        EnterLook();
        break;
    case LOOK:
        EnterDescend();
        break;
    case DESCEND:
        EnterShoot();
        break;
    default:
        NALO_ASSERT_TEXT(false, "false", "Unreachable code");
        break;
    }
}

// ----- Salvo

CMkDmShootState::CMkDmShootState(CMkDungeonMax& a_Enemy) : CMkStandState(a_Enemy), m_Boss(a_Enemy) {}

void CMkDmShootState::Start(int32_t)
{
    // The salvo begins with its first draw as soon as it starts.
    Draw();
}

void CMkDmShootState::Draw()
{
    SetSubState(DRAWING, nullptr);
    // The shot motion goes through the boss's PlayMotion to the machine's top, which is the same
    // player TopMotion reads.
    m_Enemy.PlayMotion(CMkEnemy::EM_SHOOT, false, CMkEnemy::RANDOM_SPEED);
}

void CMkDmShootState::DoOnFrameCall(int32_t, int32_t)
{
    CKovoActorMotion* motion = TopMotion(m_Boss);
    if (motion == nullptr)
    {
        // No top, no guns: the salvo is over at once.
        SetFinished();
        return;
    }
    switch (GetSubStateId())
    {
    case DRAWING:
        // The double shot fires once the top's motion passes the configured draw point, not at the
        // motion's start.
        if (motion->GetPart() >= m_Boss.GetShootInfo().GetDrawPart())
        {
            m_Boss.ShootAtTarget();
            ++m_ShotCount;
            SetSubState(FIRED, nullptr);
        }
        break;
    case FIRED:
        if (motion->IsFinished())
        {
            // With three shots per salvo, shoot1 plays three times and fires six projectiles; the
            // next draw follows immediately, with no pause.
            if (m_ShotCount < m_Boss.GetShootInfo().GetShotsPerSalvo())
                Draw();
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

// ----- Rise and descent

CMkDmMove::CMkDmMove(CMkDungeonMax& a_Enemy, int32_t a_LifeTime, int a_Direction)
    : CMkStandState(a_Enemy), m_Boss(a_Enemy), m_LifeTime(a_LifeTime), m_Direction(a_Direction)
{
}

CMkDmRise::CMkDmRise(CMkDungeonMax& a_Enemy, int32_t a_LifeTime)
    : CMkDmMove(a_Enemy, a_LifeTime, CMkDungeonMax::RISING)
{
}

CMkDmDescend::CMkDmDescend(CMkDungeonMax& a_Enemy, int32_t a_LifeTime)
    : CMkDmMove(a_Enemy, a_LifeTime, CMkDungeonMax::DESCENDING)
{
}

void CMkDmMove::Start(int32_t)
{
    // The first frame puts the boss at the start of its path, and the lid motion matches the
    // direction.
    m_Boss.SetPhase(0.0f, m_Direction);
    m_Boss.SetExtraMotion(m_Direction == CMkDungeonMax::RISING ? CMkDungeonMax::EXTRA_LID_OPEN
                                                                : CMkDungeonMax::EXTRA_LID_CLOSE,
                          false, 1.0f);
}

void CMkDmMove::DoOnFrameCall(int32_t, int32_t a_Now)
{
    if (m_LifeTime.Update(a_Now))
    {
        // The phase is 1 minus the life time's fraction; e.g. a fraction of 0.25 gives phase 0.75,
        // so a rising boss sits at foot + 0.75 * range.
        m_Boss.SetPhase(1.0f - m_LifeTime.GetFraction(), m_Direction);
        return;
    }
    // The last frame sets the end height exactly, whatever the previous frame reached.
    m_Boss.SetPhase(1.0f, m_Direction);
    SetFinished();
}

// ----- Look

CMkDmLook::CMkDmLook(CMkDungeonMax& a_Enemy) : CMkStandState(a_Enemy), m_Boss(a_Enemy) {}

void CMkDmLook::Start(int32_t)
{
    m_Enemy.PlayMotion(CMkEnemy::EM_IDLE, false, CMkEnemy::RANDOM_SPEED);
}

void CMkDmLook::DoOnFrameCall(int32_t a_Step, int32_t)
{
    // The look ends only when elapsed time exceeds the look time; with a look time of 3000 and 16
    // ms steps, that happens on frame 188 at 3008.
    m_Elapsed += a_Step;
    if (m_Boss.GetLookTime() < m_Elapsed)
        SetFinished();
}

// ----- Death

CMkDmDie::CMkDmDie(CMkDungeonMax& a_Enemy) : CMkEnemyDie(a_Enemy), m_Boss(a_Enemy) {}

void CMkDmDie::PlayDeath()
{
    // The base Start makes the smoke and then calls this, so the choke takes the place of the
    // plain death motion.
    EnterChoke();
}

void CMkDmDie::EnterChoke()
{
    TracePhase(m_Boss, "chokes");
    SetSubState(0, std::make_unique<CMkDmChoke>(m_Boss));
}

void CMkDmDie::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    // After StartFade sets id 1, the base class runs the fade and removal.
    if (GetSubStateId() != 0)
    {
        CMkEnemyDie::DoOnFrameCall(a_Step, a_Now);
        return;
    }
    CMkEnemyState& choke = GetSubState();
    choke.OnFrameCall(a_Step, a_Now);
    if (choke.IsFinished())
        StartFade();
}

// The position is captured once, so each frame's lift is measured from where the boss stood when
// it began to die.
CMkDmChoke::CMkDmChoke(CMkDungeonMax& a_Enemy) : CMkStandState(a_Enemy), m_Boss(a_Enemy), m_Position(a_Enemy.GetPosition())
{
}

void CMkDmChoke::Start(int32_t)
{
    m_Enemy.PlayMotion(CMkEnemy::EM_DEATH, false, CMkEnemy::RANDOM_SPEED);
}

void CMkDmChoke::DoOnFrameCall(int32_t, int32_t)
{
    CKovoActorMotion& motion = m_Enemy.GetActorMotion();
    if (motion.IsFinished())
    {
        SetFinished();
        return;
    }
    Vec3d position = m_Position;
    // The lift follows the motion's progress without adding up over frames; e.g. a part of 0.5
    // raises the boss by 6 units.
    position.y += motion.GetPart() * LIFT;
    m_Boss.SetPosition(position);
}
