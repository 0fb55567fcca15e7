/*
 * Runs the waking statues' behaviour. The main state puts a stone sub-state in place by default
 * and an alert when attacking. The alert wakes the statue, then watches. A hero in attack range
 * makes each kind create its own fight: the knight swings, the gargoyle shoots. When the fight
 * ends, the alert goes back to watching. Losing the hero plays the wake motion backwards and
 * finishes the alert.
 */
#include "MkKnightState.h"

#include "MkGargoyle.h"
#include "MkKnight.h"

#include "KovoActor.h"

#include "NaloAssert.h"

// ----- Alert

void CMkStonedAlert::Start(int32_t)
{
    // Waking is no sighting: a statue woken by a shot from out of its sight
    // turns back to stone once the shot's memory has passed.
    if (m_Enemy.HasMotion(CMkEnemy::EM_START))
    {
        // The wake motion plays once, forward at 1.7; the alert waits in WAKING until it ends.
        m_Enemy.PlayMotion(CMkEnemy::EM_START, false, WAKE_SPEED);
        SetSubState(WAKING, nullptr);
    }
    else
    {
        m_Enemy.PlayMotion(CMkEnemy::EM_IDLE, true, CMkEnemy::RANDOM_SPEED);
        // Without a wake motion there is nothing to wait for, so the looping idle starts and
        // watching begins at once.
        SetSubState(WATCHING, nullptr);
    }
}

void CMkStonedAlert::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    switch (GetSubStateId())
    {
    case WAKING:
        if (m_Enemy.GetActorMotion().IsFinished())
            SetSubState(WATCHING, nullptr);
        break;
    case WATCHING:
        // Range is tested before detection, so a hero in range is fought even on a frame where
        // detection has lapsed.
        if (m_Enemy.IsTargetInAttackRange(a_Now))
            EnterAttackState();
        else if (!m_Enemy.IsTargetDetected(a_Now))
        {
            // The wake-up motion backwards, back into stone.
            if (m_Enemy.HasMotion(CMkEnemy::EM_START))
                m_Enemy.PlayMotion(CMkEnemy::EM_START, false, -WAKE_SPEED);
            // Finishing here hands control back to the main state, which picks the next sub-state.
            SetFinished();
        }
        break;
    case FIGHTING:
        // The fight is ticked by hand; when it reports finished, watching resumes, so range and
        // detection are tested again next frame.
        GetSubState().OnFrameCall(a_Step, a_Now);
        if (GetSubState().IsFinished())
            SetSubState(WATCHING, nullptr);
        break;
    default:
        NALO_ASSERT_TEXT(false, "false", "Invalid substate in CMkStonedAlert::DoOnFrameCall");
        // An unknown id ends the alert rather than running on in an undefined sub-state.
        SetFinished();
        break;
    }
}

CMkKnightAlert::CMkKnightAlert(CMkKnight& a_Enemy) : CMkStonedAlert(a_Enemy), m_Knight(a_Enemy) {}

void CMkKnightAlert::EnterAttackState()
{
    // Each entry into the fight builds a fresh attack, so m_Hit starts false.
    SetSubState(FIGHTING, std::make_unique<CMkKnightAttack>(m_Knight));
}

CMkGargoyleAlert::CMkGargoyleAlert(CMkGargoyle& a_Enemy) : CMkStonedAlert(a_Enemy), m_Gargoyle(a_Enemy) {}

void CMkGargoyleAlert::EnterAttackState()
{
    SetSubState(FIGHTING, std::make_unique<CMkStandShootAttack>(m_Gargoyle));
}

// ----- Main states

CMkKnightMainState::CMkKnightMainState(CMkKnight& a_Enemy) : CMkStandMainState(a_Enemy), m_Knight(a_Enemy) {}

void CMkKnightMainState::EnterAttack()
{
    SetSubState(MS_ATTACK, std::make_unique<CMkKnightAlert>(m_Knight));
}

void CMkKnightMainState::EnterDefault()
{
    // Constructing the stone sub-state clears the awake flag and stops motion looping; its
    // destructor sets the flag again when it is replaced.
    SetSubState(MS_DEFAULT, std::make_unique<CMkStoned<CMkKnight>>(m_Knight));
}

CMkGargoyleMainState::CMkGargoyleMainState(CMkGargoyle& a_Enemy) : CMkStandMainState(a_Enemy), m_Gargoyle(a_Enemy) {}

void CMkGargoyleMainState::EnterAttack()
{
    SetSubState(MS_ATTACK, std::make_unique<CMkGargoyleAlert>(m_Gargoyle));
}

void CMkGargoyleMainState::EnterDefault()
{
    SetSubState(MS_DEFAULT, std::make_unique<CMkStoned<CMkGargoyle>>(m_Gargoyle));
}

// ----- The knight's swings

CMkKnightAttack::CMkKnightAttack(CMkKnight& a_Enemy) : CMkStandAttack(a_Enemy), m_Knight(a_Enemy) {}

void CMkKnightAttack::Start(int32_t)
{
    // Nor is the first swing: the knight swings on only while the hero
    // stays detected by sight or shot.
    m_Enemy.PlayMotion(CMkEnemy::EM_SHOOT, false, SWING_SPEED);
}

void CMkKnightAttack::DoOnFrameCall(int32_t, int32_t a_Now)
{
    // Detection is checked before anything else, so a swing can be cut off halfway once the hero
    // is lost.
    if (!m_Enemy.IsTargetDetected(a_Now))
    {
        SetFinished();
        return;
    }
    CKovoActorMotion& motion = m_Enemy.GetActorMotion();
    if (motion.IsFinished())
    {
        // A finished swing starts the next one and clears m_Hit, so each swing may hurt once.
        m_Hit = false;
        m_Enemy.PlayMotion(CMkEnemy::EM_SHOOT, false, SWING_SPEED);
        return;
    }
    if (m_Hit)
        return;
    const float part = motion.GetPart();
    // The blow window is open only strictly between the knight's collision start and end parts of
    // the motion.
    if (!(part > m_Knight.GetCollisionStart() && part < m_Knight.GetCollisionEnd()))
        return;
    Vec3d tip = m_Knight.GetCollisionPoint();
    const Vec3d centre = m_Enemy.GetActor().GetBoundingBoxCenter();
    // The tip is pushed out 30% further from the box centre along each axis: a centre x of 0 and a
    // bone x of 10 give 13.
    tip.x += 0.3f * (tip.x - centre.x);
    tip.y += 0.3f * (tip.y - centre.y);
    tip.z += 0.3f * (tip.z - centre.z);
    // A touch closes the window for the rest of this swing.
    m_Hit = m_Knight.TouchTest(tip, centre);
}
