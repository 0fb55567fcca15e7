// The shooting walker: gun position, aim height and the aimed shot.
#include "MkShootingEnemy.h"

#include "MkShooterState.h"

#include "KovoActor.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include "Actor/Actor.h"
#include "Actor/ActorDef.h"
#include "Runtime/PlatformRandom.h"

CMkShootingEnemy::CMkShootingEnemy(const std::string& a_ObjectName, const std::string& a_ActorFileName,
                                   CKovoWayPointSystem* a_WayPointSystem, MkMovingEnemyEntity* a_Entity,
                                   const std::string& a_KindName)
    : CMkMovingEnemy(a_ObjectName, a_ActorFileName, a_WayPointSystem, a_Entity, a_KindName), m_ShootInfo(a_KindName)
{
}

CMkShootingEnemy::~CMkShootingEnemy() = default;

void CMkShootingEnemy::CreateMainState()
{
    SetMainState(std::make_unique<CMkShooterMainState>(*this));
}

void CMkShootingEnemy::SetTarget(CNaloRCPointer<CKovoObjectReference> a_Target, bool a_CountsForPlayer)
{
    CMkMovingEnemy::SetTarget(a_Target, a_CountsForPlayer);
    // A null target keeps the aim height of the last one.
    if (a_Target.IsNull())
        return;
    // A target that is no actor keeps the earlier aim height as well.
    if (auto* actor = dynamic_cast<CKovoActor*>(a_Target->GetObject()))
    {
        const ExtentBox& box = actor->GetBoundingBox();
        // A box from 0 to 1.8 in y gives 0.9, so the shot aims 0.9 above the target's position.
        m_AimHeight = (box.Max.y - box.Min.y) * 0.5f;
    }
}

Vec3d CMkShootingEnemy::GetGunPosition()
{
    const char* bone = GetGunBoneName();
    CKovoActor& actor = GetActor();
    geActor* engineActor = actor.GetEngineActor();
    // The assertion fires in debug builds; the null check below still covers release builds.
    NALO_ASSERT(engineActor != 0);
    const geActorDef* definition = engineActor != nullptr ? geActor_GetActorDef(engineActor) : nullptr;
    Xform transform;
    if (definition != nullptr && geActorDef_HasBone(definition, bone) &&
        geActor_GetBoneTransform(engineActor, bone, &transform))
    {
        const Vec3d scale = actor.GetScale();
        Vec3d point;
        Xform_Transform(&transform, &scale, &point);
        return point;
    }
    // A shot from the world's origin would come from nowhere: the eye it is.
    if (!m_ReportedNoGunBone)
    {
        // Reported once for each enemy, however often it shoots.
        m_ReportedNoGunBone = true;
        Error(NaloFormat("enemy does not have the bone \"%s\" for the gun: it shoots from its eye", bone));
    }
    return GetEyePosition();
}

void CMkShootingEnemy::ShootAtTarget()
{
    CKovoGO* target = GetTargetObject();
    if (target == nullptr || !HasActor())
        return;
    Vec3d aim = target->GetPosition();
    aim.y += m_AimHeight;
    const Vec3d gun = GetGunPosition();
    Vec3d direction;
    // A unit vector from the gun to the aim point, before any scatter.
    Vec3d_Subtract(&aim, &gun, &direction);
    Vec3d_Normalize(&direction);
    const float deviation = m_ShootInfo.GetBulletDeviation();
    if (deviation != 0.0f)
    {
        // Three draws in turn, each in [-d, d).
        direction.x += -deviation + static_cast<float>(PlatformRand() % 10000) * (2.0f * deviation) * 0.0001f;
        direction.y += -deviation + static_cast<float>(PlatformRand() % 10000) * (2.0f * deviation) * 0.0001f;
        direction.z += -deviation + static_cast<float>(PlatformRand() % 10000) * (2.0f * deviation) * 0.0001f;
        // Normalised again, so Fire always gets a unit direction.
        Vec3d_Normalize(&direction);
    }
    Fire(GetGunPosition(), direction);
    // The shot sound follows the launch, through the kind's PlaySound.
    PlaySound(SE_SHOT);
}
