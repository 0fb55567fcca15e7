/*
 * Builds the plant as a standing shooter with the "plant.act" figure and its own states. It plays
 * idle motions drawn at random with random speeds and sets a square collision box around itself.
 * Its sounds come from six files, and it fires goo projectiles into its sub level.
 */
#include "MkPlant.h"

#include "MkPlantState.h"
#include "MkWeaponProjectile.h"

#include "KovoActor.h"
#include "KovoActorMotion.h"
#include "KovoSoundFileName.h"

#include "NaloFormat.h"

#include "Runtime/PlatformRandom.h"

namespace
{
// PlaySound indexes these 0 to 5.
const CKovoSoundFileName c_Sounds[6] = {CKovoSoundFileName("Plant1.wav"), CKovoSoundFileName("Plant2.wav"),
                                        CKovoSoundFileName("Plant3.wav"), CKovoSoundFileName("Plant4.wav"),
                                        CKovoSoundFileName("Plant5.wav"), CKovoSoundFileName("Plant6.wav")};
} // namespace

CMkPlant::CMkPlant(const std::string& a_Name, StandingEnemyEntity* a_Entity)
    : CMkStandingShooter(a_Name, "plant.act", a_Entity, "plant")
{
}

void CMkPlant::CreateMainState()
{
    SetMainState(std::make_unique<CMkPlantMainState>(*this));
}

bool CMkPlant::HasMotion(int a_Type)
{
    return a_Type == EM_IDLE || a_Type == EM_HIT || a_Type == EM_DEATH || a_Type == EM_SHOOT;
}

void CMkPlant::PlayMotion(int a_Type, bool a_Loop, float a_Speed)
{
    if (a_Type != EM_IDLE)
    {
        CMkStandingShooter::PlayMotion(a_Type, a_Loop, a_Speed);
        return;
    }
    if (a_Speed == RANDOM_SPEED)
        a_Speed = 0.8f + static_cast<float>(PlatformRand() % 10000) * 0.00004f;
    // Each idle request draws again, so the same idle can repeat.
    m_LastIdle = static_cast<int>(PlatformRand() % 4);
    GetActorMotion().Play(NaloFormat("idle%d", m_LastIdle), a_Loop, a_Speed);
}

void CMkPlant::SetupCollisionBox()
{
    if (!HasActor())
        return;
    // Wide, as high as the figure measures.
    CKovoActor& actor = GetActor();
    const Vec3d scale = actor.GetScale();
    ExtentBox box = actor.ComputeLocalBoundingBox();
    // The box spans 50 units in x and z at scale 1 and 100 at scale 2; its height is kept from the
    // computed box.
    box.Min.x = -25.0f * scale.x;
    box.Min.z = -25.0f * scale.z;
    box.Max.x = 25.0f * scale.x;
    box.Max.z = 25.0f * scale.z;
    actor.KeepExtBox(box);
}

void CMkPlant::PlaySound(int a_Event)
{
    // Noticing plays the fourth file and shooting the third.
    static constexpr int c_File[] = {-1, 3, 2, 4, 5};
    // Events outside SE_CALM to SE_DEATH play nothing. For calm, the first or second file is
    // picked at random.
    if (a_Event < SE_CALM || a_Event > SE_DEATH)
        return;
    int file = c_File[a_Event];
    if (a_Event == SE_CALM)
        file = PlatformRand() % 2 == 0 ? 0 : 1;
    PlaySoundFile(c_Sounds[file], false, 1.0f);
}

void CMkPlant::Fire(const Vec3d& a_Position, const Vec3d& a_Direction)
{
    // Without a sub level the shot is dropped.
    if (!TestSubLevel())
        return;
    CMkWeaponProjectile::Fire(GetSubLevel(), PROJECTILE_TYPE, a_Position, a_Direction, false);
}
