// Elevators: the eight-state shuttle between the two station doors and its
// looping moving sound.
#include "KovoElevatorModel.h"

#include "KovoDoorModel.h"
#include "KovoPlayer.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include "EntityName.h"
#include "KovoEntityReference.h"
#include "KovoSubLevel.h"
#include "Entities/EntitySet.h"

#include <iterator>

namespace
{
// Each entry ties one member of KovoElevatorModelEntity to the kind of value the entity loader
// stores there; c_ElevatorLayout adds the entry count and record size, and c_ElevatorEntityName
// pairs that layout with the class name "ElevatorModel" for GetEntityName.
const geEntity_FieldLayout c_ElevatorFields[] = {
    GE_ENTITY_FIELD(KovoElevatorModelEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoElevatorModelEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoElevatorModelEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoElevatorModelEntity, DoorAtBegin, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(KovoElevatorModelEntity, DoorAtEnd, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(KovoElevatorModelEntity, Model, ENTITY_KIND_MODEL),
    GE_ENTITY_FIELD(KovoElevatorModelEntity, ElevatorType, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoElevatorModelEntity, StartAtEnd, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoElevatorModelEntity, WaitSeconds, ENTITY_KIND_FLOAT),
};
const CEntityLayout c_ElevatorLayout = {c_ElevatorFields, static_cast<int32_t>(std::size(c_ElevatorFields)),
                                        sizeof(KovoElevatorModelEntity)};
const CEntityName c_ElevatorEntityName("ElevatorModel", &c_ElevatorLayout);
} // namespace

CKovoElevatorModel::CKovoElevatorModel(const std::string& a_Name) : CKovoModel(a_Name) {}

CKovoElevatorModel::~CKovoElevatorModel()
{
    // Only the handle is released here; unlike StopMoveSound, the sound is not told to Stop.
    m_MoveSound.Release();
}

const CEntityName& CKovoElevatorModel::GetEntityName()
{
    return c_ElevatorEntityName;
}

// A null NaloName or GroupName becomes an empty string. The object is returned whether or not Init
// succeeds; on failure it is reported and set inactive.
CKovoGO* CKovoElevatorModel::CreateFromEntity(KovoElevatorModelEntity* a_ElevatorModel)
{
    NALO_ASSERT(a_ElevatorModel != 0);
    auto* result = new CKovoElevatorModel(CKovoGO::MakeObjectName(a_ElevatorModel->NaloName, "ElevatorModel"));
    NALO_ASSERT(result != 0);
    result->SetNaloName(a_ElevatorModel->NaloName != nullptr ? a_ElevatorModel->NaloName : "");
    result->SetGroupName(a_ElevatorModel->GroupName != nullptr ? a_ElevatorModel->GroupName : "");
    if (!result->Init(a_ElevatorModel))
    {
        result->SetActive(false);
        result->Error("Init() failed");
    }
    return result;
}

// The record is kept so Reset can run Init again. WaitSeconds is truncated to whole milliseconds:
// 2.5 gives 2500 and 0.0015 gives 1. Only InitModel's result is returned. InitModel sets the
// object active on success, and ConnectStationDoors can set it inactive again.
bool CKovoElevatorModel::Init(KovoElevatorModelEntity* a_ElevatorModel)
{
    NALO_ASSERT(a_ElevatorModel != 0);
    const bool result = InitModel(a_ElevatorModel->Model, &a_ElevatorModel->Origin);
    m_ElevatorEntity = a_ElevatorModel;
    m_ElevatorType = a_ElevatorModel->ElevatorType;
    m_StartAtEnd = a_ElevatorModel->StartAtEnd != 0;
    m_WaitMs = static_cast<int32_t>(a_ElevatorModel->WaitSeconds * 1000.0f);
    // The station doors are records of the world: they are followed once the
    // elevator is in its sub-level, whose world can tell their class.
    if (TestSubLevel())
        ConnectStationDoors();
    return result;
}

// The checks run in order, and the first one that fails is reported as the field name followed by
// the problem, such as "DoorAtEnd names no door", with null returned. A missing world counts as
// "not a DoorModel".
CKovoDoorModel* CKovoElevatorModel::FindStationDoor(geWorld* a_World, const KovoDoorModelEntity* a_Record,
                                                    const char* a_Field)
{
    const CEntityLayout* layout = CKovoDoorModel::GetEntityName().GetLayout();
    const char* problem = nullptr;
    CKovoDoorModel* door = nullptr;
    if (a_Record == nullptr)
        problem = "names no door";
    else if (a_World == nullptr ||
             !CKovoEntityReference::HasLayout(a_World, a_Record, layout->Fields, layout->FieldCount, layout->RecordSize))
        problem = "is not a DoorModel";
    else if ((door = CKovoDoorModel::FromEngineModel(a_Record->Model)) == nullptr)
        problem = "has no door made from its model";
    if (problem != nullptr)
        Error(NaloFormat("%s %s", a_Field, problem));
    return door;
}

void CKovoElevatorModel::ConnectStationDoors()
{
    geWorld* world = GetSubLevel()->FindEngineWorld();
    const KovoElevatorModelEntity* entity = m_ElevatorEntity;
    m_DoorAtBegin = entity != nullptr ? FindStationDoor(world, entity->DoorAtBegin, "DoorAtBegin") : nullptr;
    m_DoorAtEnd = entity != nullptr ? FindStationDoor(world, entity->DoorAtEnd, "DoorAtEnd") : nullptr;
    if (m_DoorAtBegin == nullptr || m_DoorAtEnd == nullptr)
    {
        // Without both stations the elevator cannot run: it stays where it is.
        m_DoorAtBegin = nullptr;
        m_DoorAtEnd = nullptr;
        SetActive(false);
        return;
    }
    m_DoorAtBegin->SetElevator(this);
    m_DoorAtEnd->SetElevator(this);
}

CKovoElevatorModel* CKovoElevatorModel::FromEngineModel(World_Model* a_Model)
{
    return KindFromEngineModel<CKovoElevatorModel>(a_Model);
}

// True only while resting at that door's station. In ELEVATOR_ARRIVED_AT_END the end door still
// gets false until the next frame sets ELEVATOR_AT_END.
bool CKovoElevatorModel::IsAtDoor(const CKovoDoorModel* a_Door) const
{
    return (a_Door == m_DoorAtBegin && m_State == ELEVATOR_AT_BEGIN) ||
           (a_Door == m_DoorAtEnd && m_State == ELEVATOR_AT_END);
}

// Types other than 1 and 2 are reported, play nothing and leave m_MoveSoundOn unchanged. A loop
// already playing is stopped before its handle is replaced, and no position is passed, so the
// sound is not placed in the world.
void CKovoElevatorModel::StartMoveSound()
{
    const char* file = m_ElevatorType == 1   ? "MoveElevatorHuman.wav"
                       : m_ElevatorType == 2 ? "MoveElevatorGrobber.wav"
                                             : nullptr;
    if (file == nullptr)
    {
        Error(NaloFormat("Elevator %s has invalid type", GetName().c_str()));
        return;
    }
    if (m_MoveSound.IsNotNull())
        m_MoveSound->Stop();
    m_MoveSound = PlayModelSound(file, nullptr, true);
    m_MoveSoundOn = true;
}

void CKovoElevatorModel::StopMoveSound()
{
    if (m_MoveSound.IsNotNull())
    {
        m_MoveSound->Stop();
        m_MoveSound.Release();
    }
    m_MoveSoundOn = false;
}

// Only the player counts, and only once the doors are connected; ConnectStationDoors sets both
// doors or neither. A touch anywhere but at a resting station marks the player as riding. A touch
// at rest at the begin station, with that door closed, asks the elevator to leave.
void CKovoElevatorModel::DoOnCollide(CKovoGO* a_GO)
{
    if (dynamic_cast<CKovoPlayer*>(a_GO) == nullptr || m_DoorAtBegin == nullptr)
        return;
    m_PlayerRiding = m_State != ELEVATOR_AT_BEGIN && m_State != ELEVATOR_AT_END;
    if (m_State == ELEVATOR_AT_BEGIN && m_DoorAtBegin->IsClosed())
        m_MoveRequest = true;
}

// Each LEAVING and ARRIVED state lasts exactly one frame, in which the sound is started or
// stopped. The ARRIVED states also stamp the arrival time that the wait counts from.
void CKovoElevatorModel::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    if (m_DoorAtBegin == nullptr || m_DoorAtEnd == nullptr)
        return;
    switch (m_State)
    {
    case ELEVATOR_AT_BEGIN:
        m_PlayerRiding = false;
        // A touch during the wait, or while the begin door is open, is dropped. With m_WaitMs 2000
        // and arrival at 10000, a request at 11000 (elapsed 1000) is cleared, but one at 12500
        // with the door closed stands. A call from the end door starts the trip in either case.
        if (Elapsed(a_Now, m_ArrivalTime) <= m_WaitMs || !m_DoorAtBegin->IsClosed())
            m_MoveRequest = false;
        if (m_MoveRequest || m_DoorAtEnd->IsWaitingForElevator())
        {
            m_State = ELEVATOR_LEAVING_BEGIN;
            m_MoveRequest = false;
        }
        return;
    case ELEVATOR_LEAVING_BEGIN:
        StartMoveSound();
        m_State = ELEVATOR_MOVING_TO_END;
        return;
    case ELEVATOR_MOVING_TO_END:
        // StepTowards reports arrival only when the move clamped to the end time succeeds. If the
        // player blocks that move, the state stays as it is.
        if (StepTowards(true, a_Step))
            m_State = ELEVATOR_ARRIVED_AT_END;
        return;
    case ELEVATOR_ARRIVED_AT_END:
        StopMoveSound();
        m_ArrivalTime = a_Now;
        m_State = ELEVATOR_AT_END;
        return;
    case ELEVATOR_AT_END:
        m_PlayerRiding = false;
        // Leaving the end station always needs the end door closed, plus either the wait having
        // passed or a call from the begin door.
        if ((Elapsed(a_Now, m_ArrivalTime) > m_WaitMs || m_DoorAtBegin->IsWaitingForElevator()) &&
            m_DoorAtEnd->IsClosed())
            m_State = ELEVATOR_LEAVING_END;
        return;
    case ELEVATOR_LEAVING_END:
        StartMoveSound();
        m_State = ELEVATOR_MOVING_TO_BEGIN;
        return;
    case ELEVATOR_MOVING_TO_BEGIN:
        if (StepTowards(false, a_Step))
            m_State = ELEVATOR_ARRIVED_AT_BEGIN;
        return;
    case ELEVATOR_ARRIVED_AT_BEGIN:
        StopMoveSound();
        m_ArrivalTime = a_Now;
        m_State = ELEVATOR_AT_BEGIN;
        return;
    default:
        NALO_ASSERT_TEXT(false, "false", "Invalid FSM state");
    }
}

// Leaving a sub-level silences the loop. Entering one reconnects the doors against the new world,
// and with StartAtEnd the model is put at the end station there.
void CKovoElevatorModel::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovoGO::DoOnSubLevelChange(a_Old, a_New);
    if (a_Old.IsNotNull())
        StopMoveSound();
    if (a_New.IsNotNull())
        ConnectStationDoors();
    if (a_New.IsNotNull() && m_StartAtEnd)
    {
        MoveToTime(m_EndTime);
        m_State = ELEVATOR_AT_END;
    }
}

// An m_ArrivalTime of -1 makes the first Elapsed call take that frame as the arrival. Init reads
// the record again and, inside a sub-level, reconnects the doors. Only after that is the sound
// stopped and the model put at the station that StartAtEnd names.
void CKovoElevatorModel::Reset()
{
    m_ArrivalTime = -1;
    m_MoveRequest = false;
    m_PlayerRiding = false;
    Init(m_ElevatorEntity);
    StopMoveSound();
    // The path may start at another time than 0: the stations are its ends.
    if (m_StartAtEnd)
    {
        MoveToTime(m_EndTime);
        m_State = ELEVATOR_AT_END;
    }
    else
    {
        MoveToTime(m_StartTime);
        m_State = ELEVATOR_AT_BEGIN;
    }
}
