// A door of the level: a world model that opens by moving forward along its
// path and closes by moving back. It opens when the player comes near or
// touches it or on the script's "open"; it can be locked, need a key item,
// belong to an elevator (opening only where the elevator stands, calling it
// otherwise) and hide a linked door while open. It plays its type's sounds,
// tells the script before and after opening and closing, shows hints, and
// links the way points through it only while it stands open.
#pragma once

#include "IKovoDoorModel.h"
#include "KovoModel.h"

#include <cstdint>
#include <string>
#include <vector>

class CEntityName;
class CKovoElevatorModel;
class CKovoWayPoint;
struct World_Model;

// The "DoorModel" record as the entity loader lays it out.
struct KovoDoorModelEntity
{
    Vec3d Origin;
    const char* NaloName;
    const char* GroupName;
    World_Model* Model;
    int32_t DoorType;     // 0..4: sounds and hints
    int32_t StartOpen;
    int32_t OpenOnTouch;
    float CloseDelay;     // seconds; negative: never closes by itself
    float OpenDistance;   // 0 or less: nearness never counts
    const char* KeyName;
    int32_t Secret;
    int32_t Enabled;
    int32_t Locked;
    int32_t Debug;
    const char* DoorBeforeOpenCommand; // present: the event of that name is fired
    const char* DoorAfterOpenCommand;
    const char* DoorBeforeCloseCommand;
    const char* DoorAfterCloseCommand;
    const char* DoorIsLockedCommand;
    int32_t Reserved;
    int32_t ShowMessages;
    KovoDoorModelEntity* LinkedDoor;
};

class CKovoDoorModel : public CKovoModel, public IKovoDoorModel
{
public:
    enum DoorState : int32_t
    {
        DOOR_CLOSED = 1,
        DOOR_WAIT_FOR_ELEVATOR = 2,
        DOOR_START_OPENING = 3,
        DOOR_OPENING = 4,
        DOOR_ARRIVED_OPEN = 5,
        DOOR_OPEN = 6,
        DOOR_START_CLOSING = 7,
        DOOR_CLOSING = 8,
        DOOR_ARRIVED_CLOSED = 9
    };

    explicit CKovoDoorModel(const std::string& a_Name);
    ~CKovoDoorModel() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(KovoDoorModelEntity* a_DoorModel);
    bool Init(KovoDoorModelEntity* a_DoorModel);
    // Asserts "a_Model != 0", "userData" and "result".
    static CKovoDoorModel* FromEngineModel(World_Model* a_Model);

    void PlayDoorOpenSound();
    void SetIsLocked(bool a_Locked);
    bool IsLocked() const { return m_IsLocked; }
    // The way point's references follow the door: linked while it is open.
    void AddWayPoint(CKovoWayPoint* a_WayPoint) override;
    bool IsClosed() const { return m_State == DOOR_CLOSED; }
    bool IsWaitingForElevator() const { return m_State == DOOR_WAIT_FOR_ELEVATOR; }
    void SetElevator(CKovoElevatorModel* a_Elevator) { m_Elevator = a_Elevator; }
    int32_t GetState() const { return m_State; }
    bool IsDoorAreaOpen() const { return m_DoorAreaOpen; }

    bool Hide(bool a_Deactivate) override;
    bool Show() override;
    void Reset() override;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnCollide(CKovoGO* a_GO) override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    void SetDoorAreaOpen(bool a_Open);
    void FireIfPresent(const char* a_Text, const char* a_Event);
    void LinkWayPoints(bool a_Link);
    void PlaceAtStart();
    void RequestOpening();

    bool m_DoorAreaOpen = false;
    bool m_SavedDoorAreaOpen = false;
    int32_t m_State = DOOR_CLOSED;
    bool m_TouchRequest = false;
    bool m_IsLocked = false;
    bool m_StartOpen = false;
    bool m_OpenOnTouch = false;
    int32_t m_CloseDelayMs = -1;
    float m_OpenDistance = 0.0f;
    int32_t m_DoorType = 0;
    int32_t m_OpenedTime = -1;
    KovoDoorModelEntity* m_DoorEntity = nullptr;
    CKovoElevatorModel* m_Elevator = nullptr;
    CNaloRCPointer<CKovoSound> m_ErrorSound;
    CKovoDoorModel* m_LinkedDoor = nullptr;
    bool m_FindLinkedDoor = false;
    std::string m_KeyName;
    std::vector<CKovoWayPoint*> m_ControlledWayPoints;
};
