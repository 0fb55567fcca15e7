// The hero's movement: turning towards the wanted direction, the wanted
// direction relative to the level camera, and the movement state machine
// (walking, stepping up, jumping with the super jump, debug flight) over the
// framework player's sweeps.
#include "MKPlayer.h"

#include "MkPlayerInput.h"
#include "MkPlayerProperties.h"

#include "IKovoModel.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoPlayerDebug.h"

#include "NaloAssert.h"
#include "NaloGeometry.h"
#include "NaloTrace.h"

#include "Engine/Quat.h"
#include "Engine/Xform.h"

#include <cmath>

namespace
{
constexpr float c_Pi = 3.14159265358979f;
// A turn smaller than this is done at once.
constexpr float c_SnapAngle = 0.3926991f;
// The share of the remaining turn made per second. Example: a 16 ms frame gives t = 0.0976 while
// walking and 0.0384 while standing.
constexpr float c_TurnRateWalking = 6.1f;
constexpr float c_TurnRateStanding = 2.4f;
// A walk probes this much further than the wanted step.
constexpr float c_WalkProbe = 1.4f;
// A super jump keeps this much of the sideways speed.
constexpr float c_SuperJumpSideways = 0.4f;

bool IsZero(const Vec3d& a_V)
{
    return a_V.x == 0.0f && a_V.y == 0.0f && a_V.z == 0.0f;
}

Vec3d Scaled(const Vec3d& a_V, float a_Factor)
{
    return Vec3d{a_V.x * a_Factor, a_V.y * a_Factor, a_V.z * a_Factor};
}

Vec3d Sum(const Vec3d& a_A, const Vec3d& a_B)
{
    return Vec3d{a_A.x + a_B.x, a_A.y + a_B.y, a_A.z + a_B.z};
}

// A zero vector comes back unchanged instead of being normalised.
Vec3d Unit(Vec3d a_V)
{
    if (!IsZero(a_V))
        Vec3d_Normalize(&a_V);
    return a_V;
}

// False when no engine exists.
bool CollisionOff()
{
    return CKovoEngine::Exists() && !CKovoEngine::Instance().GetCollisionEnabled();
}

} // namespace

// ---------------------------------------------------------------- turning

void CMKPlayer::HandleInput(int32_t, int32_t a_Step, CKovoPlayerInput& a_Previous, CKovoPlayerInput& a_Input)
{
    // Input of another type is ignored.
    auto* input = dynamic_cast<CMkPlayerInput*>(&a_Input);
    if (input == nullptr)
        return;
    const bool sideStep = input->IsSideStep();
    // Targeting runs every frame, even when the hero stands still.
    ChooseTarget();
    if (!input->IsMoving() || !m_InputEnabled || m_CameraHoldsInput || IsDead())
    {
        // Copying the previous orientation keeps the hero from turning while it stands or its
        // controls are held.
        if (auto* previous = dynamic_cast<CMkPlayerInput*>(&a_Previous))
            input->SetOrientation(previous->GetOrientation());
        // Held controls ask for nothing this frame.
        if (!m_InputEnabled || m_CameraHoldsInput)
            input->ClearActions(input->GetOrientation().z);
        return;
    }

    // This also rewrites the input's movement, so the z read at 759 is the rewritten value: 0 for
    // side steps, turn-only moves and while shooting, which gives the standing rate.
    const Vec3d direction = GetMoveDirection(*input);
    float wanted = NormalizeAngle(HeadingFromTo(Vec3d{0.0f, 0.0f, 0.0f}, direction));
    float current = NormalizeAngle(GetHeading());
    CKovoGO* target = GetTargetObject() != nullptr ? GetTargetObject() : GetTargetActor();
    // A locked target turns the hero towards it from the body's position. A lock without a target,
    // or a side step, keeps the current heading.
    if (m_TargetLocked && target != nullptr)
    {
        const Vec3d from = m_Actor != nullptr ? m_Actor->GetPosition() : GetPosition();
        wanted = HeadingFromTo(from, target->GetPosition());
    }
    else if (m_TargetLocked || sideStep)
        wanted = current;

    // Both angles onto one side of the seam at pi, so that their difference
    // is the real turn.
    float offset = 0.0f;
    // Example: current 0.2 and wanted −0.3 both become 1.77 and 1.27, a difference of 0.5. Without
    // the shift, wanted would wrap to 5.98, and the snap test would see almost a full circle.
    if ((current >= 0.0f && wanted < 0.0f && current < c_Pi * 0.5f) ||
        (current < 0.0f && wanted >= 0.0f && current > -c_Pi * 0.5f))
    {
        offset = c_Pi * 0.5f;
        current += offset;
        wanted += offset;
    }
    // Both angles now lie in 0 to 2 pi.
    if (current < 0.0f)
        current += 2.0f * c_Pi;
    if (wanted < 0.0f)
        wanted += 2.0f * c_Pi;

    float t = 1.0f;
    // A turn smaller than the snap angle is done in one frame (t = 1); a larger one turns by a
    // share of the frame's time, capped at 1.
    if (std::fabs(wanted - current) >= c_SnapAngle)
    {
        const float rate = input->GetMovement().z != 0.0f ? c_TurnRateWalking : c_TurnRateStanding;
        t = std::fmin(static_cast<float>(a_Step) * 0.001f * rate, 1.0f);
    }
    const Vec3d up{0.0f, 1.0f, 0.0f};
    Quat from;
    Quat to;
    Quat_SetFromAxisAngle(&from, &up, current);
    Quat_SetFromAxisAngle(&to, &up, wanted);
    Quat turned;
    Quat_SlerpShortest(&from, &to, t, &turned);
    Quat_Normalize(&turned);
    Vec3d axis{0.0f, 1.0f, 0.0f};
    float angle = 0.0f;
    Quat_GetAxisAngle(&turned, &axis, &angle);
    // The axis can come back pointing down; flipping the sign keeps the angle a turn about +y.
    if (axis.y < 0.0f)
        angle = -angle;
    // Subtracting the offset undoes the shift made at 744.
    const float heading = NormalizeAngle(angle - offset);

    Vec3d orientation = input->GetOrientation();
    // A side step keeps the unturned heading. The orientation is stored a quarter turn less than
    // the heading.
    orientation.y = (sideStep ? NormalizeAngle(current - offset) : heading) - c_Pi * 0.5f;
    input->SetOrientation(orientation);
}

Vec3d CMKPlayer::GetMoveDirection(CMkPlayerInput& a_Input)
{
    const Vec3d m = a_Input.GetMovement();
    const bool sideStep = a_Input.IsSideStep() || m_TargetLocked;
    NALO_ASSERT_TEXT(CKovoEngine::Exists() && CKovoEngine::Instance().GetLevelCamera().IsNotNull(), "m_Pointer",
                     std::string());
    // The camera's up axis, flattened onto the ground, serves as forward; its left axis is
    // flattened the same way.
    const Xform view = CKovoEngine::Instance().GetLevelCamera()->GetTransform();
    Vec3d forward;
    Vec3d left;
    Xform_GetUp(&view, &forward);
    Xform_GetLeft(&view, &left);
    forward.y = 0.0f;
    forward = Unit(forward);
    left.y = 0.0f;
    Vec3d d{0.0f, 0.0f, 0.0f};

    // For forward input (or none) the direction is forward plus the chosen side. The movement
    // becomes straight ahead, because the hero turns to face that direction.
    if (!sideStep && m.z <= 0.0f)
    {
        if (m.z != 0.0f)
            d = forward;
        if (m.x < 0.0f)
            d = Sum(d, left);
        else if (m.x > 0.0f)
            d = Sum(d, Scaled(left, -1.0f));
        d = Unit(d);
        // In control mode 1 a purely sideways key only turns the hero.
        const bool turnOnly = m.x != 0.0f && m.z == 0.0f && m_ControlMode == 1;
        a_Input.SetMovement(turnOnly ? Vec3d{0.0f, 0.0f, 0.0f} : Vec3d{0.0f, 0.0f, -1.0f});
    }
    else if (!sideStep)
    {
        if (m.x > 0.0f)
            d = Sum(forward, left);
        else if (m.x < 0.0f)
            d = Sum(forward, Scaled(left, -1.0f));
        else
            d = forward;
        d = Unit(d);
        a_Input.SetMovement(Vec3d{0.0f, 0.0f, 1.0f});
    }
    else if (!m_TargetLocked)
        a_Input.SetMovement(Vec3d{m.x, 0.0f, 0.0f});

    // Holding Fire with any skill makes the hero stand still.
    if (IsFireHeld() && GetMkProperties().GetSkills() != 0)
        a_Input.SetMovement(Vec3d{0.0f, 0.0f, 0.0f});
    return d;
}

// ---------------------------------------------------------------- moving

bool CMKPlayer::IsSuperJumpTap()
{
    const int32_t now = MODULE_Clock.GetTime();
    // The interval since the previous test, in ms. Each test restarts the interval. Example: with
    // a window of 100 to 400, taps 250 ms apart pass and taps 450 ms apart do not.
    const auto since = static_cast<float>(CKovoClock::TimeDiff(now, m_PreviousTapTime));
    m_PreviousTapTime = now;
    return m_SJumpMinTapTime < since && since <= m_SJumpMaxTapTime;
}

void CMKPlayer::StartJump(const Vec3d& a_Velocity)
{
    m_PlayerMoveState = PMS_JUMPING;
    m_Velocity = a_Velocity;
    // A jump from a moving model keeps that model's velocity.
    if (IKovoModel* below = GetModelBelow())
        m_Velocity = Sum(m_Velocity, below->GetVelocity());
}

Vec3d CMKPlayer::Move(const Vec3d& a_Position, const Vec3d& a_Velocity, float a_Seconds)
{
    // Held controls leave the hero where it is, with no collision and no previous position stored.
    if (!m_InputEnabled || m_CameraHoldsInput)
        return a_Position;
    if (CollisionOff())
        m_PlayerMoveState = PMS_DEBUG;
    // A push with an upward part launches a jump at the push's scaled velocity.
    if (m_PushVector.y > 0.0f)
    {
        m_PlayerMoveState = PMS_JUMPING;
        m_Velocity = Scaled(m_PushVector, GetWorldScale());
    }
    const Vec3d step = Scaled(a_Velocity, a_Seconds);

    Vec3d p = a_Position;
    switch (m_PlayerMoveState)
    {
    case PMS_WALKING:
        p = MoveWalking(a_Position, a_Velocity, a_Seconds);
        break;
    case PMS_STEPPING_UP:
        p = MoveSteppingUp(a_Position, a_Seconds);
        break;
    case PMS_DEBUG:
        p = Sum(a_Position, step);
        // When collision comes back, the flight ends as a fall that starts from rest.
        if (!CollisionOff())
        {
            m_PlayerMoveState = PMS_JUMPING;
            m_Velocity = Vec3d{0.0f, 0.0f, 0.0f};
        }
        break;
    default:
        // The jump's value and the one below it above the framework's states.
        if (static_cast<int32_t>(m_PlayerMoveState) == 3 || m_PlayerMoveState == PMS_JUMPING)
        {
            p = MoveJumping(a_Position, a_Velocity, a_Seconds);
            break;
        }
        NALO_ASSERT_TEXT(false, "false", "invalid PlayerMoveState");
        return a_Position;
    }

    if (DebugPlayerPosition())
    {
        NaloTrace("Player state after is:");
        TraceVector(p, "userPos");
        TraceVector(step, "userDir");
        NaloTrace("%s", PlayerMoveStateText(m_PlayerMoveState));
    }
    // Collision with actors and models runs after every state's step, including debug flight.
    CollideWithActors(p);
    if (!CollideWithModels(p) && DebugPlayerCollision())
        NaloTrace("Player was inside a model that should have stopped him");
    SetPreviousPosition(p);
    return p;
}

Vec3d CMKPlayer::MoveWalking(const Vec3d& a_Start, const Vec3d& a_Velocity, float a_Seconds)
{
    // An upward part of the walk is dropped. The probe reaches 1.4 times as far as the step.
    Vec3d step = Scaled(a_Velocity, a_Seconds);
    if (step.y > 0.0f)
        step.y = 0.0f;
    const Vec3d probe = Scaled(a_Velocity, c_WalkProbe * a_Seconds);
    const Vec3d drop{0.0f, -GetFloorProbeDepth(), 0.0f};
    const float unit = GetStepEpsilon();
    Vec3d p = a_Start;

    if (!IsZero(step))
    {
        // A wall may be a step. The hero is raised by the step-up vector, nudged ahead, and set
        // down again; landing higher than the start means a ledge.
        const KovoPlayerHitResult h = ClipMoveByHitPlanes(3, p, probe);
        if (h.HitWall)
        {
            // The probe's horizontal direction, two step units long. Example: a unit of 0.5 and a
            // probe of (3, 0, 4) give (0.6, 0, 0.8).
            m_StepAhead = Scaled(Unit(Vec3d{probe.x, 0.0f, probe.z}), 2.0f * unit);
            const Vec3d remembered = p;
            const Vec3d& up = GetStepUpVector();
            ClipMoveByHitPlanes(1, p, up);
            // The box's top is lowered while the hero is raised and restored at 924; the two calls
            // must stay paired.
            m_BoundingBox.AddToMaxY(-up.y);
            ClipMoveByHitPlanes(3, p, m_StepAhead);
            const KovoPlayerHitResult f = ClipMoveByHitPlanes(1, p, GetStepDownVector());
            m_BoundingBox.AddToMaxY(up.y);
            if (f.CanStand && p.y > remembered.y)
            {
                // The climb aims one unit above the ledge. The rise is then tested from the start;
                // only a rise that hits no plane, followed by a higher landing, enters stepping
                // up.
                m_StepTarget = p.y + unit;
                p = remembered;
                const KovoPlayerHitResult rise = ClipMoveByHitPlanes(1, p, Vec3d{0.0f, m_StepTarget - p.y, 0.0f});
                if (rise.PlanesHit == 0)
                {
                    ClipMoveByHitPlanes(3, p, m_StepAhead);
                    const KovoPlayerHitResult land = ClipMoveByHitPlanes(1, p, GetStepDownVector());
                    if (land.CanStand && p.y > remembered.y)
                    {
                        m_PlayerMoveState = PMS_STEPPING_UP;
                        // The start is returned: this frame does not move, and MoveSteppingUp does
                        // the climb.
                        return remembered;
                    }
                }
            }
        }
        p = a_Start;
        const KovoPlayerHitResult walk = ClipMoveByHitPlanes(3, p, probe);
        // When neither the walk nor a drop finds floor, the hero falls, keeping its velocity plus
        // the drop.
        if (!walk.CanStand && !ClipMoveByHitPlanes(1, p, Scaled(drop, a_Seconds)).CanStand)
            StartJump(Sum(a_Velocity, drop));
    }
    else if (!ClipMoveByHitPlanes(1, p, Scaled(drop, a_Seconds)).CanStand)
        StartJump(drop);

    // Called after the fall tests, a jump key overrides them with the jump speed and the
    // horizontal velocity.
    if (GetMkInput().IsJumping())
        StartJump(Vec3d{a_Velocity.x, GetJumpSpeed(), a_Velocity.z});
    return p;
}

// Example: a speed of 100 over 0.02 s rises 2 per frame, so a target 10 above is reached in 5
// frames; then the hero is nudged onto the step and set down.
Vec3d CMKPlayer::MoveSteppingUp(const Vec3d& a_Start, float a_Seconds)
{
    Vec3d p = a_Start;
    ClipMoveByHitPlanes(1, p, Vec3d{0.0f, GetStepUpSpeed() * a_Seconds, 0.0f});
    if (p.y > m_StepTarget)
    {
        p.y = m_StepTarget;
        ClipMoveByHitPlanes(3, p, m_StepAhead);
        ClipMoveByHitPlanes(1, p, GetStepDownVector());
        m_PlayerMoveState = PMS_WALKING;
    }
    return p;
}

Vec3d CMKPlayer::MoveJumping(const Vec3d& a_Start, const Vec3d& a_Velocity, float a_Seconds)
{
    // The tap test runs only on frames with the jump key and the skill. Each passing tap, if no
    // super jump is on, sets the rise to the height factor × the jump speed.
    if (GetMkInput().IsJumping() && GetMkProperties().HasSkill(CMkPlayerProperties::SKILL_SUPER_JUMP))
    {
        if (IsSuperJumpTap() && !m_SuperJumping)
        {
            m_SuperJumping = true;
            m_Velocity.y = m_SJumpHeightFactor * GetJumpSpeed();
        }
    }
    else if (!GetMkProperties().HasSkill(CMkPlayerProperties::SKILL_SUPER_JUMP))
        m_SuperJumping = false;

    // The move uses the velocity of the middle of the frame.
    m_Velocity.y -= GetGravitation() * a_Seconds * 0.5f;
    // Example: gravity 980, 0.02 s and a vertical speed of 100 move the hero at 90.2, and the
    // frame ends at 80.4.
    Vec3d l = Sum(a_Velocity, m_Velocity);
    m_Velocity.y -= GetGravitation() * a_Seconds * 0.5f;
    if (m_SuperJumping)
    {
        // The sideways cut also applies to the input velocity inside l.
        l.x *= c_SuperJumpSideways;
        l.z *= c_SuperJumpSideways;
    }
    const Vec3d step = Scaled(l, a_Seconds);
    if (DebugPlayerPosition())
        TraceVector(step, "player dir after adding gravity");

    const float unit = GetStepEpsilon();
    const Vec3d up{0.0f, step.y, 0.0f};
    const Vec3d side{step.x, 0.0f, step.z};
    Vec3d p = a_Start;
    ClipMoveByHitPlanes(3, p, up);
    bool landed = false;
    // On the rise, a ledge is sought by moving sideways with the box's top lowered by the rise,
    // then stepping down.
    if (step.y >= 0.0f)
    {
        m_BoundingBox.AddToMaxY(-step.y);
        ClipMoveByHitPlanes(3, p, side);
        const KovoPlayerHitResult f = ClipMoveByHitPlanes(1, p, GetStepDownVector());
        m_BoundingBox.AddToMaxY(step.y);
        // The floor left behind is found again a fraction higher than the
        // start; only a ledge more than a step unit up ends the rise.
        if (f.CanStand && p.y > a_Start.y + unit)
        {
            // Example: with a unit of 1, a ledge found 5 above the start gives a rise of 6.
            const float rise = unit + (p.y - a_Start.y);
            p = a_Start;
            ClipMoveByHitPlanes(3, p, Vec3d{0.0f, rise, 0.0f});
            ClipMoveByHitPlanes(3, p, side);
            landed = ClipMoveByHitPlanes(1, p, GetStepDownVector()).CanStand;
        }
        else
        {
            p = a_Start;
            const KovoPlayerHitResult h = ClipMoveByHitPlanes(3, p, step);
            // A ceiling ends the upward speed.
            if (h.HitCeiling && m_Velocity.y > 0.0f)
                m_Velocity.y = 0.0f;
            landed = h.CanStand;
        }
    }
    else
    {
        // This change of the box is undone at 1032.
        m_BoundingBox.AddToMinY(-step.y);
        ClipMoveByHitPlanes(3, p, side);
        const Vec3d fallen = p;
        const KovoPlayerHitResult f = ClipMoveByHitPlanes(1, p, GetStepUpVector());
        m_BoundingBox.AddToMinY(step.y);
        // A probe that was stopped where it began found no ledge below: at
        // the top of a jump it would otherwise land the hero in the air.
        if (f.CanStand && p.y < a_Start.y && p.y > fallen.y)
        {
            // Example: a start at 10, a ledge at 7 and a unit of 1 give a drop of −4; the move
            // then goes sideways and falls the rest of the step.
            const float drop = (p.y - a_Start.y) - unit;
            p = a_Start;
            ClipMoveByHitPlanes(3, p, Vec3d{0.0f, drop, 0.0f});
            ClipMoveByHitPlanes(3, p, side);
            landed = ClipMoveByHitPlanes(3, p, Vec3d{0.0f, step.y - drop, 0.0f}).CanStand;
        }
        else
        {
            p = a_Start;
            landed = ClipMoveByHitPlanes(3, p, step).CanStand;
        }
    }
    // Landing ends any super jump and returns to walking.
    if (landed)
    {
        m_SuperJumping = false;
        m_PlayerMoveState = PMS_WALKING;
    }
    return p;
}
