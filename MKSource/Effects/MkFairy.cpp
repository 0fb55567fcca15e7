/*
 * Registers the "Fairy" entity layout and builds the fairy effect from its record. The constructor
 * names the six sound slots. Unless the machine is low-end, it also gives the sparkles and
 * orbiters their owner, adds a child light and makes five textured trails. Entering a sub-level
 * loads the sounds and calls InitParticles, which sets up the head, then SetPathFromEntity, then
 * the sparkles and orbiters. OnEnable starts one flight, guarded by m_Running. Each frame,
 * DoOnFrameCall moves the head, emits sparkles on two timers, moves the body with the head, and
 * re-centres the orbiters on the body, feeding their movement to the trails. When the head stops,
 * it bursts, swaps sounds and clears m_Running.
 */
#include "MkFairy.h"

#include "KovoApplicationLink.h"
#include "Kovo3DBitmapFileName.h"
#include "KovoAlphaBitmapFileName.h"
#include "KovoEngine.h"
#include "KovoLight.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"

#include "Entities/EntitySet.h"
#include "Runtime/PlatformRandom.h"

#include <cstddef>
#include <iterator>

namespace
{
// Describes the n-th element of Points as an entity field: FAIRY_POINT(3) is named "Point3" and
// lies at the offset of Points plus two pointer sizes, so the ten entries must match c_MaxPoints.
#define FAIRY_POINT(n)                                                                                                 \
    geEntity_FieldLayout                                                                                               \
    {                                                                                                                  \
        "Point" #n, offsetof(MkFairyEntity, Points) + (n - 1) * sizeof(void*), ENTITY_KIND_CLASS                       \
    }
// The record's fields as the level data sees them, six plain fields and then the ten point
// references; Unused has no entry.
const geEntity_FieldLayout c_Fields[] = {
    GE_ENTITY_FIELD(MkFairyEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(MkFairyEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkFairyEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkFairyEntity, Active, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkFairyEntity, Duration, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkFairyEntity, PointCount, ENTITY_KIND_INT),
    FAIRY_POINT(1), FAIRY_POINT(2), FAIRY_POINT(3), FAIRY_POINT(4), FAIRY_POINT(5),
    FAIRY_POINT(6), FAIRY_POINT(7), FAIRY_POINT(8), FAIRY_POINT(9), FAIRY_POINT(10),
};
#undef FAIRY_POINT
// The table, its 16 entries (six fields plus ten points) and the record size, so the loader can
// fill an MkFairyEntity.
const CEntityLayout c_Layout = {c_Fields, static_cast<int32_t>(std::size(c_Fields)), sizeof(MkFairyEntity)};
// GetEntityName hands out this name, which ties "Fairy" records to this layout.
const CEntityName c_EntityName("Fairy", &c_Layout);

// The trails' picture, checked for at start-up.
[[maybe_unused]] const CKovo3DBitmapFileName c_TrailBitmap("PTrail.bmp");
[[maybe_unused]] const CKovoAlphaBitmapFileName c_TrailAlpha("PTrail_a.bmp");

// Slot i of m_Sounds gets file i, in this order; the enum names the slots this file plays or
// stops.
const char* const c_SoundFiles[6] = {"Gri5fx11.wav", "Magiev12.wav", "IdleFee1.wav",
                                     "Bonus2.wav",   "Bonus3.wav",   "Magiev17.wav"};
enum
{
    SOUND_START = 0,
    SOUND_END = 1,
    SOUND_IDLE = 2
};
} // namespace

// Sounds are named on every machine; a low-end machine returns before the particles get their
// owner, before the light is added and before the trails are made, so every trail stays null and
// HasTrails reports false.
CMkFairy::CMkFairy(const std::string& a_Name, MkFairyEntity* a_Entity)
    : CMkPlacedEffect(a_Name, a_Entity), m_Head(a_Name, this)
{
    for (int i = 0; i < 6; ++i)
        m_Sounds[i].SetFileName(c_SoundFiles[i]);
    if (IsLowEnd())
        return;
    for (CMkParticle& sparkle : m_Sparkles)
        sparkle.SetOwner(a_Name, this);
    for (CMkParticle& orbiter : m_Orbiters)
        orbiter.SetOwner(a_Name, this);
    // AddChild stores the new light in m_DynamicLight, so it must still be empty here.
    NALO_ASSERT(m_DynamicLight == 0);
    AddChild(MkMakeEffectLight("Fairylight"), &m_DynamicLight);
    for (auto& trail : m_Trails)
    {
        // Making a trail can fail; a null trail is skipped here and checked again before every
        // later use.
        trail = IKovoEffectTexturedTrail::Seam::Make("FairyTrail");
        if (!trail)
            continue;
        trail->SetBitmap(LoadBitmapPair("PTrail.bmp", "PTrail_a.bmp"));
        trail->SetColor(geRGBA{255.0f, 255.0f, 25.0f, 255.0f});
        trail->SetAlphaFactor(100.0f);
        trail->SetPointDistance(1.6f);
        trail->SetWidth(0.96f);
        trail->SetFadeOutTime(800);
    }
}

// Only trails still in a sub-level are told to move from the current sub-level to none.
CMkFairy::~CMkFairy()
{
    // Trails are detached from their sub-level before they go.
    for (auto& trail : m_Trails)
        if (trail && trail->TestSubLevel())
            trail->DoOnSubLevelChange(GetSubLevel(), CNaloRCPointer<CKovoSubLevel>());
}

const CEntityName& CMkFairy::GetEntityName()
{
    return c_EntityName;
}

// Asked afresh on each call, not cached in the object.
bool CMkFairy::IsLowEnd()
{
    return CKovoApplicationLink::Get().IsLowEndPC();
}

// Each entry binds a bitmap member to its picture file and its alpha file.
CKovoGO* CMkFairy::CreateFromEntity(MkFairyEntity* a_Entity)
{
    return MakeFromEntity<CMkFairy>(a_Entity, "Fairy",
                                    {{&CMkFairy::m_CoreBitmap, "fleuri.bmp", "fleuri_a.bmp"},
                                     {&CMkFairy::m_GlowBitmap, "fleurL8.bmp", "fleurL8_A.bmp"},
                                     {&CMkFairy::m_PetalBitmap, "fleurL7.bmp", "fleurL7_a.bmp"},
                                     {&CMkFairy::m_SparkBitmap, "star.bmp", "star_a.bmp"}});
}

CKovoLight* CMkFairy::GetLight() const
{
    // Null while no light child exists, which includes every low-end machine.
    return static_cast<CKovoLight*>(m_DynamicLight);
}

int CMkFairy::GetActiveSparkles() const
{
    return CMkParticle::CountActive(m_Sparkles);
}

// The base class handles the change first; entering any sub-level reloads the sounds and
// re-initialises every particle, so a flight in progress is reset. Trails get the change in both
// directions, including leaving (a null a_New).
void CMkFairy::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CMkEffectObject::DoOnSubLevelChange(a_Old, a_New);
    if (a_New.IsNotNull())
    {
        for (CMkSoundSlot& slot : m_Sounds)
            slot.Load();
        InitParticles();
    }
    if (IsLowEnd())
        return;
    if (a_New.IsNotNull())
        MkAddEffectLight(GetSubLevel(), m_DynamicLight);
    for (auto& trail : m_Trails)
        if (trail)
            trail->DoOnSubLevelChange(a_Old, a_New);
}

void CMkFairy::InitParticles()
{
    // Init replaces the head's path with the launch's points, and none are set in the launch, so
    // SetPathFromEntity has to run after it to give the head the record's points.
    const Vec3d origin = m_Entity->Origin;
    const float duration = MkSafeSeconds(m_Entity->Duration);
    CMkParticle::CLaunch launch;
    launch.m_Position = origin;
    launch.m_LifeSeconds = duration;
    launch.m_PathPointCount = MkFairyEntity::c_MaxPoints;
    launch.m_MotionMode = CMkParticle::PMODE_PATH;
    launch.m_Acceleration = {0.0f, -1.5f, 0.0f};
    launch.m_AlphaStart = 100.0f;
    launch.m_AlphaEnd = 100.0f;
    launch.m_Size = {20.0f, 20.0f, 20.0f};
    launch.m_OrbitSeconds = duration;
    launch.m_OrbitRadiusStart = 30.0f;
    launch.m_OrbitRadiusEnd = 30.0f;
    launch.m_OrbitAngularSpeed = 5.0f;
    launch.m_OrbitAxis = 2;
    launch.m_OrbitCenter = {20.0f, 20.0f, 20.0f};
    launch.m_OrbitTilt = {1.5f, 1.5f, 0.0f};
    launch.m_OrbitStartAngle = 1.0f;
    m_Head.Init(launch);
    SetPathFromEntity();
    if (IsLowEnd())
        return;
    // Sparkles reuse the head's launch. Only the fields set below change: no path, fading to alpha
    // 0, a four-second life and free flight. The downward acceleration and the orbit fields carry
    // over unchanged.
    launch.m_PathPointCount = 0;
    launch.m_AlphaEnd = 0.0f;
    launch.m_FadeSeconds = 3.0f;
    launch.m_HoldSeconds = 1.0f;
    launch.m_Size = {m_ParticleSize, m_ParticleSize, m_ParticleSize};
    launch.m_FadeWhenResting = true;
    launch.m_Swing = true;
    launch.m_LifeSeconds = 4.0f;
    launch.m_MotionMode = CMkParticle::PMODE_FLIGHT;
    for (CMkParticle& sparkle : m_Sparkles)
        sparkle.Init(launch);
    // Orbiters live as long as the flight and differ only in tilt and start angle: 0.7 radian
    // apart, so orbiters 0 to 4 get 0, 0.7, 1.4, 2.1 and 2.8. Their centre is replaced with the
    // body's position every frame.
    launch.m_LifeSeconds = duration;
    launch.m_MotionMode = CMkParticle::PMODE_ORBIT;
    for (int i = 0; i < c_OrbiterCount; ++i)
    {
        const float turn = 0.7f * static_cast<float>(i);
        launch.m_OrbitTilt = {turn, turn, 0.0f};
        launch.m_OrbitStartAngle = turn;
        m_Orbiters[i].Init(launch);
    }
}

// The head's path is the smaller of the record's count and the number of references
// MkReadReferencedOrigins could read: a count of 4 with 6 readable gives 4, and a count of 8 with
// 3 readable gives 3.
void CMkFairy::SetPathFromEntity()
{
    // A count beyond the ten references is corrected in the record itself.
    if (m_Entity->PointCount > MkFairyEntity::c_MaxPoints)
        m_Entity->PointCount = MkFairyEntity::c_MaxPoints;
    int count = m_Entity->PointCount;
    // Only the first call reports problems, so entering a sub-level again does not repeat the same
    // errors.
    const bool report = !m_PathChecked;
    m_PathChecked = true;
    if (count < 1)
    {
        if (report)
            Error("Fairy: point count below 1, the fairy stays at its origin");
        count = 0;
    }
    const int n = MkReadReferencedOrigins(*this, m_Entity->Points, MkFairyEntity::c_MaxPoints, m_PathPoints,
                                          "Fairy: point", report);
    m_PathCount = count < n ? count : n;
    // An empty path: the head hovers at the origin.
    if (m_PathCount == 0)
    {
        m_PathPoints[0] = m_Entity->Origin;
        m_Head.SetPath(m_PathPoints, 1);
        return;
    }
    m_Head.SetPath(m_PathPoints, m_PathCount);
}

// Start does nothing while a flight is running, so enabling a flying fairy only keeps it active.
void CMkFairy::OnEnable()
{
    SetActive(true);
    Start();
}

// The head's position is set after its Start. The sparkle timer (250 ms) and the burst timer (2500
// ms) are re-armed, and the spin is zeroed. A low-end machine gets no orbiters, light or trails.
void CMkFairy::Start()
{
    if (m_Running)
        return;
    m_Running = true;
    m_Head.Start();
    m_Head.m_Position = m_Entity->Origin;
    m_SparkleTimer = CKovoLifeTime(m_SparkleInterval);
    m_BurstTimer = CKovoLifeTime(m_BurstInterval);
    m_Spin = 0.0f;
    if (!IsLowEnd())
    {
        for (CMkParticle& orbiter : m_Orbiters)
            orbiter.Start();
        MkStartEffectLight(GetLight(), MkSafeSeconds(m_Entity->Duration), m_Entity->Origin);
        m_TrailsOn = true;
    }
    m_Sounds[SOUND_START].Play(false, 1.0f, 0.0f);
    m_Sounds[SOUND_IDLE].Play(true, 0.4f, 1.0f);
}

// wasActive is taken before the head's update, so the frame in which the head's life ends is seen
// exactly once. That frame bursts every free sparkle from the body's last position, stops the idle
// sound and clears m_Running so a later enable can fly again.
void CMkFairy::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    const bool lowEnd = IsLowEnd();
    const bool wasActive = m_Head.IsActive();
    m_Head.Update(a_Now, a_Step);
    if (!lowEnd)
    {
        for (CMkParticle& sparkle : m_Sparkles)
            if (sparkle.IsActive())
                sparkle.Update(a_Now, a_Step);
        EmitSparkle(a_Now);
    }
    if (m_Head.IsActive())
    {
        UpdateBody(a_Step);
        m_Position = m_Head.m_Position;
    }
    else if (wasActive)
    {
        Burst(-1);
        m_Sounds[SOUND_IDLE].Stop();
        m_Sounds[SOUND_END].Play(false, 1.0f, 0.0f);
        m_Running = false;
    }
    if (!lowEnd)
    {
        for (int i = 0; i < c_OrbiterCount; ++i)
        {
            CMkParticle& orbiter = m_Orbiters[i];
            // One stopped orbiter turns the trails off for all of them, here and in DoOnRender,
            // until the next Start.
            if (!orbiter.IsActive())
            {
                m_TrailsOn = false;
                continue;
            }
            // The old position is kept so the trail gets this frame's segment; re-centring before
            // the update makes the orbiters follow the body.
            const Vec3d from = orbiter.m_Position;
            orbiter.m_OrbitCenter = m_Position;
            orbiter.Update(a_Now, a_Step);
            if (m_Trails[i] && m_TrailsOn && m_Trails[i]->TestSubLevel())
                m_Trails[i]->DoOnFrameCall(a_Now, a_Step, from, orbiter.m_Position);
        }
    }
    // The light's strength follows the pulse, which runs between 1 and 2, so it ranges from 110 to
    // 220.
    MkShineEffectLight(GetLight(), m_Position, 110.0f * m_Pulse);
}

// x and z come out in [-1, 0.9998] and y in [0, 0.9999], and the result is not normalised; a draw
// of 5000 gives 0 for x and 0.5 for y.
Vec3d CMkFairy::RandomDirection()
{
    const float x = static_cast<float>(PlatformRand() % 10000) * 0.0002f - 1.0f;
    const float y = static_cast<float>(PlatformRand() % 10000) * 0.0001f;
    const float z = static_cast<float>(PlatformRand() % 10000) * 0.0002f - 1.0f;
    return {x, y, z};
}

// Sparkles are shed only while the head is alive and still flying.
void CMkFairy::EmitSparkle(int32_t a_Now)
{
    if (!m_Head.IsActive() || !m_Head.m_Moving)
        return;
    // Nothing happens while both timers still run; once either has expired, one sparkle is sought
    // each frame.
    if (m_SparkleTimer.Update(a_Now) && m_BurstTimer.Update(a_Now))
        return;
    // When all 50 are busy, the function returns without re-arming a timer, so it tries again next
    // frame.
    int j = 0;
    while (j < c_SparkleCount && m_Sparkles[j].IsActive())
        ++j;
    if (j == c_SparkleCount)
        return;
    CMkParticle& sparkle = m_Sparkles[j];
    sparkle.Start();
    sparkle.m_Position = m_Head.m_Position;
    const Vec3d d = RandomDirection();
    // Every fourth sparkle (j = 0, 4, 8, ...) moves up, and the rest move down.
    sparkle.m_Velocity = {30.0f * d.x, 30.0f * (j % 4 == 0 ? d.y : -d.y), 30.0f * d.z};
    // A still-running sparkle timer means the burst timer ran out, so this sparkle comes with a
    // burst of five and the idle slot played once. If both expire together, only the sparkle timer
    // is re-armed, and the burst follows on a later frame.
    if (m_SparkleTimer.Update(a_Now))
    {
        m_BurstTimer = CKovoLifeTime(m_BurstInterval);
        Burst(5);
        m_Sounds[SOUND_IDLE].Play(false, 1.0f, 0.0f);
    }
    else
        m_SparkleTimer = CKovoLifeTime(m_SparkleInterval);
}

// A count outside 1..49 (such as -1) starts every free sparkle, up to all 50. Sparkles start from
// the body's position at 110 units per second, and every fourth one moves down, the opposite of
// EmitSparkle.
void CMkFairy::Burst(int a_Count)
{
    if (IsLowEnd())
        return;
    if (a_Count < 1 || a_Count > 49)
        a_Count = c_SparkleCount;
    int started = 0;
    for (int j = 0; j < c_SparkleCount && started < a_Count; ++j)
    {
        CMkParticle& sparkle = m_Sparkles[j];
        if (sparkle.IsActive())
            continue;
        const Vec3d d = RandomDirection();
        sparkle.Start();
        sparkle.m_Position = m_Position;
        sparkle.m_Velocity = {110.0f * d.x, 110.0f * (j % 4 == 0 ? -d.y : d.y), 110.0f * d.z};
        ++started;
    }
}
