// The spiders' states and shared measurements.
#include "MkSpiderState.h"

#include "MkShootSpider.h"
#include "MkTouchSpider.h"

#include "MkCursorActor.h"

#include "KovoActor.h"
#include "KovoClock.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloGeometry.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include <cfloat>
#include <cmath>

namespace
{
// With "TraceEnemyStates" of the application's settings on, the debug log
// tells what the kinds do, for following a fight in a recorded run.
bool TraceStates()
{
    // Built once, on the first call, as a function-local static.
    static CNaloSetting s_Trace("TraceEnemyStates", "Application", 0);
    return s_Trace.GetInt() != 0;
}
} // namespace

// ----- Shared measurements

namespace MkSpider
{
float ReadFallSpeed(const std::string& a_KindName)
{
    // Accepted bounds are 0 and FLT_MAX, with DEFAULT_FALL_SPEED as the fallback.
    return ReadEnemyFloat(a_KindName, "FallSpeed", DEFAULT_FALL_SPEED, 0.0f, FLT_MAX);
}

void MeasureAndHang(CMkMovingEnemy& a_Spider, float& a_CeilingHeight, float& a_FloorHeight)
{
    // Without a body in the sub-level there is nothing to measure from.
    if (!a_Spider.HasActor() || !a_Spider.TestSubLevel() || !a_Spider.GetActor().TestSubLevel())
        return;
    // Both heights are searched from the spider's current position, so the floor is the one below
    // where it stood, not below the ceiling.
    Vec3d position = a_Spider.GetPosition();
    a_CeilingHeight = a_Spider.FindCeiling(position).y;
    a_FloorHeight = a_Spider.FindFloor(position).y;
    // Only the height changes; x and z stay, so the spider hangs straight above where it was.
    position.y = a_CeilingHeight;
    a_Spider.SetPosition(position);
}

void SetupCollisionBox(CMkMovingEnemy& a_Spider)
{
    if (!a_Spider.HasActor())
        return;
    CMkCursorActor& actor = a_Spider.GetCursorActor();
    const Vec3d scale = actor.GetScale();
    ExtentBox box = actor.GetExtBox();
    // With scale 1 the box is -15..15 across and deep and 20 high; Min.y is left as it was.
    box.Min.x = -15.0f * scale.x;
    box.Min.z = -15.0f * scale.z;
    box.Max.x = 15.0f * scale.x;
    box.Max.y = 20.0f * scale.y;
    box.Max.z = 15.0f * scale.z;
    actor.SetExtBox(box);
}

bool HasMotion(int a_Type)
{
    // EM_START and EM_WALKBW are absent, so a spider neither rises nor steps back.
    return a_Type == CMkEnemy::EM_IDLE || a_Type == CMkEnemy::EM_WALKFW || a_Type == CMkEnemy::EM_HIT ||
           a_Type == CMkEnemy::EM_DEATH || a_Type == CMkEnemy::EM_SHOOT;
}

float GetViewAngle(CMkMovingEnemy& a_Spider, float a_WalkerViewAngle)
{
    // Full circle, 2π radians, only while a main state exists and is in its default sub-state.
    if (a_Spider.HasMainState() && a_Spider.GetMainState().IsDefault())
        return FULL_VIEW_ANGLE;
    return a_WalkerViewAngle;
}

float HorizontalDistance(const Vec3d& a_Position, const Vec3d& a_Point)
{
    // The height difference is ignored: a spider at (0,100,0) and a point at (3,0,4) are 5 apart.
    const float dx = a_Point.x - a_Position.x;
    const float dz = a_Point.z - a_Position.z;
    return std::sqrt(dx * dx + dz * dz);
}
} // namespace MkSpider

// The overload is chosen by the spider's static type when CMkSpiderAttack calls
// MakeSpiderFight(m_Enemy).
std::unique_ptr<CMkEnemyState> MakeSpiderFight(CMkTouchSpider& a_Spider)
{
    return std::make_unique<CMkToucherAttackState>(a_Spider);
}

std::unique_ptr<CMkEnemyState> MakeSpiderFight(CMkShootSpider& a_Spider)
{
    return std::make_unique<CMkShooterAttack>(a_Spider);
}

// ----- Default

CMkSpiderDefault::CMkSpiderDefault(CMkMovingEnemy& a_Spider) : CMkEnemyState(a_Spider) {}

// ----- Vertical move

template <class Spider>
CMkSpiderMoveToStart<Spider>::CMkSpiderMoveToStart(Spider& a_Spider, bool a_Down)
    : CMkMoveState(a_Spider), m_Enemy(a_Spider), m_Down(a_Down)
{
}

template <class Spider>
void CMkSpiderMoveToStart<Spider>::Start(int32_t)
{
    CKovoWayPointCursor& cursor = m_Enemy.GetCursorActor().GetWayPointCursor();
    // Only the way point indices are compared; a cursor between way points always walks first.
    if (!cursor.IsAtWayPoint() || cursor.GetWayPointId().GetIndex() != m_Enemy.GetWayPointId().GetIndex())
    {
        m_Enemy.GetMoveCommand().MoveToWayPoint(m_Enemy.GetWayPointId());
        // A fight that ended in one of its waits leaves the walk halted:
        // the spider would never get back to its thread.
        m_Enemy.Resume();
        // The walk motion loops until the move command finishes.
        m_Enemy.PlayMotion(CMkEnemy::EM_WALKFW, true, CMkEnemy::RANDOM_SPEED);
        SetSubState(PHASE_WALKING, nullptr);
        if (TraceStates())
            NaloTrace("%s walks to its start way point", m_Enemy.GetNaloName().c_str());
        return;
    }
    BeginVertical();
}

template <class Spider>
void CMkSpiderMoveToStart<Spider>::BeginVertical()
{
    // The vertical move sets the position by hand each frame, so the move command is cleared
    // first.
    m_Enemy.GetMoveCommand().Clear();
    // The thread's top is fixed here: the spider's x and z at this moment, at the ceiling height.
    m_ThreadTop = m_Enemy.GetPosition();
    m_ThreadTop.y = m_Enemy.GetCeilingHeight();
    m_Enemy.PlayMotion(CMkEnemy::EM_IDLE, false, CMkEnemy::RANDOM_SPEED);
    SetSubState(PHASE_VERTICAL, nullptr);
    if (TraceStates())
        NaloTrace("%s %s on its thread from %.1f", m_Enemy.GetNaloName().c_str(), m_Down ? "drops" : "climbs",
                  static_cast<double>(m_Enemy.GetPosition().y));
}

template <class Spider>
void CMkSpiderMoveToStart<Spider>::DoOnFrameCall(int32_t a_Step, int32_t)
{
    switch (GetSubStateId())
    {
    case PHASE_WALKING:
        if (m_Enemy.GetMoveCommand().IsFinished())
            BeginVertical();
        break;
    case PHASE_VERTICAL:
    {
        Vec3d position = m_Enemy.GetPosition();
        // Distance per frame is fall speed times the step in seconds: at 50 a second and a 0.02 s
        // step, 1 unit; a 200 unit drop takes 4 s.
        const float distance = m_Enemy.GetFallSpeed() * CKovoClock::ToSeconds(a_Step);
        if (m_Down)
        {
            position.y -= distance;
            if (position.y <= m_Enemy.GetFloorHeight())
            {
                // Clamped to the floor and finished on the frame that would overshoot it.
                position.y = m_Enemy.GetFloorHeight();
                SetFinished();
            }
        }
        else
        {
            position.y += distance;
            if (position.y >= m_Enemy.GetCeilingHeight())
            {
                position.y = m_Enemy.GetCeilingHeight();
                SetFinished();
            }
        }
        // Written even on the finishing frame, so the clamped height is the one kept.
        m_Enemy.SetPosition(position);
        if (IsFinished() && TraceStates())
            NaloTrace("%s is %s at %.1f", m_Enemy.GetNaloName().c_str(), m_Down ? "down" : "up",
                      static_cast<double>(position.y));
        // The thread, for this frame only.
        if (m_Enemy.TestSubLevel())
            AddLinePolysRGB(m_Enemy.GetSubLevel()->GetEngineWorld(), m_Enemy.GetActor().GetBoundingBoxCenter(),
                            m_ThreadTop, MkSpider::THREAD_GREY, MkSpider::THREAD_GREY, MkSpider::THREAD_GREY,
                            MkSpider::THREAD_GREY, MkSpider::THREAD_GREY, MkSpider::THREAD_GREY);
        break;
    }
    default:
        // Only the two phases exist; any other id only asserts.
        NALO_ASSERT_TEXT(false, "false", "CMkSpiderMoveToStart<Spider>::DoOnFrameCall: Invalid substate");
    }
}

// ----- Attack

template <class Spider>
CMkSpiderAttack<Spider>::CMkSpiderAttack(Spider& a_Spider) : CMkEnemyAttack(a_Spider), m_Enemy(a_Spider)
{
}

template <class Spider>
void CMkSpiderAttack<Spider>::Start(int32_t)
{
    // The fight's own start marks the target as seen; the drop does not.
    const float y = m_Enemy.GetPosition().y;
    // A drop only when strictly nearer the ceiling: with ceiling 300, floor 100 and y 250, it is
    // 50 against 150, so it drops; at equal distances it fights where it is.
    if (std::fabs(m_Enemy.GetCeilingHeight() - y) < std::fabs(m_Enemy.GetFloorHeight() - y))
        SetSubState(PHASE_DROPPING, std::make_unique<CMkSpiderMoveToStart<Spider>>(m_Enemy, true));
    else
    {
        SetSubState(PHASE_FIGHTING, MakeSpiderFight(m_Enemy));
        if (TraceStates())
            NaloTrace("%s fights at once at %.1f", m_Enemy.GetNaloName().c_str(), static_cast<double>(y));
    }
}

template <class Spider>
void CMkSpiderAttack<Spider>::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    CMkEnemyState& current = GetSubState();
    // The current part runs first; only then is its finishing checked, so each part gets the frame
    // it ends in.
    current.OnFrameCall(a_Step, a_Now);
    switch (GetSubStateId())
    {
    case PHASE_DROPPING:
        if (current.IsFinished())
            SetSubState(PHASE_FIGHTING, MakeSpiderFight(m_Enemy));
        break;
    case PHASE_FIGHTING:
        if (current.IsFinished())
            SetSubState(PHASE_CLIMBING, std::make_unique<CMkSpiderMoveToStart<Spider>>(m_Enemy, false));
        break;
    case PHASE_CLIMBING:
        if (current.IsFinished())
            SetFinished();
        break;
    default:
        NALO_ASSERT_TEXT(false, "false", "CMkSpiderAttack<Spider>::DoOnFrameCall : invalid substate");
    }
}

// The template members are defined in this file, so only these two kinds are instantiated for use
// elsewhere.
template class CMkSpiderMoveToStart<CMkTouchSpider>;
template class CMkSpiderMoveToStart<CMkShootSpider>;
template class CMkSpiderAttack<CMkTouchSpider>;
template class CMkSpiderAttack<CMkShootSpider>;

// ----- Main states

CMkTouchSpiderMainState::CMkTouchSpiderMainState(CMkTouchSpider& a_Spider)
    : CMkToucherMainState(a_Spider), m_Enemy(a_Spider)
{
}

void CMkTouchSpiderMainState::Start(int32_t a_Now)
{
    // The base start runs first; the default sub-state is entered after it, so a spider starts out
    // hanging.
    CMkToucherMainState::Start(a_Now);
    EnterDefault();
}

void CMkTouchSpiderMainState::EnterAttack()
{
    // The attack wraps drop, fight and climb; it finishes only after the climb ends.
    SetSubState(MS_ATTACK, std::make_unique<CMkSpiderAttack<CMkTouchSpider>>(m_Enemy));
}

void CMkTouchSpiderMainState::EnterDefault()
{
    SetSubState(MS_DEFAULT, std::make_unique<CMkSpiderDefault>(m_Enemy));
}

CMkShootSpiderMainState::CMkShootSpiderMainState(CMkShootSpider& a_Spider)
    : CMkShooterMainState(a_Spider), m_Enemy(a_Spider)
{
}

void CMkShootSpiderMainState::Start(int32_t a_Now)
{
    // As for the touching spider: the base start, then hanging.
    CMkShooterMainState::Start(a_Now);
    EnterDefault();
}

void CMkShootSpiderMainState::EnterAttack()
{
    // Drop, the shooting walkers' fight, then climb.
    SetSubState(MS_ATTACK, std::make_unique<CMkSpiderAttack<CMkShootSpider>>(m_Enemy));
}

void CMkShootSpiderMainState::EnterDefault()
{
    SetSubState(MS_DEFAULT, std::make_unique<CMkSpiderDefault>(m_Enemy));
}
