// A standing enemy that shoots: aims at the middle of its target's box
// from its gun bone, with the kind's deviation; the kind makes the shot.
#pragma once

#include "MkStandingEnemy.h"

class CMkStandingShooter : public CMkStandingEnemy
{
public:
    CMkStandingShooter(const std::string& a_ObjectName, const std::string& a_ActorFileName,
                       StandingEnemyEntity* a_Entity, const std::string& a_KindName);

    const CMkShootInfo& GetShootInfo() const { return m_ShootInfo; }
    float GetAimHeight() const { return m_AimHeight; }

    void SetTarget(CNaloRCPointer<CKovoObjectReference> a_Target, bool a_CountsForPlayer) override;
    // Nothing without a target; else one aimed shot and sound event 2.
    virtual void ShootAtTarget();
    virtual void Fire(const Vec3d& a_Position, const Vec3d& a_Direction) = 0;
    // The gun bone's point; a body without the bone is reported and the
    // shot starts at the world's origin.
    virtual Vec3d GetGunPosition();
    virtual const char* GetGunBoneName() = 0;

    // The aim point's direction from the gun, each component moved by up
    // to the deviation, normalised.
    Vec3d AimDirection(const Vec3d& a_Aim);

protected:
    CMkShootInfo m_ShootInfo;
    float m_AimHeight = 0.0f;
};
