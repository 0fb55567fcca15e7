// The enemies' state machine: base, generic main state and sub-states.
#include "MkEnemyState.h"

#include "MKEnemy.h"

#include "MkSmokeEffect.h"

#include "IMKPlayer.h"

#include "KovoActor.h"
#include "KovoActorContents.h"
#include "KovoActorParticle.h"
#include "KovoActorSettings.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloTrace.h"

#include "Runtime/PlatformRandom.h"

// ----- Base

CMkEnemyState::CMkEnemyState(CMkEnemy& a_Enemy) : m_Enemy(a_Enemy) {}

CMkEnemyState::~CMkEnemyState() = default;

// No state runs while the enemy lacks an actor or that actor is outside every sub-level. The first
// frame that qualifies only starts the state, and DoOnFrameCall runs from the next frame on.
void CMkEnemyState::OnFrameCall(int32_t a_Step, int32_t a_Now)
{
    if (!m_Enemy.HasActor() || !m_Enemy.GetActor().TestSubLevel())
        return;
    if (!m_Started)
    {
        Begin(a_Now);
        return;
    }
    DoOnFrameCall(a_Step, a_Now);
}

void CMkEnemyState::Begin(int32_t a_Now)
{
    // The start time is stored before Start runs, and m_Started is set only after it.
    m_StartTime = a_Now;
    Start(a_Now);
    m_Started = true;
}

CMkEnemyState& CMkEnemyState::GetSubState()
{
    if (m_SubState == nullptr)
        NaloTrace("Substate = NULL for %s", "CMkEnemyState");
    // Callers must have given the current id a state object; ids entered with nullptr cannot use
    // this.
    NALO_ASSERT(m_SubState != 0);
    return *m_SubState;
}

void CMkEnemyState::SetSubState(int a_Id, std::unique_ptr<CMkEnemyState> a_State)
{
    // Entering the current id again does not restart it.
    if (a_Id == m_SubStateId)
        return;
    // The id changes first. A new object, or nullptr, then replaces and destroys the previous
    // sub-state, which runs destructors such as the attack counter's.
    m_SubStateId = a_Id;
    if (a_State.get() != m_SubState.get())
        m_SubState = std::move(a_State);
}

bool CMkEnemyState::IsMovingToStart() const { return m_SubStateId == CMkEnemyMainState::MS_MOVE_TO_START; }
bool CMkEnemyState::IsDefault() const { return m_SubStateId == CMkEnemyMainState::MS_DEFAULT; }
bool CMkEnemyState::IsAttacking() const { return m_SubStateId == CMkEnemyMainState::MS_ATTACK; }
bool CMkEnemyState::IsIdle() const { return m_SubStateId == CMkEnemyMainState::MS_IDLE; }
bool CMkEnemyState::IsHit() const { return m_SubStateId == CMkEnemyMainState::MS_HIT; }
bool CMkEnemyState::IsDying() const { return m_SubStateId == CMkEnemyMainState::MS_DIE; }

// ----- Main state

CMkEnemyMainState::CMkEnemyMainState(CMkEnemy& a_Enemy) : CMkEnemyState(a_Enemy) {}

void CMkEnemyMainState::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    // The sub-state runs before the transition check, so a phase that finishes this frame is
    // replaced in the same frame.
    GetSubState().OnFrameCall(a_Step, a_Now);
    if (GetSubStateId() != MS_DIE)
        Transition(a_Step, a_Now);
}

void CMkEnemyMainState::Start(int32_t)
{
    // The target is the sub-level's player only if it is the hero.
    CKovoGO* player = m_Enemy.GetSubLevel()->GetPlayer();
    auto* hero = dynamic_cast<IMKPlayer*>(player);
    if (hero != nullptr)
        m_Enemy.SetTarget(hero->GetActor().GetReference(), true);
    else
    {
        // Without the hero there is nobody to notice: the enemy keeps to itself.
        m_Enemy.Error(player == nullptr ? "no player to watch (player != 0)"
                                        : "the player is not the hero (mirkel != 0)");
        m_Enemy.SetTarget(CNaloRCPointer<CKovoObjectReference>(), false);
    }
    // Enemies that have a start motion play it before their default state.
    if (m_Enemy.HasMotion(CMkEnemy::EM_START))
        EnterMoveToStart();
    else
        EnterDefault();
}

void CMkEnemyMainState::Transition(int32_t, int32_t a_Now)
{
    // Finishing an attack or the move-to-start returns the enemy to default with the calm sound, a
    // detection in default starts an attack with the noticed sound, and a finished hit goes back
    // to attacking.
    switch (GetSubStateId())
    {
    case MS_MOVE_TO_START:
    case MS_ATTACK:
        if (GetSubState().IsFinished())
        {
            m_Enemy.PlaySound(CMkEnemy::SE_CALM);
            EnterDefault();
        }
        break;
    case MS_DEFAULT:
        if (m_Enemy.IsTargetDetected(a_Now))
        {
            m_Enemy.PlaySound(CMkEnemy::SE_NOTICED);
            EnterAttack();
        }
        break;
    case MS_IDLE:
        if (GetSubState().IsFinished())
            EnterDefault();
        break;
    case MS_HIT:
        if (GetSubState().IsFinished())
            EnterAttack();
        break;
    default:
        NALO_ASSERT_TEXT(false, "false", "Invalid case");
    }
}

void CMkEnemyMainState::EnterMoveToStart()
{
    NALO_ASSERT_TEXT(m_Enemy.HasMotion(CMkEnemy::EM_START), "m_Enemy.HasMotion(CMkEnemy::EM_START)", std::string());
    SetSubState(MS_MOVE_TO_START, std::make_unique<CMkEnemyMoveToStart>(m_Enemy));
}

void CMkEnemyMainState::EnterHit()
{
    // Hits taken while dying or already reeling are ignored, so a hit motion is never restarted.
    if (GetSubStateId() == MS_DIE || GetSubStateId() == MS_HIT)
        return;
    SetSubState(MS_HIT, std::make_unique<CMkEnemyHit>(m_Enemy));
}

// ----- Move to start

void CMkEnemyMoveToStart::Start(int32_t)
{
    NALO_ASSERT_TEXT(m_Enemy.HasMotion(CMkEnemy::EM_START), "m_Enemy.HasMotion(CMkEnemy::EM_START)", std::string());
    m_Enemy.PlayMotion(CMkEnemy::EM_START, false, CMkEnemy::RANDOM_SPEED);
}

void CMkEnemyMoveToStart::DoOnFrameCall(int32_t, int32_t)
{
    if (m_Enemy.GetActorMotion().IsFinished())
        SetFinished();
}

// ----- Attack

CMkEnemyAttack::CMkEnemyAttack(CMkEnemy& a_Enemy) : CMkEnemyState(a_Enemy)
{
    // The counter rises when an attack is created and falls when SetSubState destroys it, so it
    // counts the live attack and hit states.
    m_Enemy.IncAttackCounter();
}

CMkEnemyAttack::~CMkEnemyAttack()
{
    m_Enemy.DecAttackCounter();
}

void CMkEnemyAttack::Start(int32_t a_Now)
{
    m_Enemy.SetLastSeenTime(a_Now);
}

// ----- Hit

CMkEnemyHit::CMkEnemyHit(CMkEnemy& a_Enemy) : CMkEnemyState(a_Enemy)
{
    m_Enemy.IncAttackCounter();
}

CMkEnemyHit::~CMkEnemyHit()
{
    m_Enemy.DecAttackCounter();
}

void CMkEnemyHit::Start(int32_t)
{
    m_Enemy.PlaySound(CMkEnemy::SE_HIT);
    m_Enemy.PlayMotion(CMkEnemy::EM_HIT, false, CMkEnemy::RANDOM_SPEED);
}

void CMkEnemyHit::DoOnFrameCall(int32_t, int32_t)
{
    if (m_Enemy.GetActorMotion().IsFinished())
        SetFinished();
}

// ----- Die

CMkEnemyDie::CMkEnemyDie(CMkEnemy& a_Enemy) : CMkEnemyState(a_Enemy) {}

int CMkEnemyDie::GetScoreImage(int a_EnemyType)
{
    // Types outside 0..19 give 1, and types within 0..19 not listed here give 3; e.g. type 11
    // gives 4 and type 2 gives 3.
    switch (a_EnemyType)
    {
    case 0:
    case 3:
    case 6:
    case 18:
    case 19:
        return 1;
    case 1:
    case 4:
    case 7:
    case 14:
        return 2;
    case 9:
    case 10:
    case 11:
    case 16:
        return 4;
    default:
        return a_EnemyType >= 0 && a_EnemyType <= 19 ? 3 : 1;
    }
}

void CMkEnemyDie::StartSmoke(CMkEnemy& a_Enemy)
{
    // Enemies without a smoke effect die without smoke.
    if (CMkSmokeEffect* smoke = a_Enemy.GetSmokeEffect())
        smoke->Start(&a_Enemy.GetActor(), GetScoreImage(a_Enemy.GetEnemyType()));
}

void CMkEnemyDie::Start(int32_t)
{
    // Smoke starts before the death motion; kinds that override PlayDeath still get the smoke.
    StartSmoke(m_Enemy);
    PlayDeath();
}

void CMkEnemyDie::PlayDeath()
{
    m_Enemy.PlayMotion(CMkEnemy::EM_DEATH, false, CMkEnemy::RANDOM_SPEED);
    // Id 0 waits for the death motion, and no sub-state object is used.
    SetSubState(0, nullptr);
}

void CMkEnemyDie::StartFade()
{
    CKovoActor& actor = m_Enemy.GetActor();
    // The body no longer blocks the hero or collides.
    actor.m_BlocksPlayer = false;
    actor.m_BlocksAIPath = false;
    // The changed blocking flags only take effect once the user flags are updated.
    actor.UpdateActorUserFlags();
    m_Enemy.FireScriptEventNoArgs("AfterDestroyCommand");
    // The fade timer restarts here, so it always runs for the full FADE_TIME from the end of the
    // death.
    m_FadeTime = CKovoLifeTime(FADE_TIME);
    SetSubState(1, nullptr);
}

void CMkEnemyDie::DoOnFrameCall(int32_t, int32_t a_Now)
{
    switch (GetSubStateId())
    {
    case 0:
        if (m_Enemy.GetActorMotion().IsFinished())
            StartFade();
        break;
    case 1:
        if (m_FadeTime.Update(a_Now))
            m_Enemy.SetAlpha(m_FadeTime.GetFraction() * 255.0f);
        else
            m_Enemy.Remove();
        break;
    default:
        NALO_ASSERT_TEXT(false, "false", "Invalid state in CMkMoveDie");
    }
}

// ----- Break

CMkEnemyBreak::CMkEnemyBreak(CMkEnemy& a_Enemy) : CMkEnemyState(a_Enemy)
{
    NALO_ASSERT_TEXT(a_Enemy.GetActorSettings().GetNrParticleTypes() > 0,
                     "a_Enemy.GetActorSettings().m_SettingsData.m_ActorNrParticleTypes > 0", std::string());
}

// Breaking has no fade: the particles, the script event and the removal all happen in the first
// frame.
void CMkEnemyBreak::Start(int32_t)
{
    CMkEnemyDie::StartSmoke(m_Enemy);
    BreakApart();
    m_Enemy.FireScriptEventNoArgs("AfterDestroyCommand");
    m_Enemy.Remove();
}

void CMkEnemyBreak::BreakApart()
{
    CKovoActor& actor = m_Enemy.GetActor();
    CKovoActorSettings& settings = m_Enemy.GetActorSettings();
    const ExtentBox& box = actor.GetBoundingBox();
    const Vec3d centre = actor.GetBoundingBoxCenter();
    // Empty particle slots are skipped, and each remaining type adds a drawn count of particles
    // around the box centre.
    for (int type = 0; type < settings.GetNrParticleTypes(); ++type)
    {
        CKovoActorContents* contents = settings.GetParticleType(type);
        if (contents == nullptr)
            continue;
        // Bounded to what a frame can take, whatever the actor file says.
        const int count = DrawActorParticleCount(contents->m_MinNr, contents->m_MaxNr);
        for (int i = 0; i < count; ++i)
            AddActorParticle(&actor, box, *contents, &centre, nullptr);
    }
}

// ----- Wait

CMkEnemyWait::CMkEnemyWait(CMkEnemy& a_Enemy, int32_t a_WaitTime) : CMkEnemyState(a_Enemy), m_WaitTime(a_WaitTime) {}

void CMkEnemyWait::Start(int32_t)
{
    PlayIdle();
}

void CMkEnemyWait::PlayIdle()
{
    // The idle motion loops, so it keeps playing however long the wait lasts.
    m_Enemy.PlayMotion(CMkEnemy::EM_IDLE, true, CMkEnemy::RANDOM_SPEED);
}

void CMkEnemyWait::SetWaitTime(int32_t a_WaitTime)
{
    // This replaces the life time, so it starts counting afresh.
    m_WaitTime = CKovoLifeTime(a_WaitTime);
}

void CMkEnemyWait::DoOnFrameCall(int32_t, int32_t a_Now)
{
    // The wait finishes on the first frame after its life time stops running.
    if (!m_WaitTime.Update(a_Now))
        SetFinished();
}
