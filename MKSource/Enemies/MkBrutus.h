// The brutes, the bone brute and the mushroom brute: bosses of one broad
// figure with the gun in the right hand, one voice, and shots of the
// projectile kinds.
#pragma once

#include "MkShootingBoss.h"

class CMkBrutus : public CMkShootingBoss
{
public:
    CMkBrutus(const std::string& a_Name, const std::string& a_ActorFileName, CKovoWayPointSystem* a_WayPointSystem,
              MkMovingEnemyEntity* a_Entity, const std::string& a_KindName);

    static constexpr int ENEMY_TYPE = 9;
    static constexpr const char* GUN_BONE = "BRUTUS BIP01 R FINGER01";

    void SetupCollisionBox() override;
    int GetEnemyType() override { return ENEMY_TYPE; }
    bool HasSound(int a_Event) override;
    void PlaySound(int a_Event) override;
    const char* GetGunBoneName() override { return GUN_BONE; }

protected:
    // A shot of a_ProjectileType from the gun, noted in the debug log as
    // a_What; none outside a sub-level.
    void FireProjectile(int a_ProjectileType, const char* a_What, const Vec3d& a_GunPosition,
                        const Vec3d& a_Direction);
};
