// Command timers: the three varied times and the state machine that fires
// the timer's script events.
#include "KovoCommandTimer.h"

#include "KovoClock.h"

#include "NaloAssert.h"

#include "Entities/EntitySet.h"
#include "Runtime/PlatformRandom.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace
{
// Field order and kinds describe how a "KovoTimer" record is read into KovoTimerEntity, so each
// entry must match a member of that struct.
const geEntity_FieldLayout c_TimerFields[] = {
    GE_ENTITY_FIELD(KovoTimerEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoTimerEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTimerEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTimerEntity, StartWithLevel, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoTimerEntity, StartDelay, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoTimerEntity, StartDelayVariation, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoTimerEntity, StartCommand, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTimerEntity, RepeatCommand, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTimerEntity, RepeatCommand2, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTimerEntity, RepeatCommand2Chance, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoTimerEntity, RepeatCommand3, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoTimerEntity, RepeatCommand3Chance, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoTimerEntity, RepeatInterval, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoTimerEntity, RepeatIntervalVariation, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoTimerEntity, RunTime, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoTimerEntity, RunTimeVariation, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoTimerEntity, StopCommand, ENTITY_KIND_STRING),
};
// The field count comes from the array itself, so adding a field needs no second edit here.
const CEntityLayout c_TimerLayout = {c_TimerFields, static_cast<int32_t>(std::size(c_TimerFields)),
                                     sizeof(KovoTimerEntity)};
const CEntityName c_TimerEntityName("KovoTimer", &c_TimerLayout);

bool IsSet(const char* a_Text)
{
    return a_Text != nullptr && a_Text[0] != '\0';
}

// A null or empty text becomes nullptr. A non-null command member then means "fire", and the fired
// event's name is fixed, not this text.
const char* SwitchOf(const char* a_Text)
{
    return IsSet(a_Text) ? a_Text : nullptr;
}

// Seconds to ms; 0 or less means none.
int32_t OptionalTime(float a_Seconds)
{
    // For example, 2.5 seconds becomes CKovoClock::FromSeconds(2.5). The start delay does not go
    // through this, so a delay of 0 or less is not turned into none.
    return a_Seconds > 0.0f ? CKovoClock::FromSeconds(a_Seconds) : KOVOTIME_NONE;
}

float Draw()
{
    // Values run from 0 to 0.9999 in steps of 0.0001.
    return static_cast<float>(PlatformRand() % 10000) * 0.0001f;
}
} // namespace

int32_t ApplyRandomVariation(int32_t a_Time, float a_Variation)
{
    // The !(a_Variation > 0) test also lets a NaN variation through unchanged.
    if (a_Time == KOVOTIME_NONE || !(a_Variation > 0.0f))
        return a_Time;
    const float time = static_cast<float>(a_Time);
    // Capping c at the time keeps the result from going negative. For example, 1000 ms with
    // variation 0.2 gives 800 + 400 × draw, or 800..1199.6; a variation of 2 gives 0..1999.8.
    const float c = std::min(time * a_Variation, time);
    // Up to twice the time: kept within the largest time.
    const double varied = static_cast<double>(time - c) + 2.0 * static_cast<double>(c) * static_cast<double>(Draw());
    return varied >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(varied);
}

CKovoCommandTimer::CKovoCommandTimer(const std::string& a_Name, const KovoTimerEntity& a_Entity)
    : CKovoGO(a_Name),
      m_Position(a_Entity.Origin),
      m_StartsWithLevel(a_Entity.StartWithLevel != 0),
      m_StartDelay(CKovoClock::FromSeconds(a_Entity.StartDelay)),
      m_RepeatInterval(OptionalTime(a_Entity.RepeatInterval)),
      m_RunTime(OptionalTime(a_Entity.RunTime)),
      m_StartVariation(a_Entity.StartDelayVariation),
      m_RepeatVariation(a_Entity.RepeatIntervalVariation),
      m_RunVariation(a_Entity.RunTimeVariation),
      m_Chance2(a_Entity.RepeatCommand2Chance),
      m_Chance3(a_Entity.RepeatCommand3Chance),
      m_StartCommand(SwitchOf(a_Entity.StartCommand)),
      m_RepeatCommand(SwitchOf(a_Entity.RepeatCommand)),
      m_RepeatCommand2(SwitchOf(a_Entity.RepeatCommand2)),
      m_RepeatCommand3(SwitchOf(a_Entity.RepeatCommand3)),
      m_StopCommand(SwitchOf(a_Entity.StopCommand))
{
}

CKovoCommandTimer::~CKovoCommandTimer() = default;

const CEntityName& CKovoCommandTimer::GetEntityName()
{
    return c_TimerEntityName;
}

CKovoGO* CKovoCommandTimer::CreateFromEntity(KovoTimerEntity* a_Timer)
{
    NALO_ASSERT(a_Timer != 0);
    // A null NaloName or GroupName is stored as an empty text.
    auto* timer = new CKovoCommandTimer(CKovoGO::MakeObjectName(a_Timer->NaloName, "CommandTimer"), *a_Timer);
    timer->SetNaloName(a_Timer->NaloName != nullptr ? a_Timer->NaloName : "");
    timer->SetGroupName(a_Timer->GroupName != nullptr ? a_Timer->GroupName : "");
    // The timer stays inactive until a sub level change starts it or a script enables it.
    timer->SetActive(false);
    return timer;
}

bool CKovoCommandTimer::SetPosition(const Vec3d& a_Position)
{
    m_Position = a_Position;
    return true;
}

void CKovoCommandTimer::Start()
{
    // Each start draws a fresh varied delay.
    m_StartTimer = CKovoLifeTime(ApplyRandomVariation(m_StartDelay, m_StartVariation));
    m_State = WAITING_TO_START;
}

void CKovoCommandTimer::Fire(const char* a_Switch, const char* a_EventName)
{
    if (a_Switch != nullptr)
        FireScriptEventNoArgs(a_EventName);
}

void CKovoCommandTimer::FireByChance(const char* a_Switch, float a_Chance, const char* a_EventName)
{
    // The draw is made only when the command is set. A chance of 0.3 fires when the draw is 0.3 or
    // less; a chance of 0 still fires on a draw of exactly 0.
    if (a_Switch != nullptr && Draw() <= a_Chance)
        FireScriptEventNoArgs(a_EventName);
}

void CKovoCommandTimer::Repeat()
{
    Fire(m_RepeatCommand, "RepeatCommand");
    FireByChance(m_RepeatCommand2, m_Chance2, "RepeatCommand2");
    FireByChance(m_RepeatCommand3, m_Chance3, "RepeatCommand3");
    // Each repeat draws a fresh varied interval for the next one.
    m_RepeatTimer = CKovoLifeTime(ApplyRandomVariation(m_RepeatInterval, m_RepeatVariation));
}

void CKovoCommandTimer::DoOnFrameCall(int32_t a_Now, int32_t)
{
    switch (m_State)
    {
    // An idle timer waits for enable, then starts its delay.
    case IDLE:
        if (IsActive())
            Start();
        break;
    case WAITING_TO_START:
        // While the start timer's update reports time left, the timer keeps waiting. Once it runs
        // out, the start command fires and the run and repeat timers are armed with their own
        // draws.
        if (m_StartTimer.Update(a_Now))
            break;
        Fire(m_StartCommand, "StartCommand");
        m_RunTimer = CKovoLifeTime(ApplyRandomVariation(m_RunTime, m_RunVariation));
        m_RepeatTimer = CKovoLifeTime(ApplyRandomVariation(m_RepeatInterval, m_RepeatVariation));
        m_State = RUNNING;
        break;
    case RUNNING:
        // In a frame where both have run out, the run timer wins.
        if (!m_RunTimer.Update(a_Now))
        {
            // After a stop, the timer is idle and inactive, so a later enable begins again from
            // the start delay.
            Fire(m_StopCommand, "StopCommand");
            SetActive(false);
            m_State = IDLE;
            break;
        }
        // Repeats fire at most once per frame, however many intervals a long frame covers.
        if (!m_RepeatTimer.Update(a_Now))
            Repeat();
        break;
    default:
        // An unknown state only asserts, and the state stays as it is.
        NALO_ASSERT_MSG(false, "unknown state");
    }
}

void CKovoCommandTimer::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovoGO::DoOnSubLevelChange(a_Old, a_New);
    // Leaving a sub level idles the timer. Entering one starts it at once when it starts with the
    // level; otherwise it is switched off and waits for enable.
    if (a_Old.IsNotNull())
        m_State = IDLE;
    if (a_New.IsNotNull())
    {
        if (m_StartsWithLevel)
        {
            Start();
            SetActive(true);
        }
        else
        {
            SetActive(false);
            m_State = IDLE;
        }
    }
}
