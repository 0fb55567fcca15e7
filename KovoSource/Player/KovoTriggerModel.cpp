// Triggers: the four-state machine over the player's touch, the push, the
// damage, the sub-level request, the counts and the code lock.
#include "KovoTriggerModel.h"

#include "KovoPlayer.h"
#include "KovoPlayerGameLink.h"

#include "KovoSubLevelSettings.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloScriptText.h"
#include "NaloTrace.h"

#include "EntityName.h"
#include "Entities/EntitySet.h"

#include <cctype>
#include <iterator>

namespace
{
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
const CEntityLayout c_TriggerLayout = {c_TriggerFields, static_cast<int32_t>(std::size(c_TriggerFields)),
                                       sizeof(KovoTriggerEntity)};
const CEntityName c_TriggerEntityName("Trigger", &c_TriggerLayout);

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

CKovoTriggerModel::CKovoTriggerModel(const std::string& a_Name) : CKovoModel(a_Name) {}

CKovoTriggerModel::~CKovoTriggerModel() = default;

const CEntityName& CKovoTriggerModel::GetEntityName()
{
    return c_TriggerEntityName;
}

CKovoGO* CKovoTriggerModel::CreateFromEntity(KovoTriggerEntity* a_Trigger)
{
    NALO_ASSERT(a_Trigger != 0);
    auto* trigger = new CKovoTriggerModel(CKovoGO::MakeObjectName(a_Trigger->NaloName, "Trigger"));
    NALO_ASSERT(trigger != 0);
    trigger->SetGroupName(a_Trigger->GroupName != nullptr ? a_Trigger->GroupName : "");
    trigger->SetNaloName(a_Trigger->NaloName != nullptr ? a_Trigger->NaloName : "");
    trigger->SetDebugFlag(a_Trigger->Debug != 0);
    if (trigger->Init(a_Trigger))
        trigger->SetActive(a_Trigger->Enabled != 0);
    else
    {
        trigger->SetActive(false);
        trigger->Error("Init() failed");
    }
    return trigger;
}

bool CKovoTriggerModel::Init(KovoTriggerEntity* a_Trigger)
{
    NALO_ASSERT_TEXT(a_Trigger != NULL, "a_Trigger != NULL", "CKovoTriggerModel::Init, a_Trigger== NULL");
    const bool result = InitModel(a_Trigger->Model, &a_Trigger->Origin);
    m_TriggerEntity = a_Trigger;
    if (a_Trigger->Secret != 0)
        SetIsSecret(true);
    return result;
}

const KovoTriggerEntity* CKovoTriggerModel::GetTriggerEntity() const
{
    NALO_ASSERT(m_TriggerEntity != 0);
    return m_TriggerEntity;
}

Vec3d CKovoTriggerModel::GetPosition()
{
    return GetTriggerEntity()->Origin;
}

bool CKovoTriggerModel::IsPlayerInside() const
{
    CKovoPlayer* player = FindPlayer();
    return player != nullptr && player->IsTouchingModel(m_EngineModel);
}

void CKovoTriggerModel::SendTriggerCommand(int a_Which)
{
    if (a_Which == 0)
        FireScriptEventNoArgs("CommandOnEnter");
    else if (a_Which == 1)
        FireScriptEventNoArgs("CommandOnLeave");
    else
        NALO_ASSERT_TEXT(false, "false", "CKovoTriggerModel::SendTriggerCommand( ) invalid command");
}

void CKovoTriggerModel::DoOnFrameCall(int32_t, int32_t a_Step)
{
    const KovoTriggerEntity* entity = GetTriggerEntity();
    switch (m_State)
    {
    case TS_NOT_TRIGGERED:
        if (entity->MaxTriggerTimes >= 1 && m_TimesTriggered >= entity->MaxTriggerTimes)
            return;
        if (!IsPlayerInside())
        {
            OnIdle();
            return;
        }
        DebugTrace("Trigger %s state changing to 'TS_START_TRIGGERING' (m_TimesTriggered %d, MinTriggerTimes %d)",
                   GetName().c_str(), m_TimesTriggered + 1, entity->MinTriggerTimes);
        ++m_TimesTriggered;
        if (m_TimesTriggered >= entity->MinTriggerTimes || entity->MinTriggerTimes < 0)
        {
            m_State = TS_START_TRIGGERING;
            OnStartTriggering();
        }
        return;
    case TS_START_TRIGGERING:
        DebugTrace("Trigger %s state changing to 'TS_TRIGGERED'", GetName().c_str());
        m_State = TS_TRIGGERED;
        OnTriggered(a_Step);
        return;
    case TS_TRIGGERED:
        if (IsPlayerInside())
        {
            OnTriggered(a_Step);
            return;
        }
        DebugTrace("Trigger %s state changing to 'TS_STOP_TRIGGERING'", GetName().c_str());
        m_State = TS_STOP_TRIGGERING;
        OnStopTriggering();
        return;
    case TS_STOP_TRIGGERING:
        DebugTrace("Trigger state changing to 'TS_NOT_TRIGGERED'");
        m_State = TS_NOT_TRIGGERED;
        OnIdle();
        return;
    default:
        NALO_ASSERT_TEXT(false, "false", "CKovoTriggerModel::DoOnFrameCall, Corrupt State");
    }
}

bool CKovoTriggerModel::IsPlainSubLevelName(const std::string& a_Name)
{
    if (a_Name.find("..") != std::string::npos)
        return false;
    for (const char c : a_Name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32)
            return false;
    return true;
}

void CKovoTriggerModel::OnStartTriggering()
{
    SendTriggerCommand(0);
    if (FoundSecret())
        ShowModelText(7);
    const KovoTriggerEntity* entity = GetTriggerEntity();
    if (CKovoPlayer* player = FindPlayer())
    {
        player->AddPushVector(entity->PushVelocity);
        m_PushAdded = true;
    }
    if (!HasLetter(entity->SubLevel))
        return;
    DebugTrace("Trigger %s tries to load sublevel %s", GetName().c_str(), entity->SubLevel);
    // Level data names a sub-level; a path would open any file as a world.
    if (!IsPlainSubLevelName(entity->SubLevel))
    {
        Error(NaloFormat("SubLevel '%s' is not the name of a sub-level", entity->SubLevel));
        return;
    }
    if (TestSubLevel())
        GetSubLevel()->GetSubLevelSettings().SetCompleted(true);
    if (CKovoPlayerGameLink* game = CKovoPlayerGameLink::Find())
        game->RequestSubLevel(entity->SubLevel);
}

void CKovoTriggerModel::OnTriggered(int32_t a_Step)
{
    const KovoTriggerEntity* entity = GetTriggerEntity();
    if (!(entity->DamagePerSecond > 0.0f))
        return;
    NALO_ASSERT_TEXT(a_Step != -1, "a_Time != KOVOTIME_NONE", "");
    if (CKovoPlayer* player = FindPlayer())
        player->OnDamage(static_cast<float>(a_Step) * entity->DamagePerSecond * 0.001f, this, nullptr);
}

void CKovoTriggerModel::OnStopTriggering()
{
    SendTriggerCommand(1);
    CKovoPlayer* player = FindPlayer();
    if (player != nullptr && m_PushAdded)
        player->SubtractPushVector(GetTriggerEntity()->PushVelocity);
    m_PushAdded = false;
}

void CKovoTriggerModel::TraceByCommand(const char* a_Format, CKovoGO* a_Sender) const
{
    if (!m_Debug)
        return;
    const std::string senderName = a_Sender != nullptr ? a_Sender->GetName() : "NULL";
    const std::string senderNalo = a_Sender != nullptr ? a_Sender->GetNaloName() : "NULL";
    NaloTrace(a_Format, GetClassName().c_str(), GetName().c_str(), GetNaloName().c_str(), senderName.c_str(),
              senderNalo.c_str());
}

void CKovoTriggerModel::TriggerByCommand(CKovoGO* a_Sender)
{
    const KovoTriggerEntity* entity = GetTriggerEntity();
    if (entity->MaxTriggerTimes >= 1 && m_TimesTriggered >= entity->MaxTriggerTimes)
    {
        TraceByCommand("%s %s (%s) IGNORES (MaxTriggerTimes exceeded) trigger command by %s (%s)", a_Sender);
        return;
    }
    ++m_TimesTriggered;
    if (m_TimesTriggered >= entity->MinTriggerTimes || entity->MinTriggerTimes < 0)
    {
        TraceByCommand("%s %s (%s) is TRIGGERED on command by %s (%s)", a_Sender);
        OnStartTriggering();
        OnStopTriggering();
    }
    else
        TraceByCommand("%s %s (%s) IGNORES (MinTriggerTimes not reached) trigger command by %s (%s)", a_Sender);
}

bool CKovoTriggerModel::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    const bool oneText = a_Arguments.size() == 1 && a_Arguments[0].GetType() == NST_STRING;
    if (NaloSameNoCase(a_Command, "ResetCode"))
    {
        if (!oneText)
        {
            Error(NaloFormat("ResetCode( '%s' ): invalid codestring", NSArgumentsToString(a_Arguments).c_str()));
            return false;
        }
        m_Code = a_Arguments[0].GetString();
        m_CodeSoFar.clear();
        DebugTrace("Trigger %s resets code to '%s'", GetName().c_str(), m_Code.c_str());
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
        DebugTrace("Trigger %s added '%s' to code-so-far '%s' (code %s)", GetName().c_str(), part.c_str(),
                   m_CodeSoFar.c_str(), m_Code.c_str());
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
        SetActive(true);
        return true;
    }
    if (NaloSameNoCase(a_Command, "disable"))
    {
        TraceByCommand("%s %s (%s) is DE-ACTIVATED on command by %s (%s)", a_Sender);
        SetActive(false);
        return true;
    }
    return CKovoModel::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

void CKovoTriggerModel::Reset()
{
    // Leaving by Reset takes back the push the player holds from here, as
    // leaving by foot does; no leave event is fired.
    CKovoPlayer* player = FindPlayer();
    if (player != nullptr && m_PushAdded)
        player->SubtractPushVector(GetTriggerEntity()->PushVelocity);
    m_PushAdded = false;
    m_State = TS_NOT_TRIGGERED;
    m_TimesTriggered = 0;
    m_Code.clear();
    m_CodeSoFar.clear();
    Init(m_TriggerEntity);
}
