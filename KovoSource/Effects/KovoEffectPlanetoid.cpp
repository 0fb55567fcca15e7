// Planetoids: the entity checks, following a target, the motion of the swarm
// and its fade-out, and the commands.
#include "KovoEffectPlanetoid.h"

#include "KovoCommandArguments.h"
#include "KovoEntityReference.h"

#include "Kovo3DBitmapFileName.h"
#include "KovoAlphaBitmapFileName.h"
#include "KovoApplicationLink.h"
#include "KovoBitmapMgr.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloScriptText.h"
#include "NaloTrace.h"

#include "PlatformRandom.h"

#include "Entities/EntitySet.h"

#include <cmath>
#include <cstdarg>
#include <iterator>

namespace
{
// Field table the entity loader reads an "EffectPlanetoid" record with; PlanetoidCorona is of
// class kind, a reference to another entity that serves as the template for every planetoid's
// corona.
const geEntity_FieldLayout c_PlanetoidFields[] = {
    GE_ENTITY_FIELD(KovoEffectPlanetoidEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectPlanetoidEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectPlanetoidEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoEffectPlanetoidEntity, Enabled, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectPlanetoidEntity, PlanetoidRandomColor, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectPlanetoidEntity, PlanetoidHasTrail, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectPlanetoidEntity, PlanetoidCorona, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(KovoEffectPlanetoidEntity, Planetoids, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectPlanetoidEntity, PlanetoidStartDistanceMin, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectPlanetoidEntity, PlanetoidStartDistanceMax, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectPlanetoidEntity, PlanetoidGravityMin, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectPlanetoidEntity, PlanetoidGravityMax, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectPlanetoidEntity, PlanetoidStartSpeedMin, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectPlanetoidEntity, PlanetoidStartSpeedMax, ENTITY_KIND_FLOAT),
};
// Bundles the field table, its length taken with std::size so it follows the table, and the record
// size the loader checks against.
const CEntityLayout c_PlanetoidLayout = {c_PlanetoidFields, static_cast<int32_t>(std::size(c_PlanetoidFields)),
                                         sizeof(KovoEffectPlanetoidEntity)};
// Returned by GetEntityName; pairs the class name used in levels with the layout above.
const CEntityName c_PlanetoidEntityName("EffectPlanetoid", &c_PlanetoidLayout);

// The trails' bitmap, registered with the other world bitmaps.
const CKovoAlphaBitmapFileName s_TrailAlphaBitmap("PTrail_a.bmp");
// Colour bitmap paired with its alpha bitmap; AddOnePlanetoid fetches it from the bitmap manager
// for each new trail.
const CKovo3DBitmapFileName s_TrailBitmap("PTrail.bmp", &s_TrailAlphaBitmap);

float RandomBetween(float a_Min, float a_Max)
{
    // Maps a draw of 0..9999 onto the span in steps of a ten-thousandth, so a_Max itself is never
    // returned; e.g. 2..4 with draw 5000 gives 2 + 5000 * 2 * 0.0001 = 3.0, and draw 9999 gives
    // 3.9998.
    return a_Min + static_cast<float>(PlatformRand() % 10000) * (a_Max - a_Min) * 0.0001f;
}

// A direction of three draws in -1..1, drawn again while nearly zero, scaled
// to a_Length (drawn after the direction).
Vec3d RandomVector(float a_Min, float a_Max)
{
    Vec3d v{0.0f, 0.0f, 0.0f};
    do
    {
        // Each component spans -1 to 0.9998; the loop redraws while the vector is almost zero so
        // the normalisation below never divides by a near-zero length.
        v.x = static_cast<float>(PlatformRand() % 10000) * 0.0002f - 1.0f;
        v.y = static_cast<float>(PlatformRand() % 10000) * 0.0002f - 1.0f;
        v.z = static_cast<float>(PlatformRand() % 10000) * 0.0002f - 1.0f;
    } while (Vec3d_Length(&v) < 0.001f);
    Vec3d_Normalize(&v);
    // The length is drawn in a_Min..a_Max with RandomBetween.
    Vec3d_Scale(&v, RandomBetween(a_Min, a_Max), &v);
    return v;
}
} // namespace

CKovoEffectPlanetoid::CKovoEffectPlanetoid(const std::string& a_Name, KovoEffectPlanetoidEntity* a_Entity)
    : CKovoGO(a_Name), m_Entity(a_Entity)
{
    NALO_ASSERT(m_Entity != 0);
    // Until a follow target is set, the swarm is pulled toward the entity's own origin.
    m_TargetPoint = m_Entity->Origin;
}

CKovoEffectPlanetoid::~CKovoEffectPlanetoid() = default;

const CEntityName& CKovoEffectPlanetoid::GetEntityName()
{
    return c_PlanetoidEntityName;
}

// Checks distance, speed and gravity ranges, then the corona template, in that order; only the
// first failure is reported, with the NaloName (empty when null), and no object is made.
CKovoGO* CKovoEffectPlanetoid::CreateFromEntity(KovoEffectPlanetoidEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    const char* name = a_Entity->NaloName != nullptr ? a_Entity->NaloName : "";
    const char* failure = nullptr;
    if (!CKovoEffectCorona::IsPositiveRange(a_Entity->PlanetoidStartDistanceMin, a_Entity->PlanetoidStartDistanceMax))
        failure = "CKovoEffectPlanetoid::CreateFromEntity( '%s' ): Invalid PlanetoidStartDistanceMin/Max values";
    else if (!CKovoEffectCorona::IsPositiveRange(a_Entity->PlanetoidStartSpeedMin, a_Entity->PlanetoidStartSpeedMax))
        failure = "CKovoEffectPlanetoid::CreateFromEntity( '%s' ): Invalid PlanetoidStartSpeedMin/Max values";
    else if (!CKovoEffectCorona::IsPositiveRange(a_Entity->PlanetoidGravityMin, a_Entity->PlanetoidGravityMax))
        failure = "CKovoEffectPlanetoid::CreateFromEntity( '%s' ): Invalid PlanetoidGravityMin/Max values";
    else if (a_Entity->PlanetoidCorona == nullptr)
        failure = "CKovoEffectPlanetoid::CreateFromEntity( '%s' ): Need a corona entity";
    if (failure != nullptr)
    {
        CKovoApplicationLink::Get().ReportError(NaloFormat(failure, name));
        return nullptr;
    }
    // A count of zero is accepted and yields an effect with no planetoids.
    if (a_Entity->Planetoids < 0)
    {
        CKovoApplicationLink::Get().ReportError(NaloFormat(
            "CKovoEffectPlanetoid::CreateFromEntity( '%s' ): Invalid number of Planetoids %d", name,
            a_Entity->Planetoids));
        return nullptr;
    }
    auto* effect = new CKovoEffectPlanetoid(CKovoGO::MakeObjectName(a_Entity->NaloName, "EffectPlanetoid"), a_Entity);
    // Planetoids are not built here: the count is queued and DoOnFrameCall builds them; a request
    // above MAX_PLANETOIDS is cut to it.
    effect->m_ToAdd = a_Entity->Planetoids < MAX_PLANETOIDS ? a_Entity->Planetoids : MAX_PLANETOIDS;
    effect->SetActive(a_Entity->Enabled != 0);
    effect->SetNaloName(name);
    effect->SetGroupName(a_Entity->GroupName != nullptr ? a_Entity->GroupName : "");
    return effect;
}

// Gates every Trace and the command traces on a global debug setting.
bool CKovoEffectPlanetoid::Debug() const
{
    return GET_GLOBAL_SETTING_DebugPlanetoid().GetInt() != 0;
}

// Returns before formatting when debugging is off; every message carries the DoOnFrameCall prefix,
// including those sent from the add and remove methods.
void CKovoEffectPlanetoid::Trace(const char* a_Format, ...) const
{
    if (!Debug())
        return;
    va_list args;
    va_start(args, a_Format);
    const std::string text = NaloFormatV(a_Format, args);
    va_end(args);
    NaloTraceString("CKovoEffectPlanetoid::DoOnFrameCall(): " + text);
}

// Each channel starts at 10 to about 255 (10 + 9999 * 0.0245 = 254.98); three times in four one
// channel is doubled and clamped to 255. Colours summing under 255 are redrawn, e.g. 50, 100, 80
// with green doubled gives 50, 200, 80 and is kept.
geRGBA CKovoEffectPlanetoid::MakeRandomColor()
{
    // Alpha is set once to 255; only red, green and blue are redrawn.
    geRGBA color{0.0f, 0.0f, 0.0f, 255.0f};
    do
    {
        color.r = 10.0f + static_cast<float>(PlatformRand() % 10000) * 0.0245f;
        color.g = 10.0f + static_cast<float>(PlatformRand() % 10000) * 0.0245f;
        color.b = 10.0f + static_cast<float>(PlatformRand() % 10000) * 0.0245f;
        switch (PlatformRand() % 4)
        {
        case 0: color.r *= 2.0f; break;
        case 1: color.g *= 2.0f; break;
        case 2: color.b *= 2.0f; break;
        default: break;
        }
        color.r = std::fmin(color.r, 255.0f);
        color.g = std::fmin(color.g, 255.0f);
        color.b = std::fmin(color.b, 255.0f);
    } while (color.r + color.g + color.b < 255.0f);
    return color;
}

// Starts from the last known target. A pending NaloName is looked up once and cleared whether
// found or not, so a failed lookup is not retried each frame; false means the target was lost, and
// true with nothing followed leaves the point unchanged.
bool CKovoEffectPlanetoid::GetTargetPosition(Vec3d& a_Target)
{
    a_Target = m_TargetPoint;
    if (!m_FollowNaloName.empty())
    {
        // Without a sub-level the lookup counts as not found.
        CKovoGO* found = TestSubLevel() ? GetSubLevel()->FindGameObjectByNaloName(m_FollowNaloName) : nullptr;
        // Copied before clearing so the traces below can still name it.
        const std::string name = m_FollowNaloName;
        m_FollowNaloName.clear();
        if (found == nullptr)
        {
            Trace("%s can't find object(s) with NaloName '%s'", GetName().c_str(), name.c_str());
            return false;
        }
        Trace("%s found object with NaloName '%s'", GetName().c_str(), name.c_str());
        // The reference replaces the name and is used on later frames.
        m_FollowReference = found->GetReference();
    }
    if (m_FollowReference.IsNull())
        return true;
    // Fails when the referenced object is gone or is not a game object.
    auto* followed = dynamic_cast<CKovoGO*>(m_FollowReference->GetObject());
    if (followed == nullptr)
    {
        Trace("%s can't find referenced object", GetName().c_str());
        return false;
    }
    // Only x is tested; the negated form also sends a NaN x to the failure path.
    const Vec3d position = followed->GetPosition();
    // A hidden object is moved far away.
    if (!(position.x >= -9000.0f && position.x <= 9000.0f))
    {
        Trace("%s finds referenced object with position out of range", GetName().c_str());
        return false;
    }
    // Target is the followed position plus the offset from SetFollowOffset.
    Vec3d_Add(&position, &m_FollowOffset, &a_Target);
    return true;
}

// Builds one corona from the shared template, places it at a random offset around the target,
// gives it random pull and speed, and stores it in the next free slot.
bool CKovoEffectPlanetoid::AddOnePlanetoid(const Vec3d& a_Target)
{
    // A full array returns false, and DoOnFrameCall then drops the remaining queue.
    if (m_Count >= MAX_PLANETOIDS)
        return false;
    KovoEffectCoronaEntity* corona = m_Entity->PlanetoidCorona;
    const geRGBA color = m_Entity->PlanetoidRandomColor != 0 ? MakeRandomColor() : corona->Color;
    const geRGBA saved = corona->Color;
    corona->Color = color;
    // The template carries the chosen colour only while the corona is built; restoring it
    // afterwards keeps its own colour for later planetoids.
    CKovoEffectCorona* made = CKovoEffectCorona::CreateFromEntity(corona);
    corona->Color = saved;
    if (made == nullptr)
    {
        Error("CKovoEffectPlanetoid::AddOnePlanetoid(): At least one corona could not be created");
        return false;
    }
    // A new corona takes the effect's current active state.
    made->SetActive(IsActive());
    const Vec3d offset = RandomVector(m_Entity->PlanetoidStartDistanceMin, m_Entity->PlanetoidStartDistanceMax);
    Vec3d start;
    Vec3d_Add(&a_Target, &offset, &start);
    made->SetPosition(start);

    auto planetoid = std::make_unique<CKovoCoronaPlanetoid>(made);
    // Attraction is the acceleration toward the target, applied each frame as m_Attraction * dt
    // along the unit pull direction.
    planetoid->m_Attraction = RandomBetween(m_Entity->PlanetoidGravityMin, m_Entity->PlanetoidGravityMax);
    planetoid->m_Velocity = RandomVector(m_Entity->PlanetoidStartSpeedMin, m_Entity->PlanetoidStartSpeedMax);
    // A planetoid gets a trail only when the flag is set and the factory returns one; otherwise it
    // flies without a trail.
    if (m_Entity->PlanetoidHasTrail != 0)
        if (std::unique_ptr<IKovoEffectTexturedTrail> trail = IKovoEffectTexturedTrail::Seam::Make("PlanetoidTrail"))
        {
            trail->SetBitmap(CKovoEngine::Instance().GetBitmapMgr()->GetOrCreateBitmapFromFileName(s_TrailBitmap));
            // The trail takes the same colour as its corona.
            trail->SetColor(color);
            trail->SetWidth(0.96f);
            trail->SetPointDistance(1.6f);
            trail->SetFadeOutTime(800);
            planetoid->SetTrail(std::move(trail));
        }

    // The owner moves into slot m_Count; the reference points at the stored object.
    CKovoCoronaPlanetoid& added = *(m_Planetoids[static_cast<size_t>(m_Count)] = std::move(planetoid));
    ++m_Count;
    AddChild(made, added.GetCoronaLink());
    // Announces the move from no sub-level to the current one, so a planetoid added mid-level
    // joins its parent's sub-level.
    added.OnSubLevelChange(CNaloRCPointer<CKovoSubLevel>(), TestSubLevel() ? GetSubLevel() : CNaloRCPointer<CKovoSubLevel>());
    // Only the first planetoid is traced, to limit output.
    if (m_Count == 1)
        Trace("Added planetoid atPosition [ %f, %f, %f ] Speed [ %f, %f, %f ]", static_cast<double>(start.x),
              static_cast<double>(start.y), static_cast<double>(start.z), static_cast<double>(added.m_Velocity.x),
              static_cast<double>(added.m_Velocity.y), static_cast<double>(added.m_Velocity.z));
    return true;
}

// Refuses a dead planetoid or one already fading (life time not KOVOTIME_NONE), so a repeated
// remove never restarts a running fade.
bool CKovoEffectPlanetoid::StartFade(int a_Index, int32_t a_FadeTime)
{
    CKovoCoronaPlanetoid& planetoid = *m_Planetoids[static_cast<size_t>(a_Index)];
    if (!planetoid.IsAlive() || planetoid.m_LifeTime.GetLifeTime() != KOVOTIME_NONE)
        return false;
    planetoid.m_LifeTime = CKovoLifeTime(a_FadeTime);
    return true;
}

// Fades only the lowest-index planetoid that is alive and not yet fading; does nothing when every
// one is already fading.
void CKovoEffectPlanetoid::RemovePlanetoid(int32_t a_FadeTime)
{
    // KOVOTIME_NONE marks an unlimited life, so it cannot be used as a fade time.
    NALO_ASSERT(a_FadeTime != KOVOTIME_NONE);
    NALO_ASSERT(a_FadeTime >= 0);
    for (int i = 0; i < m_Count; ++i)
        if (StartFade(i, a_FadeTime))
        {
            Trace("%s removes (one) planetoid[ %d ]", GetName().c_str(), i);
            return;
        }
}

// Planetoids already fading keep their own timers; only the rest start this fade.
void CKovoEffectPlanetoid::RemoveAllPlanetoids(int32_t a_FadeTime)
{
    NALO_ASSERT(a_FadeTime != KOVOTIME_NONE);
    NALO_ASSERT(a_FadeTime >= 0);
    Trace("%s will remove all planetoids", GetName().c_str());
    for (int i = 0; i < m_Count; ++i)
        if (StartFade(i, a_FadeTime))
            Trace("%s removes (all) planetoid[ %d ]", GetName().c_str(), i);
}

// Order per frame: refresh the target, build queued planetoids at it, then for each live planetoid
// advance its fade and move it.
void CKovoEffectPlanetoid::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    Vec3d target;
    if (GetTargetPosition(target))
        m_TargetPoint = target;
    else
    {
        Trace("%s can't find object to follow", GetName().c_str());
        // The target keeps its last known point while the swarm fades.
        RemoveAllPlanetoids(LOST_TARGET_FADE);
    }
    Trace("%s uses targetposition [ %f, %f, %f ]", GetName().c_str(), static_cast<double>(m_TargetPoint.x),
          static_cast<double>(m_TargetPoint.y), static_cast<double>(m_TargetPoint.z));
    // All queued planetoids are built in one frame; on the first failure the rest are dropped.
    while (m_ToAdd > 0)
    {
        if (!AddOnePlanetoid(m_TargetPoint))
        {
            Trace("%s cannot add one more planetoid", GetName().c_str());
            m_ToAdd = 0;
            break;
        }
        Trace("%s adds one planetoid", GetName().c_str());
        --m_ToAdd;
    }

    NALO_ASSERT_TEXT(a_Step != KOVOTIME_NONE, "a_Time != KOVOTIME_NONE", std::string());
    // Milliseconds to seconds, e.g. a step of 40 gives 0.04.
    const float dt = static_cast<float>(a_Step) * 0.001f;
    for (int i = 0; i < m_Count; ++i)
    {
        CKovoCoronaPlanetoid& planetoid = *m_Planetoids[static_cast<size_t>(i)];
        CKovoEffectCorona* corona = planetoid.GetCorona();
        // A corona that has faded waits for its sub-level to delete it.
        if (corona == nullptr || corona->IsDestroyed())
            continue;
        // A life time of KOVOTIME_NONE means no fade has started.
        if (planetoid.m_LifeTime.GetLifeTime() == KOVOTIME_NONE)
            Trace("%s planetoid[ %d ] has ALL time left", GetName().c_str(), i);
        else if (!planetoid.m_LifeTime.Update(a_Now))
        {
            Trace("%s planetoid[ %d ] is gone", GetName().c_str(), i);
            // Once the fade ends the planetoid is told it leaves the sub-level and is no longer
            // moved.
            planetoid.OnSubLevelChange(TestSubLevel() ? GetSubLevel() : CNaloRCPointer<CKovoSubLevel>(),
                                       CNaloRCPointer<CKovoSubLevel>());
            continue;
        }
        else
        {
            const float fraction = planetoid.m_LifeTime.GetFraction();
            Trace("%s planetoid[ %d ] has %f time left", GetName().c_str(), i, static_cast<double>(fraction));
            // Alpha follows the fraction, e.g. 0.5 gives 127.5, for the corona and its trail
            // alike.
            corona->SetAlpha(fraction * 255.0f);
            if (planetoid.HasTrail())
                planetoid.GetTrail().SetAlphaFactor(fraction * 255.0f);
        }

        const Vec3d before = corona->GetPosition();
        if (i == 0)
            Trace("before: Position [ %f, %f, %f ] Speed [ %f, %f, %f ]", static_cast<double>(before.x),
                  static_cast<double>(before.y), static_cast<double>(before.z),
                  static_cast<double>(planetoid.m_Velocity.x), static_cast<double>(planetoid.m_Velocity.y),
                  static_cast<double>(planetoid.m_Velocity.z));
        Vec3d pull;
        // Unit vector from the planetoid to the target; velocity then grows along it by attraction
        // * dt.
        Vec3d_Subtract(&m_TargetPoint, &before, &pull);
        Vec3d_Normalize(&pull);
        Vec3d_AddScaled(&planetoid.m_Velocity, planetoid.m_Attraction * dt, &pull, &planetoid.m_Velocity);
        // Friction is a time in seconds; each frame velocity is scaled by 1 - dt / friction, e.g.
        // 2 s and 0.04 s give 0.98, and is zeroed when a frame lasts at least that long; zero
        // turns friction off.
        if (m_Friction > 0.0f)
        {
            if (dt < m_Friction)
                Vec3d_Scale(&planetoid.m_Velocity, 1.0f - dt / m_Friction, &planetoid.m_Velocity);
            else
                planetoid.m_Velocity = Vec3d{0.0f, 0.0f, 0.0f};
        }
        Vec3d after;
        // Position advances by dt times the already-updated velocity.
        Vec3d_AddScaled(&before, dt, &planetoid.m_Velocity, &after);
        corona->SetPosition(after);
        if (i == 0)
        {
            Trace("after %.2f seconds: Position [ %f, %f, %f ] Speed [ %f, %f, %f ]", static_cast<double>(dt),
                  static_cast<double>(after.x), static_cast<double>(after.y), static_cast<double>(after.z),
                  static_cast<double>(planetoid.m_Velocity.x), static_cast<double>(planetoid.m_Velocity.y),
                  static_cast<double>(planetoid.m_Velocity.z));
            Trace("Trail should move from [ %f, %f, %f ] to [ %f, %f, %f ]", static_cast<double>(before.x),
                  static_cast<double>(before.y), static_cast<double>(before.z), static_cast<double>(after.x),
                  static_cast<double>(after.y), static_cast<double>(after.z));
        }
        // The trail receives both positions so it can extend from the old point to the new one.
        if (planetoid.HasTrail())
            planetoid.GetTrail().DoOnFrameCall(a_Now, a_Step, before, after);
    }
}

// Draws only trails, for planetoids that are alive and whose trail is in a sub-level.
void CKovoEffectPlanetoid::DoOnRender()
{
    for (int i = 0; i < m_Count; ++i)
    {
        CKovoCoronaPlanetoid& planetoid = *m_Planetoids[static_cast<size_t>(i)];
        if (planetoid.IsAlive() && planetoid.HasTrail() && planetoid.GetTrail().TestSubLevel())
            planetoid.GetTrail().DoOnRender();
    }
}

// Handles its own commands first; any other command goes to every corona and then to the base
// class, and counts as handled if any of them took it.
bool CKovoEffectPlanetoid::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    const std::string text = NSArgumentsToString(a_Arguments);
    if (NaloSameNoCase(a_Command, "SetFollowNaloName"))
    {
        std::string name;
        if (!CKovoCommandArguments::OneText(a_Arguments, name))
        {
            Error(NaloFormat("SetFollowNaloName( %s ): invalid naloname", text.c_str()));
            return false;
        }
        if (Debug())
            NaloTrace("CKovoEffectPlanetoid::SetFollowNaloName( '%s' )", name.c_str());
        // The name is resolved on the next frame by GetTargetPosition; if not found, all
        // planetoids fade.
        m_FollowNaloName = name;
        m_FollowReference.Release();
        return true;
    }
    if (NaloSameNoCase(a_Command, "SetFollowOffset"))
    {
        double xyz[3] = {};
        if (!CKovoCommandArguments::Numbers(a_Arguments, 3, -1.0e30, xyz))
        {
            Error(NaloFormat("SetFollowOffset( %s ): invalid X, Y, Z arguments", text.c_str()));
            return false;
        }
        if (Debug())
            NaloTrace("CKovoEffectPlanetoid::SetFollowObjectOffset( %f, %f, %f )", xyz[0], xyz[1], xyz[2]);
        m_FollowOffset = Vec3d{static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2])};
        return true;
    }
    if (NaloSameNoCase(a_Command, "SetFriction"))
    {
        double seconds = 0.0;
        if (!CKovoCommandArguments::OneNumber(a_Arguments, 0.0, seconds))
        {
            Error(NaloFormat("SetFriction( %s ): invalid value for 'seconds'", text.c_str()));
            return false;
        }
        // A value of zero turns friction off, per the test in DoOnFrameCall.
        m_Friction = static_cast<float>(seconds);
        return true;
    }
    // Both remove commands share one parser; the flag picks the call and the error text.
    const bool one = NaloSameNoCase(a_Command, "RemovePlanetoid");
    if (one || NaloSameNoCase(a_Command, "RemoveAllPlanetoids"))
    {
        double seconds = 0.0;
        // Beyond this the milliseconds would not fit the game's times.
        if (!CKovoCommandArguments::OneNumber(a_Arguments, 0.0, seconds) || seconds > 2.0e6)
        {
            Error(NaloFormat(one ? "RemovePlanetoid( %s ): invalid fadetime argument"
                                 : "RemoveAllPlanetoids( %s ): invalid fadetime argument",
                             text.c_str()));
            return false;
        }
        // Seconds to milliseconds, e.g. 1.5 gives 1500; the 2.0e6 limit gives 2.0e9, under the
        // int32 maximum of 2147483647.
        const auto fade = static_cast<int32_t>(seconds * 1000.0);
        if (one)
            RemovePlanetoid(fade);
        else
            RemoveAllPlanetoids(fade);
        return true;
    }
    bool handled = false;
    for (int i = 0; i < m_Count; ++i)
        if (CKovoEffectCorona* corona = m_Planetoids[static_cast<size_t>(i)]->GetCorona())
            handled = corona->OnCommand(a_Command, a_Sender, a_Arguments) || handled;
    return CKovoGO::DoOnCommand(a_Command, a_Sender, a_Arguments) || handled;
}

void CKovoEffectPlanetoid::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The template is read as a corona record: its class must have that layout.
    geWorld* world = a_New.IsNotNull() ? a_New->FindEngineWorld() : nullptr;
    const CEntityLayout* layout = CKovoEffectCorona::GetEntityName().GetLayout();
    // Checked only when entering a world with planetoids still queued; a template without the
    // corona layout cancels the whole queue, so AddOnePlanetoid never reads it as a corona record.
    if (world != nullptr && m_ToAdd > 0 &&
        !CKovoEntityReference::HasLayout(world, m_Entity->PlanetoidCorona, layout->Fields, layout->FieldCount,
                                         layout->RecordSize))
    {
        Error("CKovoEffectPlanetoid::AddOnePlanetoid(): At least one corona could not be created");
        m_ToAdd = 0;
    }
    // Planetoids already built follow the effect from the old sub-level to the new one.
    for (int i = 0; i < m_Count; ++i)
        m_Planetoids[static_cast<size_t>(i)]->OnSubLevelChange(a_Old, a_New);
}
