/*
 * Runs a placed teleporter. The sub-level change loads the sounds, traces the ceiling and floor
 * points and sets up the particles, so it has to happen before any frame. While idle, swarm sparks
 * fly up from the entity's spawn points, paced by an emit timer and a burst timer. A "Show"
 * command sets m_Phase to 1: the live sparks head for the first orbiter, and the orbiters spiral
 * in at the ceiling point, each trailing a beam down to the floor. The beam reaching the floor
 * starts a ring that grows there; when the first orbiter ends, a flash moves from near the camera
 * toward the origin. The flash's end scatters the swarm and sets m_Phase back to 0.
 */
#include "MkTeleporterFX.h"

#include "MkEffectGeometry.h"
#include "MkFairy.h"
#include "MkVectorMath.h"

#include "KovoClock.h"
#include "KovoLight.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"

#include "Entities/EntitySet.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <numbers>

using namespace mkfx;

namespace
{
// Each spawn point field lies one pointer further into the entity's SpawnPoints array: SpawnPoint3
// sits 2 * sizeof(void*) past its start.
#define TELEPORTER_POINT(n)                                                                                            \
    geEntity_FieldLayout                                                                                               \
    {                                                                                                                  \
        "SpawnPoint" #n, offsetof(MkTeleporterFXEntity, SpawnPoints) + (n - 1) * sizeof(void*), ENTITY_KIND_CLASS      \
    }
const geEntity_FieldLayout c_Fields[] = {
    GE_ENTITY_FIELD(MkTeleporterFXEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(MkTeleporterFXEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkTeleporterFXEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkTeleporterFXEntity, Active, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkTeleporterFXEntity, Duration, ENTITY_KIND_FLOAT),
    TELEPORTER_POINT(1),
    TELEPORTER_POINT(2),
    TELEPORTER_POINT(3),
    TELEPORTER_POINT(4),
};
#undef TELEPORTER_POINT
// The field table, its count and the entity size tell the entity system how to read a TeleporterFX
// entity.
const CEntityLayout c_Layout = {c_Fields, static_cast<int32_t>(std::size(c_Fields)), sizeof(MkTeleporterFXEntity)};
const CEntityName c_EntityName("TeleporterFX", &c_Layout);

const char* const c_SoundFiles[6] = {"Magiev18.wav", "Magiev1.wav", "LV2snd7.wav",
                                     "Bonus2.wav",   "Bonus3.wav",  "Magiev17.wav"};
// Indices into c_SoundFiles and m_Sounds for the sounds the show plays.
enum
{
    SOUND_SHOW = 0,
    SOUND_RING_END = 1,
    SOUND_LOOP = 2
};

// The show's timings: the swarm's 0.9 s path to the first orbiter, the swarm fade, the flash's 300
// ms, and the orbiters' 6.8 s life with a 2.1 s orbit.
constexpr float c_ShowPathSeconds = 0.9f;
constexpr float c_SwarmFadeSeconds = 2.4f;
constexpr int c_FlashTime = 300;
constexpr float c_OrbiterLifeSeconds = 6.8f;
constexpr float c_OrbitSeconds = 2.1f;

// Case-insensitive equality; each character goes through unsigned char because std::tolower is
// undefined for negative values other than EOF.
bool SameText(const std::string& a_A, const char* a_B)
{
    const std::string b(a_B);
    if (a_A.size() != b.size())
        return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a_A[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Keeps seconds and milliseconds in step: 3 s gives 3000 ms.
void SetLife(CMkParticle& a_Particle, float a_Seconds)
{
    a_Particle.m_LifeSeconds = a_Seconds;
    a_Particle.m_LifeMs = a_Seconds * 1000.0f;
}

// Corners of a quad about a_Centre spanned by the two axes, with the unit
// quad's offsets and texture.
void MakeQuad(geUserPolyVertex (&a_Quad)[4], const Vec3d& a_Centre, const Vec3d& a_A1, const Vec3d& a_A2,
              bool a_SetUv)
{
    // Offsets for each corner: with A1 = (4,0,0) and A2 = (0,4,0) they are (-4,4,0), (4,4,0),
    // (4,-4,0) and (-4,-4,0), a square of half-side 4 added on top of the unit quad's own corner
    // offset.
    const Vec3d offsets[4] = {Sub(a_A2, a_A1), Add(a_A1, a_A2), Sub(a_A1, a_A2), Scale(Add(a_A1, a_A2), -1.0f)};
    for (int k = 0; k < 4; ++k)
    {
        const Vec3d at = Add(Add(a_Centre, Make(c_MkUnitQuad[k][0], c_MkUnitQuad[k][1], c_MkUnitQuad[k][2])),
                             offsets[k]);
        a_Quad[k].X = at.x;
        a_Quad[k].Y = at.y;
        a_Quad[k].Z = at.z;
        // Without a_SetUv the vertices keep the texture coordinates they already hold.
        if (a_SetUv)
        {
            a_Quad[k].u = c_MkUnitQuad[k][3];
            a_Quad[k].v = c_MkUnitQuad[k][4];
        }
    }
}
} // namespace

CMkTeleporterFX::CMkTeleporterFX(const std::string& a_Name, MkTeleporterFXEntity* a_Entity)
    : CMkPlacedEffect(a_Name, a_Entity)
{
    // The flash quad's texture coordinates are set only here, since UpdateFlash rebuilds it
    // without them.
    const float u[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int k = 0; k < 4; ++k)
        m_FlashQuad[k] = geUserPolyVertex{0.0f, 0.0f, 0.0f, u[k], v[k], 255.0f, 255.0f, 255.0f, 255.0f};
    for (int i = 0; i < 6; ++i)
        m_Sounds[i].SetFileName(c_SoundFiles[i]);
    for (CMkParticle& particle : m_Swarm)
        particle.SetOwner(a_Name, this);
    for (CMkParticle& particle : m_Orbiters)
        particle.SetOwner(a_Name, this);
    // AddChild is given the address of m_DynamicLight for the new light, and it must still be zero
    // at this point.
    NALO_ASSERT(m_DynamicLight == 0);
    AddChild(MkMakeEffectLight("TeleporterFXlight"), &m_DynamicLight);
}

CMkTeleporterFX::~CMkTeleporterFX() = default;

const CEntityName& CMkTeleporterFX::GetEntityName()
{
    return c_EntityName;
}

CKovoGO* CMkTeleporterFX::CreateFromEntity(MkTeleporterFXEntity* a_Entity)
{
    // Each bitmap pair is tied to the member that receives it.
    return MakeFromEntity<CMkTeleporterFX>(a_Entity, "TeleporterFX",
                                           {{&CMkTeleporterFX::m_RingBitmap, "blast.bmp", "blast_a.bmp"},
                                            {&CMkTeleporterFX::m_FlashBitmap, "fleuri.bmp", "fleuri_a.bmp"},
                                            {&CMkTeleporterFX::m_BeamBitmap, "EnergyBeam.bmp", "EnergyBeam_a.bmp"},
                                            {&CMkTeleporterFX::m_SparkBitmap, "spark8.bmp", "spark8_a.bmp"}});
}

CKovoLight* CMkTeleporterFX::GetLight() const
{
    return static_cast<CKovoLight*>(m_DynamicLight);
}

int CMkTeleporterFX::GetActiveSwarm() const
{
    return CMkParticle::CountActive(m_Swarm);
}

bool CMkTeleporterFX::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    // Show is taken only while the effect is active; every other command goes to the base class.
    if (SameText(a_Command, "Show"))
    {
        if (!IsActive())
            return false;
        StartShow();
        return true;
    }
    return CMkEffectObject::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

void CMkTeleporterFX::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CMkEffectObject::DoOnSubLevelChange(a_Old, a_New);
    // Leaving for no sub-level needs no setup; otherwise the base class runs first, so GetSubLevel
    // names the new sub-level for the traces and the light below.
    if (a_New.IsNull())
        return;
    for (CMkSoundSlot& slot : m_Sounds)
        slot.Load();
    InitParticles();
    // Both timers restart at their full intervals, so emission waits one interval after entering.
    m_EmitTimer = CKovoLifeTime(m_EmitInterval);
    m_BurstTimer = CKovoLifeTime(m_BurstInterval);
    MkAddEffectLight(GetSubLevel(), m_DynamicLight);
}

void CMkTeleporterFX::InitParticles()
{
    const Vec3d origin = m_Entity->Origin;
    // Ceiling and floor points start 200 above and below the origin, and the floor normal points
    // up, before the traces up and down.
    m_TopPoint = Make(origin.x, origin.y + 200.0f, origin.z);
    m_FloorPoint = Make(origin.x, origin.y - 200.0f, origin.z);
    m_FloorNormal.y = 1.0f;
    MkTraceToSurface(GetSubLevel(), origin, 10000.0f, m_TopPoint);
    MkTraceToSurface(GetSubLevel(), origin, -10000.0f, m_FloorPoint, &m_FloorNormal);
    m_SwarmRising = true;
    // Centre A starts at the floor; the frame then sweeps it and centre B between the floor and
    // m_SwarmTop, 75 above it, in opposite directions.
    m_SwarmCentreA = m_FloorPoint;
    m_SwarmTop = m_FloorPoint.y + 75.0f;
    m_SwarmCentreB = m_TopPoint;
    m_BeamBottom = m_TopPoint;
    SetSpawnPointsFromEntity();

    const float duration = MkSafeSeconds(m_Entity->Duration);
    CMkParticle::CLaunch launch;
    launch.m_Position = origin;
    launch.m_LifeSeconds = 3.0f;
    // Swarm particles take the first orbiter's position as their one path point, which they follow
    // once a show switches them to path mode.
    launch.m_PathPoints = &m_Orbiters[0].m_Position;
    launch.m_PathPointCount = 1;
    launch.m_MotionMode = CMkParticle::PMODE_FLIGHT;
    launch.m_Acceleration = {0.0f, 1.0f, 0.0f};
    launch.m_AlphaStart = 100.0f;
    launch.m_AlphaEnd = 0.0f;
    launch.m_FadeSeconds = c_SwarmFadeSeconds;
    launch.m_HoldSeconds = c_ShowPathSeconds;
    launch.m_Size = {m_ParticleSize, m_ParticleSize, m_ParticleSize};
    launch.m_FadeWhenResting = true;
    launch.m_Swing = true;
    launch.m_OrbitSeconds = duration;
    launch.m_OrbitRadiusStart = 30.0f;
    launch.m_OrbitRadiusEnd = 30.0f;
    launch.m_OrbitAngularSpeed = 5.5f;
    launch.m_OrbitAxis = 2;
    launch.m_OrbitCenter = origin;
    launch.m_OrbitTilt = {std::numbers::pi_v<float> / 2.0f, 0.0f, 0.0f};
    launch.m_OrbitStartAngle = 1.0f;
    for (CMkParticle& particle : m_Swarm)
    {
        particle.Init(launch);
        particle.SetPath(&m_Orbiters[0].m_Position, 1);
    }
    // The orbiter launch reuses the swarm's and changes only the fields set below.
    launch.m_Position = m_TopPoint;
    launch.m_LifeSeconds = c_OrbiterLifeSeconds;
    launch.m_MotionMode = CMkParticle::PMODE_ORBIT;
    launch.m_HoldSeconds = 0.0f;
    launch.m_OrbitSeconds = c_OrbitSeconds;
    launch.m_OrbitRadiusStart = 100.0f;
    launch.m_OrbitRadiusEnd = 10.0f;
    launch.m_OrbitAngularSpeed = -7.5f;
    for (int i = 0; i < c_OrbiterCount; ++i)
    {
        // Start angles are spaced 2π/5, that is 72 degrees, apart; the radius shrinks from 100 to
        // 10 over the 2.1 s orbit.
        launch.m_OrbitStartAngle = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / 5.0f;
        m_Orbiters[i].Init(launch);
    }
}

void CMkTeleporterFX::SetSpawnPointsFromEntity()
{
    // Reading problems are reported only on the first call, not again on later sub-level changes.
    const bool report = !m_Checked;
    m_Checked = true;
    m_SpawnPointCount = MkReadReferencedOrigins(*this, m_Entity->SpawnPoints, MkTeleporterFXEntity::c_MaxSpawnPoints,
                                                m_SpawnPoints, "TeleporterFX: spawn point", report);
}

void CMkTeleporterFX::StartShow()
{
    // A show already running is not restarted.
    if (m_Phase == 1)
        return;
    m_BeamsDown = false;
    m_RingOn = false;
    m_FlashOn = false;
    m_FlashSize = 8.0f;
    m_EmitTimer = CKovoLifeTime(0);
    m_Phase = 1;
    // Only live swarm particles join the show: they switch to path mode toward the first orbiter
    // with a 0.9 s life and fade.
    for (CMkParticle& particle : m_Swarm)
    {
        if (!particle.IsActive())
            continue;
        particle.m_MotionMode = CMkParticle::PMODE_PATH;
        SetLife(particle, c_ShowPathSeconds);
        particle.m_FadeSeconds = c_ShowPathSeconds;
        particle.Restart();
    }
    m_SwarmCentreA.y = m_FloorPoint.y;
    m_SwarmCentreB.y = m_SwarmTop;
    m_SwarmRising = true;
    m_BeamBottom = m_TopPoint;
    for (CMkParticle& orbiter : m_Orbiters)
        orbiter.Start();
    MkStartEffectLight(GetLight(), MkSafeSeconds(m_Entity->Duration), m_Entity->Origin);
    // The loop sound plays at c_ShowVolume until the flash ends the show.
    m_Sounds[SOUND_LOOP].Play(true, c_ShowVolume, 0.075f);
    m_Sounds[SOUND_SHOW].Play(false, 1.0f, 0.5f);
}

void CMkTeleporterFX::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    // Outside camera range nothing here runs: particles, colour, centres and beams stay where they
    // are.
    if (!IsInCameraRange())
        return;
    UpdateSwarm(a_Now, a_Step);
    // One colour channel steps at a time; when StepColor reports that channel done, the next of
    // the three takes over.
    if (StepColor(m_Color[m_ColorChannel], m_ColorRising, 500.0f, a_Step))
        m_ColorChannel = (m_ColorChannel + 1) % 3;
    if (m_RingOn)
        UpdateRing();
    if (m_FlashOn)
        UpdateFlash(a_Now);
    for (CMkParticle& orbiter : m_Orbiters)
        if (orbiter.IsActive())
            orbiter.Update(a_Now, a_Step);
    // A zero or negative step moves nothing.
    const float seconds = a_Step > 0 ? CKovoClock::ToSeconds(a_Step) : 0.0f;
    const float d = 25.0f * seconds;
    // Centres A and B move at 25 units per second in opposite directions across the 75 units, so
    // each sweep takes 3 s before both reverse.
    m_SwarmCentreA.y += m_SwarmRising ? d : -d;
    m_SwarmCentreB.y += m_SwarmRising ? -d : d;
    if (m_SwarmCentreA.y > m_SwarmTop)
    {
        m_SwarmRising = false;
        m_SwarmCentreA.y = m_SwarmTop;
        m_SwarmCentreB.y = m_FloorPoint.y;
    }
    else if (m_SwarmCentreA.y < m_FloorPoint.y)
    {
        m_SwarmRising = true;
        m_SwarmCentreA.y = m_FloorPoint.y;
        m_SwarmCentreB.y = m_SwarmTop;
    }
    // The beam bottom drops at 200 units per second until it is 10 below the floor; RenderBeams
    // clamps the drawn beams to the floor once it passes it.
    if (m_FloorPoint.y - 10.0f < m_BeamBottom.y)
        m_BeamBottom.y -= 200.0f * seconds;
    MkShineEffectLight(GetLight(), m_Entity->Origin, 110.0f);
}

void CMkTeleporterFX::UpdateSwarm(int32_t a_Now, int32_t a_Step)
{
    // Waiting means both timers are still running; the && skips the burst timer once the emit
    // timer has run out.
    const bool waiting = m_EmitTimer.Update(a_Now) && m_BurstTimer.Update(a_Now);
    if (!waiting && m_Phase != 1)
    {
        // Idle: each free particle is launched from the next spawn point, so at most one particle
        // per spawn point in each call.
        int k = 0;
        for (int j = 0; j < c_SwarmCount && k < m_SpawnPointCount; ++j)
        {
            CMkParticle& particle = m_Swarm[j];
            if (particle.IsActive())
                continue;
            SetLife(particle, 3.0f);
            particle.m_FadeSeconds = c_SwarmFadeSeconds;
            particle.Start();
            particle.m_MotionMode = CMkParticle::PMODE_FLIGHT;
            particle.m_Position = m_SpawnPoints[k];
            // If the emit timer still runs, the burst timer is the one that ran out and it
            // restarts; otherwise the emit timer restarts.
            if (m_EmitTimer.Update(a_Now))
                m_BurstTimer = CKovoLifeTime(m_BurstInterval);
            else
                m_EmitTimer = CKovoLifeTime(m_EmitInterval);
            ++k;
        }
    }
    else if (!waiting)
    {
        // In a show, one free particle per call joins a 50 s orbit around centre B or A by even or
        // odd index, and the intervals shrink: an emit interval of 1000 ms becomes 10.
        for (int j = 0; j < c_SwarmCount; ++j)
        {
            CMkParticle& particle = m_Swarm[j];
            if (particle.IsActive())
                continue;
            SetLife(particle, 50.0f);
            particle.m_FadeSeconds = 50.0f;
            particle.m_MotionMode = CMkParticle::PMODE_ORBIT;
            particle.m_OrbitCenter = j % 2 == 0 ? m_SwarmCentreB : m_SwarmCentreA;
            particle.Start();
            if (m_EmitTimer.Update(a_Now))
                m_BurstTimer = CKovoLifeTime(static_cast<int>(static_cast<float>(m_BurstInterval) * 0.55f));
            else
                m_EmitTimer = CKovoLifeTime(static_cast<int>(static_cast<float>(m_EmitInterval) * 0.01f));
            break;
        }
    }
    for (int j = 0; j < c_SwarmCount; ++j)
    {
        CMkParticle& particle = m_Swarm[j];
        if (!particle.IsActive())
            continue;
        // Particles 0, 6, 12 and so on keep following centre B, and 3, 9 and so on centre A, as
        // the centres move.
        if (m_Phase == 1 && j % 3 == 0)
            particle.m_OrbitCenter = j % 2 == 0 ? m_SwarmCentreB : m_SwarmCentreA;
        particle.Update(a_Now, a_Step);
    }
}

void CMkTeleporterFX::UpdateRing()
{
    if (m_Phase != 1 || !m_RingOn)
        return;
    float s = 0.5f;
    // When the first orbiter ends, the ring hands over to a 300 ms flash; s stays 0.5 for this
    // last quad.
    if (!m_Orbiters[0].IsActive())
    {
        m_FlashOn = true;
        m_RingOn = false;
        m_FlashTimer = CKovoLifeTime(c_FlashTime);
        m_Sounds[SOUND_RING_END].Play(false, 1.0f, 0.0f);
    }
    else
    {
        const float f = m_Orbiters[0].GetLifeFraction();
        // The ring's scale grows from 0.5 to 1.8 over the first orbiter's life; at fraction 0.5 it
        // is 1.15.
        s = (1.0f - f) * 0.5f + f * 1.8f;
    }
    for (geUserPolyVertex& v : m_RingQuad)
    {
        v.r = v.g = v.b = 255.0f;
        v.a = 100.0f;
    }
    Vec3d a1;
    Vec3d a2;
    MakeBillboardAxes(m_FloorNormal, a1, a2);
    a1 = Scale(a1, -s * m_RingScale);
    a2 = Scale(a2, -s * m_RingScale);
    // The ring lies one unit above the floor point.
    MakeQuad(m_RingQuad, Add(m_FloorPoint, Make(0.0f, 1.0f, 0.0f)), a1, a2, true);
}

void CMkTeleporterFX::UpdateFlash(int32_t a_Now)
{
    if (m_Phase != 1 || !m_FlashOn)
        return;
    // The flash timer has run out: the show ends, every live swarm particle scatters and the loop
    // sound stops.
    if (!m_FlashTimer.Update(a_Now))
    {
        m_FlashOn = false;
        m_RingOn = false;
        Scatter(-1);
        m_Phase = 0;
        m_Sounds[SOUND_LOOP].Stop();
        return;
    }
    const float f = m_FlashTimer.GetFraction();
    // Over the flash, size falls from 80 to 8 and the centre moves from 95% of the way to the
    // camera down to 10%; at fraction 0.5 that is size 44 at 52.5%.
    m_FlashSize = (1.0f - f) * 80.0f + f * 8.0f;
    const Vec3d c = GetCameraPosition();
    const Vec3d v = Sub(c, m_Entity->Origin);
    const Vec3d p = AddScaled(m_Entity->Origin, (1.0f - f) * 0.95f + f * 0.1f, v);
    Vec3d a1;
    Vec3d a2;
    MakeBillboardAxes(v, a1, a2);
    const float scale = c.y > p.y ? -m_FlashSize : m_FlashSize;
    MakeQuad(m_FlashQuad, p, Scale(a1, scale), Scale(a2, scale), false);
}

void CMkTeleporterFX::Scatter(int a_Count)
{
    // Counts outside 1..249 mean the whole swarm, which is what the -1 from UpdateFlash relies on.
    if (a_Count < 1 || a_Count > 249)
        a_Count = c_SwarmCount;
    int handled = 0;
    for (CMkParticle& particle : m_Swarm)
    {
        if (handled >= a_Count)
            break;
        if (!particle.IsActive())
            continue;
        // Each scattered particle flies straight away from the origin at 110 units per second for
        // 3 s.
        particle.m_Velocity = Scale(Normalized(Sub(particle.m_Position, m_Entity->Origin)), 110.0f);
        particle.m_MotionMode = CMkParticle::PMODE_FLIGHT;
        SetLife(particle, 3.0f);
        particle.m_FadeSeconds = c_SwarmFadeSeconds;
        particle.Restart();
        ++handled;
    }
}

void CMkTeleporterFX::DoOnRender()
{
    if (!IsActive() || !GetInCameraRange())
        return;
    // Nothing is drawn unless the sub-level has an engine world.
    if (GetSubLevel().IsNull() || GetSubLevel()->FindEngineWorld() == nullptr)
        return;
    // The ring's quad is computed only in a show; the beams' check can set
    // the ring on while idle, but it is drawn only in a show.
    if (m_RingOn && m_Phase == 1)
        DrawPolygon(m_RingQuad, 4, m_RingBitmap);
    if (m_FlashOn)
        DrawPolygon(m_FlashQuad, 4, m_FlashBitmap);
    const Vec3d camera = GetCameraPosition();
    RenderSwarm(camera);
    RenderBeams(camera);
}

void CMkTeleporterFX::RenderSwarm(const Vec3d& a_Camera)
{
    // The colour carries over from one particle to the next: index 0 modulo 6 switches to the
    // green and blue mix, 3 modulo 6 to the same mix swapped, and particles drawn before the first
    // switch keep the red and blue start.
    float colour[3] = {m_Color[0], 20.0f, m_Color[2]};
    for (int j = 0; j < c_SwarmCount; ++j)
    {
        const CMkParticle& particle = m_Swarm[j];
        if (!particle.IsActive())
            continue;
        if (j % 6 == 0)
        {
            colour[0] = 20.0f;
            colour[1] = m_Color[1];
            colour[2] = m_Color[2];
        }
        else if (j % 6 == 3)
        {
            colour[0] = 20.0f;
            colour[1] = m_Color[2];
            colour[2] = m_Color[1];
        }
        const Vec3d p = particle.m_Position;
        Vec3d a1;
        Vec3d a2;
        MakeBillboardAxes(Sub(a_Camera, p), a1, a2);
        // Half-size 4, with the sign flipped when the camera is above the particle, as for the
        // beams and the flash.
        const float scale = a_Camera.y > p.y ? -4.0f : 4.0f;
        geUserPolyVertex quad[4];
        const float alpha = static_cast<float>(particle.GetAlpha());
        for (geUserPolyVertex& v : quad)
            v = geUserPolyVertex{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, colour[0], colour[1], colour[2], alpha};
        MakeQuad(quad, p, Scale(a1, scale), Scale(a2, scale), true);
        DrawPolygon(quad, 4, m_SparkBitmap);
    }
}

void CMkTeleporterFX::RenderBeams(const Vec3d& a_Camera)
{
    // The scroll rises by 0.01 per draw until it reaches 0.03 and falls after that.
    m_BeamScroll += m_BeamScrollUp ? 0.01f : -0.01f;
    if (m_BeamScroll >= 0.03f)
        m_BeamScrollUp = false;
    // Kept within one turn of the texture.
    if (m_BeamScroll < -1.0f)
        m_BeamScroll += 1.0f;
    float bottom = m_BeamBottom.y;
    // Once the beam bottom has passed the floor, the beams stay clamped to the floor and the ring
    // starts.
    if (m_BeamsDown)
        bottom = m_FloorPoint.y;
    else if (m_BeamBottom.y < m_FloorPoint.y)
    {
        m_BeamsDown = true;
        m_RingOn = true;
        bottom = m_FloorPoint.y;
    }
    const float top = m_TopPoint.y;
    for (const CMkParticle& orbiter : m_Orbiters)
    {
        if (!orbiter.IsActive())
            continue;
        const Vec3d p = orbiter.m_Position;
        Vec3d a1;
        Vec3d a2;
        MakeBillboardAxes(Sub(a_Camera, p), a1, a2);
        a1 = Scale(a1, a_Camera.y > p.y ? -20.0f : 20.0f);
        // A vertical strip 40 wide at the orbiter's x and z, reaching from the ceiling point down
        // to the current bottom.
        const Vec3d at[4] = {Make(p.x - a1.x, top - a1.y, p.z - a1.z), Make(p.x + a1.x, top + a1.y, p.z + a1.z),
                             Make(p.x + a1.x, bottom + a1.y, p.z + a1.z), Make(p.x - a1.x, bottom - a1.y, p.z - a1.z)};
        const float alpha = static_cast<float>(orbiter.GetAlpha());
        geUserPolyVertex quad[4];
        // Texture v runs from scroll + 0.03 at the top to scroll + 0.97 at the bottom, so the beam
        // texture slides as the scroll changes.
        for (int k = 0; k < 4; ++k)
            quad[k] = geUserPolyVertex{at[k].x + c_MkUnitQuad[k][0], at[k].y + c_MkUnitQuad[k][1],
                                       at[k].z + c_MkUnitQuad[k][2], c_MkUnitQuad[k][3],
                                       m_BeamScroll + (k < 2 ? 0.03f : 0.97f), 210.0f, 210.0f, 255.0f, alpha};
        DrawPolygon(quad, 4, m_BeamBitmap);
    }
}
