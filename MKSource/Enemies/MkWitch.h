// The witch: a boss that walks about, fights as the shooting walkers do
// with homing magic balls, and cannot be killed by damage: a hit that
// brings her down to 2 ends her, tells the level script and removes her.
#pragma once

#include "MkShootingBoss.h"

class CMkWitch : public CMkShootingBoss
{
public:
    CMkWitch(const std::string& a_Name, MkMovingEnemyEntity* a_Entity, CKovoWayPointSystem* a_WayPointSystem);

    static constexpr int ENEMY_TYPE = 16;
    static constexpr const char* GUN_BONE = "WITCHBIP01 R FINGER0";
    // Her health never goes below this; reaching it ends her.
    static constexpr int32_t HEALTH_FLOOR = 2;

    bool HasMotion(int a_Type) override;
    // Her walk is not scaled by the walking settings.
    void PlayMotion(int a_Type, bool a_Loop, float a_Speed) override;
    void SetupCollisionBox() override;
    int GetEnemyType() override { return ENEMY_TYPE; }
    bool HasSound(int a_Event) override;
    void PlaySound(int a_Event) override;
    const char* GetGunBoneName() override { return GUN_BONE; }
    void CreateMainState() override;
    // A magic ball that homes on the target; the direction is not used.
    void Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction) override;

protected:
    void DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position) override;
};
