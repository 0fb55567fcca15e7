/*
 * Moves a blast head in a straight line from a start to a drifting target over a set time and,
 * every 50 ms, drops one particle at the head from a ring of fifteen, reusing the one dropped
 * longest ago. Start arms the flight and both timers. Update runs each frame through
 * DoOnFrameCall; it moves the head and particles, and it switches everything off when the flight
 * time runs out. RenderParticles draws each live particle as a streak from the head to it.
 */
#include "MkBlastEffect.h"

#include "MkEffectGeometry.h"
#include "MkVectorMath.h"

#include "KovoClock.h"

#include "Runtime/PlatformRandom.h"

#include <algorithm>

using namespace mkfx;

// Each particle gets the effect's name and the effect as owner, then all get the same launch
// values; the bitmap pair is kept for RenderParticles.
CMkBlastEffect::CMkBlastEffect(const std::string& a_Name) : CMkEffectObject(a_Name)
{
    for (CMkParticle& particle : m_Particles)
        particle.SetOwner(a_Name, this);
    InitParticles();
    m_Bitmap = KeepBitmapPair("kaboom.bmp", "kaboom_a.bmp");
}

void CMkBlastEffect::InitParticles()
{
    CMkParticle::CLaunch launch;
    // The launch position is only a starting value; Update sets each particle's position again
    // when it is dropped.
    launch.m_Position = m_Position;
    launch.m_LifeSeconds = 3.0f;
    launch.m_MotionMode = CMkParticle::PMODE_FLIGHT;
    launch.m_Acceleration = Make(0.0f, 0.05f, 0.0f);
    launch.m_AlphaStart = 100.0f;
    launch.m_AlphaEnd = 0.0f;
    launch.m_FadeSeconds = 3.0f;
    launch.m_HoldSeconds = 0.1f;
    launch.m_Size = Make(20.0f, 20.0f, 20.0f);
    launch.m_OrbitSeconds = 1.5f;
    launch.m_OrbitAngularSpeed = 12.5f;
    launch.m_OrbitAxis = 1;
    for (CMkParticle& particle : m_Particles)
        particle.Init(launch);
}

bool CMkBlastEffect::Start(const Vec3d& a_Start, const Vec3d& a_Target, int a_TimeMs, const Vec3d& a_Drift)
{
    // A running flight is never redirected: the caller gets false and the old flight goes on.
    if (IsActive())
        return false;
    // Negative times count as 0. Example: a_TimeMs 1000 with drift (2, 0, 0) aims the head 2 units
    // past a_Target along x.
    const int time = std::max(0, a_TimeMs);
    const float seconds = CKovoClock::ToSeconds(time);
    m_StartPoint = a_Start;
    m_Position = a_Start;
    // The direction ignores the drift; it sets the forward push of the dropped particles.
    m_Direction = Normalized(Sub(a_Target, a_Start));
    m_Travel = Sub(AddScaled(a_Target, seconds, a_Drift), a_Start);
    SetActive(true);
    m_LifeTime = CKovoLifeTime(time);
    m_EmitTimer = CKovoLifeTime(c_DropIntervalMs);
    m_NextParticle = 0;
    return true;
}

void CMkBlastEffect::Update(int a_Now, int a_StepMs)
{
    if (!IsActive())
        return;
    if (!m_LifeTime.Update(a_Now))
    {
        SetActive(false);
        for (CMkParticle& particle : m_Particles)
            particle.m_Active = false;
        return;
    }
    // The head sits 1 - GetFraction() of the way along m_Travel from m_StartPoint. Example: a
    // fraction of 0.25 puts it three quarters of the way along.
    m_Position = AddScaled(m_StartPoint, 1.0f - m_LifeTime.GetFraction(), m_Travel);
    // When the emit timer runs out, one particle is dropped and the timer is rearmed, so a frame
    // drops at most one particle, however long it is.
    if (!m_EmitTimer.Update(a_Now))
    {
        CMkParticle& particle = m_Particles[m_NextParticle];
        // A slot that is still alive is restarted in place, so the ring never holds more than
        // fifteen streaks.
        if (particle.m_Active)
            particle.Restart();
        else
            particle.Start();
        m_EmitTimer = CKovoLifeTime(c_DropIntervalMs);
        particle.m_Position = m_Position;
        // Example: a random value of 0 gives -15 and 9999 gives about 15; the push goes to x with
        // its sign flipped and to z as it is.
        const float sideways = static_cast<float>(PlatformRand() % 10000) * 0.003f - 15.0f;
        // Each dropped particle moves at 20 along the flight direction and 15 along y, plus the
        // sideways push.
        particle.m_Velocity = Add(Scale(m_Direction, 20.0f), Make(-sideways, 15.0f, sideways));
        m_NextParticle = (m_NextParticle + 1) % c_ParticleCount;
    }
    // Every slot is updated after the drop, so a particle dropped this frame already moves in it.
    for (CMkParticle& particle : m_Particles)
        particle.Update(a_Now, a_StepMs);
}

void CMkBlastEffect::RenderParticles()
{
    if (m_Bitmap.IsNull())
        return;
    const Vec3d camera = GetCameraPosition();
    static constexpr float c_UV[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    for (const CMkParticle& particle : m_Particles)
    {
        if (!particle.m_Active)
            continue;
        // Every streak lies across the view: with the particle's own position
        // as reference (the streak's own line) its width would be undefined.
        const float tailWidth = 20.0f - 10.0f * particle.GetLifeFraction();
        Vec3d corners[4];
        MakeStreakQuad(corners, m_Position, particle.m_Position, camera, tailWidth, tailWidth / 4.0f);
        geUserPolyVertex quad[4];
        const float alpha = static_cast<float>(particle.GetAlpha());
        for (int k = 0; k < 4; ++k)
        {
            // The first two corners lie at the tail and are coloured (255, 25, 25); the two at the
            // head are coloured (255, 251, 50); all four share the particle's alpha.
            const bool tail = k < 2;
            quad[k] = geUserPolyVertex{corners[k].x, corners[k].y, corners[k].z, c_UV[k][0], c_UV[k][1], 255.0f,
                                       tail ? 25.0f : 251.0f, tail ? 25.0f : 50.0f, alpha};
        }
        DrawPolygon(quad, 4, m_Bitmap);
    }
}
