// The mushroom brute: a boss that stands idle until it notices the hero and
// then fights as the shooting walkers do, with mushrooms.
#pragma once

#include "MkShootingBoss.h"

class CMkMushroomBrutus : public CMkShootingBoss
{
public:
    CMkMushroomBrutus(const std::string& a_Name, MkMovingEnemyEntity* a_Entity,
                      CKovoWayPointSystem* a_WayPointSystem);

    static constexpr int ENEMY_TYPE = 9;
    static constexpr const char* GUN_BONE = "BRUTUS BIP01 R FINGER01";

    bool HasMotion(int a_Type) override;
    void SetupCollisionBox() override;
    int GetEnemyType() override { return ENEMY_TYPE; }
    bool HasSound(int a_Event) override;
    void PlaySound(int a_Event) override;
    const char* GetGunBoneName() override { return GUN_BONE; }
    void CreateMainState() override;
    void Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction) override;
};
