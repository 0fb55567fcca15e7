// An invisible volume of the level: while the player touches its world model
// it tells the level script when the player enters and leaves, pushes the
// player with a fixed vector, may hurt the player per second, may end the
// sub-level for another one, and counts its firings against a minimum and a
// maximum. Scripts fire it by command or through a code lock of parts.
#pragma once

#include "KovoModel.h"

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

class CKovoTriggerModel : public CKovoModel
{
public:
    enum TriggerState : int32_t
    {
        TS_NOT_TRIGGERED = 0,
        TS_START_TRIGGERING = 1,
        TS_TRIGGERED = 2,
        TS_STOP_TRIGGERING = 3
    };

    explicit CKovoTriggerModel(const std::string& a_Name);
    ~CKovoTriggerModel() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(KovoTriggerEntity* a_Trigger);
    bool Init(KovoTriggerEntity* a_Trigger);

    // 0: "CommandOnEnter", 1: "CommandOnLeave".
    void SendTriggerCommand(int a_Which);
    void TriggerByCommand(CKovoGO* a_Sender);

    int32_t GetState() const { return m_State; }
    int32_t GetTimesTriggered() const { return m_TimesTriggered; }
    const KovoTriggerEntity* GetTriggerEntity() const;

    Vec3d GetPosition() override;
    bool SetPosition(const Vec3d&) override { return true; }
    void Reset() override;

    // Whether a sub-level name from level data names a sub-level inside the
    // data folder: no folder parts, no drive, no way up.
    static bool IsPlainSubLevelName(const std::string& a_Name);

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel>, CNaloRCPointer<CKovoSubLevel>) override {}

    virtual void OnIdle() {}
    virtual void OnStartTriggering();
    virtual void OnTriggered(int32_t a_Step);
    virtual void OnStopTriggering();

private:
    bool IsPlayerInside() const;
    void TraceByCommand(const char* a_Format, CKovoGO* a_Sender) const;

    KovoTriggerEntity* m_TriggerEntity = nullptr;
    int32_t m_State = TS_NOT_TRIGGERED;
    int32_t m_TimesTriggered = 0;
    std::string m_Code;
    std::string m_CodeSoFar;
    // The push vector the player holds from this trigger, taken back on
    // leaving and on Reset.
    bool m_PushAdded = false;
};
