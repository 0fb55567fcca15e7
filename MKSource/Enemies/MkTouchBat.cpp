/*
 * Builds the green bat on the touching walker. Its static motion and sound helpers take any enemy,
 * and the member overrides forward to them with this bat and its own five sound files.
 */
#include "MkTouchBat.h"

#include "MkGhostState.h"

#include "KovoActorMotion.h"
#include "KovoSoundFileName.h"

#include "NaloAssert.h"

#include "Runtime/PlatformRandom.h"

namespace
{
// Made at start-up, so the files are checked then. The touching bat never
// shoots, so its event-2 file is never played.
const CKovoSoundFileName c_Sounds[5] = {CKovoSoundFileName("BaFXI1.wav"), CKovoSoundFileName("Batl3.wav"),
                                        CKovoSoundFileName("Batl4.wav"), CKovoSoundFileName("Batl5.wav"),
                                        CKovoSoundFileName("Batl6.wav")};
} // namespace

CMkTouchBat::CMkTouchBat(const std::string& a_Name, MkMovingEnemyEntity* a_Entity,
                         CKovoWayPointSystem* a_WayPointSystem)
    : CMkTouchingEnemy(a_Name, "batg.act", a_WayPointSystem, a_Entity, "bat1")
{
}

bool CMkTouchBat::HasBatMotion(int a_Type)
{
    return a_Type == EM_START || a_Type == EM_IDLE || a_Type == EM_WALKFW || a_Type == EM_HIT ||
           a_Type == EM_DEATH || a_Type == EM_SHOOT;
}

void CMkTouchBat::PlayBatMotion(CMkEnemy& a_Bat, int a_Type, bool a_Loop, float a_Speed)
{
    // Picks a random speed from 0.8 to just under 1.2. A draw of 5000 gives 0.8 + 0.2 = 1.0.
    if (a_Speed == RANDOM_SPEED)
        a_Speed = 0.8f + static_cast<float>(PlatformRand() % 10000) * 0.00004f;
    if (a_Type == EM_IDLE)
    {
        a_Bat.GetActorMotion().Play(IDLE_MOTION, a_Loop, a_Speed);
        return;
    }
    // This is a qualified call to the enemy base's PlayMotion. It skips any override on the walker
    // or the bat, which keeps the walk unscaled.
    a_Bat.CMkEnemy::PlayMotion(a_Type, a_Loop, a_Speed);
}

void CMkTouchBat::PlayBatSound(CMkEnemy& a_Bat, const CKovoSoundFileName (&a_Files)[5], int a_Event)
{
    // Events outside the calm-to-death range are ignored. Inside it, the event number is also the
    // file's index.
    if (a_Event < SE_CALM || a_Event > SE_DEATH)
        return;
    if (a_Event == SE_CALM)
        a_Bat.PlaySoundFile(a_Files[0], true, LOOP_VOLUME);
    else
        a_Bat.PlaySoundFile(a_Files[a_Event], false, 1.0f);
}

void CMkTouchBat::CreateMainState()
{
    // The bat uses the ghosts' touching main state, and with it the ghosts' death.
    SetMainState(std::make_unique<CMkTouchGhostMainState>(*this));
}

void CMkTouchBat::PlayMotion(int a_Type, bool a_Loop, float a_Speed)
{
    PlayBatMotion(*this, a_Type, a_Loop, a_Speed);
}

bool CMkTouchBat::HasSound(int a_Event)
{
    return a_Event >= SE_CALM && a_Event <= SE_DEATH;
}

void CMkTouchBat::PlaySound(int a_Event)
{
    PlayBatSound(*this, c_Sounds, a_Event);
}
