// What every trigger volume of the level shares: the four-state machine over
// the player's touch, the script events on entering and leaving, the push,
// the damage while inside, the sub-level request, the counts against a
// minimum and a maximum, the code lock of parts and the commands "ResetCode",
// "AddCode", "trigger", "enable" and "disable". The kinds give the values of
// their own entity records and may add to the start of a triggering.
#pragma once

#include "KovoModel.h"

#include <cstdint>
#include <string>

class CKovoTriggerModelBase : public CKovoModel
{
public:
    enum TriggerState : int32_t
    {
        TS_NOT_TRIGGERED = 0,
        TS_START_TRIGGERING = 1,
        TS_TRIGGERED = 2,
        TS_STOP_TRIGGERING = 3
    };

    explicit CKovoTriggerModelBase(const std::string& a_Name);
    ~CKovoTriggerModelBase() override;

    // 0: "CommandOnEnter", 1: "CommandOnLeave".
    void SendTriggerCommand(int a_Which);
    // Counts and, once the minimum is reached, starts and at once stops a
    // triggering; nothing once the maximum is reached.
    void TriggerByCommand(CKovoGO* a_Sender);

    int32_t GetState() const { return m_State; }
    int32_t GetTimesTriggered() const { return m_TimesTriggered; }

    // Whether a sub-level name from level data names a sub-level inside the
    // data folder: no folder parts, no drive, no way up.
    static bool IsPlainSubLevelName(const std::string& a_Name);

protected:
    // The values of the kind's entity record.
    virtual Vec3d GetPushVector() const = 0;
    virtual const char* GetSubLevelName() const = 0;
    // Below 1: no maximum.
    virtual int32_t GetMaxTriggerTimes() const = 0;
    // Negative: no minimum.
    virtual int32_t GetMinTriggerTimes() const = 0;
    // 0 or less: no damage.
    virtual float GetDamagePerSecond() const = 0;
    // After "enable" made the object active.
    virtual void OnEnabledByCommand() {}
    // Whether the traces name the trigger (and a command's sender) by its
    // script name first and its object name second, or the other way round.
    virtual bool TracesByNaloName() const { return false; }

    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel>, CNaloRCPointer<CKovoSubLevel>) override {}

    virtual void OnIdle() {}
    virtual void OnStartTriggering();
    virtual void OnTriggered(int32_t a_Step);
    virtual void OnStopTriggering();

    // Whether the count is below the maximum (or there is none).
    bool BelowMaximum() const;
    // Counts one more triggering and starts it (the next frame goes on with it).
    void StartByCommand();
    // Back to no triggering, no counts and no code; the push the player
    // holds from here is taken back, as leaving by foot does, without the
    // leave event.
    void ResetTrigger();
    bool IsPlayerInside() const;

private:
    void TraceByCommand(const char* a_Format, CKovoGO* a_Sender) const;
    // The name "Trigger %s" traces give.
    std::string GetTraceName() const;

    int32_t m_State = TS_NOT_TRIGGERED;
    int32_t m_TimesTriggered = 0;
    std::string m_Code;
    std::string m_CodeSoFar;
    // The push vector the player holds from this trigger.
    bool m_PushAdded = false;
};
