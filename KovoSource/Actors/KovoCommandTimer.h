// An invisible level object that drives the level script by time alone:
// after a start delay it fires "StartCommand", then "RepeatCommand" (and,
// each with its own chance, "RepeatCommand2" and "RepeatCommand3") at a
// repeat interval, and after a run time "StopCommand", switching itself off.
// Each time can vary at random around its value. Placed as a "KovoTimer"
// entity; scripts switch it with the game object's enable and disable.
#pragma once

#include "KovoLifeTime.h"

#include "KovoGameObject.h"

#include "EntityName.h"

#include "Engine/Vec3d.h"

#include <cstdint>

// The "KovoTimer" record as the game reads it (checked against the world's
// class). Texts name the events to fire: set (not empty) fires them.
struct KovoTimerEntity
{
    Vec3d Origin;
    const char* NaloName;
    const char* GroupName;
    int32_t StartWithLevel;       // not 0: starts when the level starts; 0: waits for enable
    float StartDelay;             // seconds
    float StartDelayVariation;    // share of the delay
    const char* StartCommand;
    const char* RepeatCommand;
    const char* RepeatCommand2;
    float RepeatCommand2Chance;   // 0..1 per repeat
    const char* RepeatCommand3;
    float RepeatCommand3Chance;
    float RepeatInterval;         // seconds; 0 or less: no repeats
    float RepeatIntervalVariation;
    float RunTime;                // seconds; 0 or less: runs until switched off
    float RunTimeVariation;
    const char* StopCommand;
};

// a_Time varied uniformly over [t - c, t + c) with c = min(t · v, t), one
// rand drawn; KOVOTIME_NONE or a variation of 0 or less (or none at all)
// leave it unchanged. Kept within the largest time.
int32_t ApplyRandomVariation(int32_t a_Time, float a_Variation);

class CKovoCommandTimer : public CKovoGO
{
public:
    enum State : int32_t
    {
        IDLE = 0,
        WAITING_TO_START = 1,
        RUNNING = 2
    };

    CKovoCommandTimer(const std::string& a_Name, const KovoTimerEntity& a_Entity);
    ~CKovoCommandTimer() override;

    static const CEntityName& GetEntityName();
    // Asserts "a_Timer != 0". The timer starts inactive.
    static CKovoGO* CreateFromEntity(KovoTimerEntity* a_Timer);

    // Starts the (varied) start delay.
    void Start();

    Vec3d GetPosition() override { return m_Position; }
    bool SetPosition(const Vec3d& a_Position) override;

    int32_t GetState() const { return m_State; }
    int32_t GetStartDelay() const { return m_StartDelay; }
    int32_t GetRepeatInterval() const { return m_RepeatInterval; }
    int32_t GetRunTime() const { return m_RunTime; }
    const CKovoLifeTime& GetRepeatTimer() const { return m_RepeatTimer; }
    // Tests only: a state out of range.
    void SetStateForTest(int32_t a_State) { m_State = a_State; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    void Fire(const char* a_Switch, const char* a_EventName);
    void FireByChance(const char* a_Switch, float a_Chance, const char* a_EventName);
    void Repeat();

    int32_t m_State = IDLE;
    Vec3d m_Position;
    bool m_StartsWithLevel;
    int32_t m_StartDelay;
    int32_t m_RepeatInterval;
    int32_t m_RunTime;
    float m_StartVariation;
    float m_RepeatVariation;
    float m_RunVariation;
    float m_Chance2;
    float m_Chance3;
    CKovoLifeTime m_StartTimer{KOVOTIME_NONE};
    CKovoLifeTime m_RepeatTimer{KOVOTIME_NONE};
    CKovoLifeTime m_RunTimer{KOVOTIME_NONE};
    const char* m_StartCommand;
    const char* m_RepeatCommand;
    const char* m_RepeatCommand2;
    const char* m_RepeatCommand3;
    const char* m_StopCommand;
};
