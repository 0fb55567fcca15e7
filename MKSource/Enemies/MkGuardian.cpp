#include "MkGuardian.h"

#include "KovoSoundFileName.h"

#include "Runtime/PlatformRandom.h"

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
    return a_Type == EM_START || a_Type == EM_IDLE || a_Type == EM_WALKFW || a_Type == EM_HIT || a_Type == EM_DEATH;
}

void CMkGuardian::SetupCollisionBox()
{
    // The box the figure gives itself.
}

bool CMkGuardian::HasSound(int a_Event)
{
    return a_Event >= SE_CALM && a_Event <= SE_DEATH;
}

void CMkGuardian::PlaySound(int a_Event)
{
    int file = -1;
    switch (a_Event)
    {
    case SE_CALM:
        file = PlatformRand() % 2 == 0 ? 0 : 1;
        break;
    case SE_NOTICED:
        file = 2;
        break;
    case SE_SHOT:
        file = 3;
        break;
    case SE_HIT:
        file = 4;
        break;
    case SE_DEATH:
        file = 5;
        break;
    default:
        return;
    }
    PlaySoundFile(c_Sounds[file], false, 1.0f);
}
