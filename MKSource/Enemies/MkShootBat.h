// The yellow (sub-type 2) and red (sub-type 3) bats: shooting walkers that
// fire enemy shots from the right hand, with the bats' motions and looping
// wander sound and the ghosts' sinking death.
#pragma once

#include "MkShootingEnemy.h"

class CMkShootBat : public CMkShootingEnemy
{
public:
    CMkShootBat(const std::string& a_Name, MkMovingEnemyEntity* a_Entity, CKovoWayPointSystem* a_WayPointSystem);

    static constexpr const char* GUN_BONE = "BIP01 R HAND";

    // By sub-type; any other fails the assertion "false" with "Invalid
    // subtype %d for bat".
    static const char* GetKindName(int a_SubType);
    static const char* GetActorFileName(int a_SubType);

    void CreateMainState() override;
    // Every bat motion, the shot among them.
    bool HasMotion(int a_Type) override;
    void PlayMotion(int a_Type, bool a_Loop, float a_Speed) override;
    void SetupCollisionBox() override {}
    int GetEnemyType() override;
    bool HasSound(int a_Event) override;
    void PlaySound(int a_Event) override;
    const char* GetGunBoneName() override { return GUN_BONE; }
    void Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction) override;
};
