// A walking enemy that closes in and fires projectiles from a bone of its
// body, aimed at the middle of its target with a random scatter. The kinds
// name the gun bone and launch their own projectile.
#pragma once

#include "MkMovingEnemy.h"

class CMkShootingEnemy : public CMkMovingEnemy
{
public:
    CMkShootingEnemy(const std::string& a_ObjectName, const std::string& a_ActorFileName,
                     CKovoWayPointSystem* a_WayPointSystem, MkMovingEnemyEntity* a_Entity,
                     const std::string& a_KindName);
    ~CMkShootingEnemy() override;

    const CMkShootInfo& GetShootInfo() const { return m_ShootInfo; }
    float GetAimHeight() const { return m_AimHeight; }
    // The gun bone's point in the world; a body without the bone reports
    // it once and shoots from its eye.
    Vec3d GetGunPosition();
    // One aimed shot at the target (sound event 2).
    void ShootAtTarget();

    void CreateMainState() override;
    void SetTarget(CNaloRCPointer<CKovoObjectReference> a_Target, bool a_CountsForPlayer) override;

    virtual const char* GetGunBoneName() = 0;
    // Launches one projectile of the kind from the point along the unit direction.
    virtual void Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction) = 0;

private:
    CMkShootInfo m_ShootInfo;
    // Half the target's height: the aim point lies this far above its feet.
    float m_AimHeight = 0.0f;
    bool m_ReportedNoGunBone = false;
};
