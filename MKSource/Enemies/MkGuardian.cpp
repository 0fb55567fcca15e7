/*
 * Passes the guardian's actor file and name to the touching-walker base and lists the motions the
 * guardian has. It also supplies six event sounds, played through PlayEventSound for the events
 * SE_CALM through SE_DEATH. SetupCollisionBox changes nothing, so the box the figure gives itself
 * stays.
 */
#include "MkGuardian.h"

#include "KovoSoundFileName.h"


namespace
{
// Made at start-up, so the files are checked then.
const CKovoSoundFileName c_Sounds[6] = {CKovoSoundFileName("Wachter1.wav"), CKovoSoundFileName("Wachter2.wav"),
                                        CKovoSoundFileName("Wachter3.wav"), CKovoSoundFileName("Wachter4.wav"),
                                        CKovoSoundFileName("Wachter5.wav"), CKovoSoundFileName("Wachter6.wav")};
} // namespace

CMkGuardian::CMkGuardian(const std::string& a_Name, MkMovingEnemyEntity* a_Entity, CKovoWayPointSystem* a_WayPointSystem)
    : CMkTouchingEnemy(a_Name, "guardian.act", a_WayPointSystem, a_Entity, "guardian")
{
}

bool CMkGuardian::HasMotion(int a_Type)
{
    // Five motions are listed; any other type, such as EM_SHOOT, counts as missing for this kind.
    return a_Type == EM_START || a_Type == EM_IDLE || a_Type == EM_WALKFW || a_Type == EM_HIT || a_Type == EM_DEATH;
}

void CMkGuardian::SetupCollisionBox()
{
    // The box the figure gives itself.
}

bool CMkGuardian::HasSound(int a_Event)
{
    // Only events from SE_CALM through SE_DEATH have a file in c_Sounds.
    return a_Event >= SE_CALM && a_Event <= SE_DEATH;
}

void CMkGuardian::PlaySound(int a_Event)
{
    PlayEventSound(c_Sounds, a_Event);
}
