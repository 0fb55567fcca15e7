// An invisible volume of the level: while the player touches its world model
// it tells the level script when the player enters and leaves, pushes the
// player with a fixed vector, may hurt the player per second, may end the
// sub-level for another one, and counts its firings against a minimum and a
// maximum. Scripts fire it by command or through a code lock of parts. The
// machine is the one all triggers share; this kind reads the "Trigger" record.
#pragma once

#include "KovoRecordTriggerModel.h"

#include <cstdint>
#include <string>

struct geEntitySet;
struct World_Model;

// The "Trigger" record as the entity loader lays it out.
struct KovoTriggerEntity
{
    Vec3d Origin;
    const char* NaloName;
    const char* GroupName;
    int32_t Reserved;
    World_Model* Model;
    Vec3d PushVelocity;
    const char* SubLevel;       // loaded when the trigger starts, when it holds a letter
    const char* CommandOnEnter; // present: the event names the property
    const char* CommandOnLeave;
    int32_t MaxTriggerTimes;    // below 1: no maximum
    int32_t MinTriggerTimes;    // negative: no minimum
    int32_t Enabled;
    int32_t Secret;
    int32_t Debug;
    float DamagePerSecond;      // 0 or less: none
};

class CEntityName;

class CKovoTriggerModel : public CKovoRecordTriggerModel<KovoTriggerEntity>
{
public:
    explicit CKovoTriggerModel(const std::string& a_Name);
    ~CKovoTriggerModel() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(KovoTriggerEntity* a_Trigger);

protected:
    Vec3d GetRecordPush(const KovoTriggerEntity& a_Trigger) const override { return a_Trigger.PushVelocity; }
    int32_t GetRecordSecret(const KovoTriggerEntity& a_Trigger) const override { return a_Trigger.Secret; }
    int32_t GetRecordDebug(const KovoTriggerEntity& a_Trigger) const override { return a_Trigger.Debug; }
};
