// Doors: the nine-state machine, locks and keys, the elevator's doors, the
// linked door, sounds and hints, and the way points through the door.
#include "KovoDoorModel.h"

#include "KovoElevatorModel.h"
#include "KovoPlayer.h"
#include "KovoWayPoint.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloTokenizer.h"

#include "EntityName.h"
#include "KovoEntityReference.h"
#include "KovoSubLevel.h"
#include "Entities/EntitySet.h"
#include "World/World.h"

#include <iterator>

namespace
{
// Each entry names a member of KovoDoorModelEntity and the kind the loader reads into it. The same
// table is used to check a linked door's record before it is read as a door.
const geEntity_FieldLayout c_DoorFields[] = {
    GE_ENTITY_FIELD(KovoDoorModelEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoDoorModelEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDoorModelEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDoorModelEntity, Model, ENTITY_KIND_MODEL),
    GE_ENTITY_FIELD(KovoDoorModelEntity, DoorType, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoDoorModelEntity, StartOpen, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoDoorModelEntity, OpenOnTouch, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoDoorModelEntity, CloseDelay, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoDoorModelEntity, OpenDistance, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoDoorModelEntity, KeyName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDoorModelEntity, Secret, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoDoorModelEntity, Enabled, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoDoorModelEntity, Locked, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoDoorModelEntity, Debug, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoDoorModelEntity, DoorBeforeOpenCommand, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDoorModelEntity, DoorAfterOpenCommand, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDoorModelEntity, DoorBeforeCloseCommand, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDoorModelEntity, DoorAfterCloseCommand, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDoorModelEntity, DoorIsLockedCommand, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoDoorModelEntity, ShowMessages, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoDoorModelEntity, LinkedDoor, ENTITY_KIND_CLASS),
};
const CEntityLayout c_DoorLayout = {c_DoorFields, static_cast<int32_t>(std::size(c_DoorFields)),
                                    sizeof(KovoDoorModelEntity)};
// The name and layout the entity loader matches; GetEntityName returns it.
const CEntityName c_DoorEntityName("DoorModel", &c_DoorLayout);

// The sounds of a door type: open and close, lock, unlock.
struct DoorSounds
{
    const char* Open;
    const char* Lock;
    const char* UnLock;
};
// Indexed by m_DoorType. Type 0 has no sounds at all, and indices outside 0..4 are reported as
// errors by the callers.
const DoorSounds c_DoorSounds[] = {
    {nullptr, nullptr, nullptr},
    {"OpenDoorNormal.wav", "LockDoorNormal.wav", "UnLockDoorNormal.wav"},
    {"OpenDoorKey.wav", "LockDoorKey.wav", "UnLockDoorKey.wav"},
    {"OpenDoorSecret.wav", "LockDoorSecret.wav", "UnLockDoorSecret.wav"},
    {"empty.wav", "empty.wav", "empty.wav"},
};

// Hint text numbers passed to ShowModelText.
constexpr int c_TextDoorWontOpen = 4;
constexpr int c_TextDoorNeedsKey = 5;
constexpr int c_TextDoorTouchWontOpen = 6;
constexpr int c_TextFoundSecretDoor = 8;
} // namespace

CKovoDoorModel::CKovoDoorModel(const std::string& a_Name) : CKovoModel(a_Name) {}

CKovoDoorModel::~CKovoDoorModel() = default;

const CEntityName& CKovoDoorModel::GetEntityName()
{
    return c_DoorEntityName;
}

// A door whose Init fails is still returned, but inactive and with an error reported, so the
// caller always gets an object.
CKovoGO* CKovoDoorModel::CreateFromEntity(KovoDoorModelEntity* a_DoorModel)
{
    NALO_ASSERT(a_DoorModel != 0);
    auto* result = new CKovoDoorModel(CKovoGO::MakeObjectName(a_DoorModel->NaloName, "Door"));
    NALO_ASSERT(result != 0);
    result->SetDebugFlag(a_DoorModel->Debug != 0);
    result->SetActive(a_DoorModel->Enabled != 0);
    result->SetNaloName(a_DoorModel->NaloName != nullptr ? a_DoorModel->NaloName : "");
    if (!result->Init(a_DoorModel))
    {
        result->SetActive(false);
        result->Error("Init() failed");
    }
    return result;
}

// The result is only InitModel's. The key and type checks just warn or report errors. Reset calls
// this again, so every field it sets is restored to the record's value.
bool CKovoDoorModel::Init(KovoDoorModelEntity* a_DoorModel)
{
    NALO_ASSERT(a_DoorModel != 0);
    const bool result = InitModel(a_DoorModel->Model, &a_DoorModel->Origin);
    m_DoorEntity = a_DoorModel;
    m_DoorType = a_DoorModel->DoorType;
    m_OpenOnTouch = a_DoorModel->OpenOnTouch != 0;
    m_OpenDistance = a_DoorModel->OpenDistance;
    m_StartOpen = a_DoorModel->StartOpen != 0;
    m_KeyName.clear();
    const std::string key = a_DoorModel->KeyName != nullptr ? a_DoorModel->KeyName : "";
    float number = 0.0f;
    // A key name that reads as a number is warned about and dropped, which leaves the door
    // keyless.
    if (!key.empty() && IsNumber(key, &number))
        Warning(NaloFormat("DoorModel '%s' needs keyname '%s' which is still a number.",
                           a_DoorModel->NaloName != nullptr ? a_DoorModel->NaloName : "", key.c_str()));
    else
        m_KeyName = key;
    if (!m_KeyName.empty() && m_DoorType == 0)
        Error("DoorType 0 shouldn't need key because it won't give clues.");
    m_IsLocked = a_DoorModel->Locked != 0;
    // Seconds become milliseconds, so 2.5 gives 2500. Any negative value becomes -1, which
    // DOOR_OPEN treats as never closing by itself.
    m_CloseDelayMs = a_DoorModel->CloseDelay < 0.0f ? -1 : static_cast<int32_t>(a_DoorModel->CloseDelay * 1000.0f);
    if (a_DoorModel->Secret != 0)
        SetIsSecret(true);
    SetGroupName(a_DoorModel->GroupName != nullptr ? a_DoorModel->GroupName : "");
    // The linked door is looked up on the next frame call, not here.
    m_FindLinkedDoor = true;
    return result;
}

CKovoDoorModel* CKovoDoorModel::FromEngineModel(World_Model* a_Model)
{
    return KindFromEngineModel<CKovoDoorModel>(a_Model);
}

// Used both when opening and when closing starts; an undefined type reports an error and plays
// nothing.
void CKovoDoorModel::PlayDoorOpenSound()
{
    if (m_DoorType < 0 || m_DoorType >= static_cast<int32_t>(std::size(c_DoorSounds)))
    {
        Error(NaloFormat("CKovoDoorModel::PlayDoorOpenSound() : DoorType %d is not defined (door %s)", m_DoorType,
                         GetName().c_str()));
        return;
    }
    if (c_DoorSounds[m_DoorType].Open != nullptr)
    {
        const Vec3d at = GetPosition();
        PlayModelSound(c_DoorSounds[m_DoorType].Open, &at, false);
    }
}

// Nothing happens if the lock is unchanged, so no sound repeats. The new value is stored before
// the type check, so a door with a bad type still locks and unlocks, just silently.
void CKovoDoorModel::SetIsLocked(bool a_Locked)
{
    if (m_IsLocked == a_Locked)
        return;
    m_IsLocked = a_Locked;
    if (m_DoorType < 0 || m_DoorType >= static_cast<int32_t>(std::size(c_DoorSounds)))
    {
        Error(NaloFormat("CKovoDoorModel::SetIsLocked() : DoorType %d is not defined (door %s)", m_DoorType,
                         GetName().c_str()));
        return;
    }
    const char* sound = a_Locked ? c_DoorSounds[m_DoorType].Lock : c_DoorSounds[m_DoorType].UnLock;
    if (sound != nullptr)
    {
        const Vec3d at = GetPosition();
        PlayModelSound(sound, &at, false);
    }
}

// Every way point is remembered. Once the model is initialised, it is linked only if the door is
// in DOOR_OPEN; any opening or closing state unlinks it.
void CKovoDoorModel::AddWayPoint(CKovoWayPoint* a_WayPoint)
{
    m_ControlledWayPoints.push_back(a_WayPoint);
    if (!m_IsInitialised)
        return;
    if (m_State == DOOR_OPEN)
        a_WayPoint->LinkReferences();
    else
        a_WayPoint->UnlinkReferences();
}

void CKovoDoorModel::LinkWayPoints(bool a_Link)
{
    for (CKovoWayPoint* wayPoint : m_ControlledWayPoints)
    {
        if (a_Link)
            wayPoint->LinkReferences();
        else
            wayPoint->UnlinkReferences();
    }
}

void CKovoDoorModel::SetDoorAreaOpen(bool a_Open)
{
    ChangeAreaOpen(m_DoorAreaOpen, a_Open);
}

// The text itself is not sent; it only decides whether the event named a_Event fires.
void CKovoDoorModel::FireIfPresent(const char* a_Text, const char* a_Event)
{
    if (a_Text != nullptr)
        FireScriptEventNoArgs(a_Event);
}

// Only the player touching a closed door counts. The touch sets a request that the next
// DOOR_CLOSED frame takes up, so touch opening goes through the same lock, key and elevator checks
// as nearness.
void CKovoDoorModel::DoOnCollide(CKovoGO* a_GO)
{
    if (dynamic_cast<CKovoPlayer*>(a_GO) == nullptr || m_State != DOOR_CLOSED)
        return;
    if (m_OpenOnTouch)
        m_TouchRequest = true;
    else if (m_DoorEntity != nullptr && m_DoorEntity->ShowMessages != 0)
        ShowModelText(c_TextDoorTouchWontOpen);
}

// Checks in order: lock, then key, then elevator. A locked door stays silent without ShowMessages,
// and its error sound is not restarted while it is still playing. Without the key, or with no
// player found, it stays closed.
void CKovoDoorModel::RequestOpening()
{
    const bool showMessages = m_DoorEntity->ShowMessages != 0;
    if (m_IsLocked)
    {
        if (!showMessages)
            return;
        if (m_DoorEntity->DoorIsLockedCommand != nullptr)
            FireScriptEventNoArgs("DoorIsLockedCommand");
        else
            ShowModelText(c_TextDoorWontOpen);
        if (m_ErrorSound.IsNull() || !m_ErrorSound->IsPlaying())
            m_ErrorSound = PlayModelSound("ErrorSound.wav", nullptr, false);
        return;
    }
    if (!m_KeyName.empty())
    {
        CKovoPlayer* player = FindPlayer();
        const bool hasKey = player != nullptr && player->GetGameProperties()->HasKeyItem(m_KeyName);
        if (player != nullptr && showMessages && !hasKey)
            ShowModelText(c_TextDoorNeedsKey);
        if (!hasKey)
            return;
    }
    // With the player riding an elevator that is elsewhere, the state stays DOOR_CLOSED, and the
    // request is tried again on a later frame when the player is near or touches it again.
    if (m_Elevator == nullptr || m_Elevator->IsAtDoor(this))
        m_State = DOOR_START_OPENING;
    else if (!m_Elevator->IsPlayerRiding())
        m_State = DOOR_WAIT_FOR_ELEVATOR;
}

// Each step state (start opening, arrived open, start closing, arrived closed) runs once and moves
// on, so each takes exactly one frame.
void CKovoDoorModel::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    if (m_FindLinkedDoor)
    {
        m_FindLinkedDoor = false;
        if (m_DoorEntity != nullptr && m_DoorEntity->LinkedDoor != nullptr)
        {
            // Read through our layout only when the record is a door's.
            geWorld* world = TestSubLevel() ? GetSubLevel()->FindEngineWorld() : nullptr;
            // A linked record is read as a door only when its layout matches c_DoorLayout;
            // otherwise an error is reported and the door stays unlinked.
            if (world != nullptr && CKovoEntityReference::HasLayout(world, m_DoorEntity->LinkedDoor, c_DoorLayout.Fields,
                                                                    c_DoorLayout.FieldCount, c_DoorLayout.RecordSize))
                m_LinkedDoor = FromEngineModel(m_DoorEntity->LinkedDoor->Model);
            else
                Error("LinkedDoor is not a DoorModel");
        }
    }
    switch (m_State)
    {
    case DOOR_CLOSED:
        if (!m_TouchRequest && !IsPlayerNear(m_OpenDistance))
            return;
        // The touch request is used up even when RequestOpening refuses.
        m_TouchRequest = false;
        RequestOpening();
        return;
    case DOOR_WAIT_FOR_ELEVATOR:
        if (m_Elevator != nullptr && m_Elevator->IsAtDoor(this))
            m_State = DOOR_START_OPENING;
        return;
    case DOOR_START_OPENING:
        // Order: script event, hide the linked door, open the area, secret hint, then sound.
        FireIfPresent(m_DoorEntity->DoorBeforeOpenCommand, "DoorBeforeOpenCommand");
        if (m_LinkedDoor != nullptr)
            m_LinkedDoor->Hide(true);
        SetDoorAreaOpen(true);
        if (FoundSecret() && m_DoorEntity->ShowMessages != 0)
            ShowModelText(c_TextFoundSecretDoor);
        PlayDoorOpenSound();
        m_State = DOOR_OPENING;
        return;
    case DOOR_OPENING:
        if (StepTowards(true, a_Step))
            m_State = DOOR_ARRIVED_OPEN;
        return;
    case DOOR_ARRIVED_OPEN:
        // Way points are linked only once the door has fully arrived open, and the close timer
        // starts here.
        FireIfPresent(m_DoorEntity->DoorAfterOpenCommand, "DoorAfterOpenCommand");
        LinkWayPoints(true);
        m_OpenedTime = a_Now;
        m_State = DOOR_OPEN;
        return;
    case DOOR_OPEN:
    {
        // With CloseDelay 3 s opened at time 10000, the door stays open at 13000 (elapsed 3000 is
        // not above 3000) and starts closing at the first later frame, unless the player is within
        // m_OpenDistance.
        const int32_t elapsed = Elapsed(a_Now, m_OpenedTime);
        if (m_CloseDelayMs == -1 || elapsed <= m_CloseDelayMs || IsPlayerNear(m_OpenDistance))
            return;
        m_State = DOOR_START_CLOSING;
        return;
    }
    case DOOR_START_CLOSING:
        FireIfPresent(m_DoorEntity->DoorBeforeCloseCommand, "DoorBeforeCloseCommand");
        // Way points are unlinked as soon as closing starts, before the door moves.
        LinkWayPoints(false);
        PlayDoorOpenSound();
        m_State = DOOR_CLOSING;
        return;
    case DOOR_CLOSING:
        if (StepTowards(false, a_Step))
            m_State = DOOR_ARRIVED_CLOSED;
        return;
    case DOOR_ARRIVED_CLOSED:
        FireIfPresent(m_DoorEntity->DoorAfterCloseCommand, "DoorAfterCloseCommand");
        if (m_LinkedDoor != nullptr)
            m_LinkedDoor->Show();
        // The area is closed only after the door has fully closed, and the linked door is shown
        // again.
        SetDoorAreaOpen(false);
        m_State = DOOR_CLOSED;
        return;
    default:
        NALO_ASSERT_TEXT(false, "false", "Invalid FSM state");
    }
}

// Commands are matched case-insensitively. "open" and "close" jump straight to the start states,
// skipping the lock, key and elevator checks.
bool CKovoDoorModel::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    if (NaloSameNoCase(a_Command, "Unlock"))
    {
        SetIsLocked(false);
        return true;
    }
    if (NaloSameNoCase(a_Command, "Lock"))
    {
        SetIsLocked(true);
        return true;
    }
    if (NaloSameNoCase(a_Command, "open"))
    {
        if (m_State != DOOR_OPEN)
            m_State = DOOR_START_OPENING;
        return true;
    }
    if (NaloSameNoCase(a_Command, "close"))
    {
        if (m_State != DOOR_CLOSED)
            m_State = DOOR_START_CLOSING;
        return true;
    }
    const bool disable = NaloSameNoCase(a_Command, "disable");
    // "disable" and "enable" only raise a warning here and are still passed on to the model.
    if (disable || NaloSameNoCase(a_Command, "enable"))
    {
        const std::string senderName = a_Sender != nullptr ? a_Sender->GetName() : "NULL";
        const std::string senderNalo = a_Sender != nullptr ? a_Sender->GetNaloName() : "NULL";
        Warning(NaloFormat(disable ? "WARNING: %s (%s) called \"disable\" on %s %s (%s). Might mean \"Lock\"."
                                   : "WARNING: %s (%s) called \"enable\" on %s %s (%s). Might mean \"Unlock\".",
                           senderName.c_str(), senderNalo.c_str(), GetClassName().c_str(), GetName().c_str(),
                           GetNaloName().c_str()));
    }
    return CKovoModel::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

// Jumps to the path's end or start with no animation, events or sounds, and sets the state, the
// area and the way points to match.
void CKovoDoorModel::PlaceAtStart()
{
    if (m_StartOpen)
    {
        MoveToTime(m_EndTime);
        m_State = DOOR_OPEN;
        SetDoorAreaOpen(true);
        LinkWayPoints(true);
    }
    else
    {
        MoveToTime(m_StartTime);
        m_State = DOOR_CLOSED;
        SetDoorAreaOpen(false);
        LinkWayPoints(false);
    }
}

void CKovoDoorModel::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovoGO::DoOnSubLevelChange(a_Old, a_New);
    if (a_New.IsNull())
        return;
    // The engine starts with every area closed where a door stands.
    m_DoorAreaOpen = false;
    PlaceAtStart();
}

// A hidden door leaves its area open; the earlier area state is kept so that Show can restore it.
bool CKovoDoorModel::Hide(bool a_Deactivate)
{
    m_SavedDoorAreaOpen = m_DoorAreaOpen;
    SetDoorAreaOpen(true);
    return CKovoModel::Hide(a_Deactivate);
}

bool CKovoDoorModel::Show()
{
    const bool result = CKovoModel::Show();
    SetDoorAreaOpen(m_SavedDoorAreaOpen);
    return result;
}

// Runtime flags are cleared, the record is read again, and the door is placed at its start; Init
// itself also sets m_FindLinkedDoor again.
void CKovoDoorModel::Reset()
{
    m_FindLinkedDoor = true;
    m_TouchRequest = false;
    m_OpenedTime = -1;
    Init(m_DoorEntity);
    PlaceAtStart();
    // The engine learns the area state of the starting position.
    TellAreaOpen(m_DoorAreaOpen);
}
