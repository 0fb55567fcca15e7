/*
 * Builds the knight statue as a standing toucher from "knight.act" with the knight's own main
 * state and four motions. Damage depends on the awake flag: awake, the standing toucher takes it;
 * stone, StatueDamagedWhileStone handles it, and the gargoyle shares that path. The weapon bone's
 * point, scaled by the actor, is where the knight's swings test for the hero.
 */
#include "MkKnight.h"

#include "MkKnightState.h"

#include "KovoActor.h"
#include "KovoClock.h"
#include "KovoSoundFileName.h"

#include "NaloAssert.h"

#include "Actor/Actor.h"
#include "Actor/ActorDef.h"
#include "Engine/Xform.h"
#include "Runtime/PlatformRandom.h"

namespace
{
const CKovoSoundFileName c_Sounds[6] = {CKovoSoundFileName("Knight1.wav"), CKovoSoundFileName("Knight2.wav"),
                                        CKovoSoundFileName("Knight3.wav"), CKovoSoundFileName("Knight4.wav"),
                                        CKovoSoundFileName("Knight5.wav"), CKovoSoundFileName("Knight6.wav")};
} // namespace

void StatueDamagedWhileStone(CMkEnemy& a_Statue)
{
    // Records the current clock time as the last sighting, although stone loses no health.
    a_Statue.SetLastSeenTime(MODULE_Clock.GetTime());
    // A coin flip: on an even draw, when a main state exists, the statue enters its hit reaction;
    // on an odd draw, or without a main state, only the hit sound plays.
    if (PlatformRand() % 2 == 0 && a_Statue.HasMainState())
        a_Statue.GetMainState().EnterHit();
    else
        a_Statue.PlaySound(CMkEnemy::SE_HIT);
}

CMkKnight::CMkKnight(const std::string& a_Name, StandingEnemyEntity* a_Entity)
    : CMkStandingToucher(a_Name, "knight.act", a_Entity, "knight")
{
}

void CMkKnight::CreateMainState()
{
    SetMainState(std::make_unique<CMkKnightMainState>(*this));
}

bool CMkKnight::HasMotion(int a_Type)
{
    // Only these four motions exist, so callers find no walk or death motion for the knight.
    return a_Type == EM_START || a_Type == EM_IDLE || a_Type == EM_HIT || a_Type == EM_SHOOT;
}

void CMkKnight::PlaySound(int a_Event)
{
    PlayEventSound(c_Sounds, a_Event);
}

void CMkKnight::DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position)
{
    // The awake flag is set by the stone state's constructor and destructor.
    if (m_Awake)
        CMkStandingToucher::DoOnDamage(a_Amount, a_By, a_Position);
    else
        StatueDamagedWhileStone(*this);
}

Vec3d CMkKnight::GetCollisionPoint()
{
    Vec3d point = {0.0f, 0.0f, 0.0f};
    CKovoActor& actor = GetActor();
    geActor* engine = actor.GetEngineActor();
    NALO_ASSERT(engine != 0);
    const char* bone = GetCollisionBoneName();
    Xform transform;
    // Each link of the chain is checked before the next one is used, so a missing actor,
    // definition, bone or transform falls through to the report below.
    if (engine != nullptr && geActor_GetActorDef(engine) != nullptr &&
        geActorDef_HasBone(geActor_GetActorDef(engine), bone) && geActor_GetBoneTransform(engine, bone, &transform))
    {
        const Vec3d scale = actor.GetScale();
        // The bone transform, applied with the actor's scale, writes the returned point.
        Xform_Transform(&transform, &scale, &point);
        return point;
    }
    Error("TODO: enemy does not have the correct bone for the collision");
    return point;
}

// Corners span -10 to 10 across and 0 to 50 upward before KeepScaledBox takes them.
void CMkKnight::SetupCollisionBox() { KeepScaledBox({-10.0f, 0.0f, -10.0f}, {10.0f, 50.0f, 10.0f}); }
