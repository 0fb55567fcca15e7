/*
 * Plays the pick-up sparkle: five particles orbit inward around the pick-up point, and each frame
 * a triangle is stretched from the centre out to each particle in the stepped colour with that
 * particle's alpha, while the score sprite rises. The particles get their orbit settings once, in
 * the constructor; Start then only starts them again and moves their orbit centre to the new
 * point. Update runs only while the effect is active and switches it off once particle 0 has gone
 * inactive. Render draws the ribbons first and the score image last.
 */
#include "MkPickUpEffect.h"

#include "MkEffectGeometry.h"
#include "MkVectorMath.h"

#include <numbers>

using namespace mkfx;

CMkPickUpEffect::CMkPickUpEffect(const std::string& a_Name) : CMkEffectObject(a_Name)
{
    for (CMkParticle& particle : m_Particles)
        particle.SetOwner(a_Name, this);
    // Texture coordinates for the three ribbon corners; Update rewrites only position, colour and
    // alpha, so these stay as set here.
    static constexpr float c_UV[3][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    for (auto& ribbon : m_Ribbons)
        for (int k = 0; k < 3; ++k)
            ribbon[k] = geUserPolyVertex{0.0f, 0.0f, 0.0f, c_UV[k][0], c_UV[k][1], 255.0f, 255.0f, 255.0f, 255.0f};
    // Uses m_Position and m_OrbitRadius as they stand at construction; a later change to
    // m_OrbitRadius has no effect without another InitParticles.
    InitParticles();
    m_Bitmap = KeepBitmapPair("kaboom2.bmp", "kaboom2_a.bmp");
    m_ScoreSprite.Init();
}

void CMkPickUpEffect::InitParticles()
{
    CMkParticle::CLaunch launch;
    launch.m_Position = m_Position;
    launch.m_LifeSeconds = 1.0f;
    launch.m_MotionMode = CMkParticle::PMODE_ORBIT;
    launch.m_AlphaStart = 100.0f;
    launch.m_AlphaEnd = 10.0f;
    launch.m_FadeSeconds = 1.1f;
    launch.m_HoldSeconds = 0.1f;
    launch.m_Size = Make(20.0f, 20.0f, 20.0f);
    launch.m_OrbitSeconds = 1.0f;
    launch.m_OrbitRadiusStart = m_OrbitRadius;
    // The orbit radius shrinks from m_OrbitRadius (30 by default) to 0 over the orbit's second,
    // which draws the ribbons inward.
    launch.m_OrbitRadiusEnd = 0.0f;
    launch.m_OrbitAngularSpeed = 12.5f;
    launch.m_OrbitAxis = 1;
    launch.m_OrbitCenter = m_Position;
    for (int k = 0; k < c_ParticleCount; ++k)
    {
        // Spreads the five particles evenly around the circle: k = 0..4 gives 0, 1.257, 2.513,
        // 3.770 and 5.027 radians, which is 72 degrees apart.
        launch.m_OrbitStartAngle = static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / c_ParticleCount;
        m_Particles[k].Init(launch);
    }
}

bool CMkPickUpEffect::Start(float a_X, float a_Y, float a_Z, int a_ScoreIndex)
{
    // Only a repeat at the same point is refused: a first pick-up that
    // happens to lie at the origin still shows.
    if (m_Started && a_X == m_Position.x && a_Y == m_Position.y && a_Z == m_Position.z)
        return false;
    m_Started = true;
    m_Position = Make(a_X, a_Y, a_Z);
    SetActive(true);
    StartParticles();
    m_ScoreSprite.Start(a_X, a_Y, a_Z, 1.0f, a_ScoreIndex);
    return true;
}

void CMkPickUpEffect::StartParticles()
{
    for (CMkParticle& particle : m_Particles)
    {
        // A particle still active from an earlier pick-up gets Restart, and any other gets Start.
        if (particle.m_Active)
            particle.Restart();
        else
            particle.Start();
        // Set after Start or Restart, so the orbit follows the new pick-up point, 0.1 below it.
        particle.m_OrbitCenter = Make(m_Position.x, m_Position.y - 0.1f, m_Position.z);
    }
}

void CMkPickUpEffect::Update(int a_Now, int a_StepMs)
{
    if (!IsActive())
        return;
    // All particles share one launch and start together, so the first one going inactive marks the
    // end of the whole effect.
    if (!m_Particles[0].m_Active)
    {
        SetActive(false);
        return;
    }
    m_Color.Step(700.0f, a_StepMs);
    // A point 100 above the centre, passed to MakeStreakQuad as its reference point for the
    // streak's corners.
    const Vec3d reference = Add(m_Position, Make(0.0f, 100.0f, 0.0f));
    for (int k = 0; k < c_ParticleCount; ++k)
    {
        CMkParticle& particle = m_Particles[k];
        particle.Update(a_Now, a_StepMs);
        Vec3d corners[4];
        // Only the first three of the four streak corners are copied, which makes each ribbon a
        // triangle. Its sizes are m_QuadSize and a quarter of it: 10 and 2.5 by default.
        MakeStreakQuad(corners, m_Position, particle.m_Position, reference, m_QuadSize, m_QuadSize / 4.0f);
        for (int c = 0; c < 3; ++c)
        {
            geUserPolyVertex& vertex = m_Ribbons[k][c];
            vertex.X = corners[c].x;
            vertex.Y = corners[c].y;
            vertex.Z = corners[c].z;
            vertex.r = m_Color.m_Color[0];
            vertex.g = m_Color.m_Color[1];
            vertex.b = m_Color.m_Color[2];
            vertex.a = static_cast<float>(particle.GetAlpha());
        }
    }
    m_ScoreSprite.Update(a_Now);
}

void CMkPickUpEffect::Render()
{
    for (int k = 0; k < c_ParticleCount; ++k)
    {
        // Stops at the first inactive particle; in that case neither the later ribbons nor the
        // score image are drawn this frame.
        if (!m_Particles[k].m_Active)
            return;
        DrawPolygon(m_Ribbons[k], 3, m_Bitmap);
    }
    m_ScoreSprite.Render(*this);
}

void CMkPickUpEffect::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The score pictures join the new sub-level before the base class handles the change.
    m_ScoreSprite.AddBitmapsToSubLevel(a_New);
    CMkEffectObject::DoOnSubLevelChange(a_Old, a_New);
}
