/*
 * The green and the yellow spider: a touching walker whose kind is picked by whether its entity's
 * sub-type is 1. That choice sets the actor file, the settings name ("spider1" or "spider2") and
 * so the fall speed, the enemy type and the sound table. View angle, range distance, motions and
 * the collision box are handed to the shared MkSpider helpers. InitSettings lets the base class
 * read its settings first and then has MkSpider::MeasureAndHang fill the ceiling and floor heights
 * that the spider's own main state reads.
 */
#include "MkTouchSpider.h"

#include "MkSpiderState.h"

#include "KovoSoundFileName.h"

namespace
{
// Made at start-up, so the files are checked then. The touching kinds
// never shoot: their event-2 files are never played.
const CKovoSoundFileName c_GreenSounds[6] = {CKovoSoundFileName("Spiderl1.wav"), CKovoSoundFileName("Spiderl2.wav"),
                                             CKovoSoundFileName("Spiderl3.wav"), CKovoSoundFileName("Spiderl4.wav"),
                                             CKovoSoundFileName("Spiderl5.wav"), CKovoSoundFileName("Spiderl6.wav")};
const CKovoSoundFileName c_YellowSounds[6] = {
    CKovoSoundFileName("Spiderll1.wav"), CKovoSoundFileName("Spiderll2.wav"), CKovoSoundFileName("Spiderll3.wav"),
    CKovoSoundFileName("Spiderll4.wav"), CKovoSoundFileName("Spiderll5.wav"), CKovoSoundFileName("Spiderll6.wav")};

// A null entity counts as not green, so it gets the yellow actor, settings and sounds.
bool Green(const MkMovingEnemyEntity* a_Entity)
{
    return a_Entity != nullptr && a_Entity->SubType == 1;
}
} // namespace

// Green is asked three times of the same entity, so the actor file, the kind name and the fall
// speed's settings name always agree.
CMkTouchSpider::CMkTouchSpider(const std::string& a_Name, MkMovingEnemyEntity* a_Entity,
                               CKovoWayPointSystem* a_WayPointSystem)
    : CMkTouchingEnemy(a_Name, Green(a_Entity) ? "spiderg.act" : "spidery.act", a_WayPointSystem, a_Entity,
                       Green(a_Entity) ? "spider1" : "spider2"),
      m_FallSpeed(MkSpider::ReadFallSpeed(Green(a_Entity) ? "spider1" : "spider2"))
{
}

bool CMkTouchSpider::IsGreen() const
{
    return Green(GetEntity());
}

float CMkTouchSpider::GetViewAngle()
{
    return MkSpider::GetViewAngle(*this, CMkTouchingEnemy::GetViewAngle());
}

// Only MkSpider::HorizontalDistance is used, so the gap in height between the two points plays no
// part in range checks.
float CMkTouchSpider::GetRangeDistance(const Vec3d& a_Position, const Vec3d& a_Point)
{
    return MkSpider::HorizontalDistance(a_Position, a_Point);
}

void CMkTouchSpider::InitSettings(CNaloRCPointer<CKovoSubLevel> a_New)
{
    CMkTouchingEnemy::InitSettings(a_New);
    // Runs after the base InitSettings, so the heights are measured once the base settings for the
    // new sub-level are in place.
    MkSpider::MeasureAndHang(*this, m_CeilingHeight, m_FloorHeight);
}

void CMkTouchSpider::CreateMainState()
{
    // Replaces the plain toucher main state that CMkTouchingEnemy::CreateMainState would set.
    SetMainState(std::make_unique<CMkTouchSpiderMainState>(*this));
}

bool CMkTouchSpider::HasMotion(int a_Type)
{
    return MkSpider::HasMotion(a_Type);
}

void CMkTouchSpider::SetupCollisionBox()
{
    MkSpider::SetupCollisionBox(*this);
}

int CMkTouchSpider::GetEnemyType()
{
    // Green gives 6 and yellow gives 7, as the sub-type decides.
    return IsGreen() ? 6 : 7;
}

bool CMkTouchSpider::HasSound(int a_Event)
{
    // Any event from SE_CALM through SE_DEATH inclusive counts, the same range CMkZombie answers
    // for.
    return a_Event >= SE_CALM && a_Event <= SE_DEATH;
}

void CMkTouchSpider::PlaySound(int a_Event)
{
    // Both tables hold six files, and PlayEventSound picks the file for a_Event from the chosen
    // one.
    PlayEventSound(IsGreen() ? c_GreenSounds : c_YellowSounds, a_Event);
}
