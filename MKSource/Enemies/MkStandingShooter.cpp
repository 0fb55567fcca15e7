/*
 * Shoots a standing enemy's bullets. SetTarget stores half the target's box height, and
 * ShootAtTarget raises the target's position by it. AimDirection turns the gun bone's point and
 * that aim into a scattered unit direction, and the kind's Fire makes the shot.
 */
#include "MkStandingShooter.h"

#include "KovoActor.h"

#include "NaloAssert.h"
#include "Runtime/PlatformRandom.h"

#include "Actor/Actor.h"
#include "Actor/ActorDef.h"
#include "Engine/Xform.h"

#include <cmath>

namespace
{
// Returns the vector unchanged when its length is 0 or not finite, so a zero aim stays zero
// instead of dividing by zero.
Vec3d Normalised(Vec3d a_Vector)
{
    const float length = std::sqrt(a_Vector.x * a_Vector.x + a_Vector.y * a_Vector.y + a_Vector.z * a_Vector.z);
    if (length > 0.0f && std::isfinite(length))
    {
        a_Vector.x /= length;
        a_Vector.y /= length;
        a_Vector.z /= length;
    }
    return a_Vector;
}

float Deviation(float a_Deviation)
{
    return -a_Deviation + 2.0f * a_Deviation * static_cast<float>(PlatformRand() % 10000) * 0.0001f;
}
} // namespace

CMkStandingShooter::CMkStandingShooter(const std::string& a_ObjectName, const std::string& a_ActorFileName,
                                       StandingEnemyEntity* a_Entity, const std::string& a_KindName)
    : CMkStandingEnemy(a_ObjectName, a_ActorFileName, a_Entity, a_KindName), m_ShootInfo(a_KindName)
{
}

void CMkStandingShooter::SetTarget(CNaloRCPointer<CKovoObjectReference> a_Target, bool a_CountsForPlayer)
{
    CMkStandingEnemy::SetTarget(a_Target, a_CountsForPlayer);
    if (auto* actor = dynamic_cast<CKovoActor*>(GetTargetObject()))
    {
        const ExtentBox& box = actor->GetExtBox();
        // Half the box height: a box from y -10 to 70 gives 40. A target that is not an actor
        // keeps the previous height.
        m_AimHeight = (box.Max.y - box.Min.y) * 0.5f;
    }
}

Vec3d CMkStandingShooter::GetGunPosition()
{
    Vec3d point = {0.0f, 0.0f, 0.0f};
    if (!HasActor())
        return point;
    CKovoActor& actor = GetActor();
    geActor* engine = actor.GetEngineActor();
    const char* bone = GetGunBoneName();
    Xform transform;
    // Each link is checked before use. Only a body whose definition has the named bone yields a
    // point, which is the actor's scale run through that bone's transform.
    if (engine != nullptr && geActor_GetActorDef(engine) != nullptr &&
        geActorDef_HasBone(geActor_GetActorDef(engine), bone) && geActor_GetBoneTransform(engine, bone, &transform))
    {
        const Vec3d scale = actor.GetScale();
        Xform_Transform(&transform, &scale, &point);
        return point;
    }
    Error("TODO: enemy does not have the correct bone for the gun");
    return point;
}

Vec3d CMkStandingShooter::AimDirection(const Vec3d& a_Aim)
{
    const Vec3d gun = GetGunPosition();
    Vec3d direction = Normalised({a_Aim.x - gun.x, a_Aim.y - gun.y, a_Aim.z - gun.z});
    const float deviation = m_ShootInfo.GetBulletDeviation();
    direction.x += Deviation(deviation);
    direction.y += Deviation(deviation);
    direction.z += Deviation(deviation);
    // Normalised again because the offsets change the vector's length. With deviation 0 the
    // direction stays exact.
    return Normalised(direction);
}

void CMkStandingShooter::ShootAtTarget()
{
    CKovoGO* target = GetTargetObject();
    if (target == nullptr)
        return;
    Vec3d aim = target->GetPosition();
    aim.y += m_AimHeight;
    const Vec3d direction = AimDirection(aim);
    Fire(GetGunPosition(), direction);
    PlaySound(SE_SHOT);
}
