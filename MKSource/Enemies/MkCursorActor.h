// The body of a walking enemy: a way-point cursor actor that walks the
// graph at the enemy's Speed, passes collisions and damage to its enemy
// while the enemy is active, asks the enemy for its collision box, can be
// halted (it animates in place) and frozen (it neither moves nor
// animates), and is a target of the hero while it is in a sub-level.
#pragma once

#include "IMkEnemyBody.h"
#include "MKEnemyInfo.h"

#include "KovoCursorActor.h"
#include "MKEnemy.h"

class CMkCursorActor : public CKovoCursorActor, public IMkEnemyBody
{
public:
    CMkCursorActor(const std::string& a_Name, const std::string& a_ActorFileName,
                   CKovoWayPointSystem* a_WayPointSystem, CKovoWayPointId a_StartWayPointId,
                   CKovoCursorViewSettings a_ViewSettings, const CMkMoveInfo& a_MoveInfo, CMkEnemy* a_Owner);
    ~CMkCursorActor() override;

    CMkEnemy* GetOwner() const override { return m_Owner; }
    const CMkMoveInfo& GetMoveInfo() const { return m_MoveInfo; }
    void SetHalted() { m_Halted = true; }
    void ClearHalted() { m_Halted = false; }
    bool IsHalted() const { return m_Halted; }
    void Freeze() override;
    void UnFreeze() override;
    bool IsFrozen() const override { return m_Frozen; }
    void ClearOwner() override { m_Owner = nullptr; }

    void UpdateBoundingBox() override;
    // The kinds may set their own collision box (SetupCollisionBox): it is
    // asked for again after the figure measured itself.
    void UpdateExtBox() override
    {
        CKovoCursorActor::UpdateExtBox();
        if (m_Owner != nullptr)
            m_Owner->SetupCollisionBox();
    }

protected:
    // Only while in range of the camera.
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnCollide(CKovoGO* a_GO) override;
    void DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;
    // Frozen: the cursor stands and so does the motion; halted: the cursor
    // stands and the motion runs; else the cursor walks at Speed.
    void AdvanceMotion(int a_Now, int a_Step) override;

private:
    CMkEnemy* m_Owner;
    CMkMoveInfo m_MoveInfo;
    bool m_Halted = false;
    bool m_Frozen = false;
};
