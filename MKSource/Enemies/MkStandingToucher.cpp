/*
 * Gives standing strikers their blow test. The constructor reads the kind's damage and the motion
 * window. TouchTest casts the blow's segment through the sub-level and deals the damage only when
 * what the segment meets is the target.
 */
#include "MkStandingToucher.h"

#include "IMKPlayer.h"

#include "KovoActor.h"
#include "KovoCollision.h"
#include "KovoSubLevel.h"

CMkStandingToucher::CMkStandingToucher(const std::string& a_ObjectName, const std::string& a_ActorFileName,
                                       StandingEnemyEntity* a_Entity, const std::string& a_KindName)
    : CMkStandingEnemy(a_ObjectName, a_ActorFileName, a_Entity, a_KindName), m_TouchInfo(a_KindName),
      m_CollisionStart(ReadEnemyFloat(a_KindName, "ShootMotionCollisionStart", 0.4f, 0.0f, 1.0f)),
      m_CollisionEnd(ReadEnemyFloat(a_KindName, "ShootMotionCollisionEnd", 0.6f, 0.0f, 1.0f))
{
}

bool CMkStandingToucher::TouchTest(const Vec3d& a_Start, const Vec3d& a_End)
{
    // There is no hit without a target that is an actor, or without a sub-level to query.
    auto* target = dynamic_cast<CKovoActor*>(GetTargetObject());
    if (target == nullptr || !TestSubLevel())
        return false;
    CKovoCollision query(GetSubLevel());
    query.m_TestActors = true;
    query.m_TestModels = true;
    query.m_Contents1 = true;
    query.m_Contents2 = true;
    query.m_Contents4 = false;
    query.m_Contents64 = false;
    query.m_UserFlagMask = 8;
    // The hero is met by its player box, as the walls and models are.
    query.m_TestPlayer = true;
    // The striker's own body is ignored, so the segment does not stop at the striker itself.
    if (HasActor())
        query.AddIgnoredActor(&GetActor());
    // A blow that meets a wall first hurts nobody: only the target itself
    // takes the damage.
    if (!query.Check(a_Start, a_End))
        return false;
    bool struck = query.GetHitActor() == target;
    // A hit on the player box counts when the target is the player object itself or the hero's
    // actor.
    if (!struck && query.m_HitPlayer)
    {
        CKovoGO* player = GetSubLevel()->GetPlayer();
        auto* hero = dynamic_cast<IMKPlayer*>(player);
        struck = player == target || (hero != nullptr && &hero->GetActor() == target);
    }
    if (!struck)
        return false;
    target->OnDamage(m_TouchInfo.GetDamage(), this, nullptr);
    return true;
}
