// The yellow (sub-type 2) and red (sub-type 3) ghosts: shooting walkers in
// the ghosts' tinted see-through skin, firing enemy shots from the right
// hand; they die as the ghosts do.
#pragma once

#include "MkShootingEnemy.h"

#include <array>

class CMkShootGhost : public CMkShootingEnemy
{
public:
    CMkShootGhost(const std::string& a_Name, MkMovingEnemyEntity* a_Entity, CKovoWayPointSystem* a_WayPointSystem);

    static constexpr const char* GUN_BONE = "GHOST COM BIP01 R HAND";

    // The names and the tint by sub-type; a sub-type it is not made for
    // fails the assertion "a_SubType == 2 || a_SubType == 3".
    static const char* GetKindName(int a_SubType);
    static const char* GetActorFileName(int a_SubType);
    static std::array<float, 3> GetGhostColor(int a_SubType);

    void InitSettings(CNaloRCPointer<CKovoSubLevel> a_New) override;
    void LeaveSubLevel(CNaloRCPointer<CKovoSubLevel> a_Old) override;
    void CreateMainState() override;
    bool HasMotion(int a_Type) override;
    void SetupCollisionBox() override;
    int GetEnemyType() override;
    bool HasSound(int a_Event) override;
    void PlaySound(int a_Event) override;
    const char* GetGunBoneName() override { return GUN_BONE; }
    void Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction) override;
};
