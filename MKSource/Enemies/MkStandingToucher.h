// A standing enemy that strikes: a blow hurts its target when the blow's
// segment meets the target.
#pragma once

#include "MkStandingEnemy.h"

class CMkStandingToucher : public CMkStandingEnemy
{
public:
    CMkStandingToucher(const std::string& a_ObjectName, const std::string& a_ActorFileName,
                       StandingEnemyEntity* a_Entity, const std::string& a_KindName);

    const CMkTouchInfo& GetTouchInfo() const { return m_TouchInfo; }
    // The part of the strike motion during which a blow can hit.
    float GetCollisionStart() const { return m_CollisionStart; }
    float GetCollisionEnd() const { return m_CollisionEnd; }

    // True, and the target hurt by Damage, when the segment hits the
    // target's actor (actors that can be shot; walls and models block).
    virtual bool TouchTest(const Vec3d& a_Start, const Vec3d& a_End);

protected:
    CMkTouchInfo m_TouchInfo;
    float m_CollisionStart;
    float m_CollisionEnd;
};
