// The red spider (sub-type 3): a shooting walker that hangs at the ceiling,
// lets itself down to fight and fires enemy shots from its head
// (MkSpiderState).
#pragma once

#include "MkShootingEnemy.h"

class CMkShootSpider : public CMkShootingEnemy
{
public:
    static constexpr const char* GUN_BONE = "BIP01 HEAD";
    static constexpr int ENEMY_TYPE = 8;

    CMkShootSpider(const std::string& a_Name, MkMovingEnemyEntity* a_Entity, CKovoWayPointSystem* a_WayPointSystem);

    float GetCeilingHeight() const { return m_CeilingHeight; }
    float GetFloorHeight() const { return m_FloorHeight; }
    float GetFallSpeed() const { return m_FallSpeed; }

    float GetViewAngle() override;
    float GetRangeDistance(const Vec3d& a_Position, const Vec3d& a_Point) override;
    void InitSettings(CNaloRCPointer<CKovoSubLevel> a_New) override;
    void CreateMainState() override;
    bool HasMotion(int a_Type) override;
    void SetupCollisionBox() override;
    int GetEnemyType() override { return ENEMY_TYPE; }
    bool HasSound(int a_Event) override;
    void PlaySound(int a_Event) override;
    const char* GetGunBoneName() override { return GUN_BONE; }
    void Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction) override;

private:
    float m_CeilingHeight = 0.0f;
    float m_FloorHeight = 0.0f;
    float m_FallSpeed;
};
