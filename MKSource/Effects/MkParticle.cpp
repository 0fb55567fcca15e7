/*
 * A single particle driven by one of three motions. PMODE_PATH steers toward successive path
 * points, PMODE_ORBIT circles a centre on a radius that blends over time, and any other mode flies
 * under acceleration with optional swing, damping and bouncing collisions. Init copies a launch
 * description and leaves the particle inactive; Start or Restart activates it and arms its life,
 * hold and orbit timers. Update, once per frame, ends the particle when its life runs out, fades
 * its alpha once the hold is over and moves it by its mode. Only the owner's sub-level is used,
 * for collisions and the debug box.
 */
#include "MkParticle.h"

#include "MkVectorMath.h"

#include "KovoBoundingBox.h"
#include "KovoClock.h"
#include "KovoCollision.h"
#include "KovoGameObject.h"

#include "NaloGeometry.h"

#include "Engine/Xform.h"
#include "Runtime/PlatformRandom.h"

#include <algorithm>
#include <cstdlib>

using namespace mkfx;

namespace
{
// Within 20 units of a path point, the particle moves on to the next one.
constexpr float c_ArriveRadius = 20.0f;
// Cap on the path steering strength.
constexpr float c_MaxSteer = 200.0f;
// Cap on the speed of a steered particle.
constexpr float c_MaxPathSpeed = 75.0f;
// A particle rests after more than 50 bounces once its speed is below 100.
constexpr int c_RestBounces = 50;
constexpr float c_RestSpeed = 100.0f;
// A resting particle fades out and dies over 2000 ms.
constexpr int c_RestFadeMs = 2000;

// Seconds times 1000, truncated toward zero.
float ToMs(float a_Seconds) { return static_cast<float>(static_cast<int>(a_Seconds * 1000.0f)); }

// A timer of that many ms; 0 seconds or less is unlimited.
CKovoLifeTime MakeTimer(float a_Seconds, float a_Ms)
{
    // 0 seconds gives an unlimited timer, and 1.5 seconds gives 1500 ms.
    return CKovoLifeTime(a_Seconds <= 0.0f ? KOVOTIME_NONE : static_cast<int>(a_Ms));
}

// A percentage to a 0..255 alpha: 100 gives 255 and 40 gives 102.
int AlphaOfPercent(float a_Percent) { return static_cast<int>(a_Percent * 2.55f); }
} // namespace

CMkParticle::CMkParticle(const std::string&, CKovoGO* a_Owner) : m_Owner(a_Owner) {}

void CMkParticle::SetOwner(const std::string&, CKovoGO* a_Owner) { m_Owner = a_Owner; }

void CMkParticle::Reset()
{
    // The owner is not a launch parameter: the pool keeps its particles' owner.
    CKovoGO* const owner = m_Owner;
    *this = CMkParticle();
    m_Owner = owner;
}

// Only the start velocity is stored; Start copies it into m_Velocity. The particle stays inactive
// and still until Start.
void CMkParticle::Init(const CLaunch& a_Launch)
{
    m_Position = a_Launch.m_Position;
    m_StartVelocity = a_Launch.m_Velocity;
    m_LifeSeconds = a_Launch.m_LifeSeconds;
    m_LifeMs = ToMs(a_Launch.m_LifeSeconds);
    m_SteerStrength = a_Launch.m_SteerStrength;
    SetPath(a_Launch.m_PathPoints, a_Launch.m_PathPointCount);
    m_MotionMode = a_Launch.m_MotionMode;
    m_Acceleration = a_Launch.m_Acceleration;
    m_AlphaStart = a_Launch.m_AlphaStart;
    m_Alpha = AlphaOfPercent(a_Launch.m_AlphaStart);
    m_AlphaEnd = a_Launch.m_AlphaEnd;
    m_FadeSeconds = a_Launch.m_FadeSeconds;
    m_HoldSeconds = a_Launch.m_HoldSeconds;
    m_HoldMs = ToMs(a_Launch.m_HoldSeconds);
    m_Collide = a_Launch.m_Collide;
    m_Size = a_Launch.m_Size;
    m_FadeWhenResting = a_Launch.m_FadeWhenResting;
    m_Swing = a_Launch.m_Swing;
    m_OrbitSeconds = a_Launch.m_OrbitSeconds;
    m_OrbitMs = ToMs(a_Launch.m_OrbitSeconds);
    m_OrbitRadiusStart = a_Launch.m_OrbitRadiusStart;
    m_OrbitRadiusEnd = a_Launch.m_OrbitRadiusEnd;
    m_OrbitAngularSpeed = a_Launch.m_OrbitAngularSpeed;
    m_OrbitAxis = a_Launch.m_OrbitAxis;
    m_OrbitCenter = a_Launch.m_OrbitCenter;
    m_OrbitTilt = a_Launch.m_OrbitTilt;
    m_OrbitStartAngle = a_Launch.m_OrbitStartAngle;
    m_OrbitAngle = a_Launch.m_OrbitStartAngle;
    m_Active = false;
    m_Moving = false;
    m_PathIndex = 0;
    m_SwingUp = true;
    m_SwingValue = 0.0f;
}

void CMkParticle::SetPath(const Vec3d* a_Points, int a_Count)
{
    // Without a point the path modes have nothing to steer to (and no last
    // point to index): such a path counts as none.
    if (a_Points != nullptr && a_Count > 0)
    {
        // Only the pointer is kept, so the caller's array must outlive the path.
        m_PathPoints = a_Points;
        m_PathPointCount = a_Count;
        m_HasPath = true;
    }
    else
    {
        m_PathPoints = nullptr;
        m_PathPointCount = 0;
        m_HasPath = false;
    }
    m_PathIndex = 0;
}

// Does nothing on an active particle, so re-launching a running one needs Restart.
void CMkParticle::Start()
{
    if (m_Active)
        return;
    m_PathIndex = 0;
    m_Active = true;
    m_Moving = true;
    m_Alpha = AlphaOfPercent(m_AlphaStart);
    m_OrbitAngle = m_OrbitStartAngle;
    m_Fading = false;
    m_BounceCount = 0;
    m_Velocity = m_StartVelocity;
    ResetTimers();
}

// Unlike Start, it keeps the current velocity and alpha and works on an active particle.
void CMkParticle::Restart()
{
    m_Active = true;
    m_Moving = true;
    m_OrbitAngle = m_OrbitStartAngle;
    m_PathIndex = 0;
    m_Fading = false;
    m_BounceCount = 0;
    ResetTimers();
}

void CMkParticle::ResetTimers()
{
    m_LifeTime = MakeTimer(m_LifeSeconds, m_LifeMs);
    m_HoldTime = MakeTimer(m_HoldSeconds, m_HoldMs);
    m_OrbitTime = MakeTimer(m_OrbitSeconds, m_OrbitMs);
    // The fade timer stays unarmed until the hold runs out.
    m_FadeTime = CKovoLifeTime(KOVOTIME_NONE);
}

void CMkParticle::Update(int a_Now, int a_StepMs)
{
    if (!m_Active)
        return;
    if (!m_LifeTime.Update(a_Now))
    {
        m_Active = false;
        return;
    }
    // Alpha blends between the end and start percentages by the fade timer's fraction: with 100
    // and 0 and a fraction of 0.5, it is 50%, or 127.
    if (m_Fading)
    {
        if (!m_FadeTime.Update(a_Now))
            m_Fading = false;
        const float f = m_FadeTime.GetFraction();
        m_Alpha = static_cast<int>((m_AlphaStart * f + m_AlphaEnd * (1.0f - f)) * 2.55f);
    }
    else if (!m_HoldTime.Update(a_Now))
    {
        // The hold stays over, so a fade that has run out starts again while
        // the particle lives: the fairy's long flights pulse with it, and
        // effects that want one fade end the life with the first.
        m_Fading = true;
        // A negative fade time gives an unlimited fade.
        const int fadeMs = static_cast<int>(m_FadeSeconds * 1000.0f);
        m_FadeTime = CKovoLifeTime(fadeMs < 0 ? KOVOTIME_NONE : fadeMs);
    }
    // A path particle that has stopped moves only if m_HoverAtEnd is set; an orbit particle moves
    // every frame; other modes move only while moving.
    switch (m_MotionMode)
    {
    case PMODE_PATH:
        if (m_Moving)
            FollowPath(a_StepMs);
        else if (m_HoverAtEnd)
            HoverAtEnd(a_StepMs);
        break;
    case PMODE_ORBIT:
        Orbit(a_Now, a_StepMs);
        break;
    default:
        if (m_Moving)
            Move(a_StepMs);
        break;
    }
}

// The step is fastest mid-range and slowest at the ends, with 0.2 × speed added near the ends (g
// above 0.7) so it never stalls. For -0.8..0.8 at speed 2, a value of 0 steps 2 × s and a value of
// -0.8 steps 0.4 × s.
float SwingStep(float a_Max, float a_Min, float a_Speed, float a_Seconds, float a_Value)
{
    const float half = (a_Max - a_Min) * 0.5f;
    const float fromMin = a_Value - a_Min;
    const float g = std::abs(fromMin - half) / half;
    const float m = a_Speed * (1.0f - g);
    return g > 0.7f ? (m + 0.2f * a_Speed) * a_Seconds : m * a_Seconds;
}

void CMkParticle::Move(int a_StepMs)
{
    const float s = CKovoClock::ToSeconds(a_StepMs);
    Vec3d a = m_Acceleration;
    Vec3d v = m_Velocity;
    if (m_Swing)
    {
        const float step = SwingStep(0.8f, -0.8f, 2.0f, s, m_SwingValue);
        m_SwingValue += m_SwingUp ? step : -step;
        if (m_SwingValue > 0.8f || m_SwingValue < -0.8f)
        {
            m_SwingValue = m_SwingUp ? 0.8f : -0.8f;
            m_SwingUp = !m_SwingUp;
        }
        const float w = m_SwingValue;
        // The swing is added to the two axes other than the one with the largest truncated
        // magnitude. With acceleration (0, -1.5, 0), y leads (1 against 0), so x and z both get
        // +w; ties fall into the last case.
        const int ax = std::abs(static_cast<int>(a.x));
        const int ay = std::abs(static_cast<int>(a.y));
        const int az = std::abs(static_cast<int>(a.z));
        if (ax > ay && ax > az)
        {
            a.y += w;
            a.z -= w;
        }
        else if (ay > ax && ay > az)
        {
            a.x += w;
            a.z += w;
        }
        else
        {
            a.x += w;
            a.y -= w;
        }
    }
    // Acceleration counts 32-fold per second.
    v = AddScaled(v, 32.0f * s, a);
    // Damping applies only in [0, 1): with 0.5 and a 0.02 s step, the velocity loses 1%.
    if (m_Damping >= 0.0f && m_Damping < 1.0f)
    {
        const float k = std::min(1.0f, (1.0f - m_Damping) * s);
        v = Scale(v, 1.0f - k);
    }
    m_Velocity = v;
    Vec3d next = AddScaled(m_Position, s, v);
    // A hit can change both the new position and the velocity.
    if (m_Collide)
        Collide(v, next);
    m_Position = next;
    m_Velocity = v;
}

void CMkParticle::Collide(Vec3d& a_Velocity, Vec3d& a_NewPosition)
{
    // A particle whose owner is in no world has nothing to hit.
    if (m_Owner == nullptr || !m_Owner->TestSubLevel())
        return;
    {
        CKovoCollision query(m_Owner->GetSubLevel());
        const Vec3d half = Scale(m_Size, PARTICLE_BOX_SCALE);
        query.m_BoxMin = Scale(half, -1.0f);
        query.m_BoxMax = half;
        query.m_TestActors = m_CollideActors;
        query.m_TestModels = true;
        query.m_Contents1 = true;
        query.m_Contents2 = true;
        query.m_Contents64 = false;
        query.m_Contents4 = false;
        query.m_TestPlayer = true;
        query.m_ImpactOffset = PARTICLE_BOX_SCALE;
        if (query.Check(m_Position, a_NewPosition))
        {
            // On a hit, the particle stops at the offset impact point and the velocity is
            // reflected by m_Reflection and m_Restitution.
            a_NewPosition = query.m_OffsetImpactPoint;
            ++m_BounceCount;
            Vec3d reflected;
            float speed = 0.0f;
            ReflectVelocity(query.m_Collision, a_Velocity, m_Reflection, m_Restitution, reflected, speed);
            a_Velocity = reflected;
        }
    }
    // Tested even on frames without a hit. A resting particle with a limited life and
    // fade-when-resting set fades from 100% to 0 and gets a new 2000 ms life, so it dies as the
    // fade ends.
    if (Length(a_Velocity) < c_RestSpeed && m_BounceCount > c_RestBounces)
    {
        m_Moving = false;
        if (m_LifeTime.GetLifeTime() != KOVOTIME_NONE && m_FadeWhenResting)
        {
            m_Fading = true;
            m_AlphaStart = 100.0f;
            m_AlphaEnd = 0.0f;
            m_FadeTime = CKovoLifeTime(c_RestFadeMs);
            m_LifeTime = CKovoLifeTime(c_RestFadeMs);
        }
    }
}

void CMkParticle::Steer(float a_Seconds)
{
    // The stored steering acceleration is replaced by its scaled value.
    m_SteerAcceleration = Scale(m_SteerAcceleration, 32.0f * a_Seconds);
    Vec3d v = Add(m_Velocity, m_SteerAcceleration);
    m_Position = AddScaled(m_Position, a_Seconds, v);
    // Capped after the step was taken.
    const float speed = Length(v);
    if (speed > c_MaxPathSpeed)
        v = Scale(v, c_MaxPathSpeed / speed);
    m_Velocity = v;
}

// A particle with no path is ended here.
void CMkParticle::FollowPath(int a_StepMs)
{
    if (!m_Active)
        return;
    if (!m_HasPath || m_PathPoints == nullptr || m_PathPointCount <= 0)
    {
        m_Active = false;
        return;
    }
    const float s = CKovoClock::ToSeconds(a_StepMs);
    m_ArriveRadius = c_ArriveRadius;
    const int last = m_PathPointCount - 1;
    m_PathIndex = std::clamp(m_PathIndex, 0, last);
    // At the last point, speed decays by 0.5 × s per step until it drops below 0.5, when moving
    // stops.
    if (m_PathIndex >= last)
    {
        m_Velocity = Scale(m_Velocity, 1.0f - std::min(1.0f, 0.5f * s));
        if (Length(m_Velocity) < 0.5f)
            m_Moving = false;
    }
    Vec3d d = Sub(m_PathPoints[m_PathIndex], m_Position);
    const float distance = Vec3d_Normalize(&d);
    // The index moves on within 20 units, but this frame still steers toward the point just
    // reached.
    if (distance < c_ArriveRadius && m_PathIndex < last)
        ++m_PathIndex;
    // Steering grows with the square of the distance: 100 units gives 60, and the cap of 200 is
    // reached at about 183 units.
    m_SteerStrength = std::min(c_MaxSteer, 0.006f * distance * distance);
    m_SteerAcceleration = Scale(d, m_SteerStrength);
    Steer(s);
}

void CMkParticle::HoverAtEnd(int a_StepMs)
{
    if (!m_Active)
        return;
    if (!m_HasPath || m_PathPoints == nullptr || m_PathPointCount <= 0)
    {
        m_Active = false;
        return;
    }
    const float s = CKovoClock::ToSeconds(a_StepMs);
    m_ArriveRadius = c_ArriveRadius;
    const Vec3d& last = m_PathPoints[m_PathPointCount - 1];
    Vec3d d = Sub(last, m_Position);
    // Close to the last point, the aim moves to a spot 14 units off in x and y, keeping the
    // particle circling.
    if (Length(d) < c_ArriveRadius)
        d = Sub(Add(last, Make(14.0f, 14.0f, 0.0f)), m_Position);
    const float distance = Vec3d_Normalize(&d);
    m_SteerStrength = std::min(c_MaxSteer, 0.006f * distance * distance);
    m_SteerAcceleration = Scale(d, m_SteerStrength);
    // Random jitter in [-2.5, 2.5) on z and [-1.5, 1.5) on x.
    m_SteerAcceleration.z += static_cast<float>(PlatformRand() % 10000) * 0.0005f - 2.5f;
    m_SteerAcceleration.x += static_cast<float>(PlatformRand() % 10000) * 0.0003f - 1.5f;
    Steer(s);
}

void CMkParticle::Orbit(int a_Now, int a_StepMs)
{
    if (!m_Active)
        return;
    // While the orbit timer runs, the radius blends between start and end by its fraction.
    // Afterwards it stays at the end value and moving is cleared, but the orbit goes on.
    float radius = m_OrbitRadiusEnd;
    if (m_OrbitTime.Update(a_Now))
    {
        const float f = m_OrbitTime.GetFraction();
        radius = m_OrbitRadiusStart * f + m_OrbitRadiusEnd * (1.0f - f);
    }
    else
        m_Moving = false;
    // The speed is in radians per second: 5 gives 5 radians per second.
    m_OrbitAngle += CKovoClock::ToSeconds(a_StepMs) * m_OrbitAngularSpeed;
    // Axis 0 swings a y offset about X; axis 2 swings an x offset about Z; any other axis swings
    // an x offset about Y.
    const Vec3d offset = m_OrbitAxis == 0 ? Make(0.0f, radius, 0.0f) : Make(radius, 0.0f, 0.0f);
    Xform turn;
    if (m_OrbitAxis == 0)
        Xform_SetXRotation(&turn, m_OrbitAngle);
    else if (m_OrbitAxis == 2)
        Xform_SetZRotation(&turn, m_OrbitAngle);
    else
        Xform_SetYRotation(&turn, m_OrbitAngle);
    Vec3d point;
    Xform_Rotate(&turn, &offset, &point);
    // Both tilt angles turn about X (the second is not about Y): the effects
    // that tilt their orbits were laid out with it.
    Xform tilt;
    Xform_SetXRotation(&tilt, m_OrbitTilt.x);
    Xform_Rotate(&tilt, &point, &point);
    Xform_SetXRotation(&tilt, m_OrbitTilt.y);
    Xform_Rotate(&tilt, &point, &point);
    m_Position = Add(m_OrbitCenter, point);
}

// Draws the same box that Collide tests, centred on the particle, while it is active and its owner
// is in a sub-level.
void CMkParticle::RenderBox()
{
    if (!m_Active || m_Owner == nullptr || !m_Owner->TestSubLevel())
        return;
    const Vec3d half = Scale(m_Size, PARTICLE_BOX_SCALE);
    CKovoBoundingBox box(m_Owner->GetSubLevel());
    box.SetBox(ExtentBox{Scale(half, -1.0f), half});
    Xform at;
    Xform_SetIdentity(&at);
    at.Translation = m_Position;
    box.Render(at, 255, 55, 120);
}
