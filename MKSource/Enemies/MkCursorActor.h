// The body of a walking enemy: a way-point cursor actor that walks the
// graph at the enemy's Speed, passes collisions and damage to its enemy
// while the enemy is active, asks the enemy for its collision box, can be
// halted (it animates in place) and frozen (it neither moves nor
// animates), and is a target of the hero while it is in a sub-level.
#pragma once

#include "MKEnemyInfo.h"
#include "MkEnemyBody.h"

#include "KovoCursorActor.h"
#include "MKEnemy.h"

class CMkCursorActor : public CMkEnemyBody<CKovoCursorActor>
{
public:
    CMkCursorActor(const std::string& a_Name, const std::string& a_ActorFileName,
                   CKovoWayPointSystem* a_WayPointSystem, CKovoWayPointId a_StartWayPointId,
                   CKovoCursorViewSettings a_ViewSettings, const CMkMoveInfo& a_MoveInfo, CMkEnemy* a_Owner);
    ~CMkCursorActor() override;

    const CMkMoveInfo& GetMoveInfo() const { return m_MoveInfo; }
    void SetHalted() { m_Halted = true; }
    void ClearHalted() { m_Halted = false; }
    bool IsHalted() const { return m_Halted; }

protected:
    // Only while in range of the camera.
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnCollide(CKovoGO* a_GO) override;
    void DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position) override;
    // Frozen: the cursor stands and so does the motion; halted: the cursor
    // stands and the motion runs; else the cursor walks at Speed.
    void AdvanceMotion(int a_Now, int a_Step) override;

private:
    CMkMoveInfo m_MoveInfo;
    bool m_Halted = false;
};
