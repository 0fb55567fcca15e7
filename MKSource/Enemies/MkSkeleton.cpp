/*
 * The skeleton enemy on top of CMkShootingEnemy, built from "skeleton.act" under the kind name
 * "Skeleton". It answers the shooting enemy's questions: which motions and sound events it has,
 * its collision box, its gun bone and its enemy type. Fire creates bone projectiles. It also
 * offers MkSkeletonState three tests: whether it is resting, whether its target is too close, and
 * whether its body is still among its children.
 */
#include "MkSkeleton.h"

#include "MkSkeletonState.h"

#include "MkProjectileSettings.h"
#include "MkWeaponProjectile.h"

#include "KovoActor.h"
#include "KovoSoundFileName.h"

#include "Engine/Vec3d.h"

namespace
{
// Made at start-up, so the files are checked then.
const CKovoSoundFileName c_Sounds[6] = {CKovoSoundFileName("Bones1.wav"), CKovoSoundFileName("Bones2.wav"),
                                        CKovoSoundFileName("Bones3.wav"), CKovoSoundFileName("Bones4.wav"),
                                        CKovoSoundFileName("Bones5.wav"), CKovoSoundFileName("Bones6.wav")};
} // namespace

CMkSkeleton::CMkSkeleton(const std::string& a_Name, MkMovingEnemyEntity* a_Entity, CKovoWayPointSystem* a_WayPointSystem)
    : CMkShootingEnemy(a_Name, "skeleton.act", a_WayPointSystem, a_Entity, "Skeleton")
{
}

bool CMkSkeleton::IsMainStateDefault() const
{
    return HasMainState() && GetMainState().IsDefault();
}

CKovoActor* CMkSkeleton::FindLiveBody()
{
    // Returns the first child that is a CKovoActor and passes IsActor, or null when no child does.
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (auto* body = dynamic_cast<CKovoActor*>(GetChild(i)); body != nullptr && IsActor(body))
            return body;
    return nullptr;
}

bool CMkSkeleton::IsTargetTooClose()
{
    CKovoGO* target = GetTargetObject();
    if (target == nullptr || !HasActor())
        return false;
    const Vec3d position = GetPosition();
    const Vec3d there = target->GetPosition();
    // A full 3D distance against the view settings' keep-away distance; the test is strict, so
    // with 0 it is never true.
    return Vec3d_Distance(&position, &there) < GetCursorActor().GetViewSettings().m_KeepAwayDistance;
}

void CMkSkeleton::CreateMainState()
{
    SetMainState(std::make_unique<CMkSkeletonMainState>(*this));
}

bool CMkSkeleton::HasMotion(int a_Type)
{
    // Only these six motions; EM_WALKFW is not among them.
    return a_Type == EM_START || a_Type == EM_IDLE || a_Type == EM_WALKBW || a_Type == EM_HIT ||
           a_Type == EM_DEATH || a_Type == EM_SHOOT;
}

void CMkSkeleton::SetupCollisionBox()
{
    if (!HasActor())
        return;
    // Narrow and tall, whatever the figure measures; the bottom kept.
    CMkCursorActor& actor = GetCursorActor();
    const Vec3d scale = actor.GetScale();
    ExtentBox box = actor.GetExtBox();
    // Only the sides and top are set and Min.y is left as measured; with scale 2 the box spans
    // -20..20 across and reaches 100 up.
    box.Min.x = -10.0f * scale.x;
    box.Min.z = -10.0f * scale.z;
    box.Max.x = 10.0f * scale.x;
    box.Max.y = 50.0f * scale.y;
    box.Max.z = 10.0f * scale.z;
    actor.SetExtBox(box);
}

bool CMkSkeleton::HasSound(int a_Event)
{
    // An inclusive id range, so every event id from SE_CALM to SE_DEATH counts as having a sound.
    return a_Event >= SE_CALM && a_Event <= SE_DEATH;
}

void CMkSkeleton::PlaySound(int a_Event)
{
    PlayEventSound(c_Sounds, a_Event);
}

void CMkSkeleton::Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction)
{
    // Without a sub-level no projectile is made.
    if (!TestSubLevel())
        return;
    CMkWeaponProjectile* projectile = nullptr;
    // A bone projectile from the gun position along the given direction.
    CMkWeaponProjectile::CreateInstance(GetSubLevel(), PROJECTILETYPE_BONE, a_GunPosition, a_Direction, false,
                                        projectile);
}
