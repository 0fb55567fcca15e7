// The framework's trigger: its "Trigger" record over the shared machine.
#include "KovoTriggerModel.h"

#include "NaloAssert.h"

#include "EntityName.h"
#include "Entities/EntitySet.h"

#include <iterator>

namespace
{
// Ties each KovoTriggerEntity member to its field kind for the "Trigger" record; the member
// Reserved has no entry.
const geEntity_FieldLayout c_TriggerFields[] = {
    GE_ENTITY_FIELD(KovoTriggerEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoTriggerEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTriggerEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTriggerEntity, Model, ENTITY_KIND_MODEL),
    GE_ENTITY_FIELD(KovoTriggerEntity, PushVelocity, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoTriggerEntity, SubLevel, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTriggerEntity, CommandOnEnter, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTriggerEntity, CommandOnLeave, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTriggerEntity, MaxTriggerTimes, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoTriggerEntity, MinTriggerTimes, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoTriggerEntity, Enabled, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoTriggerEntity, Secret, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoTriggerEntity, Debug, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoTriggerEntity, DamagePerSecond, ENTITY_KIND_FLOAT),
};
// The field count comes from the table's size, so adding a row needs no other change. The record
// size is that of KovoTriggerEntity.
const CEntityLayout c_TriggerLayout = {c_TriggerFields, static_cast<int32_t>(std::size(c_TriggerFields)),
                                       sizeof(KovoTriggerEntity)};
// GetEntityName returns this object, which binds the record name "Trigger" to the layout above.
const CEntityName c_TriggerEntityName("Trigger", &c_TriggerLayout);

} // namespace

CKovoTriggerModel::CKovoTriggerModel(const std::string& a_Name) : CKovoRecordTriggerModel(a_Name) {}

CKovoTriggerModel::~CKovoTriggerModel() = default;

const CEntityName& CKovoTriggerModel::GetEntityName()
{
    return c_TriggerEntityName;
}

// The object is created with new and handed to the caller. A missing group name becomes empty.
// StartFromRecord then sets the script name and debug flag, and makes the trigger active as the
// record says, or inactive with an error if Init fails.
CKovoGO* CKovoTriggerModel::CreateFromEntity(KovoTriggerEntity* a_Trigger)
{
    NALO_ASSERT(a_Trigger != 0);
    auto* trigger = new CKovoTriggerModel(CKovoGO::MakeObjectName(a_Trigger->NaloName, "Trigger"));
    NALO_ASSERT(trigger != 0);
    trigger->SetGroupName(a_Trigger->GroupName != nullptr ? a_Trigger->GroupName : "");
    trigger->StartFromRecord(a_Trigger);
    return trigger;
}
