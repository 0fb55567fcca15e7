// The enemy that walks the level's way-point graph: its body is a
// CMkCursorActor standing on a way point, which carries the view record,
// the walking settings and the heading. It is made from a "MovingEnemy"
// level entity, whose Type and SubType choose the kind. Compared with the
// base it turns by turning its cursor actor, scales its walk motions,
// halts for one frame when it bumps into its target and can be told to
// look at an object while it walks.
#pragma once

#include "MKEnemy.h"
#include "MkCursorActor.h"

#include "KovoWayPointId.h"

#include "EntityName.h"

#include <cstdint>
#include <string>

class CKovoWayPointSystem;

// The record of a "MovingEnemy" level entity.
struct MkMovingEnemyEntity
{
    Vec3d Origin;
    const char* NaloName;
    const char* GroupName;
    // A way-point entity ("GrobberPathPoint"): the walker starts on the way
    // point of that name.
    void* StartPoint;
    int32_t LeaveStartPoint;
    // Clock hour; the fraction is dropped.
    float StartHour;
    int32_t Enabled;
    // Above 0: the body is scaled by it.
    float Scale;
    int32_t Type;
    int32_t SubType;
};

class CMkMovingEnemy : public CMkEnemy
{
public:
    // The kinds the factory knows (Type of the record).
    enum Type
    {
        TYPE_SPIDER = 1,
        TYPE_BAT = 2,
        TYPE_GHOST = 3,
        TYPE_ZOMBIE = 4,
        TYPE_FROG = 5,
        TYPE_SKELETON = 6,
        TYPE_MUSHROOM_BRUTUS = 7,
        TYPE_BONE_BRUTUS = 8,
        TYPE_WITCH = 9,
        TYPE_GUARDIAN = 10
    };

    // The record must have a start way point the graph knows (the factory
    // checks that first; FindStartWayPoint).
    CMkMovingEnemy(const std::string& a_ObjectName, const std::string& a_ActorFileName,
                   CKovoWayPointSystem* a_WayPointSystem, MkMovingEnemyEntity* a_Entity, const std::string& a_KindName);
    ~CMkMovingEnemy() override;

    static const CEntityName& GetEntityName();
    // The game's factory: the kind by Type and SubType, or null with a
    // report for a record that names no way point, a kind that does not
    // exist or one the game does not have yet.
    static CKovoGO* CreateFromEntity(CKovoWayPointSystem* a_WayPointSystem, MkMovingEnemyEntity* a_Entity);
    // The way point the record starts on; false with a report (naming the
    // enemy) when there is none: no StartPoint, a record of another class,
    // a name the graph does not know.
    static bool FindStartWayPoint(CKovoWayPointSystem* a_WayPointSystem, const MkMovingEnemyEntity& a_Entity,
                                  CKovoWayPointId& a_Id);

    CMkCursorActor& GetCursorActor();
    MkMovingEnemyEntity* GetEntity() const { return m_Entity; }
    bool LeavesStartPoint() const { return m_Entity != nullptr && m_Entity->LeaveStartPoint != 0; }
    CKovoWayPointId GetWayPointId() const { return m_StartWayPointId; }
    CKovoCursorMoveCommand& GetMoveCommand() { return GetCursorActor().GetMoveCommand(); }

    // The states stop and resume the walk.
    void Halt();
    void Resume();
    bool IsHalted() const { return m_Halted; }
    bool IsBumped() const { return m_Bumped; }
    // The object to turn to while walking (null: the way ahead).
    void SetLookAt(CNaloRCPointer<CKovoObjectReference> a_Object) { m_LookAt = a_Object; }
    CNaloRCPointer<CKovoObjectReference> GetLookAt() const { return m_LookAt; }
    // The floor below and the ceiling above a point; the point itself,
    // reported, when there is none.
    Vec3d FindFloor(const Vec3d& a_Point);
    Vec3d FindCeiling(const Vec3d& a_Point);

    // ----- CMkEnemy
    void UpdateHeading(int32_t a_Now, int32_t a_Step) override;
    float GetFacing() override;
    void Die() override;
    float GetViewAngle() override;
    float GetSenseRange() override;
    float GetVisualRange() override;
    void TurnToTarget(int32_t a_Step) override;
    void TurnToPosition(const Vec3d& a_Position, int32_t a_Step) override;
    void InitSettings(CNaloRCPointer<CKovoSubLevel> a_New) override;
    void LeaveSubLevel(CNaloRCPointer<CKovoSubLevel> a_Old) override;
    void PlayMotion(int a_Type, bool a_Loop, float a_Speed) override;
    void FaceTarget() override;
    void SetTarget(CNaloRCPointer<CKovoObjectReference> a_Target, bool a_CountsForPlayer) override;
    void Remove() override;

    // The bump: halted for a frame, one idle motion, then the saved motion.
    void Bump();
    void EndBump();

    // Bump collisions and touches only count for the target: the hero when
    // the target counts for it, else the target object itself.
    bool IsTargetObject(CKovoGO* a_Other);

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnCollide(CKovoGO* a_Other) override;
    void DoOnRemoveChild(CKovoGO* a_Child) override;

    // The limited turn of the cursor actor toward a heading.
    void TurnCursorTo(float a_Heading, int32_t a_Step);

private:
    MkMovingEnemyEntity* m_Entity;
    CKovoWayPointId m_StartWayPointId = INVALID_WAYPOINT_ID;
    bool m_Halted = false;
    bool m_Bumped = false;
    // While the body is being removed.
    bool m_LosingBody = false;
    std::string m_SavedMotionName;
    bool m_SavedMotionLoop = false;
    float m_SavedMotionSpeed = 1.0f;
    CNaloRCPointer<CKovoObjectReference> m_LookAt;
};
