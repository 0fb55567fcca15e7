/*
 * Runs the cloud a defeated enemy leaves. Start places the effect at the actor's box centre, sends
 * the fifteen puffs out along directions taken from the actor's skeleton and starts the score
 * sprite. Each frame Update moves the puffs and the sprite, and Render draws each puff as a quad
 * facing the camera. Every particle gets the same launch once, in the constructor, so Start only
 * restarts and places them. The cloud turns itself inactive once its first puff has ended, and
 * that is what lets Start run again.
 */
#include "MkSmokeEffect.h"

#include "MkEffectGeometry.h"
#include "MkVectorMath.h"

#include "KovoActor.h"

#include "Actor/Actor.h"
#include "Actor/ActorDef.h"
#include "Actor/Body.h"
#include "Engine/Xform.h"

using namespace mkfx;

namespace
{
// The vertex colour shared by every puff; the alpha comes from each particle.
constexpr float c_Red = 211.0f;
constexpr float c_Green = 63.0f;
constexpr float c_Blue = 255.0f;
} // namespace

CMkSmokeEffect::CMkSmokeEffect(const std::string& a_Name) : CMkEffectObject(a_Name)
{
    // Each particle is bound to this effect under the effect's name before it is initialised.
    for (CMkParticle& particle : m_Particles)
        particle.SetOwner(a_Name, this);
    InitParticles();
    m_Bitmap = KeepBitmapPair("strail.bmp", "strail_a.bmp");
    m_ScoreSprite.Init();
}

// Every puff gets one launch: seven seconds of flight with a small upward pull of 0.05, alpha from
// 50 down to 0 over a 6.2 s fade with a 1 s hold, and size 20.
void CMkSmokeEffect::InitParticles()
{
    CMkParticle::CLaunch launch;
    launch.m_Position = m_Position;
    launch.m_LifeSeconds = 7.0f;
    launch.m_MotionMode = CMkParticle::PMODE_FLIGHT;
    launch.m_Acceleration = Make(0.0f, 0.05f, 0.0f);
    launch.m_AlphaStart = 50.0f;
    launch.m_AlphaEnd = 0.0f;
    launch.m_FadeSeconds = 6.2f;
    launch.m_HoldSeconds = 1.0f;
    launch.m_Size = Make(20.0f, 20.0f, 20.0f);
    launch.m_OrbitSeconds = 7.0f;
    launch.m_OrbitAngularSpeed = 12.5f;
    launch.m_OrbitAxis = 1;
    for (CMkParticle& particle : m_Particles)
        particle.Init(launch);
}

bool CMkSmokeEffect::Start(CKovoActor* a_Actor, int a_ScoreIndex)
{
    if (a_Actor == nullptr || IsActive())
        return false;
    // m_Actor is a raw pointer that StartParticles reads just below, so the actor must stay valid
    // through this call.
    m_Actor = a_Actor;
    m_Position = a_Actor->GetBoundingBoxCenter();
    SetActive(true);
    StartParticles();
    m_ScoreSprite.Start(m_Position.x, m_Position.y, m_Position.z, 1.5f, a_ScoreIndex);
    return true;
}

void CMkSmokeEffect::MakePuffDirections(const geBody* a_Body, Vec3d (&a_Directions)[c_ParticleCount])
{
    const int count = a_Body != nullptr ? geBody_GetBoneCount(a_Body) : 0;
    int bone = 0;
    for (Vec3d& direction : a_Directions)
    {
        // Wraps before the last bone: with 5 bones the puffs take bones 0, 2, 0, 2, and so on;
        // with 1 bone every puff takes bone 0.
        if (bone >= count - 1)
            bone = 0;
        Xform rest;
        const char* name = nullptr;
        int parent = 0;
        // No bone to follow: the puff rises.
        if (count <= 0 || !geBody_GetBone(a_Body, bone, &name, &rest, &parent))
            direction = Make(0.0f, 1.0f, 0.0f);
        else
            direction = Normalized(rest.Translation);
        bone += 2;
    }
}

void CMkSmokeEffect::StartParticles()
{
    // An actor with no definition or no body gives null here, so every puff rises straight up.
    const geActorDef* definition = geActor_GetActorDef(m_Actor->GetActor());
    const geBody* body = definition != nullptr ? geActorDef_GetBody(definition) : nullptr;
    Vec3d directions[c_ParticleCount];
    MakePuffDirections(body, directions);
    for (int i = 0; i < c_ParticleCount; ++i)
    {
        CMkParticle& particle = m_Particles[i];
        particle.Start();
        // Each puff starts 20 units out along its direction, and its speed grows with its index:
        // puff 0 starts at rest and puff 14 at 7.
        particle.m_Position = AddScaled(m_Position, 20.0f, directions[i]);
        particle.m_Velocity = Scale(directions[i], static_cast<float>(i) * 0.5f);
    }
}

void CMkSmokeEffect::Update(int a_Now, int a_StepMs)
{
    if (!IsActive())
        return;
    // Particle 0 stands for the whole cloud: once it ends, the cloud goes inactive without
    // updating the rest.
    if (!m_Particles[0].m_Active)
    {
        SetActive(false);
        return;
    }
    for (CMkParticle& particle : m_Particles)
        particle.Update(a_Now, a_StepMs);
    m_ScoreSprite.Update(a_Now);
}

void CMkSmokeEffect::DoOnRender()
{
    if (IsInCameraRange())
        Render();
}

void CMkSmokeEffect::Render()
{
    if (!IsActive())
        return;
    const Vec3d camera = GetCameraPosition();
    for (const CMkParticle& particle : m_Particles)
    {
        // An inactive puff ends the cloud here as well, so the later puffs and the score image are
        // not drawn this frame.
        if (!particle.m_Active)
        {
            SetActive(false);
            return;
        }
        const float fraction = particle.GetLifeFraction();
        // Half-size blends from 60 at fraction 0 to 20 at fraction 1; at 0.5 it is 40.
        const float half = 60.0f * (1.0f - fraction) + 20.0f * fraction;
        geUserPolyVertex quad[4];
        const float alpha = static_cast<float>(particle.GetAlpha());
        for (geUserPolyVertex& vertex : quad)
            vertex = geUserPolyVertex{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, c_Red, c_Green, c_Blue, alpha};
        MakeBillboardQuad(quad, particle.m_Position, camera, false, half, half);
        DrawPolygon(quad, 4, m_Bitmap);
    }
    m_ScoreSprite.Render(*this);
}

void CMkSmokeEffect::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The score images are added to the new sub-level before the base class handles the move.
    m_ScoreSprite.AddBitmapsToSubLevel(a_New);
    CMkEffectObject::DoOnSubLevelChange(a_Old, a_New);
}
