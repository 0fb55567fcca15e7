// A trigger volume that also steers the hero's follow camera: on entering it
// puts the camera into the mode its level entity gives (a view preset, a
// fixed view at a point looking at another, a fixed point watching the hero,
// or a path of up to ten positions), besides everything a trigger does
// (script events, push, damage, secret, sub-level request, counts, codes).
#pragma once

#include "KovoRecordTriggerModel.h"

#include <cstdint>

class CEntityName;
class CMkDop;
struct World_Model;

// The "CameraTrigger" record as the entity loader lays it out. References
// point at another entity's record, whose first field is its position.
struct MkCameraTriggerEntity
{
    static constexpr int NR_POSITIONS = 10;

    Vec3d Origin;
    const char* NaloName;
    const char* Text;
    int32_t Reserved1;
    World_Model* Model;
    Vec3d PushVector;
    const char* SubLevel;       // loaded when the trigger starts, when it holds a letter
    const char* CommandOnEnter; // made non-null; the events carry fixed names
    const char* CommandOnLeave;
    int32_t MaxTriggerTimes;    // below 1: no maximum
    int32_t MinTriggerTimes;    // negative: no minimum
    int32_t Enabled;
    int32_t ModelFlag;          // the volume is a secret
    int32_t DebugTrace;
    float DamagePerSecond;      // 0 or less: none
    int32_t Reserved2;
    int32_t CameraKind;         // 1 to 4, others: the follow mode
    float CamUp;                // kind 1
    float CamBack;
    float CamPitch;             // degrees
    void* CamPos;               // kinds 2 and 3
    void* TargetPos;            // kind 2
    int32_t Reserved3[2];
    float CamTime;              // kinds 2 to 4, milliseconds
    int32_t Reserved4;
    int32_t NrPositions;        // kind 4: 1 to 10
    void* Position1;
    void* Position2;
    void* Position3;
    void* Position4;
    void* Position5;
    void* Position6;
    void* Position7;
    void* Position8;
    void* Position9;
    void* Position10;
    int32_t ActivateOnEnable;   // "enable" also starts a triggering
};

class CMkCameraTriggerModel : public CKovoRecordTriggerModel<MkCameraTriggerEntity>
{
public:
    explicit CMkCameraTriggerModel(const std::string& a_Name);
    ~CMkCameraTriggerModel() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(MkCameraTriggerEntity* a_Trigger);

    // Puts the hero's follow camera into the entity's camera mode; errors
    // are reported and fall back to the follow mode (5).
    void ActivateCamera();

protected:
    Vec3d GetRecordPush(const MkCameraTriggerEntity& a_Trigger) const override { return a_Trigger.PushVector; }
    int32_t GetRecordSecret(const MkCameraTriggerEntity& a_Trigger) const override { return a_Trigger.ModelFlag; }
    int32_t GetRecordDebug(const MkCameraTriggerEntity& a_Trigger) const override { return a_Trigger.DebugTrace; }
    void OnEnabledByCommand() override;
    void OnStartTriggering() override;
    // The level designer knows a camera trigger by its script name.
    bool TracesByNaloName() const override { return true; }

private:
    // The position of a referenced entity; false when the reference is unset
    // or reaches a record without a position (reported).
    bool ReferencePosition(const void* a_Record, const char* a_Field, Vec3d& a_Position);
    CMkDop* FindCamera() const;
};
