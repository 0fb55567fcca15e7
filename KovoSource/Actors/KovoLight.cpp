// Dynamic lights: the engine light on demand, the radius and colour
// functions, active and life time, the model link, the corona link and the
// script commands.
#include "KovoLight.h"

#include "KovoChangeLightPositionCell.h"
#include "KovoEffectCorona.h"
#include "KovoEntityReference.h"

#include "KovoInterpolator.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloScriptText.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include "Entities/EntitySet.h"
#include "World/World.h"

#include <Nalo-Script>

#include <algorithm>
#include <cmath>
#include <iterator>

// Goes up only when the engine hands out a light and down only when one is given back, so it
// counts engine lights held, not light objects.
int CKovoLight::s_LightCount = 0;

namespace
{
// Each field of the placed record with its kind; the table and the record struct must list the
// same fields.
const geEntity_FieldLayout c_LightFields[] = {
    GE_ENTITY_FIELD(KovoDynamicLightEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, RadiusA, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, RadiusZ, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, RadiusFunctionType, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, RadiusFunction, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, RadiusFunctionTime, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, ColorA, ENTITY_KIND_COLOR),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, ColorZ, ENTITY_KIND_COLOR),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, ColorFunctionType, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, ColorFunction, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, ColorFunctionTime, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, RotateWithModel, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, CastShadow, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, Model, ENTITY_KIND_MODEL),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, ActiveAtStart, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, Unused, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, Corona, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(KovoDynamicLightEntity, StartAtZ, ENTITY_KIND_INT),
};
// The count comes from std::size of the table, so adding a field to the table keeps the layout's
// count right.
const CEntityLayout c_LightLayout = {c_LightFields, static_cast<int32_t>(std::size(c_LightFields)),
                                     sizeof(KovoDynamicLightEntity)};
const CEntityName c_LightEntityName("DynamicLightEntity", &c_LightLayout);

// A light of radius 0.7 gives no light: the engine light comes from 1 on
// (NaN never holds one).
bool GivesLight(float a_Radius)
{
    return a_Radius >= 1.0f;
}

// The longest function cycle: level data and scripts may name any time, the
// interpolator counts whole ms in an int.
constexpr float c_MaxFunctionSeconds = 86400.0f;

// The interpolator of a function, or none for a time not above 0 (NaN too).
CKovoInterpolator* MakeFunction(const std::string& a_Function, float a_Seconds, int32_t a_Type)
{
    // The negated test sends NaN to the null branch as well; a time above the cap is cut, e.g.
    // 100000 s runs as 86400 s.
    if (!(a_Seconds > 0.0f))
        return nullptr;
    return CreateInterpolator(a_Type, a_Function, std::min(a_Seconds, c_MaxFunctionSeconds));
}

// Record strings may be null pointers; they become empty strings here.
std::string Text(const char* a_Text)
{
    return a_Text != nullptr ? std::string(a_Text) : std::string();
}
} // namespace

CKovoLight::CKovoLight(const std::string& a_Name) : CKovoGO(a_Name), m_Animation(this)
{
}

CKovoLight::~CKovoLight()
{
    // The light owns both interpolators; each Set*Function call deletes the one it replaces.
    delete m_RadiusInterpolator;
    delete m_ColorInterpolator;
}

const CEntityName& CKovoLight::GetEntityName()
{
    return c_LightEntityName;
}

bool CKovoLight::IsTraced() const
{
    // One setting shared by all lights, made on the first call; any value other than 0 turns
    // tracing on.
    static CNaloSetting s_DebugLight("DebugLight", "Debug", "");
    return s_DebugLight.GetInt() != 0;
}

void CKovoLight::SetOrigin(const Vec3d& a_Origin)
{
    // The engine gets m_Position, not m_Origin, so this call mainly marks the corona for an
    // update.
    m_Origin = a_Origin;
    ApplyLightAttributes();
}

bool CKovoLight::SetPosition(const Vec3d& a_Position)
{
    m_Position = a_Position;
    ApplyLightAttributes();
    return true;
}

void CKovoLight::SetPositionXYZ(float a_X, float a_Y, float a_Z)
{
    SetPosition(Vec3d{a_X, a_Y, a_Z});
}

void CKovoLight::SetColor(const geRGBA& a_Color)
{
    // The alpha passed in is dropped: a colour from script, entity or interpolator always reaches
    // the engine with alpha 255.
    m_Color = geRGBA{a_Color.r, a_Color.g, a_Color.b, 255.0f};
    ApplyLightAttributes();
}

void CKovoLight::SetRotateWithModel(bool a_Rotate)
{
    m_RotateWithModel = a_Rotate;
    ApplyLightAttributes();
}

void CKovoLight::SetCastShadow(bool a_CastShadow)
{
    m_CastShadow = a_CastShadow;
    ApplyLightAttributes();
}

void CKovoLight::SetModel(World_Model* a_Model)
{
    m_Model = a_Model;
    ApplyLightAttributes();
}

void CKovoLight::SetRadiusAZ(float a_RadiusA, float a_RadiusZ)
{
    m_RadiusA = a_RadiusA;
    m_RadiusZ = a_RadiusZ;
    // Both values are stored before the check, so a failing pair stays in place when asserts do
    // not stop.
    NALO_ASSERT_MSG(m_RadiusZ >= m_RadiusA, "CKovoLight::SetRadiusAZ(): invalid A or Z radius");
}

void CKovoLight::SetColorRange(const geRGBA& a_Start, const geRGBA& a_End)
{
    m_StartColor = a_Start;
    m_EndColor = a_End;
}

void CKovoLight::SetRadiusFunction(const std::string& a_Function, float a_Seconds, int32_t a_Type)
{
    // The function text, time and type are kept so that SetRadiusTime can rebuild the interpolator
    // with only a new time.
    delete m_RadiusInterpolator;
    m_RadiusInterpolator = nullptr;
    m_RadiusFunction = a_Function;
    m_RadiusFunctionTime = a_Seconds;
    m_RadiusFunctionType = a_Type;
    m_RadiusInterpolator = MakeFunction(a_Function, a_Seconds, a_Type);
}

void CKovoLight::SetColorFunction(const std::string& a_Function, float a_Seconds, int32_t a_Type)
{
    // Unlike the radius function, nothing of the colour function is kept, so no command can change
    // its time afterwards.
    delete m_ColorInterpolator;
    m_ColorInterpolator = MakeFunction(a_Function, a_Seconds, a_Type);
}

void CKovoLight::TakeEngineLight(geWorld* a_World)
{
    m_Light = geWorld_AddLight(a_World);
    // A full table (32 lights a world) leaves the light dark and uncounted.
    if (m_Light == nullptr)
        return;
    // Counted and linked to the model only when the engine really gave a light.
    ++s_LightCount;
    StartFollowingModel();
}

void CKovoLight::GiveBackEngineLight(geWorld* a_World)
{
    // Both callers check m_Light first, so the counter only falls for a light that was counted.
    geWorld_RemoveLight(a_World, m_Light);
    m_Light = nullptr;
    --s_LightCount;
}

void CKovoLight::SetRadius(float a_Radius)
{
    // An unchanged radius returns before the corona is marked, so disabling an already dark light
    // sets nothing pending; NaN never equals itself and passes on.
    if (a_Radius == m_Radius)
        return;
    m_Radius = a_Radius;
    // Outside a sub-level only the value is stored; DoOnSubLevelChange takes the engine light from
    // it later.
    if (!TestSubLevel())
        return;
    geWorld* world = GetSubLevel()->GetEngineWorld();
    // Crossing 1 decides: 0.5 to 3 takes a light, 3 to 0.7 gives it back, 2 to 5 keeps the one
    // held.
    if (GivesLight(a_Radius) && m_Light == nullptr)
        TakeEngineLight(world);
    else if (!GivesLight(a_Radius) && m_Light != nullptr)
        GiveBackEngineLight(world);
    // Runs after a possible take, so a newly taken light gets position, colour and radius at once.
    ApplyLightAttributes();
}

bool CKovoLight::ApplyLightAttributes()
{
    // Set before the early return, so the corona follows changes even while the light holds no
    // engine light.
    m_CoronaUpdatePending = true;
    if (m_Light == nullptr || !TestSubLevel())
        return true;
    const float color[4] = {m_Color.r, m_Color.g, m_Color.b, m_Color.a};
    if (!geWorld_SetLightAttributes(GetSubLevel()->GetEngineWorld(), m_Light, &m_Position, color, m_Radius,
                                    m_CastShadow ? 1 : 0))
    {
        // On failure the corona flag stays set and the caller gets false.
        Error("geWorld_SetLightAttributes() fails");
        return false;
    }
    return true;
}

void CKovoLight::StartFollowingModel()
{
    // A light without a model never gets a follow cell.
    if (m_Model == nullptr)
        return;
    // Each new engine light used to add another cell that never ended; one
    // cell, kept on the current model, does the same work.
    if (m_FollowCell != nullptr)
    {
        m_FollowCell->SetModel(m_Model);
        return;
    }
    // The animation receives the cell; m_FollowCell only remembers it for later model changes.
    m_FollowCell = new CKovoChangeLightPositionCell(0, GetName(), m_Model);
    m_Animation.AddCell(m_FollowCell);
    m_FollowCell->SetTiming(FOLLOW_MODEL_DELAY, KOVOTIME_NONE);
}

void CKovoLight::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The engine light belongs to the old world and must go back there before the new one is used.
    if (a_Old.IsNotNull() && m_Light != nullptr)
        GiveBackEngineLight(a_Old->GetEngineWorld());
    if (a_New.IsNotNull())
    {
        // The corona record is read once, now that the new world can check its class; a null world
        // is reported there.
        TakeCoronaName(a_New->FindEngineWorld());
        NALO_ASSERT(m_Light == 0);
        // The radius set before the move decides whether the new world gives a light.
        if (GivesLight(m_Radius))
        {
            TakeEngineLight(a_New->GetEngineWorld());
            // The table may be full, leaving m_Light null; then there is nothing to send.
            if (m_Light != nullptr)
                ApplyLightAttributes();
        }
    }
}

void CKovoLight::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    // The animation runs first, so a follow cell moves the light before radius and colour are
    // sent.
    m_Animation.OnFrameCall(a_Now, a_Step, this);
    // The active time advances only when it is limited.
    if (m_ActiveTime.GetLifeTime() != KOVOTIME_NONE)
        m_ActiveTime.Update(a_Now);
    if (m_ActiveTime.IsRunning())
    {
        if (m_RadiusInterpolator != nullptr)
            SetRadius(m_RadiusInterpolator->GetValueBetween(a_Step, m_RadiusA, m_RadiusZ));
        if (m_ColorInterpolator != nullptr)
        {
            // Only red, green and blue are interpolated; the start and end alphas play no part.
            const Vec3d color = m_ColorInterpolator->GetVectorBetween(
                a_Step, Vec3d{m_StartColor.r, m_StartColor.g, m_StartColor.b},
                Vec3d{m_EndColor.r, m_EndColor.g, m_EndColor.b});
            SetColor(geRGBA{color.x, color.y, color.z, 255.0f});
        }
    }
    else
        SetRadius(0.0f);
    // The corona is touched only after a change; the flag stays set until a corona is found, so
    // the next frame tries again.
    if (m_CoronaUpdatePending)
        UpdateCorona();
    // Checked after the frame's work; once Update reports the life time over, the light destroys
    // itself.
    if (m_LifeTime.GetLifeTime() != KOVOTIME_NONE && !m_LifeTime.Update(a_Now))
        Destroy();
}

void CKovoLight::TakeCoronaName(geWorld* a_World)
{
    // The record is cleared before any check, so whatever happens the lookup runs only once.
    const KovoEffectCoronaEntity* record = m_CoronaRecord;
    m_CoronaRecord = nullptr;
    if (record == nullptr)
        return;
    const CEntityLayout* layout = CKovoEffectCorona::GetEntityName().GetLayout();
    // The pointer could be any record; HasLayout compares it with the corona's fields and size in
    // that world before NaloName is read.
    if (a_World == nullptr ||
        !CKovoEntityReference::HasLayout(a_World, record, layout->Fields, layout->FieldCount, layout->RecordSize))
    {
        Error("Corona is not an EffectCoronaEntity");
        return;
    }
    const std::string coronaName = Text(record->NaloName);
    // Coronas are found by NaloName, so a corona without one cannot be linked.
    if (coronaName.empty())
        Error(NaloFormat("Dynamiclight '%s' cannot update Corona without NaloName", GetNaloName().c_str()));
    else
        SetCoronaNaloName(coronaName);
}

bool CKovoLight::FindCorona(CKovoEffectCorona*& a_Corona)
{
    a_Corona = nullptr;
    // No name or no sub-level: no corona, and a_Corona stays null.
    if (m_CoronaNaloName.empty() || !TestSubLevel())
        return false;
    CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
    // The search by NaloName runs only until a match; afterwards the object's name is cached and
    // looked up directly.
    if (m_CoronaObjectName.empty())
    {
        for (CKovoGOListIterator it = subLevel->GetGameObjectList(); it.IsValid(); it.Next())
        {
            CKovoGO* object = it.Get();
            if (IsTraced())
                NaloTrace("Look for %s, look at %s '%s'", m_CoronaNaloName.c_str(), object->GetClassName().c_str(),
                          object->GetNaloName().c_str());
            // NaloNames match without regard to case.
            if (!NaloSameNoCase(object->GetNaloName(), m_CoronaNaloName))
                continue;
            // A same-named object that is not a corona is reported and the search goes on.
            if (dynamic_cast<CKovoEffectCorona*>(object) != nullptr)
            {
                m_CoronaObjectName = object->GetName();
                break;
            }
            Error(NaloFormat("Dynamiclight '%s' finds object %s '%s' in stead of a corona", GetName().c_str(),
                             object->GetClassName().c_str(), object->GetName().c_str()));
        }
        // With no match the NaloName is cleared, so later calls return at once instead of scanning
        // again.
        if (m_CoronaObjectName.empty())
        {
            m_CoronaNaloName.clear();
            return false;
        }
    }
    a_Corona = dynamic_cast<CKovoEffectCorona*>(subLevel->FindGameObjectByName(m_CoronaObjectName));
    // A corona gone from the sub-level is reported on every call, because the cached name is kept.
    if (a_Corona == nullptr)
    {
        Error(NaloFormat("Can't find corona by name anymore ('%s')", m_CoronaObjectName.c_str()));
        return false;
    }
    return true;
}

void CKovoLight::UpdateCorona()
{
    CKovoEffectCorona* corona = nullptr;
    if (!FindCorona(corona))
        return;
    corona->SetColor(m_Color.r, m_Color.g, m_Color.b);
    // Size is the radius over the larger of A and Z: A 50, Z 200, radius 100 gives 0.5; Z at 0 or
    // less gives 0, so largest is never 0 when it divides.
    const float largest = std::max(m_RadiusA, m_RadiusZ);
    corona->SetSizeFactor(m_Radius <= 0.0f || m_RadiusZ <= 0.0f ? 0.0f : m_Radius / largest);
    m_CoronaUpdatePending = false;
}

bool CKovoLight::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    // The setting is read once for the whole command.
    const bool traced = IsTraced();
    if (NaloSameNoCase(a_Command, "SetRadiusTime"))
    {
        if (traced)
            NaloTrace("SetRadiusTime() for light %s", GetNaloName().c_str());
        // Exactly one finite number; 0 or less is accepted and leaves no interpolator, which stops
        // the radius pulsing.
        if (a_Arguments.size() != 1 || a_Arguments[0].GetType() != NST_DOUBLE ||
            !std::isfinite(a_Arguments[0].GetDouble()))
        {
            Error(NaloFormat("SetRadiusTime( %s ): invalid time-value", NSArgumentsToString(a_Arguments).c_str()));
            return false;
        }
        SetRadiusFunction(m_RadiusFunction, static_cast<float>(a_Arguments[0].GetDouble()), m_RadiusFunctionType);
        return true;
    }
    if (NaloSameNoCase(a_Command, "SetRadius"))
    {
        if (traced)
            NaloTrace("SetRadius() for light %s", GetNaloName().c_str());
        // A value that is no number is refused like a bad number: script
        // data must not stop the frame.
        if (a_Arguments.size() != 1 || a_Arguments[0].GetType() != NST_DOUBLE ||
            !std::isfinite(a_Arguments[0].GetDouble()) || a_Arguments[0].GetDouble() <= 0.0)
        {
            Error(NaloFormat("SetRadius( '%s' ): invalid radius-value", NSArgumentsToString(a_Arguments).c_str()));
            return false;
        }
        // A positive value below 1 is accepted but holds no engine light, e.g. 0.5.
        SetRadius(static_cast<float>(a_Arguments[0].GetDouble()));
        // The corona is updated now rather than on the next frame.
        UpdateCorona();
        return true;
    }
    const bool enable = NaloSameNoCase(a_Command, "enable");
    if (enable || NaloSameNoCase(a_Command, "disable"))
    {
        if (traced)
            NaloTrace(enable ? "Activate light %s" : "DeActivate light %s", GetNaloName().c_str());
        SetActive(enable);
        // Enable goes back to the starting radius, Z when StartAtZ, else A; disable sets 0, which
        // gives back the engine light.
        SetRadius(enable ? (m_StartAtZ ? m_RadiusZ : m_RadiusA) : 0.0f);
        UpdateCorona();
        CKovoEffectCorona* corona = nullptr;
        // The corona gets the same enable or disable command.
        if (FindCorona(corona))
            corona->OnCommand(a_Command, a_Sender, a_Arguments);
        return true;
    }
    // Any other command also goes to the linked corona, and then to the base class, whose result
    // is returned.
    CKovoEffectCorona* corona = nullptr;
    if (FindCorona(corona))
        corona->OnCommand(a_Command, a_Sender, a_Arguments);
    return CKovoGO::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

CKovoLight* CKovoLight::CreateFromEntity(KovoDynamicLightEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* light = new CKovoLight(CKovoGO::MakeObjectName(a_Entity->NaloName, "DynamicLight"));
    light->InitFromEntity(*a_Entity);
    return light;
}

IKovoLight* CKovoLight::MakeFromDescription(const std::string& a_Name, const KovoLightDescription& a_Description)
{
    // Value-initialised: fields not set below stay null or zero, so there is no model, no corona
    // and an empty NaloName.
    KovoDynamicLightEntity record{};
    record.Origin = a_Description.Origin;
    // The record keeps whole radii, so 12.9 becomes 12.
    record.RadiusA = static_cast<int32_t>(a_Description.RadiusA);
    record.RadiusZ = static_cast<int32_t>(a_Description.RadiusZ);
    record.RadiusFunctionType = a_Description.RadiusFunctionType;
    // Points into the description; InitFromEntity copies the text into a string before this record
    // goes away.
    record.RadiusFunction = a_Description.RadiusFunction.c_str();
    record.RadiusFunctionTime = a_Description.RadiusFunctionTime;
    record.ColorA = geRGBA{a_Description.ColorA[0], a_Description.ColorA[1], a_Description.ColorA[2],
                           a_Description.ColorA[3]};
    record.ColorZ = geRGBA{a_Description.ColorZ[0], a_Description.ColorZ[1], a_Description.ColorZ[2],
                           a_Description.ColorZ[3]};
    record.ColorFunctionType = a_Description.ColorFunctionType;
    record.ColorFunction = a_Description.ColorFunction.c_str();
    record.ColorFunctionTime = a_Description.ColorFunctionTime;
    record.RotateWithModel = a_Description.RotateWithModel ? 1 : 0;
    record.CastShadow = a_Description.CastShadow ? 1 : 0;
    record.ActiveAtStart = a_Description.ActiveAtStart ? 1 : 0;
    // Colour and starting radius come from the Z values.
    record.StartAtZ = 1;
    auto* light = new CKovoLight(a_Name);
    light->InitFromEntity(record);
    return light;
}

void CKovoLight::SetColor(const float a_Color[4])
{
    SetColor(geRGBA{a_Color[0], a_Color[1], a_Color[2], a_Color[3]});
}

void CKovoLight::InitFromEntity(const KovoDynamicLightEntity& a_Entity)
{
    SetOrigin(a_Entity.Origin);
    SetPosition(a_Entity.Origin);
    // StartAtZ must be set first: the colour and starting radius below are chosen by it.
    SetStartAtZ(a_Entity.StartAtZ != 0);
    SetColor(m_StartAtZ ? a_Entity.ColorZ : a_Entity.ColorA);
    if (a_Entity.ActiveAtStart != 0)
    {
        SetActive(true);
        // Still outside any sub-level, so only the radius value is stored.
        SetRadius(static_cast<float>(m_StartAtZ ? a_Entity.RadiusZ : a_Entity.RadiusA));
    }
    else
    {
        SetActive(false);
        SetRadius(0.0f);
    }
    SetNaloName(Text(a_Entity.NaloName));
    SetGroupName(Text(a_Entity.GroupName));
    SetRotateWithModel(a_Entity.RotateWithModel != 0);
    SetModel(a_Entity.Model);
    SetCastShadow(a_Entity.CastShadow != 0);
    // Level data with Z below A is reported and the pair put in order, not
    // stopped by the check.
    float radiusA = static_cast<float>(a_Entity.RadiusA);
    float radiusZ = static_cast<float>(a_Entity.RadiusZ);
    // A reversed pair is swapped: A 200, Z 50 becomes A 50, Z 200, after an error.
    if (radiusZ < radiusA)
    {
        Error("CKovoLight::CreateFromEntity() : Invalid RadiusA/RadiusZ value");
        std::swap(radiusA, radiusZ);
    }
    SetRadiusAZ(radiusA, radiusZ);
    SetColorRange(a_Entity.ColorA, a_Entity.ColorZ);
    // Text turns null function strings into empty ones before the interpolators are made.
    SetRadiusFunction(Text(a_Entity.RadiusFunction), a_Entity.RadiusFunctionTime, a_Entity.RadiusFunctionType);
    SetColorFunction(Text(a_Entity.ColorFunction), a_Entity.ColorFunctionTime, a_Entity.ColorFunctionType);
    // The corona's record is read once the light is in its sub-level, whose
    // world can tell the record's class.
    m_CoronaRecord = a_Entity.Corona;
}
