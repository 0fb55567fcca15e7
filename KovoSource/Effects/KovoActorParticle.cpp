// Actor particles: launch, spin, the physics step with its bounces, rest and
// fade, and the throw from an emitting actor.
#include "KovoActorParticle.h"

#include "KovoActorDefMgr.h"
#include "KovoBoundingBox.h"
#include "KovoClock.h"
#include "KovoCollision.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloGeometry.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include "PlatformRandom.h"

#include "Actor/Actor.h"
#include "Engine/Xform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr float c_Pi = 3.14159265f;
// The particle physics counts 32 world units to the metre.
constexpr float c_UnitsPerMetre = 32.0f;
// How far the particle stays off a surface it hit.
constexpr float c_SurfaceOffset = 0.16f;
constexpr float c_RestSpeed = 100.0f;
constexpr int c_RestBounces = 10;
constexpr int c_FadeTime = 2000;
// A settings file may ask for any count; more pieces than this per type
// would only stall the frame.
constexpr int64_t c_MaxParticlesPerType = 256;

// One draw: r · 0.000628319 − π, an angle in [−π, π).
float RandomAngle()
{
    // Each draw takes the next value from PlatformRand, so the order of calls in this file decides
    // which random value each quantity gets.
    return static_cast<float>(PlatformRand() % 10000) * 0.000628319f - c_Pi;
}

// A value from a_Minimum up to just below a_Maximum in 10000 steps. For example, Random(-8, 8)
// with r = 5000 gives -8 + 5000 · 16 · 0.0001 = 0.
float Random(float a_Minimum, float a_Maximum)
{
    return a_Minimum + static_cast<float>(PlatformRand() % 10000) * (a_Maximum - a_Minimum) * 0.0001f;
}

float Length(const Vec3d& a_V)
{
    return std::sqrt(a_V.x * a_V.x + a_V.y * a_V.y + a_V.z * a_V.z);
}

// Move compares distances without taking square roots.
float DistanceSquared(const Vec3d& a_A, const Vec3d& a_B)
{
    const float x = a_A.x - a_B.x, y = a_A.y - a_B.y, z = a_A.z - a_B.z;
    return x * x + y * y + z * z;
}
} // namespace

// Actor collision is switched off, so other actors' queries do not hit the particle.
CKovoActorParticle::CKovoActorParticle(const std::string& a_Name, const std::string& a_DefinitionName)
    : CKovoActor(a_Name.empty() ? CKovoGO::MakeUniqueName(a_DefinitionName) : a_Name, a_DefinitionName)
{
    SetAllowActorCollision(false);
}

CKovoActorParticle::~CKovoActorParticle() = default;

void CKovoActorParticle::SetLifeTime(int a_LifeTime)
{
    m_LifeTime = CKovoLifeTime(a_LifeTime);
}

void CKovoActorParticle::Launch(bool a_DrawLifeTime, bool a_RandomRotation)
{
    // A second Launch while the particle is in flight draws no new life time or spin.
    if (m_Moving)
        return;
    m_Moving = true;
    // The rest rule in Move counts bounces from this launch.
    m_BounceCount = 0;
    const CKovoActorSettingsValues& v = GetSettings()->GetValues();
    if (a_DrawLifeTime)
    {
        // For example, with a minimum of 2 s, a maximum of 4 s and r = 5000, seconds = 5000 · 2 ·
        // 0.0001 + 2 = 3, so the life time is 3000 ms.
        const float r = static_cast<float>(PlatformRand() % 10000);
        const float seconds = r * (v.m_ParticleMaxLifeTimeSeconds - v.m_ParticleMinLifeTimeSeconds) * 0.0001f +
                              v.m_ParticleMinLifeTimeSeconds;
        // The settings bound both ends, so the ms fit; a reversed pair still
        // gives no negative life.
        SetLifeTime(std::max(0, static_cast<int>(seconds * 1000.0f)));
    }
    // Spin needs both the caller's request and the settings' permission; otherwise the particle
    // keeps the orientation it was given.
    if (a_RandomRotation && v.m_ParticleMustRotate)
    {
        SetRandomSpin();
        RotateX(RandomAngle());
        RotateY(RandomAngle());
        RotateZ(RandomAngle());
    }
}

void CKovoActorParticle::SetRandomSpin()
{
    float* spin[3] = {&m_RotationSpeed.x, &m_RotationSpeed.y, &m_RotationSpeed.z};
    for (float* component : spin)
    {
        // Each axis gets a random sign and then a magnitude of 3 · (0.8π + r · 0.00002π). Since r
        // is at most 9999, the magnitude lies in [2.4π, 3π).
        const float sign = PlatformRand() % 2 == 0 ? 1.0f : -1.0f;
        const float size = 3.0f * (0.8f * c_Pi + static_cast<float>(PlatformRand() % 10000) * 0.00002f * c_Pi);
        *component = sign * size;
    }
    // Every magnitude drawn above is non-zero, so this is true after a fresh spin. Move recomputes
    // it after friction scales the spin.
    m_Rotates = m_RotationSpeed.x != 0.0f || m_RotationSpeed.y != 0.0f || m_RotationSpeed.z != 0.0f;
}

void CKovoActorParticle::RotateBySpeed(int a_Elapsed)
{
    const CKovoActorSettingsValues& v = GetSettings()->GetValues();
    if (!v.m_ParticleMustRotate)
        return;
    // The turn for this call is elapsed seconds × flight speed × 0.005 × setting / 100 × spin. For
    // example, 50 ms at speed 200 with a setting of 100 gives a factor of 0.05. A spin of 3π then
    // turns about 0.47 rad.
    const float s = CKovoClock::ToSeconds(a_Elapsed);
    // A particle at rest counts as speed 0, so it stops turning even though its spin values stay
    // set.
    const float speed = m_Moving ? Length(m_Velocity) : 0.0f;
    const float k = v.m_ParticleRotationSpeed * 0.01f;
    const float factor = s * speed * 0.005f * k;
    RotateX(factor * m_RotationSpeed.x);
    RotateY(factor * m_RotationSpeed.y);
    RotateZ(factor * m_RotationSpeed.z);
}

void CKovoActorParticle::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    // An expired life time destroys the particle. The return keeps the base frame step and Move
    // from running on it.
    if (!m_LifeTime.Update(a_Now))
    {
        Destroy();
        return;
    }
    CKovoActor::DoOnFrameCall(a_Now, a_Step);
    if (m_Fading)
    {
        float f = 0.0f;
        // When the fade timer runs out, f stays 0 and fading stops after this frame.
        if (m_FadeTime.Update(a_Now))
            f = m_FadeTime.GetFraction();
        else
            m_Fading = false;
        // The fade blends between the two percentages and scales the result to 0..255. With f = 0
        // the alpha is m_FadeEnd · 2.55, which is 0 after ComeToRest.
        const float alpha = ((1.0f - f) * m_FadeEnd + f * m_FadeStart) * 2.55f;
        if (alpha != m_Alpha)
        {
            m_Alpha = alpha;
            // The alpha is stored even without an engine actor, but only a changed value is pushed
            // to the engine.
            if (TestSubLevel() && m_Actor != nullptr)
                geActor_SetAlpha(m_Actor, m_Alpha);
        }
    }
    if (m_Moving)
        Move(a_Step);
}

void CKovoActorParticle::Move(int a_Time)
{
    NALO_ASSERT_TEXT(a_Time != KOVOTIME_NONE, "a_Time != KOVOTIME_NONE", std::string());
    const CKovoActorSettingsValues& v = GetSettings()->GetValues();
    // The step in seconds. Velocities are in world units per second.
    const float t = static_cast<float>(a_Time) * 0.001f;

    // Gravity is given in metres per second squared. For example, a 50 ms step with gravity 9.8
    // takes 0.05 · 32 · 9.8 = 15.68 units/s off the vertical speed.
    m_Velocity.y -= static_cast<float>(a_Time) * 0.001f * c_UnitsPerMetre * v.m_ParticleGravity;
    // Air friction only acts for settings in [0, 1). For example, 0.9 with t = 0.05 gives k =
    // 0.005, so the velocity is scaled by 0.995. Other values leave the speed untouched. The min
    // keeps a long step from reversing the velocity.
    if (v.m_ParticleAirFriction >= 0.0f && v.m_ParticleAirFriction < 1.0f)
    {
        const float k = std::min(1.0f, (1.0f - v.m_ParticleAirFriction) * t);
        Vec3d_Scale(&m_Velocity, 1.0f - k, &m_Velocity);
    }

    const Vec3d p = GetPosition();
    Vec3d target;
    // The position the particle would reach without any collision.
    Vec3d_AddScaled(&p, t, &m_Velocity, &target);

    if (v.m_ParticleTestCollision && TestSubLevel())
    {
        CKovoCollision query(GetSubLevel());
        Vec3d from = p, to = target, offset = {0.0f, 0.0f, 0.0f};
        // The sweep uses the bones' extent box, moved from its centre. The offset from the box
        // centre back to the actor's origin maps the hit point to a new actor position.
        if (m_UseBoneBox)
        {
            ExtentBox bones = {};
            geActor_ComputeBoneExtBox(GetActor(), &bones);
            const Vec3d m = {(bones.Min.x + bones.Max.x) * 0.5f, (bones.Min.y + bones.Max.y) * 0.5f,
                             (bones.Min.z + bones.Max.z) * 0.5f};
            const Vec3d h = {(bones.Max.x - bones.Min.x) * 0.5f, (bones.Max.y - bones.Min.y) * 0.5f,
                             (bones.Max.z - bones.Min.z) * 0.5f};
            from = m;
            Vec3d_AddScaled(&m, t, &m_Velocity, &to);
            query.m_BoxMin = {-h.x, -h.y, -h.z};
            query.m_BoxMax = h;
            Vec3d_Subtract(&p, &m, &offset);
        }
        else
        {
            // The box is scaled from the particle's settings. It reaches down by the floor offset
            // and up by the height, so the particle can rest above the floor.
            query.m_BoxMin = {-0.16f * v.m_ParticleSizeX, -0.32f * v.m_ParticleFloorOffset, -0.16f * v.m_ParticleSizeZ};
            query.m_BoxMax = {0.16f * v.m_ParticleSizeX, 0.32f * v.m_ParticleSizeY, 0.16f * v.m_ParticleSizeZ};
        }
        if (GET_GLOBAL_SETTING_DebugAnyActor().GetInt() != 0)
            NaloTrace("ActorParticle %s has bbox [ %f, %f, %f ] [ %f, %f, %f ]", GetName().c_str(), query.m_BoxMin.x,
                      query.m_BoxMin.y, query.m_BoxMin.z, query.m_BoxMax.x, query.m_BoxMax.y, query.m_BoxMax.z);
        query.m_TestActors = m_TestActors;
        query.m_TestModels = true;
        query.m_Contents1 = query.m_Contents2 = true;
        query.m_Contents64 = query.m_Contents4 = false;
        query.m_TestPlayer = false;
        // The hit point is pulled c_SurfaceOffset units off the surface, so the next sweep does
        // not start inside it.
        query.m_ImpactOffset = c_SurfaceOffset;
        // The particle does not stop itself.
        query.AddIgnoredActor(this);
        if (query.Check(from, to))
        {
            bool bounce = true;
            if (m_UseBoneBox)
                Vec3d_Add(&query.m_OffsetImpactPoint, &offset, &target);
            else if (DistanceSquared(p, target) < DistanceSquared(p, query.m_OffsetImpactPoint))
            {
                target = p;
                bounce = false;
            }
            else
                target = query.m_OffsetImpactPoint;
            if (bounce)
            {
                // Each real bounce counts towards the rest rule below.
                ++m_BounceCount;
                float speed = 0.0f;
                Vec3d reflected;
                // ReflectVelocity gives the new velocity from the collision and the elasticity and
                // friction settings.
                ReflectVelocity(query.m_Collision, m_Velocity, v.m_ParticleElasticity, v.m_ParticleFriction, reflected,
                                speed);
                m_Velocity = reflected;
                // Each bounce also scales the spin by the friction setting, so the particle spins
                // less as it bounces; a friction of 0 stops it.
                Vec3d_Scale(&m_RotationSpeed, v.m_ParticleFriction, &m_RotationSpeed);
                m_Rotates = m_RotationSpeed.x != 0.0f || m_RotationSpeed.y != 0.0f || m_RotationSpeed.z != 0.0f;
            }
        }
        // These are kept for the debug box that DoOnRender draws.
        m_LastCollisionBox.Min = query.m_BoxMin;
        m_LastCollisionBox.Max = query.m_BoxMax;
        m_LastCollisionPosition = target;
    }

    SetPosition(target);
    // The particle rests only when it is slower than 100 units/s and has bounced at least 11
    // times. A slow particle with few bounces keeps moving.
    if (Length(m_Velocity) < c_RestSpeed && m_BounceCount > c_RestBounces)
        ComeToRest();
}

void CKovoActorParticle::ComeToRest()
{
    m_Moving = false;
    const CKovoActorSettingsValues& v = GetSettings()->GetValues();
    // A rotating particle gets an identity orientation at its current position. It is then tipped
    // by −π/2 about X and turned to a random heading about Y.
    if (v.m_ParticleMustRotate)
    {
        const Vec3d position = GetPosition();
        Xform_SetIdentity(&m_Xform);
        m_Xform.Translation = position;
        m_AngleX = m_AngleY = m_AngleZ = 0.0f;
        SetUpdateLighting(true);
        SetTransformChanged(true);
        RotateX(-c_Pi / 2.0f);
        RotateY(RandomAngle());
    }
    // Fading needs a finite life time and the fade setting. Otherwise the particle stays until its
    // life time ends, or forever when it has none.
    if (m_LifeTime.GetLifeTime() != KOVOTIME_NONE && v.m_ParticleMustFade)
    {
        m_Fading = true;
        m_FadeStart = 100.0f;
        m_FadeEnd = 0.0f;
        m_FadeTime = CKovoLifeTime(c_FadeTime);
        // The remaining life is cut to the fade time. DoOnFrameCall then destroys the particle
        // about when the fade reaches zero.
        m_LifeTime = CKovoLifeTime(c_FadeTime);
    }
}

void CKovoActorParticle::DoOnRender()
{
    // The setting is looked up once, on the first render.
    static CNaloSetting s_RenderBoxes("RenderBoundingBoxes", "Application", 0);
    if (s_RenderBoxes.GetInt() != 0 && GetSettings()->GetValues().m_ParticleTestCollision && TestSubLevel())
    {
        Xform at;
        Xform_SetIdentity(&at);
        at.Translation = m_LastCollisionPosition;
        CKovoBoundingBox(GetSubLevel(), m_LastCollisionBox).Render(at, 255, 55, 120);
    }
    CKovoActor::DoOnRender();
}

CKovoActorParticle* AddActorParticle(CKovoActor* a_Emitter, const ExtentBox& a_OffsetBox, CKovoActorContents& a_Type,
                                     const Vec3d* a_Position, const Vec3d* a_Normal)
{
    NALO_ASSERT(a_Emitter != 0);
    auto* manager = dynamic_cast<CKovoActorDefMgr*>(CKovoEngine::Instance().GetActorDefMgr());
    NALO_ASSERT_TEXT(manager != nullptr, "m_ActorDefMgr", std::string());
    // Clearing the flag makes the warning appear once per particle type, not once per throw.
    if (a_Type.m_WarnNotPreloaded && !manager->HasActorDef(a_Type.m_ActorDefName))
    {
        a_Emitter->Error(NaloFormat("AddActorParticle(): Actor %s (%s) uses a particle %s that wasn't preloaded",
                                    a_Emitter->GetNaloName().c_str(), a_Emitter->GetName().c_str(),
                                    a_Type.m_ActorDefName.c_str()));
        a_Type.m_WarnNotPreloaded = false;
    }
    if (a_Type.GetActorDef().IsNull())
    {
        a_Emitter->Error(NaloFormat("AddActorParticle(): Actor %s (%s) uses non-existing particle %s that wasn't preloaded",
                                    a_Emitter->GetNaloName().c_str(), a_Emitter->GetName().c_str(),
                                    a_Type.m_ActorDefName.c_str()));
        return nullptr;
    }
    // Particles join the emitter's sub-level; without one there is nowhere to throw them.
    if (!a_Emitter->TestSubLevel())
        return nullptr;

    // An empty name lets the constructor make a unique one.
    auto* particle = new CKovoActorParticle(std::string(), a_Type.m_ActorDefName);
    Vec3d start = a_Position != nullptr ? *a_Position : a_Emitter->GetPosition();
    // The offsets are drawn in the order y, x, z. For example, a box from −8 to 8 on each axis
    // with r = 5000 gives no offset.
    start.y += Random(a_OffsetBox.Min.y, a_OffsetBox.Max.y);
    start.x += Random(a_OffsetBox.Min.x, a_OffsetBox.Max.x);
    start.z += Random(a_OffsetBox.Min.z, a_OffsetBox.Max.z);
    particle->SetPosition(start);
    const Vec3d& scale = a_Emitter->GetScale();
    // The particle takes the emitter's scale.
    particle->SetScale(scale.x, scale.y, scale.z);

    Vec3d d;
    if (a_Normal == nullptr)
    {
        // Without a normal, x and z lie in [−30, 30) and y in [50, 70), so the direction points
        // upwards with some sideways spread. For example, r = 5000 for all three gives (0, 60, 0),
        // straight up.
        d.x = static_cast<float>(PlatformRand() % 10000) * 0.006f - 30.0f;
        d.y = static_cast<float>(PlatformRand() % 10000) * 0.002f + 50.0f;
        d.z = static_cast<float>(PlatformRand() % 10000) * 0.006f - 30.0f;
    }
    else
    {
        // With a normal, each component lies in [−40, 40), so any direction can be drawn.
        d.x = static_cast<float>(PlatformRand() % 10000) * 0.008f - 40.0f;
        d.y = static_cast<float>(PlatformRand() % 10000) * 0.008f - 40.0f;
        d.z = static_cast<float>(PlatformRand() % 10000) * 0.008f - 40.0f;
    }
    Vec3d_Normalize(&d);
    // A direction against the normal is reversed by a negative speed, which keeps every throw in
    // the half-space the normal points to.
    const float sign = a_Normal != nullptr && Vec3d_DotProduct(&d, a_Normal) < 0.0f ? -1.0f : 1.0f;
    // For example, speeds from 100 to 300 with r = 2500 give 150.
    const float speed =
        static_cast<float>(PlatformRand() % 10000) * (a_Type.m_MaxVelocity - a_Type.m_MinVelocity) * 0.0001f +
        a_Type.m_MinVelocity;
    Vec3d velocity;
    Vec3d_Scale(&d, speed * sign, &velocity);
    particle->SetVelocity(velocity);

    particle->SetActive(true);
    // Launch draws the life time and spin. The particle is active before it is added to the
    // sub-level.
    particle->Launch(true, true);
    // The lighting interval is set to KOVOTIME_NONE for the particle.
    particle->m_LightingInterval = KOVOTIME_NONE;
    a_Emitter->GetSubLevel()->AddGameObject(particle);
    CKovoActorLightingOptions options;
    a_Emitter->GetLightingOptions(options);
    particle->SetLightingOptions(options);
    return particle;
}

int DrawActorParticleCount(int a_First, int a_Second)
{
    // 64-bit values keep high − low + 1 from overflowing, even for the full int range. For
    // example, (5, 2) gives low 2 and high 5, so the count is 2 plus rand mod 4, which is 2..5.
    const int64_t low = std::min(a_First, a_Second), high = std::max(a_First, a_Second);
    const int64_t count = low == high ? low : low + static_cast<int64_t>(PlatformRand()) % (high - low + 1);
    // Negative counts become 0, and counts above 256 are capped.
    return static_cast<int>(std::clamp<int64_t>(count, 0, c_MaxParticlesPerType));
}
