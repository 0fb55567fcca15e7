/*
 * Runs a trigger volume as a four-state machine, stepped once per frame. It waits until the player
 * touches the model, then spends one start frame that fires the enter event, pushes the player and
 * may request a sub-level. Next it stays triggered, dealing damage each frame while the player is
 * inside, and finally spends one stop frame that fires the leave event and takes the push back.
 * Script commands reuse the same start and stop hooks, share one count against the kind's minimum
 * and maximum, and build a code from parts. m_PushAdded pairs each push added with a single
 * removal.
 */
#include "KovoTriggerModelBase.h"

#include "KovoPlayer.h"
#include "KovoPlayerGameLink.h"

#include "KovoSubLevelSettings.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloScriptText.h"
#include "NaloTrace.h"

#include <cctype>
#include <utility>

namespace
{
// Null text, or text without a letter (empty, digits, spaces), means no sub-level is named.
bool HasLetter(const char* a_Text)
{
    if (a_Text == nullptr)
        return false;
    for (const char* c = a_Text; *c != '\0'; ++c)
        if (std::isalpha(static_cast<unsigned char>(*c)))
            return true;
    return false;
}
} // namespace

CKovoTriggerModelBase::CKovoTriggerModelBase(const std::string& a_Name) : CKovoModel(a_Name) {}

CKovoTriggerModelBase::~CKovoTriggerModelBase() = default;

bool CKovoTriggerModelBase::IsPlayerInside() const
{
    CKovoPlayer* player = FindPlayer();
    return player != nullptr && player->IsTouchingModel(m_EngineModel);
}

bool CKovoTriggerModelBase::BelowMaximum() const
{
    // With MaxTriggerTimes 3, counts 0, 1 and 2 pass; a maximum of 0 or less lifts the limit.
    return GetMaxTriggerTimes() < 1 || m_TimesTriggered < GetMaxTriggerTimes();
}

void CKovoTriggerModelBase::SendTriggerCommand(int a_Which)
{
    if (a_Which == 0)
        FireScriptEventNoArgs("CommandOnEnter");
    else if (a_Which == 1)
        FireScriptEventNoArgs("CommandOnLeave");
    else
        NALO_ASSERT_TEXT(false, "false", NaloFormat("%s::SendTriggerCommand( ) invalid command", GetClassName().c_str()));
}

void CKovoTriggerModelBase::DoOnFrameCall(int32_t, int32_t a_Step)
{
    switch (m_State)
    {
    case TS_NOT_TRIGGERED:
        // Once the maximum is reached, the trigger stays idle for good, and OnIdle is no longer
        // called.
        if (!BelowMaximum())
            return;
        if (!IsPlayerInside())
        {
            OnIdle();
            return;
        }
        DebugTrace("Trigger %s state changing to 'TS_START_TRIGGERING' (m_TimesTriggered %d, MinTriggerTimes %d)",
                   GetTraceName().c_str(), m_TimesTriggered + 1, GetMinTriggerTimes());
        // Every frame inside counts, so a minimum is reached by staying.
        ++m_TimesTriggered;
        // With MinTriggerTimes 3, the first two frames inside only count and the third starts the
        // triggering. The count is not reset on leaving, so frames from earlier visits add up. A
        // negative minimum starts at once.
        if (m_TimesTriggered >= GetMinTriggerTimes() || GetMinTriggerTimes() < 0)
        {
            m_State = TS_START_TRIGGERING;
            OnStartTriggering();
        }
        return;
    // The start state lasts one frame; the next frame moves to triggered and deals the first
    // damage.
    case TS_START_TRIGGERING:
        DebugTrace("Trigger %s state changing to 'TS_TRIGGERED'", GetTraceName().c_str());
        m_State = TS_TRIGGERED;
        OnTriggered(a_Step);
        return;
    case TS_TRIGGERED:
        if (IsPlayerInside())
        {
            OnTriggered(a_Step);
            return;
        }
        DebugTrace("Trigger %s state changing to 'TS_STOP_TRIGGERING'", GetTraceName().c_str());
        m_State = TS_STOP_TRIGGERING;
        OnStopTriggering();
        return;
    // The stop state lasts one frame, so re-entering the volume is noticed no sooner than the
    // frame after it.
    case TS_STOP_TRIGGERING:
        DebugTrace("Trigger state changing to 'TS_NOT_TRIGGERED'");
        m_State = TS_NOT_TRIGGERED;
        OnIdle();
        return;
    default:
        NALO_ASSERT_TEXT(false, "false", NaloFormat("%s::DoOnFrameCall, Corrupt State", GetClassName().c_str()));
    }
}

// Rejects any "..", slash, backslash, colon or control character. For example, "cave2" passes,
// while "maps/cave2", "c:x" and "a..b" fail. An empty name passes.
bool CKovoTriggerModelBase::IsPlainSubLevelName(const std::string& a_Name)
{
    if (a_Name.find("..") != std::string::npos)
        return false;
    for (const char c : a_Name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32)
            return false;
    return true;
}

// The order is enter event, secret text, push, then sub-level. The push is recorded only when a
// player is found, so the stop step never takes back a push it did not add.
void CKovoTriggerModelBase::OnStartTriggering()
{
    SendTriggerCommand(0);
    if (FoundSecret())
        ShowModelText(7);
    if (CKovoPlayer* player = FindPlayer())
    {
        player->AddPushVector(GetPushVector());
        m_PushAdded = true;
    }
    const char* subLevel = GetSubLevelName();
    if (!HasLetter(subLevel))
        return;
    DebugTrace("Trigger %s tries to load sublevel %s", GetTraceName().c_str(), subLevel);
    // Level data names a sub-level; a path would open any file as a world.
    if (!IsPlainSubLevelName(subLevel))
    {
        Error(NaloFormat("SubLevel '%s' is not the name of a sub-level", subLevel));
        return;
    }
    // When TestSubLevel holds, the current sub-level is marked completed before the next one is
    // requested. No request is made when no game link is found.
    if (TestSubLevel())
        GetSubLevel()->GetSubLevelSettings().SetCompleted(true);
    if (CKovoPlayerGameLink* game = CKovoPlayerGameLink::Find())
        game->RequestSubLevel(subLevel);
}

void CKovoTriggerModelBase::OnTriggered(int32_t a_Step)
{
    const float damagePerSecond = GetDamagePerSecond();
    // The negated test also skips a NaN damage value, not just zero or negative ones.
    if (!(damagePerSecond > 0.0f))
        return;
    NALO_ASSERT_TEXT(a_Step != -1, "a_Time != KOVOTIME_NONE", "");
    if (CKovoPlayer* player = FindPlayer())
        player->OnDamage(static_cast<float>(a_Step) * damagePerSecond * 0.001f, this, nullptr);
}

void CKovoTriggerModelBase::OnStopTriggering()
{
    SendTriggerCommand(1);
    CKovoPlayer* player = FindPlayer();
    if (player != nullptr && m_PushAdded)
        player->SubtractPushVector(GetPushVector());
    // The flag is cleared even when no player is found, so a later stop or reset does not subtract
    // the push again.
    m_PushAdded = false;
}

std::string CKovoTriggerModelBase::GetTraceName() const
{
    return TracesByNaloName() ? GetNaloName() : GetName();
}

void CKovoTriggerModelBase::TraceByCommand(const char* a_Format, CKovoGO* a_Sender) const
{
    if (!m_Debug)
        return;
    // The format receives the class name, then the trigger's two names, then the sender's two, in
    // the order TracesByNaloName picks. A missing sender is traced as "NULL".
    std::string names[2] = {GetName(), GetNaloName()};
    std::string senderNames[2] = {a_Sender != nullptr ? a_Sender->GetName() : "NULL",
                                  a_Sender != nullptr ? a_Sender->GetNaloName() : "NULL"};
    if (TracesByNaloName())
    {
        std::swap(names[0], names[1]);
        std::swap(senderNames[0], senderNames[1]);
    }
    NaloTrace(a_Format, GetClassName().c_str(), names[0].c_str(), names[1].c_str(), senderNames[0].c_str(),
              senderNames[1].c_str());
}

// A command firing does not touch m_State. Start and stop run back to back in one call, so the
// enter and leave events fire and the push is added and removed at once, with no damage dealt.
void CKovoTriggerModelBase::TriggerByCommand(CKovoGO* a_Sender)
{
    if (!BelowMaximum())
    {
        TraceByCommand("%s %s (%s) IGNORES (MaxTriggerTimes exceeded) trigger command by %s (%s)", a_Sender);
        return;
    }
    ++m_TimesTriggered;
    // Commands and frames inside share m_TimesTriggered, so both count toward the same minimum and
    // maximum.
    if (m_TimesTriggered >= GetMinTriggerTimes() || GetMinTriggerTimes() < 0)
    {
        TraceByCommand("%s %s (%s) is TRIGGERED on command by %s (%s)", a_Sender);
        OnStartTriggering();
        OnStopTriggering();
    }
    else
        TraceByCommand("%s %s (%s) IGNORES (MinTriggerTimes not reached) trigger command by %s (%s)", a_Sender);
}

// Counts without consulting the minimum or maximum. Setting the state directly makes the next
// frame continue into TS_TRIGGERED.
void CKovoTriggerModelBase::StartByCommand()
{
    m_State = TS_START_TRIGGERING;
    ++m_TimesTriggered;
    OnStartTriggering();
}

bool CKovoTriggerModelBase::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    // Both code commands need exactly one argument, and it must be a string.
    const bool oneText = a_Arguments.size() == 1 && a_Arguments[0].GetType() == NST_STRING;
    if (NaloSameNoCase(a_Command, "ResetCode"))
    {
        if (!oneText)
        {
            Error(NaloFormat("ResetCode( '%s' ): invalid codestring", NSArgumentsToString(a_Arguments).c_str()));
            return false;
        }
        // Sets a new target code and clears the parts collected so far.
        m_Code = a_Arguments[0].GetString();
        m_CodeSoFar.clear();
        DebugTrace("Trigger %s resets code to '%s'", GetTraceName().c_str(), m_Code.c_str());
        return true;
    }
    if (NaloSameNoCase(a_Command, "AddCode"))
    {
        if (!oneText)
        {
            Error(NaloFormat("AddCode( '%s' ): invalid codestring", NSArgumentsToString(a_Arguments).c_str()));
            return false;
        }
        const std::string part = a_Arguments[0].GetString();
        m_CodeSoFar += part;
        DebugTrace("Trigger %s added '%s' to code-so-far '%s' (code %s)", GetTraceName().c_str(), part.c_str(),
                   m_CodeSoFar.c_str(), m_Code.c_str());
        // Each part is appended, and the whole is compared with the code ignoring case: code "ab"
        // fires after "A" then "b". An empty code never fires. After a match or an overshoot, the
        // collected text stays unmatched until the next ResetCode.
        if (!m_Code.empty() && NaloSameNoCase(m_Code, m_CodeSoFar))
            TriggerByCommand(a_Sender);
        return true;
    }
    if (NaloSameNoCase(a_Command, "trigger"))
    {
        TriggerByCommand(a_Sender);
        return true;
    }
    if (NaloSameNoCase(a_Command, "enable"))
    {
        TraceByCommand("%s %s (%s) is ACTIVATED on command by %s (%s)", a_Sender);
        // The trigger is made active first, then the kind's hook runs.
        SetActive(true);
        OnEnabledByCommand();
        return true;
    }
    if (NaloSameNoCase(a_Command, "disable"))
    {
        TraceByCommand("%s %s (%s) is DE-ACTIVATED on command by %s (%s)", a_Sender);
        SetActive(false);
        return true;
    }
    // Unknown commands go to the model.
    return CKovoModel::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

void CKovoTriggerModelBase::ResetTrigger()
{
    // Takes back a push still held, as leaving does, but without the leave event. The counts and
    // codes then start over.
    CKovoPlayer* player = FindPlayer();
    if (player != nullptr && m_PushAdded)
        player->SubtractPushVector(GetPushVector());
    m_PushAdded = false;
    m_State = TS_NOT_TRIGGERED;
    m_TimesTriggered = 0;
    m_Code.clear();
    m_CodeSoFar.clear();
}
