// Buttons: the eight-state switch, its sounds, events and limit.
#include "KovoButtonModel.h"

#include "KovoPlayer.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloTrace.h"

#include "EntityName.h"
#include "Entities/EntitySet.h"

#include <iterator>

namespace
{
// Each entry binds one member of KovoButtonModelEntity to the kind the entity loader reads into
// it; the Reserved members have no entry.
const geEntity_FieldLayout c_ButtonFields[] = {
    GE_ENTITY_FIELD(KovoButtonModelEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoButtonModelEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoButtonModelEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoButtonModelEntity, Model, ENTITY_KIND_MODEL),
    GE_ENTITY_FIELD(KovoButtonModelEntity, ButtonType, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoButtonModelEntity, StartOn, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoButtonModelEntity, Enabled, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoButtonModelEntity, SwitchOnHit, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoButtonModelEntity, SwitchOnTouch, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoButtonModelEntity, SwitchDistance, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoButtonModelEntity, MaxSwitchTimes, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoButtonModelEntity, Secret, ENTITY_KIND_INT),
};
// The field count comes from the array itself, so adding an entry above needs no change here; the
// record size is the whole struct's.
const CEntityLayout c_ButtonLayout = {c_ButtonFields, static_cast<int32_t>(std::size(c_ButtonFields)),
                                      sizeof(KovoButtonModelEntity)};
const CEntityName c_ButtonEntityName("ButtonModel", &c_ButtonLayout);

constexpr int c_TextFoundSecret = 7;
} // namespace

CKovoButtonModel::CKovoButtonModel(const std::string& a_Name) : CKovoModel(a_Name) {}

CKovoButtonModel::~CKovoButtonModel() = default;

const CEntityName& CKovoButtonModel::GetEntityName()
{
    return c_ButtonEntityName;
}

CKovoGO* CKovoButtonModel::CreateFromEntity(KovoButtonModelEntity* a_ButtonModel)
{
    NALO_ASSERT(a_ButtonModel != 0);
    // An unnamed entity still gets a unique object name built from "ButtonModel", while its Nalo
    // name stays empty.
    const char* name = a_ButtonModel->NaloName != nullptr && a_ButtonModel->NaloName[0] != '\0'
                           ? a_ButtonModel->NaloName
                           : "ButtonModel";
    auto* result = new CKovoButtonModel(CKovoGO::MakeUniqueName(name));
    NALO_ASSERT(result != 0);
    result->SetNaloName(a_ButtonModel->NaloName != nullptr ? a_ButtonModel->NaloName : "");
    // A failed Init still returns the object, made inactive and with an error logged, so the
    // caller always gets a button.
    if (!result->Init(a_ButtonModel))
    {
        result->SetActive(false);
        result->Error("Init() failed");
    }
    return result;
}

bool CKovoButtonModel::Init(KovoButtonModelEntity* a_ButtonModel)
{
    NALO_ASSERT(a_ButtonModel != 0);
    const bool result = InitModel(a_ButtonModel->Model, &a_ButtonModel->Origin);
    // The entity is kept so that Reset and the switch limit in the frame call can read it again
    // later.
    m_ButtonEntity = a_ButtonModel;
    m_ButtonType = a_ButtonModel->ButtonType;
    m_SwitchDistance = a_ButtonModel->SwitchDistance;
    m_SwitchOnTouch = a_ButtonModel->SwitchOnTouch != 0;
    m_SwitchOnHit = a_ButtonModel->SwitchOnHit != 0;
    m_StartOn = a_ButtonModel->StartOn != 0;
    if (a_ButtonModel->Secret != 0)
        SetIsSecret(true);
    SetActive(a_ButtonModel->Enabled != 0);
    SetGroupName(a_ButtonModel->GroupName != nullptr ? a_ButtonModel->GroupName : "");
    return result;
}

bool CKovoButtonModel::RequestSwitch()
{
    // Only a flag is set: the frame call acts on it once the button rests, so a request made while
    // it moves waits until then.
    const bool previous = m_SwitchRequest;
    m_SwitchRequest = true;
    return previous;
}

void CKovoButtonModel::DoOnCollide(CKovoGO* a_GO)
{
    // Only the player's touch counts, and only while the button rests at off or on.
    if (m_SwitchOnTouch && dynamic_cast<CKovoPlayer*>(a_GO) != nullptr && IsResting())
        RequestSwitch();
}

void CKovoButtonModel::DoOnHit(float)
{
    if (m_SwitchOnHit && IsResting())
        RequestSwitch();
}

void CKovoButtonModel::PlaySwitchSound()
{
    // Type 1 is the push button, 2 the handle, 3 the trigger; any other type traces and plays
    // nothing.
    const char* file = m_ButtonType == 1   ? "SwitchPushButton.wav"
                       : m_ButtonType == 2 ? "SwitchHandle.wav"
                       : m_ButtonType == 3 ? "SwitchTrigger.wav"
                                           : nullptr;
    if (file == nullptr)
    {
        NaloTrace("button type is not defined");
        return;
    }
    const Vec3d at = GetPosition();
    PlayModelSound(file, &at, false);
}

void CKovoButtonModel::DoOnFrameCall(int32_t, int32_t a_Step)
{
    switch (m_State)
    {
    case BUTTON_OFF:
    case BUTTON_ON:
    {
        // A resting button switches on a pending request or when the player is within the switch
        // distance; a player who stays near switches it again each time it comes to rest.
        if (!m_SwitchRequest && !IsPlayerNear(m_SwitchDistance))
            return;
        const int32_t limit = m_ButtonEntity != nullptr ? m_ButtonEntity->MaxSwitchTimes : 0;
        // Example: MaxSwitchTimes 2 lets two switches through; a third request is dropped, since
        // the flag is cleared below either way.
        if (limit < 1 || m_TimesSwitched < limit)
        {
            ++m_TimesSwitched;
            if (FoundSecret())
                ShowModelText(c_TextFoundSecret);
            m_State = m_State == BUTTON_OFF ? BUTTON_SWITCHING_ON : BUTTON_SWITCHING_OFF;
        }
        m_SwitchRequest = false;
        return;
    }
    // Each switching state lasts one frame: sound and script event, then the path move over as
    // many frames as it needs, then the after-event.
    case BUTTON_SWITCHING_ON:
        NaloTrace("Button %s switches on", GetName().c_str());
        PlaySwitchSound();
        FireScriptEventNoArgs("SwitchOnCommand");
        m_State = BUTTON_MOVING_ON;
        return;
    case BUTTON_MOVING_ON:
        // The button stays in this state until StepTowards returns true.
        if (StepTowards(true, a_Step))
            m_State = BUTTON_ARRIVED_ON;
        return;
    case BUTTON_ARRIVED_ON:
        FireScriptEventNoArgs("AfterSwitchOnCommand");
        m_State = BUTTON_ON;
        return;
    case BUTTON_SWITCHING_OFF:
        PlaySwitchSound();
        FireScriptEventNoArgs("SwitchOffCommand");
        m_State = BUTTON_MOVING_OFF;
        return;
    case BUTTON_MOVING_OFF:
        if (StepTowards(false, a_Step))
            m_State = BUTTON_ARRIVED_OFF;
        return;
    // Unlike the on side, the state is already BUTTON_OFF when AfterSwitchOffCommand fires.
    case BUTTON_ARRIVED_OFF:
        m_State = BUTTON_OFF;
        FireScriptEventNoArgs("AfterSwitchOffCommand");
        return;
    default:
        NALO_ASSERT_TEXT(false, "false", "Invalid FSM state");
    }
}

bool CKovoButtonModel::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    if (NaloSameNoCase(a_Command, "switch"))
    {
        RequestSwitch();
        return true;
    }
    // States 6 to 8 count as heading off together with off itself, so SwitchOn only requests a
    // switch from those and SwitchOff only from states 2 to 5.
    const bool goingOff = m_State == BUTTON_OFF || m_State >= BUTTON_SWITCHING_OFF;
    if (NaloSameNoCase(a_Command, "SwitchOn"))
    {
        if (goingOff)
            RequestSwitch();
        return true;
    }
    if (NaloSameNoCase(a_Command, "SwitchOff"))
    {
        if (!goingOff)
            RequestSwitch();
        return true;
    }
    return CKovoModel::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

void CKovoButtonModel::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovoGO::DoOnSubLevelChange(a_Old, a_New);
    // Leaving for no sub-level changes nothing; entering one with StartOn jumps to the path's end
    // without passing through the switching states, so no sound or script event.
    if (a_New.IsNotNull() && m_StartOn)
    {
        MoveToTime(m_EndTime);
        m_State = BUTTON_ON;
    }
}

void CKovoButtonModel::Reset()
{
    m_SwitchRequest = false;
    m_TimesSwitched = 0;
    // Init re-reads the kept entity, so Reset needs a button that was made from one; it also
    // restores the enabled, secret and group settings.
    Init(m_ButtonEntity);
    // The path may start at another time than 0: off is its start.
    if (m_StartOn)
    {
        MoveToTime(m_EndTime);
        m_State = BUTTON_ON;
    }
    else
    {
        MoveToTime(m_StartTime);
        m_State = BUTTON_OFF;
    }
}
