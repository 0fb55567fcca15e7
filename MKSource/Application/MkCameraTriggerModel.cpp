/*
 * Builds the CameraTrigger entity into a record trigger that, when triggering starts, switches the
 * hero's follow camera into a mode picked by the record's CameraKind. The field table tells the
 * entity set the record's layout. CreateFromEntity fills absent strings and passes the record to
 * StartFromRecord. OnStartTriggering sets the camera and then runs the base trigger's start, and
 * OnEnabledByCommand can run the whole start when a command enables the trigger. Reference fields
 * become positions through ReferencePosition, which refuses an unset field or a record without an
 * origin in the current world.
 */
#include "MkCameraTriggerModel.h"

#include "IMkFollowCameraOwner.h"
#include "MkDop.h"

#include "KovoEntityReference.h"
#include "KovoPlayer.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include "EntityName.h"
#include "Entities/EntitySet.h"

#include <algorithm>
#include <iterator>

namespace
{
// There is one row per field of MkCameraTriggerEntity, with its kind. The class-kind rows are
// references to other entities that ReferencePosition later turns into positions.
const geEntity_FieldLayout c_CameraTriggerFields[] = {
    GE_ENTITY_FIELD(MkCameraTriggerEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, Text, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, Model, ENTITY_KIND_MODEL),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, PushVector, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, SubLevel, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, CommandOnEnter, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, CommandOnLeave, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, MaxTriggerTimes, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, MinTriggerTimes, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, Enabled, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, ModelFlag, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, DebugTrace, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, DamagePerSecond, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, CameraKind, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, CamUp, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, CamBack, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, CamPitch, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, CamPos, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, TargetPos, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, CamTime, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, NrPositions, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, Position1, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, Position2, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, Position3, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, Position4, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, Position5, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, Position6, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, Position7, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, Position8, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, Position9, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, Position10, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(MkCameraTriggerEntity, ActivateOnEnable, ENTITY_KIND_INT),
};
// The field count is taken from the array, so a row added above is counted without editing this
// line.
const CEntityLayout c_CameraTriggerLayout = {c_CameraTriggerFields,
                                             static_cast<int32_t>(std::size(c_CameraTriggerFields)),
                                             sizeof(MkCameraTriggerEntity)};
// "CameraTrigger" is the name GetEntityName returns and under which the factory table registers
// this class.
const CEntityName c_CameraTriggerEntityName("CameraTrigger", &c_CameraTriggerLayout);

// The follow camera's modes the kinds select.
constexpr int32_t c_ModeFollow = 5;
constexpr int32_t c_ModePreset = 6;
constexpr int32_t c_ModeFixedView = 7;
constexpr int32_t c_ModeFixedTracking = 8;
constexpr int32_t c_ModePath = 10;
} // namespace

CMkCameraTriggerModel::CMkCameraTriggerModel(const std::string& a_Name) : CKovoRecordTriggerModel(a_Name) {}

CMkCameraTriggerModel::~CMkCameraTriggerModel() = default;

const CEntityName& CMkCameraTriggerModel::GetEntityName()
{
    return c_CameraTriggerEntityName;
}

CKovoGO* CMkCameraTriggerModel::CreateFromEntity(MkCameraTriggerEntity* a_Trigger)
{
    NALO_ASSERT(a_Trigger != 0);
    auto* trigger = new CMkCameraTriggerModel(CKovoGO::MakeObjectName(a_Trigger->NaloName, "CameraTrigger"));
    NALO_ASSERT(trigger != 0);
    // A null Text gives an empty extra name.
    trigger->SetExtraName(a_Trigger->Text != nullptr ? a_Trigger->Text : "");
    // The events carry fixed names: the commands are made present.
    if (a_Trigger->CommandOnEnter == nullptr)
        a_Trigger->CommandOnEnter = "";
    if (a_Trigger->CommandOnLeave == nullptr)
        a_Trigger->CommandOnLeave = "";
    // The record is changed in place before it goes to StartFromRecord, so the start sees non-null
    // command strings.
    trigger->StartFromRecord(a_Trigger);
    return trigger;
}

void CMkCameraTriggerModel::OnStartTriggering()
{
    // The camera is switched first. With no follow camera found, only the base start runs.
    ActivateCamera();
    CKovoTriggerModelBase::OnStartTriggering();
}

void CMkCameraTriggerModel::OnEnabledByCommand()
{
    // Only a record with ActivateOnEnable set, and only while BelowMaximum allows another trigger,
    // starts on enable.
    if (GetTriggerEntity()->ActivateOnEnable == 0 || !BelowMaximum())
        return;
    // The whole start (events, push, secret, sub-level) with the camera, so
    // that leaving later takes back only what was given.
    StartByCommand();
}

CMkDop* CMkCameraTriggerModel::FindCamera() const
{
    // The hero from FindPlayer must implement IMkFollowCameraOwner; any other object, or none,
    // gives no camera, and ActivateCamera then changes nothing.
    auto* owner = dynamic_cast<IMkFollowCameraOwner*>(FindPlayer());
    return owner != nullptr ? owner->GetFollowCamera() : nullptr;
}

bool CMkCameraTriggerModel::ReferencePosition(const void* a_Record, const char* a_Field, Vec3d& a_Position)
{
    // An unset reference field gives false without a report, leaving the caller's own message.
    if (a_Record == nullptr)
        return false;
    // The referenced record must have an origin in this sub-level's engine world; without a
    // sub-level or world the field is reported as having no position.
    geWorld* world = TestSubLevel() ? GetSubLevel()->FindEngineWorld() : nullptr;
    if (world == nullptr || !CKovoEntityReference::HasOrigin(world, a_Record))
    {
        Error(NaloFormat("CMkCameraTriggerModel::ActivateCamera() : %s has no position", a_Field));
        return false;
    }
    // The position is read from the start of the referenced record, and a_Position changes only on
    // success.
    a_Position = *static_cast<const Vec3d*>(a_Record);
    return true;
}

void CMkCameraTriggerModel::ActivateCamera()
{
    CMkDop* camera = FindCamera();
    if (camera == nullptr)
        return;
    const MkCameraTriggerEntity* entity = GetTriggerEntity();
    CKovoGO* hero = FindPlayer();
    // Kind 1 keeps following with preset offsets, 2 is a fixed view from CamPos at TargetPos, 3 is
    // a fixed point tracking the hero, 4 is a path, and any other value gives plain follow.
    switch (entity->CameraKind)
    {
    case 1:
        camera->SetModeParams(c_ModePreset, entity->CamUp, entity->CamBack, entity->CamPitch);
        return;
    case 2:
    case 3:
    {
        // Kinds 2 and 3 need CamPos. Without it the camera falls back to follow; when the field
        // was set but has no origin, that is reported too.
        Vec3d position{0.0f, 0.0f, 0.0f};
        if (!ReferencePosition(entity->CamPos, "CamPos", position))
        {
            Error("CMkCameraTriggerModel::ActivateCamera() : No cam pos specified");
            camera->SetMode(c_ModeFollow);
            return;
        }
        // Kind 3 watches the hero from CamPos and never reads TargetPos.
        if (entity->CameraKind == 3)
        {
            camera->SetFixedViewTracking(c_ModeFixedTracking, position, hero, entity->CamTime, 0);
            return;
        }
        Vec3d lookAt{0.0f, 0.0f, 0.0f};
        // A missing TargetPos is reported, but the fixed view is still set, looking at the zero
        // vector.
        if (!ReferencePosition(entity->TargetPos, "TargetPos", lookAt))
            Error("CMkCameraTriggerModel::ActivateCamera() : No target pos specified");
        camera->SetFixedView(c_ModeFixedView, position, lookAt, entity->CamTime, 0);
        return;
    }
    case 4:
    {
        // The set positions in field order; unset ones leave no gap.
        void* const fields[MkCameraTriggerEntity::NR_POSITIONS] = {
            entity->Position1, entity->Position2, entity->Position3, entity->Position4, entity->Position5,
            entity->Position6, entity->Position7, entity->Position8, entity->Position9, entity->Position10};
        // The path is filled from slot 0 with only the positions that resolve. With Position1 and
        // Position3 set and Position2 unset, path holds those two and count is 2.
        Vec3d path[MkCameraTriggerEntity::NR_POSITIONS];
        int32_t count = 0;
        for (int i = 0; i < MkCameraTriggerEntity::NR_POSITIONS; ++i)
            if (ReferencePosition(fields[i], NaloFormat("Position%d", i + 1).c_str(), path[count]))
                ++count;
        // An NrPositions out of range is reported but still used below as the cap. A value of 0 or
        // less drops count below 1, and a value of 12 keeps every position found.
        if (entity->NrPositions < 1 || entity->NrPositions > MkCameraTriggerEntity::NR_POSITIONS)
            Error(NaloFormat("CMkCameraTriggerModel::ActivateCamera() : NrPositions %d is outside 1..%d",
                             entity->NrPositions, MkCameraTriggerEntity::NR_POSITIONS));
        // For example, four positions found with NrPositions 3 gives a path of 3, and NrPositions
        // 6 keeps all 4.
        count = std::min(count, entity->NrPositions);
        if (count < 1)
        {
            Error("CMkCameraTriggerModel::ActivateCamera() : No camera script positions specified");
            camera->SetMode(c_ModeFollow);
            return;
        }
        // The mode with the hero as its object is set first, then SetPath receives the count and
        // the local array.
        camera->SetModeWithObject(c_ModePath, hero, entity->CamTime, 0);
        camera->SetPath(count, path);
        return;
    }
    default:
        camera->SetMode(c_ModeFollow);
        return;
    }
}
