/*
 * Plays the vanish or appear whirl. The constructor sets each particle's circle layout once. Start
 * records the character and kind, and Setup places a start and an end centre from a downward
 * ground probe. Each frame, Update launches the next particle when the emit timer runs out, slides
 * every circle's centre up or down by the particle's remaining life, and switches the effect off
 * once all fifteen are out and the last has died. Render draws each live particle as a
 * camera-facing quad sized by PuffHalfSize. Both frame hooks do nothing while the effect is out of
 * camera range.
 */
#include "MkVanishEffect.h"

#include "MkEffectGeometry.h"
#include "MkVectorMath.h"

#include "KovoCollision.h"

#include <numbers>

using namespace mkfx;

CMkVanishEffect::CMkVanishEffect(const std::string& a_Name) : CMkEffectObject(a_Name)
{
    // Owners are set before InitParticles so that every particle is initialised already knowing
    // its owner.
    for (CElement& element : m_Particles)
        element.m_Particle.SetOwner(a_Name, this);
    InitParticles();
    m_Bitmap = KeepBitmapPair("strail.bmp", "strail_a.bmp");
}

void CMkVanishEffect::InitParticles()
{
    CMkParticle::CLaunch launch;
    launch.m_Position = m_Position;
    launch.m_LifeSeconds = 1.0f;
    launch.m_MotionMode = CMkParticle::PMODE_ORBIT;
    launch.m_Acceleration = Make(0.0f, 0.05f, 0.0f);
    launch.m_AlphaStart = 50.0f;
    launch.m_AlphaEnd = 0.0f;
    launch.m_FadeSeconds = 1.0f;
    launch.m_HoldSeconds = 0.1f;
    launch.m_Size = Make(20.0f, 20.0f, 20.0f);
    launch.m_OrbitSeconds = 0.5f;
    launch.m_OrbitAngularSpeed = 12.5f;
    launch.m_OrbitAxis = 1;
    for (int k = 0; k < c_ParticleCount; ++k)
    {
        // The start angles are spread evenly round the circle: particle 5 starts at 5 × 2π / 15 =
        // 2π/3.
        launch.m_OrbitStartAngle = static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / c_ParticleCount;
        m_Particles[k].m_Particle.Init(launch);
    }
}

bool CMkVanishEffect::Start(CKovoGO* a_Character, int a_Kind)
{
    // Only the low byte counts, so a kind of 0x100 reads as 0, which is sinking.
    const auto kind = static_cast<uint8_t>(a_Kind & 0xFF);
    // While a run of the same kind is active, the call is refused. A run of the other kind falls
    // through and is restarted.
    if (a_Character == nullptr || (IsActive() && kind == m_Kind))
        return false;
    m_Actor = a_Character;
    m_Position = a_Character->GetPosition();
    m_Kind = kind;
    // The launch sequence starts again from the first particle.
    m_NextParticle = 0;
    SetActive(true);
    Setup();
    return true;
}

void CMkVanishEffect::Setup()
{
    // The ground below the character; without one (or outside a world) the
    // circles are centred on the character itself.
    Vec3d ground = m_Position;
    if (TestSubLevel())
    {
        CKovoCollision query(GetSubLevel());
        query.m_TestActors = false;
        query.m_TestModels = true;
        query.m_Contents1 = true;
        query.m_Contents64 = false;
        query.m_Contents2 = true;
        query.m_Contents4 = false;
        query.m_TestPlayer = false;
        // The ray goes from 10 units above the character to 10000 below. It tests only models of
        // contents 1 and 2, and never actors or the player.
        if (query.Check(Add(m_Position, Make(0.0f, 10.0f, 0.0f)), Sub(m_Position, Make(0.0f, 10000.0f, 0.0f))))
            ground = query.m_ImpactPoint;
    }
    const bool rising = IsRising();
    // A rising run goes from the ground up to 50 above it. A sinking run goes from 75 above down
    // to the ground.
    m_CentreStart = rising ? ground : Add(ground, Make(0.0f, 75.0f, 0.0f));
    m_CentreEnd = rising ? Add(ground, Make(0.0f, 50.0f, 0.0f)) : ground;
    for (CElement& element : m_Particles)
    {
        CMkParticle& particle = element.m_Particle;
        element.m_Base = m_CentreStart;
        particle.m_OrbitCenter = m_CentreStart;
        // Rising circles widen from 0.1 to 30 and fade from alpha 100 to 35. Sinking circles
        // narrow from 50 to 0.1 and brighten from 25 to 100.
        particle.m_OrbitRadiusStart = rising ? 0.1f : 50.0f;
        particle.m_OrbitRadiusEnd = rising ? 30.0f : 0.1f;
        particle.m_AlphaStart = rising ? 100.0f : 25.0f;
        particle.m_AlphaEnd = rising ? 35.0f : 100.0f;
        particle.m_OrbitAngularSpeed = rising ? 18.5f : 12.5f;
    }
    // The first launch comes one interval after Start: 19 when rising, 29 when sinking.
    m_EmitTimer = CKovoLifeTime(LaunchInterval());
}

void CMkVanishEffect::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    if (IsInCameraRange())
        Update(a_Now, a_Step);
}

void CMkVanishEffect::DoOnRender()
{
    if (IsInCameraRange())
        Render();
}

void CMkVanishEffect::Update(int a_Now, int a_StepMs)
{
    // All particles share a life of one second, so the last one launched is taken to be the last
    // to die.
    if (m_NextParticle >= c_ParticleCount && !m_Particles[c_ParticleCount - 1].m_Particle.m_Active)
    {
        SetActive(false);
        return;
    }
    // A particle is launched when the emit timer's Update returns false.
    if (m_NextParticle < c_ParticleCount && !m_EmitTimer.Update(a_Now))
    {
        CMkParticle& particle = m_Particles[m_NextParticle].m_Particle;
        // A particle still flying from an earlier run is restarted rather than started.
        if (particle.m_Active)
            particle.Restart();
        else
            particle.Start();
        ++m_NextParticle;
        m_EmitTimer = CKovoLifeTime(LaunchInterval());
    }
    for (CElement& element : m_Particles)
    {
        CMkParticle& particle = element.m_Particle;
        const float rem = particle.GetLifeFraction();
        // Only y moves; x and z keep the start centre's values. y blends by the life left: rem 1
        // gives the start centre, rem 0 gives the end. For example, rising from ground y 0 with
        // rem 0.25 gives 0.75 × 50 = 37.5.
        element.m_Base.y = (1.0f - rem) * m_CentreEnd.y + rem * m_CentreStart.y;
        particle.m_OrbitCenter = element.m_Base;
        particle.Update(a_Now, a_StepMs);
    }
}

void CMkVanishEffect::Render()
{
    const Vec3d camera = GetCameraPosition();
    for (const CElement& element : m_Particles)
    {
        const CMkParticle& particle = element.m_Particle;
        if (!particle.m_Active)
            continue;
        const float half = PuffHalfSize(particle.GetLifeFraction());
        geUserPolyVertex quad[4];
        const float alpha = static_cast<float>(particle.GetAlpha());
        for (geUserPolyVertex& vertex : quad)
            vertex = geUserPolyVertex{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 211.0f, 63.0f, 255.0f, alpha};
        MakeBillboardQuad(quad, particle.m_Position, camera, false, half, half);
        DrawPolygon(quad, 4, m_Bitmap);
    }
}

float CMkVanishEffect::PuffHalfSize(float a_Remaining) const
{
    // Example: a rising puff half-way through its life measures 40 × 0.5 + 5 × 0.5 = 22.5. A fresh
    // rising puff (remaining 1) is 5, and a fresh sinking one is 40.
    return IsRising() ? 40.0f * (1.0f - a_Remaining) + 5.0f * a_Remaining
                      : 5.0f * (1.0f - a_Remaining) + 40.0f * a_Remaining;
}
