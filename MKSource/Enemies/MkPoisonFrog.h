// The poison frog: a shooting walker that spits poison from its ponytail.
#pragma once

#include "MkShootingEnemy.h"

class CMkPoisonFrog : public CMkShootingEnemy
{
public:
    CMkPoisonFrog(const std::string& a_Name, MkMovingEnemyEntity* a_Entity, CKovoWayPointSystem* a_WayPointSystem);

    static constexpr int ENEMY_TYPE = 18;
    // GetGunPosition looks this bone up for the shot's start; a body without it shoots from its
    // eye.
    static constexpr const char* GUN_BONE = "FROG COM BIP01 PONYTAIL1";
    bool HasMotion(int a_Type) override;
    // Left empty in the source file, so the figure keeps its own box.
    void SetupCollisionBox() override;
    int GetEnemyType() override { return ENEMY_TYPE; }
    bool HasSound(int a_Event) override;
    void PlaySound(int a_Event) override;
    const char* GetGunBoneName() override { return GUN_BONE; }
    void Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction) override;
};
