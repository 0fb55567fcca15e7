// The green and the yellow spider (sub-types 1 and 2): touching walkers
// that hang at the ceiling and let themselves down to fight (MkSpiderState).
#pragma once

#include "MkTouchingEnemy.h"

class CMkTouchSpider : public CMkTouchingEnemy
{
public:
    // The factory makes it for sub-types 1 and 2 only; any other sub-type
    // is taken as the yellow one.
    CMkTouchSpider(const std::string& a_Name, MkMovingEnemyEntity* a_Entity, CKovoWayPointSystem* a_WayPointSystem);

    float GetCeilingHeight() const { return m_CeilingHeight; }
    float GetFloorHeight() const { return m_FloorHeight; }
    float GetFallSpeed() const { return m_FallSpeed; }

    float GetViewAngle() override;
    float GetRangeDistance(const Vec3d& a_Position, const Vec3d& a_Point) override;
    void InitSettings(CNaloRCPointer<CKovoSubLevel> a_New) override;
    void CreateMainState() override;
    bool HasMotion(int a_Type) override;
    void SetupCollisionBox() override;
    int GetEnemyType() override;
    bool HasSound(int a_Event) override;
    void PlaySound(int a_Event) override;

private:
    bool IsGreen() const;

    float m_CeilingHeight = 0.0f;
    float m_FloorHeight = 0.0f;
    float m_FallSpeed;
};
