// The generic level actor: made from its entity, auto-placed, dropped on
// command, and burst into particles and explosions when it dies.
#include "KovoAnyActor.h"

#include "IKovoExplosionA.h"
#include "KovoNearestSurface.h"

#include "KovoApplicationLink.h"
#include "KovoDebugSwitches.h"
#include "KovoGlobalSettings.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloPath.h"
#include "NaloTrace.h"

#include "PlatformRandom.h"

#include "Entities/EntitySet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace
{
// Each row maps a field of the entity record to its kind for the loader; Unused has no row.
const geEntity_FieldLayout c_AnyActorFields[] = {
    GE_ENTITY_FIELD(KovoAnyActorEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoAnyActorEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoAnyActorEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoAnyActorEntity, ActorName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoAnyActorEntity, MotionName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoAnyActorEntity, MotionSpeed, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoAnyActorEntity, Scale, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoAnyActorEntity, RotateX, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoAnyActorEntity, RotateY, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoAnyActorEntity, RotateZ, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoAnyActorEntity, AutoPlace, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoAnyActorEntity, Model, ENTITY_KIND_MODEL),
};
// The layout combines the field table, its row count and the record size, and is registered under
// the entity name "KovoAnyActor".
const CEntityLayout c_AnyActorLayout = {c_AnyActorFields, static_cast<int32_t>(std::size(c_AnyActorFields)),
                                        sizeof(KovoAnyActorEntity)};
const CEntityName c_AnyActorEntityName("KovoAnyActor", &c_AnyActorLayout);

constexpr float c_DegreesToRadians = 0.0174533f;
constexpr float c_Pi = 3.14159265f;
// The search reach passed to CKovoNearestSurface::Find for auto placement.
constexpr float c_PlaceReach = 3200.0f;

// Positions of the explosions along the longest side, by their number.
const float c_Explosions[6][6] = {
    {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.3f, 0.6f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.5f, 0.2f, 0.8f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.1f, 0.7f, 0.3f, 0.0f, 0.0f},
    {0.5f, 0.7f, 0.3f, 0.9f, 0.1f, 0.0f}, {0.5f, 0.6f, 0.4f, 0.8f, 0.1f, 0.95f},
};

bool DebugAnyActor()
{
    return GET_GLOBAL_SETTING_DebugAnyActor().GetInt() != 0;
}

// Null entity strings become empty strings.
const char* Text(const char* a_Text)
{
    return a_Text != nullptr ? a_Text : "";
}

// PlatformRand() % 10000 lies in 0..9999, so Draw(0.00004f, -0.2f) spans -0.2 to about 0.2, and
// Draw(0.005f, 0.0f) spans 0 to about 50.
float Draw(float a_Scale, float a_Offset)
{
    return static_cast<float>(PlatformRand() % 10000) * a_Scale + a_Offset;
}
} // namespace

CKovoAnyActor::CKovoAnyActor(const std::string& a_Name, const std::string& a_DefinitionName,
                             KovoAnyActorEntity* a_Entity)
    : CKovoActorParticle(a_Name, a_DefinitionName), m_Entity(a_Entity), m_AutoPlace(None)
{
    NALO_ASSERT(a_Entity != 0);
    // An out-of-range value is written back into the entity as None, so the entity and m_AutoPlace
    // agree.
    if (m_Entity->AutoPlace < None || m_Entity->AutoPlace > FloorOrCeiling)
        m_Entity->AutoPlace = None;
    m_AutoPlace = m_Entity->AutoPlace;
    m_TestActors = true;
    m_UseBoneBox = true;
    SetAllowActorCollision(true);
}

CKovoAnyActor::~CKovoAnyActor() = default;

const CEntityName& CKovoAnyActor::GetEntityName()
{
    return c_AnyActorEntityName;
}

CKovoAnyActor* CKovoAnyActor::Create(const std::string& a_Name, const std::string& a_DefinitionName,
                                     KovoAnyActorEntity* a_Entity)
{
    return new CKovoAnyActor(a_Name, a_DefinitionName, a_Entity);
}

// Returns null, after reporting an error with the entity's position, when the name is empty or is
// not a plain file name. Otherwise a_Func builds the object, which may be a game subclass, and the
// entity's fields are copied onto it.
CKovoAnyActor* CKovoAnyActor::CreateFromEntity(KovoAnyActorEntity* a_Entity, CreateFunc a_Func)
{
    NALO_ASSERT(a_Entity != 0);
    NALO_ASSERT(a_Func != 0);
    const Vec3d& origin = a_Entity->Origin;
    const std::string definition = Text(a_Entity->ActorName);
    if (definition.empty())
    {
        CKovoApplicationLink::Get().ReportError(NaloFormat("Any actor at position (%i,%i,%i) has no name",
                                                           static_cast<int>(origin.x), static_cast<int>(origin.y),
                                                           static_cast<int>(origin.z)));
        return nullptr;
    }
    // The name selects a settings file that is read and completed: a level
    // may only name one inside the actors folder.
    if (!IsPlainFileName(definition))
    {
        CKovoApplicationLink::Get().ReportError(
            NaloFormat("Any actor at position (%i,%i,%i) has an invalid name", static_cast<int>(origin.x),
                       static_cast<int>(origin.y), static_cast<int>(origin.z)));
        return nullptr;
    }
    CKovoAnyActor* actor = a_Func(CKovoGO::MakeObjectName(a_Entity->NaloName, "KovoAnyActor"), definition, a_Entity);
    NALO_ASSERT(actor != 0);
    actor->SetNaloName(Text(a_Entity->NaloName));
    actor->SetGroupName(Text(a_Entity->GroupName));
    // A scale of zero or less keeps the existing scale; a positive scale is applied evenly on all
    // three axes.
    if (a_Entity->Scale > 0.0f)
        actor->SetScale(a_Entity->Scale, a_Entity->Scale, a_Entity->Scale);
    actor->SetPosition(origin);
    // The rotations are applied after positioning, in X, Y, Z order, each converted from degrees.
    actor->RotateX(a_Entity->RotateX * c_DegreesToRadians);
    actor->RotateY(a_Entity->RotateY * c_DegreesToRadians);
    actor->RotateZ(a_Entity->RotateZ * c_DegreesToRadians);
    const std::string motion = Text(a_Entity->MotionName);
    if (!motion.empty() && !NaloSameNoCase(motion, "<null>"))
    {
        CKovoActorMotion& player = actor->GetMotionPlayer();
        player.SetMotion(motion);
        float speed = a_Entity->MotionSpeed;
        // Written as a negated range test so that NaN also fails; an invalid speed is reported and
        // replaced by 1.
        if (!(speed >= 0.0f && speed < 1000.0f))
        {
            actor->Error(NaloFormat("Invalid MotionSpeed %f", static_cast<double>(speed)));
            speed = 1.0f;
        }
        player.SetTimeFactor(speed);
    }
    if (a_Entity->Model != nullptr)
        actor->m_Model = a_Entity->Model;
    const CKovoActorSettingsValues& values = actor->GetSettings()->GetValues();
    // The actor becomes destroyable only when it also has particle types; Explode then runs as its
    // death callback.
    if (values.m_ActorDestroyable && values.m_ActorNrParticleTypes > 0)
    {
        if (DebugAnyActor())
            NaloTrace("Create destroyable AnyActor %s", actor->GetNaloName().c_str());
        actor->m_Destroyable = true;
        actor->m_DeathCallback = &CKovoAnyActor::Explode;
    }
    else if (DebugAnyActor())
        NaloTrace("Create NON-destroyable AnyActor %s", actor->GetNaloName().c_str());
    if (DebugAnyActor())
    {
        const Vec3d p = actor->GetPosition();
        NaloTrace("Create AnyActor %s at [ %f, %f, %f ]", actor->GetName().c_str(), p.x, p.y, p.z);
    }
    // Activated last, after every property is set.
    actor->SetActive(true);
    return actor;
}

// The "drop" command matches case-insensitively and is handled here; every other command goes
// directly to CKovoActor's handler.
bool CKovoAnyActor::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    if (NaloSameNoCase(a_Command, "drop"))
    {
        if (DebugAnyActor())
            NaloTrace("%s %s (%s) is DROPPED on command by %s (%s)", GetClassName().c_str(), GetName().c_str(),
                      GetNaloName().c_str(), a_Sender != nullptr ? a_Sender->GetName().c_str() : "NULL",
                      a_Sender != nullptr ? a_Sender->GetNaloName().c_str() : "NULL");
        Launch(false, true);
        return true;
    }
    return CKovoActor::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

void CKovoAnyActor::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    CKovoActorParticle::DoOnFrameCall(a_Now, a_Step);
}

void CKovoAnyActor::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovoActor::DoOnSubLevelChange(a_Old, a_New);
    if (a_New.IsNull())
        return;
    // Placement happens before UpdateBoxes, so the boxes reflect the new position.
    if (m_AutoPlace != None)
        DoAutoPlace(a_New);
    UpdateBoxes();
    bool secret = false;
    // A secret actor adds one to the sub-level's count each time it enters a sub-level.
    GetIsSecret(secret);
    if (secret)
        a_New->IncNrSecrets();
}

void CKovoAnyActor::DoOnWorldCreated()
{
    FireScriptEventNoArgs("RotateCommands");
}

// The base death handling runs before the subclass hook.
void CKovoAnyActor::DoOnDie()
{
    CKovoActor::DoOnDie();
    DoOnExplode();
}

// The size is measured from the extent box before moving, and the candidate directions are four
// horizontal ones for Wall, or up and down for FloorOrCeiling.
void CKovoAnyActor::DoAutoPlace(CNaloRCPointer<CKovoSubLevel> a_SubLevel)
{
    UpdateExtBox();
    const Vec3d size = {m_ExtBox.Max.x - m_ExtBox.Min.x, m_ExtBox.Max.y - m_ExtBox.Min.y,
                        m_ExtBox.Max.z - m_ExtBox.Min.z};
    Vec3d directions[4];
    int count = 0;
    switch (m_AutoPlace)
    {
    case Wall:
        for (int i = 0; i < 4; ++i)
        {
            // Theta takes the values 0, π/2, π and 3π/2, giving (0,0,1), (1,0,0), (0,0,-1) and
            // (-1,0,0), up to float rounding.
            const float theta = static_cast<float>(i) * c_Pi * 0.5f;
            directions[count++] = {std::sin(theta), 0.0f, std::cos(theta)};
        }
        break;
    case FloorOrCeiling:
        directions[count++] = {0.0f, 1.0f, 0.0f};
        directions[count++] = {0.0f, -1.0f, 0.0f};
        break;
    // Reached with None only through a direct call; it asserts and leaves the actor where it is.
    default:
        NALO_ASSERT_TEXT(false, "false", "Invalid case");
        return;
    }
    const Vec3d p = GetPosition();
    Vec3d bestPoint = p, bestNormal = {0.0f, 1.0f, 0.0f};
    const bool found = CKovoNearestSurface::Find(a_SubLevel, p, directions, count, c_PlaceReach, bestPoint, bestNormal);
    // When no surface lies within reach, the actor keeps its position.
    if (!found)
    {
        Error("CKovoAnyActor::DoAutoPlace() : Couldn't find any wall/floor/ceiling for start point");
        return;
    }
    Vec3d n = bestNormal;
    Vec3d_Normalize(&n);
    Vec3d point = bestPoint;
    // On a wall, the actor is pushed out along the normal by half its size on the axis the normal
    // mostly follows; a normal of (1,0,0) with size.x 40 moves it 20 out. Under a ceiling (n.y <
    // 0), it moves down by its full height. On a floor it sits at the hit point.
    if (m_AutoPlace == Wall)
        Vec3d_AddScaled(&point, std::fabs(n.x) > std::fabs(n.z) ? size.x * 0.5f : size.z * 0.5f, &n, &point);
    else if (n.y < 0.0f)
        Vec3d_AddScaled(&point, size.y, &n, &point);
    SetPosition(point);
}

// The upper bound grows with the effects level. For min 4 and max 10: levels 0 and below give 4,
// level 1 gives 4 + 6/3 = 6, level 2 gives 4 + 6/2 = 7, and level 3 or higher gives 10.
int CKovoAnyActor::DrawParticleCount(int a_MinNr, int a_MaxNr, int a_EffectsLevel)
{
    // Computed in 64 bits so the difference max minus min cannot overflow.
    const int64_t minimum = a_MinNr;
    int64_t bound = minimum;
    if (a_EffectsLevel == 1)
        bound = minimum + (static_cast<int64_t>(a_MaxNr) - minimum) / 3;
    else if (a_EffectsLevel == 2)
        bound = minimum + (static_cast<int64_t>(a_MaxNr) - minimum) / 2;
    else if (a_EffectsLevel >= 3)
        bound = a_MaxNr;
    return DrawActorParticleCount(a_MinNr, static_cast<int>(bound));
}

void CKovoAnyActor::Explode(CKovoActor* a_Actor)
{
    NALO_ASSERT(a_Actor != 0);
    const ExtentBox box = a_Actor->ComputeLocalBoundingBox();
    CKovoActorSettings* settings = a_Actor->GetSettings();
    const CKovoActorSettingsValues& v = settings->GetValues();
    const int level = GET_GLOBAL_SETTING_DisplayEffects().GetInt();
    for (int type = 0; type < settings->GetNrParticleTypes(); ++type)
    {
        CKovoActorContents& contents = *settings->GetParticleType(type);
        const int count = DrawParticleCount(contents.m_MinNr, contents.m_MaxNr, level);
        for (int i = 0; i < count; ++i)
            AddActorParticle(a_Actor, box, contents, nullptr, nullptr);
    }

    // Particles are thrown even without a sub-level; the explosions need one.
    if (!a_Actor->TestSubLevel())
        return;
    // The count is a float and the loop runs while i < n, so a value of 2.5 gives 3 explosions.
    const float n = v.m_ExplodeNrExplosions;
    const Vec3d s = {box.Max.x - box.Min.x, box.Max.y - box.Min.y, box.Max.z - box.Min.z};
    // Ties go to x first, then y.
    const int longest = s.x >= s.y && s.x >= s.z ? 0 : (s.y >= s.z ? 1 : 2);
    const Vec3d position = a_Actor->GetPosition();
    // The local box centre is offset by the actor's position; no rotation is applied.
    const Vec3d centre = {position.x + (box.Min.x + box.Max.x) * 0.5f, position.y + (box.Min.y + box.Max.y) * 0.5f,
                          position.z + (box.Min.z + box.Max.z) * 0.5f};
    // The row is the count modulo 6 and the column is i % 6; with n = 2, row 2 places 0.5 and 0.2,
    // which are offsets of 0 and -0.3 of the longest side before jitter.
    const int row = static_cast<int>(n) % 6;
    float delay = 0.0f;
    for (int i = 0; static_cast<float>(i) < n; ++i)
    {
        const float sizes[3] = {s.x, s.y, s.z};
        float moved[3];
        // Along the longest side, the offset is the table fraction minus 0.5, plus up to ±0.05 of
        // jitter; on the other axes it is up to ±0.2 of that side's size.
        for (int axis = 0; axis < 3; ++axis)
            if (axis == longest)
                moved[axis] = sizes[axis] * (c_Explosions[row][i % 6] - 0.5f + Draw(0.00001f, -0.05f));
            else
                moved[axis] = sizes[axis] * Draw(0.00004f, -0.2f);
        CKovoExplosionAValues values;
        values.m_Position = {centre.x + moved[0], centre.y + moved[1], centre.z + moved[2]};
        values.m_SizePercentage = v.m_ExplodeSizePercentage;
        values.m_DamagePercentage = v.m_ExplodeDamagePercentage * 0.46875f;
        values.m_StartDelay = static_cast<int32_t>(delay);
        values.m_Electric = v.m_ExplodeElectric;
        values.m_SmokeOnly = v.m_ExplodeSmokeOnly;
        values.m_Type = v.m_ExplodeGreen ? 2 : 1;
        // Each sound is attached only when its type is non-zero, together with its own delay.
        if (v.m_ExplodeExtraSoundType != 0)
            values.m_Sounds.emplace_back(&settings->GetExtraSound(), v.m_ExplodeExtraSoundDelaySeconds);
        if (v.m_ExplodeParticleFallSoundType != 0)
            values.m_Sounds.emplace_back(&settings->GetParticleFallSound(), v.m_ExplodeParticleFallSoundDelaySeconds);
        IKovoExplosionA::Create(values, a_Actor->GetSubLevel());
        // The first explosion starts at delay 0, and each following one starts 150 to about 200
        // later.
        delay += 150.0f + Draw(0.005f, 0.0f);
    }
}
