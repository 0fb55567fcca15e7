/*
 * The zombie is a touching walker with one actor file and one kind name ("zombie"). It has five
 * motions, no walking back and no shooting, and six event sounds. Its collision box is rewritten
 * to a fixed narrow, tall shape scaled by the actor, so the figure's own measured extents are
 * replaced on every axis except the bottom.
 */
#include "MkZombie.h"

#include "KovoActor.h"
#include "KovoSoundFileName.h"


namespace
{
// Made at start-up, so the files are checked then.
const CKovoSoundFileName c_Sounds[6] = {CKovoSoundFileName("Zombie1.wav"), CKovoSoundFileName("Zombie2.wav"),
                                        CKovoSoundFileName("Zombie3.wav"), CKovoSoundFileName("Zombie4.wav"),
                                        CKovoSoundFileName("Zombie5.wav"), CKovoSoundFileName("Zombie6.wav")};
} // namespace

CMkZombie::CMkZombie(const std::string& a_Name, MkMovingEnemyEntity* a_Entity, CKovoWayPointSystem* a_WayPointSystem)
    : CMkTouchingEnemy(a_Name, "zombie.act", a_WayPointSystem, a_Entity, "zombie")
{
}

bool CMkZombie::HasMotion(int a_Type)
{
    // The allowed motions are listed outright instead of going through
    // CMkTouchingEnemy::HasMotion, so walking backwards is also refused.
    return a_Type == EM_START || a_Type == EM_IDLE || a_Type == EM_WALKFW || a_Type == EM_HIT || a_Type == EM_DEATH;
}

void CMkZombie::SetupCollisionBox()
{
    // Without an actor the box is left as it is.
    if (!HasActor())
        return;
    // Narrow and tall, whatever the figure measures.
    auto& actor = static_cast<CMkCursorActor&>(GetActor());
    const Vec3d scale = actor.GetScale();
    ExtentBox box = actor.GetExtBox();
    // At scale 1 the box spans -12 to 12 on x and z and reaches up to 50; at scale 2 these become
    // 24 and 100. Min.y keeps the figure's own value.
    box.Min.x = -12.0f * scale.x;
    box.Min.z = -12.0f * scale.z;
    box.Max.x = 12.0f * scale.x;
    box.Max.y = 50.0f * scale.y;
    box.Max.z = 12.0f * scale.z;
    actor.SetExtBox(box);
}

bool CMkZombie::HasSound(int a_Event)
{
    // Events from SE_CALM through SE_DEATH inclusive, matching the six entries of c_Sounds.
    return a_Event >= SE_CALM && a_Event <= SE_DEATH;
}

void CMkZombie::PlaySound(int a_Event)
{
    PlayEventSound(c_Sounds, a_Event);
}
