/*
 * Builds and runs the level designer's particle fountain. CreateFromEntity copies the level's
 * record, CheckSettings replaces bad values in the copy with defaults and caps its times, and
 * SetUp draws each pool slot's life, start point, speed, cone angle, azimuth and delay once.
 * SetDirection turns those kept draws into launch velocities: first pointing straight up, then
 * toward the target once the sub-level's world is known. Each frame Update starts at most one idle
 * particle when the launch timer runs out, steps the colour and the live particles, and stops
 * launching when the run timer ends. Every relaunch of a slot reuses that slot's record, so the
 * fountain repeats a fixed pattern of draws.
 */
#include "MkParticleSystem.h"

#include "MkEffectGeometry.h"

#include "KovoSubLevel.h"

#include "NaloAssert.h"

#include "Entities/EntitySet.h"
#include "KovoEntityReference.h"
#include "Runtime/PlatformRandom.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// Each entry ties a member of MkEffectSpoutEntity to its value kind. c_Layout holds the table with
// the record's size, and GetEntityName hands out both under "EffectSpoutEntity".
const geEntity_FieldLayout c_Fields[] = {
    GE_ENTITY_FIELD(MkEffectSpoutEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, RunTime, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, Color1, ENTITY_KIND_COLOR),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, Color2, ENTITY_KIND_COLOR),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, CycleColors, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, MinDelay, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, MaxDelay, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, MinLifeTime, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, MaxLifeTime, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, Enabled, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, Scale, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, StartSizePercentage, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, EndSizePercentage, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, StartAlphaPercentage, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, EndAlphaPercentage, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, StartRadius, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, MinSpeed, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, MaxSpeed, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, BitmapFileName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, AlphaBitmapFileName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, MinAngle, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, MaxAngle, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, Gravity, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkEffectSpoutEntity, Target, ENTITY_KIND_CLASS),
};
const CEntityLayout c_Layout = {c_Fields, static_cast<int32_t>(std::size(c_Fields)), sizeof(MkEffectSpoutEntity)};
const CEntityName c_EntityName("EffectSpoutEntity", &c_Layout);

// Times above a day are taken as a day, so no count of milliseconds overflows.
constexpr float c_LongestSeconds = 86400.0f;

// Gives a draw from 0 to 9999 when PlatformRand is non-negative. Scaled by 0.0001 it becomes a
// fraction in [0, 0.9999], so Min + Draw() * (Max - Min) * 0.0001 never quite reaches Max. With
// Min 2, Max 3 and a draw of 5000, the result is 2.5.
int Draw()
{
    return PlatformRand() % 10000;
}

// Needed because a NaN fails every comparison. Without this test, a check such as MaxDelay <
// MinDelay would let a NaN through.
bool Finite(float a_A, float a_B)
{
    return std::isfinite(a_A) && std::isfinite(a_B);
}

// A picture name from the level: a plain file name in the bitmap folder.
bool IsPlainName(const char* a_Name)
{
    // A null name counts as not plain, so CheckSettings falls back to the default picture pair.
    if (a_Name == nullptr)
        return false;
    const std::string name(a_Name);
    // Refuses any name that holds a slash, a backslash, a drive colon or "..".
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find(':') == std::string::npos && name.find("..") == std::string::npos;
}

Vec3d Scaled(const Vec3d& a_V, float a_S)
{
    return {a_V.x * a_S, a_V.y * a_S, a_V.z * a_S};
}

Vec3d Sum(const Vec3d& a_A, const Vec3d& a_B)
{
    return {a_A.x + a_B.x, a_A.y + a_B.y, a_A.z + a_B.z};
}

Vec3d Cross(const Vec3d& a_A, const Vec3d& a_B)
{
    return {a_A.y * a_B.z - a_A.z * a_B.y, a_A.z * a_B.x - a_A.x * a_B.z, a_A.x * a_B.y - a_A.y * a_B.x};
}

// Drops the alpha channel, which the spout does not use.
Vec3d Rgb(const geRGBA& a_Color)
{
    return {a_Color.r, a_Color.g, a_Color.b};
}

float Channel(float a_Value)
{
    return std::clamp(a_Value, 0.0f, 255.0f);
}
} // namespace

// m_Settings is a copy of the record that the checks and draws work on. m_Entity still points at
// the level's record for the origin and the target. Each particle gets this spout as owner and a
// name such as "Spout#3".
CMkParticleSystem::CMkParticleSystem(const std::string& a_Name, MkEffectSpoutEntity* a_Entity)
    : CMkEffectObject(a_Name), m_Entity(a_Entity), m_Settings(*a_Entity)
{
    for (int i = 0; i < c_PoolSize; ++i)
        m_Particles[i].SetOwner(a_Name + "#" + std::to_string(i), this);
}

CMkParticleSystem::~CMkParticleSystem() = default;

const CEntityName& CMkParticleSystem::GetEntityName()
{
    return c_EntityName;
}

// The order of steps matters. CheckSettings must come before KeepBitmapPair, which reads the
// corrected names, and before SetUp, which assumes the ranges hold.
CKovoGO* CMkParticleSystem::CreateFromEntity(MkEffectSpoutEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* spout = new CMkParticleSystem(CKovoGO::MakeObjectName(a_Entity->NaloName, "ParticleSystem"), a_Entity);
    // A null name from the level becomes an empty string.
    spout->SetNaloName(a_Entity->NaloName != nullptr ? a_Entity->NaloName : "");
    spout->SetGroupName(a_Entity->GroupName != nullptr ? a_Entity->GroupName : "");
    spout->CheckSettings();
    spout->m_Bitmap = spout->KeepBitmapPair(spout->m_BitmapName, spout->m_AlphaName);
    spout->SetUp();
    spout->SetActive(a_Entity->Enabled != 0);
    if (spout->IsActive())
    {
        // The first launch waits for slot 0's delay. A RunTime of 0 or less leaves the run timer
        // at KOVOTIME_NONE, as set by SetUp.
        spout->m_LaunchTimer = CKovoLifeTime(spout->m_Launches[0].m_Delay);
        spout->m_RunTimer = CKovoLifeTime(spout->m_RunTimeMs);
    }
    return spout;
}

void CMkParticleSystem::CheckSettings()
{
    MkEffectSpoutEntity& s = m_Settings;
    // If either name is bad, both are replaced, so the picture and its alpha always come as a
    // matching default pair.
    if (!IsPlainName(s.BitmapFileName) || !IsPlainName(s.AlphaBitmapFileName))
    {
        Error("CKovoEffectSpout::CreateFromEntity() : Invalid (alpha)bitmapfilename");
        m_BitmapName = "blast.bmp";
        m_AlphaName = "blast_a.bmp";
    }
    else
    {
        m_BitmapName = s.BitmapFileName;
        m_AlphaName = s.AlphaBitmapFileName;
    }
    // The object keeps the corrected names; the level's record keeps its own.
    s.BitmapFileName = nullptr;
    s.AlphaBitmapFileName = nullptr;

    // Each check replaces the whole pair when either value is non-finite, out of order or
    // negative. For example, MinDelay 2 with MaxDelay 1 becomes 0.5 and 1.0.
    if (!Finite(s.MinDelay, s.MaxDelay) || s.MaxDelay < s.MinDelay || s.MinDelay < 0.0f)
    {
        Error("CKovoEffectSpout::CreateFromEntity() : Invalid Min/Max delay value");
        s.MinDelay = 0.5f;
        s.MaxDelay = 1.0f;
    }
    if (!Finite(s.MinLifeTime, s.MaxLifeTime) || s.MaxLifeTime < s.MinLifeTime || s.MinLifeTime < 0.0f)
    {
        Error("CKovoEffectSpout::CreateFromEntity() : Invalid Min/Max delay value");
        s.MinLifeTime = 2.0f;
        s.MaxLifeTime = 3.0f;
    }
    if (!std::isfinite(s.Scale) || s.Scale <= 0.0f)
    {
        Error("CKovoEffectSpout::CreateFromEntity() : Invalid scale value");
        s.Scale = 1.0f;
    }
    // Percentages must lie in 0..100, with both ends allowed.
    auto percent = [](float a_V) { return std::isfinite(a_V) && a_V >= 0.0f && a_V <= 100.0f; };
    if (!percent(s.StartSizePercentage) || !percent(s.EndSizePercentage))
    {
        Error("CKovoEffectSpout::CreateFromEntity() : Invalid Sizepercentage value");
        s.StartSizePercentage = 25.0f;
        s.EndSizePercentage = 100.0f;
    }
    if (!percent(s.StartAlphaPercentage) || !percent(s.EndAlphaPercentage))
    {
        Error("CKovoEffectSpout::CreateFromEntity() : Invalid Alphapercentage value");
        s.StartAlphaPercentage = 25.0f;
        s.EndAlphaPercentage = 100.0f;
    }
    if (!std::isfinite(s.StartRadius) || s.StartRadius < 0.0f)
    {
        Error("CKovoEffectSpout::CreateFromEntity() : Invalid startradius value");
        s.StartRadius = 3.0f;
    }
    if (!Finite(s.MinSpeed, s.MaxSpeed) || s.MaxSpeed < s.MinSpeed || s.MinSpeed < 0.0f || s.MaxSpeed < 0.0f)
    {
        Error("CKovoEffectSpout::CreateFromEntity() : Invalid Min/Max speed value");
        s.MinSpeed = 5.0f;
        s.MaxSpeed = 10.0f;
    }
    // Angles must lie in [0, 90) degrees, because SetUp multiplies by tan(angle), which grows
    // without bound at 90.
    if (!Finite(s.MinAngle, s.MaxAngle) || s.MaxAngle < s.MinAngle || s.MinAngle < 0.0f || s.MaxAngle < 0.0f ||
        s.MinAngle >= 90.0f || s.MaxAngle >= 90.0f)
    {
        Error("CKovoEffectSpout::CreateFromEntity() : Invalid Min/Max angle value");
        s.MinAngle = 0.0f;
        s.MaxAngle = 30.0f;
    }
    // Clamped before they become milliseconds.
    s.MinDelay = std::min(s.MinDelay, c_LongestSeconds);
    s.MaxDelay = std::min(s.MaxDelay, c_LongestSeconds);
    s.MinLifeTime = std::min(s.MinLifeTime, c_LongestSeconds);
    s.MaxLifeTime = std::min(s.MaxLifeTime, c_LongestSeconds);
    // A non-finite RunTime becomes 0, which SetUp turns into no run limit.
    s.RunTime = std::isfinite(s.RunTime) ? std::min(s.RunTime, c_LongestSeconds) : 0.0f;
    // A non-finite gravity becomes 0, so the particles fly straight with no fall.
    s.Gravity = std::isfinite(s.Gravity) ? s.Gravity : 0.0f;
}

// One CLaunch is filled with the values all particles share. Only the life is drawn per particle,
// and the fade time equals the life, so alpha fades over the whole flight. The acceleration points
// down the y axis at 0.75 times Gravity: a gravity of 10 gives -7.5. The orbit fields are filled
// in, but the mode is flight.
void CMkParticleSystem::SetUp()
{
    const MkEffectSpoutEntity& s = m_Settings;
    const Vec3d color1 = Rgb(s.Color1);
    const Vec3d color2 = Rgb(s.Color2);
    m_Color = color1;

    CMkParticle::CLaunch launch;
    launch.m_Position = m_Entity->Origin;
    launch.m_MotionMode = CMkParticle::PMODE_FLIGHT;
    launch.m_Acceleration = {0.0f, -0.75f * s.Gravity, 0.0f};
    launch.m_AlphaStart = s.StartAlphaPercentage;
    launch.m_AlphaEnd = s.EndAlphaPercentage;
    launch.m_HoldSeconds = 0.001f;
    launch.m_Size = {20.0f, 20.0f, 20.0f};
    launch.m_OrbitRadiusStart = 1.0f;
    launch.m_OrbitRadiusEnd = 10.0f;
    launch.m_OrbitAngularSpeed = 1.0f;
    launch.m_OrbitAxis = 2;
    launch.m_OrbitCenter = m_Entity->Origin;
    launch.m_OrbitTilt = {1.5707964f, 0.0f, 0.0f};
    for (CMkParticle& particle : m_Particles)
    {
        // With MinLifeTime 2, MaxLifeTime 3 and a draw of 4000, the life is 2.4 s.
        const float life = s.MinLifeTime + static_cast<float>(Draw()) * (s.MaxLifeTime - s.MinLifeTime) * 0.0001f;
        launch.m_LifeSeconds = life;
        launch.m_FadeSeconds = life;
        particle.Init(launch);
    }

    // The low and high colours are ordered by red alone. The rate is the full difference per 0.5
    // s, so one swing takes half a second: red 0 to 200 gives 400 per second.
    if (s.CycleColors != 0)
    {
        const bool down = color2.x - color1.x < 1.0f;
        m_ColorLow = down ? color2 : color1;
        m_ColorHigh = down ? color1 : color2;
        m_ColorRate = {(color2.x - color1.x) / 0.5f, (color2.y - color1.y) / 0.5f, (color2.z - color1.z) / 0.5f};
    }
    // Percentages become fractions of m_QuadSize: 25 becomes 0.25.
    m_SizeStart = s.StartSizePercentage / 100.0f;
    m_SizeEnd = s.EndSizePercentage / 100.0f;
    m_SizeChanges = s.StartSizePercentage != s.EndSizePercentage;
    m_QuadSize = 10.0f * s.Scale;
    // A RunTime of 2.5 s gives 2500 ms.
    m_RunTimeMs = s.RunTime > 0.0f ? static_cast<int>(s.RunTime * 1000.0f) : KOVOTIME_NONE;

    const Vec3d origin = m_Entity->Origin;
    const float radius = s.StartRadius;
    for (CLaunchRecord& record : m_Launches)
    {
        // The angle is drawn in degrees between MinAngle and MaxAngle, then converted to radians.
        // The speed is drawn between three times MinSpeed and three times MaxSpeed: with 5 and 10
        // and a draw of 5000, it is 15 + 15 * 0.5 = 22.5.
        const float angle = (s.MinAngle + static_cast<float>(Draw()) * (s.MaxAngle - s.MinAngle) * 0.0001f) * 0.017453292f;
        const float speed =
            3.0f * s.MinSpeed + static_cast<float>(Draw()) * (3.0f * s.MaxSpeed - 3.0f * s.MinSpeed) * 0.0001f;
        // m_Side equals speed * sin(angle), so the velocity built in SetDirection tilts from the
        // direction by the drawn angle.
        record.m_Forward = speed * std::cos(angle);
        record.m_Side = std::tan(angle) * record.m_Forward;
        // A draw times 0.036 spans 0 to just under 360 degrees around the direction, converted to
        // radians.
        record.m_Azimuth = static_cast<float>(Draw()) * 0.036f * 0.017453292f;
        // The start point lies in a square of side 2 * radius at the origin's height. With radius
        // 3, draws of 0 and 5000 give x - 3 and z + 0.
        record.m_Start = {origin.x - radius + static_cast<float>(Draw()) * 2.0f * radius * 0.0001f, origin.y,
                          origin.z - radius + static_cast<float>(Draw()) * 2.0f * radius * 0.0001f};
        // With MinDelay 0.5, MaxDelay 1 and a draw of 2000, the delay is 0.6 s, stored as 600 ms.
        record.m_Delay =
            static_cast<int>((s.MinDelay + static_cast<float>(Draw()) * (s.MaxDelay - s.MinDelay) * 0.0001f) * 1000.0f);
    }
    // Upward until the target's origin can be checked in the spout's world.
    SetDirection({0.0f, 1.0f, 0.0f});
}

// Normalises the direction; a zero vector falls back to straight up. The reference axis is up or
// down unless the direction lies within 0.1 of it on every axis, in which case the z axis is used
// instead. The two cross products are then perpendicular to the direction. For direction (0,1,0),
// the reference is (0,0,1), m_Side1 is (-1,0,0) and m_Side2 is (0,0,-1).
void CMkParticleSystem::SetDirection(const Vec3d& a_Direction)
{
    const float length =
        std::sqrt(a_Direction.x * a_Direction.x + a_Direction.y * a_Direction.y + a_Direction.z * a_Direction.z);
    m_Direction = length > 0.0f ? Scaled(a_Direction, 1.0f / length) : Vec3d{0.0f, 1.0f, 0.0f};
    Vec3d reference = {0.0f, m_Direction.y < 0.0f ? -1.0f : 1.0f, 0.0f};
    if (std::fabs(m_Direction.x - reference.x) < 0.1f && std::fabs(m_Direction.y - reference.y) < 0.1f &&
        std::fabs(m_Direction.z - reference.z) < 0.1f)
        reference = {0.0f, 0.0f, m_Direction.z < 0.0f ? -1.0f : 1.0f};
    m_Side1 = Cross(reference, m_Direction);
    m_Side2 = Cross(m_Side1, m_Direction);
    // Only the launch records change here. Particles already in flight keep their velocities.
    for (CLaunchRecord& record : m_Launches)
        record.m_Velocity = Sum(Sum(Scaled(m_Direction, record.m_Forward),
                                    Scaled(m_Side2, record.m_Side * std::cos(record.m_Azimuth))),
                                Scaled(m_Side1, record.m_Side * std::sin(record.m_Azimuth)));
}

// Position reads and writes the level's record, not the checked copy.
Vec3d CMkParticleSystem::GetPosition()
{
    return m_Entity->Origin;
}

bool CMkParticleSystem::SetPosition(const Vec3d& a_Position)
{
    m_Entity->Origin = a_Position;
    return true;
}

int CMkParticleSystem::CountLive() const
{
    return static_cast<int>(
        std::count_if(std::begin(m_Particles), std::end(m_Particles), [](const CMkParticle& p) { return p.IsActive(); }));
}

// The weight f goes to the start size and 1 - f to the end size. With quad size 10, sizes 0.25 and
// 1, and f = 0.5, the half size is 10 * 0.625 = 6.25.
float CMkParticleSystem::GetQuadSize(int a_Slot) const
{
    if (!m_SizeChanges)
        return m_QuadSize;
    const float f = m_Particles[a_Slot].GetLifeFraction();
    return m_QuadSize * (m_SizeStart * f + m_SizeEnd * (1.0f - f));
}

// Arms both timers again, the same way CreateFromEntity does for an enabled spout.
void CMkParticleSystem::OnEnable()
{
    SetActive(true);
    m_LaunchTimer = CKovoLifeTime(m_Launches[0].m_Delay);
    m_RunTimer = CKovoLifeTime(m_RunTimeMs);
}

void CMkParticleSystem::OnDisable()
{
    // The live particles finish their flight; the spout then switches off.
    m_LaunchTimer = CKovoLifeTime(KOVOTIME_NONE);
    m_RunTimer = CKovoLifeTime(0);
}

void CMkParticleSystem::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    // Nothing advances while the spout is inactive or out of camera range.
    if (IsActive() && IsInCameraRange())
        Update(a_Now, a_Step);
}

void CMkParticleSystem::Update(int32_t a_Now, int32_t a_Step)
{
    // When the launch timer reports false, the first idle slot is started. Start sets the
    // particle's velocity from its own start values, so the position and velocity are then
    // overwritten with the slot's launch record. The timer is rearmed with that slot's delay. At
    // most one particle starts per frame.
    if (!m_LaunchTimer.Update(a_Now))
        for (int k = 0; k < c_PoolSize; ++k)
            if (!m_Particles[k].IsActive())
            {
                m_Particles[k].Start();
                m_Particles[k].m_Position = m_Launches[k].m_Start;
                m_Particles[k].m_Velocity = m_Launches[k].m_Velocity;
                m_LaunchTimer = CKovoLifeTime(m_Launches[k].m_Delay);
                break;
            }
    if (m_Settings.CycleColors != 0)
        StepColor(a_Step);
    bool live = false;
    for (CMkParticle& particle : m_Particles)
        if (particle.IsActive())
        {
            particle.Update(a_Now, a_Step);
            live = true;
        }
    // When the run ends, live particles keep flying with no further launches. Once none are left,
    // the spout switches itself off.
    if (!m_RunTimer.Update(a_Now))
    {
        if (live)
            m_LaunchTimer = CKovoLifeTime(KOVOTIME_NONE);
        else
            SetActive(false);
    }
}

// Moves the colour by the rate times the step in seconds, up or down. When red passes a bound, the
// colour snaps to that bound's colour and the direction turns. With a red rate of 400 per second
// and a 50 ms step, red moves 20 per frame.
void CMkParticleSystem::StepColor(int32_t a_Step)
{
    const float s = static_cast<float>(a_Step) * 0.001f;
    const Vec3d change = Scaled(m_ColorRate, m_ColorRising ? s : -s);
    m_Color = Sum(m_Color, change);
    if (m_Color.x > m_ColorHigh.x)
    {
        m_Color = m_ColorHigh;
        m_ColorRising = !m_ColorRising;
    }
    else if (m_Color.x < m_ColorLow.x)
    {
        m_Color = m_ColorLow;
        m_ColorRising = !m_ColorRising;
    }
    // Equal reds never turn the swing: the other channels stay in range.
    m_Color = {Channel(m_Color.x), Channel(m_Color.y), Channel(m_Color.z)};
}

void CMkParticleSystem::DoOnRender()
{
    if (IsActive() && GetInCameraRange())
        Render();
}

void CMkParticleSystem::Render()
{
    // A picture that could not be read was reported once by name when the
    // spout was made; the spout runs on and draws nothing, as the other
    // effects do.
    if (m_Bitmap.IsNull())
        return;
    // Each live particle becomes a quad facing the camera, with half size q on the billboard axes.
    const Vec3d eye = GetCameraPosition();
    const Vec3d colour = m_Settings.CycleColors != 0 ? m_Color : Rgb(m_Settings.Color1);
    for (int k = 0; k < c_PoolSize; ++k)
    {
        const CMkParticle& particle = m_Particles[k];
        if (!particle.IsActive())
            continue;
        const float q = GetQuadSize(k);
        const Vec3d p = particle.m_Position;
        Vec3d right;
        Vec3d up;
        MakeBillboardAxes({eye.x - p.x, eye.y - p.y, eye.z - p.z}, right, up);
        // The axes are flipped when the eye is above the particle.
        const float sign = eye.y > p.y ? -q : q;
        const Vec3d r = Scaled(right, sign);
        const Vec3d u = Scaled(up, sign);
        const float a = static_cast<float>(particle.GetAlpha());
        const float red = Channel(colour.x);
        const float green = Channel(colour.y);
        const float blue = Channel(colour.z);
        // Besides ±r and ±u, each corner is shifted by half a unit in x and y. Texture coordinates
        // run 1,0 / 0,0 / 0,1 / 1,1, and the colour is clamped to 0..255 per channel.
        geUserPolyVertex quad[4] = {
            {p.x - r.x + u.x - 0.5f, p.y - r.y + u.y + 0.5f, p.z - r.z + u.z, 1.0f, 0.0f, red, green, blue, a},
            {p.x + r.x + u.x + 0.5f, p.y + r.y + u.y + 0.5f, p.z + r.z + u.z, 0.0f, 0.0f, red, green, blue, a},
            {p.x + r.x - u.x + 0.5f, p.y + r.y - u.y - 0.5f, p.z + r.z - u.z, 0.0f, 1.0f, red, green, blue, a},
            {p.x - r.x - u.x - 0.5f, p.y - r.y - u.y - 0.5f, p.z - r.z - u.z, 1.0f, 1.0f, red, green, blue, a},
        };
        DrawPolygon(quad, 4, m_Bitmap);
    }
}

// Runs after the base class handles the change. Once the new sub-level's world is found and a
// target is set, the cone is aimed at the target's origin. The header says the target record
// starts with its origin, and HasOrigin confirms this before the record is read as a Vec3d.
void CMkParticleSystem::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CMkEffectObject::DoOnSubLevelChange(a_Old, a_New);
    geWorld* world = a_New.IsNotNull() ? a_New->FindEngineWorld() : nullptr;
    if (world == nullptr || m_Entity->Target == nullptr)
        return;
    if (!CKovoEntityReference::HasOrigin(world, m_Entity->Target))
    {
        Error("CKovoEffectSpout::CreateFromEntity() : Target has no Origin");
        return;
    }
    const Vec3d target = *static_cast<const Vec3d*>(m_Entity->Target);
    const Vec3d origin = m_Entity->Origin;
    // A target placed exactly at the origin gives a zero vector, which SetDirection turns into
    // straight up.
    SetDirection({target.x - origin.x, target.y - origin.y, target.z - origin.z});
}
