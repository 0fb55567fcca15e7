// A lift of the level: a world model that shuttles between the begin and
// the end of its path, with a door at each station. It leaves the begin
// station when the player steps on it there with the begin door closed, or
// when the end door calls it; it returns from the end by itself after its
// wait, or when the begin door calls it, in both cases only with the end
// door closed. A looping sound plays while it moves.
#pragma once

#include "KovoModel.h"

#include <cstdint>
#include <string>

class CEntityName;
class CKovoDoorModel;
struct KovoDoorModelEntity;
struct World_Model;
struct geWorld;

// The "ElevatorModel" record as the entity loader lays it out.
struct KovoElevatorModelEntity
{
    Vec3d Origin;
    const char* NaloName;
    const char* GroupName;
    KovoDoorModelEntity* DoorAtBegin;
    KovoDoorModelEntity* DoorAtEnd;
    World_Model* Model;
    int32_t ElevatorType; // 1 or 2: the moving sound
    int32_t StartAtEnd;
    float WaitSeconds;
};

class CKovoElevatorModel : public CKovoModel
{
public:
    enum ElevatorState : int32_t
    {
        ELEVATOR_AT_BEGIN = 1,
        ELEVATOR_LEAVING_BEGIN = 2,
        ELEVATOR_MOVING_TO_END = 3,
        ELEVATOR_ARRIVED_AT_END = 4,
        ELEVATOR_AT_END = 5,
        ELEVATOR_LEAVING_END = 6,
        ELEVATOR_MOVING_TO_BEGIN = 7,
        ELEVATOR_ARRIVED_AT_BEGIN = 8
    };

    explicit CKovoElevatorModel(const std::string& a_Name);
    ~CKovoElevatorModel() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(KovoElevatorModelEntity* a_ElevatorModel);
    bool Init(KovoElevatorModelEntity* a_ElevatorModel);
    static CKovoElevatorModel* FromEngineModel(World_Model* a_Model);

    bool IsAtDoor(const CKovoDoorModel* a_Door) const;
    bool IsPlayerRiding() const { return m_PlayerRiding; }
    int32_t GetState() const { return m_State; }
    bool IsMoveSoundPlaying() const { return m_MoveSoundOn; }

    void Reset() override;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnCollide(CKovoGO* a_GO) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    // The station doors from the record, each checked to be a door's record;
    // without both the elevator is reported and left inactive.
    void ConnectStationDoors();
    CKovoDoorModel* FindStationDoor(geWorld* a_World, const KovoDoorModelEntity* a_Record, const char* a_Field);
    void StartMoveSound();
    void StopMoveSound();

    int32_t m_State = ELEVATOR_AT_BEGIN;
    bool m_MoveRequest = false;
    bool m_PlayerRiding = false;
    bool m_StartAtEnd = false;
    int32_t m_ElevatorType = 0;
    KovoElevatorModelEntity* m_ElevatorEntity = nullptr;
    int32_t m_WaitMs = 0;
    int32_t m_ArrivalTime = -1;
    CKovoDoorModel* m_DoorAtBegin = nullptr;
    CKovoDoorModel* m_DoorAtEnd = nullptr;
    CNaloRCPointer<CKovoSound> m_MoveSound;
    // Between starting and stopping the moving sound (also where no sound
    // system plays it).
    bool m_MoveSoundOn = false;
};
