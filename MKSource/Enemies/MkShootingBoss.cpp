// The bosses' special music.
#include "MkShootingBoss.h"

#include "KovoActor.h"
#include "KovoSoundFileName.h"

#include "NaloCompare.h"
#include "NaloTrace.h"

// The kind name is kept for the debug traces.
CMkShootingBoss::CMkShootingBoss(const std::string& a_ObjectName, const std::string& a_ActorFileName,
                                 CKovoWayPointSystem* a_WayPointSystem, MkMovingEnemyEntity* a_Entity,
                                 const std::string& a_KindName)
    : CMkShootingEnemy(a_ObjectName, a_ActorFileName, a_WayPointSystem, a_Entity, a_KindName),
      m_KindName(a_KindName)
{
}

CMkShootingBoss::~CMkShootingBoss() = default;

bool CMkShootingBoss::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    // Only a change of the active flag switches the music.
    if (NaloSameNoCase(a_Command, "enable"))
    {
        // Checked before the base handles the command, so IsActive still gives the state before
        // it; a repeated "enable" leaves the music alone.
        if (!IsActive())
            SetSpecialMusic(true);
    }
    else if (NaloSameNoCase(a_Command, "disable"))
    {
        if (IsActive())
            SetSpecialMusic(false);
    }
    return CMkShootingEnemy::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

void CMkShootingBoss::DoOnRemoveChild(CKovoGO* a_Child)
{
    // The music goes off only when the child removed is its actor.
    if (a_Child != nullptr && IsActor(a_Child))
        SetSpecialMusic(false);
    CMkShootingEnemy::DoOnRemoveChild(a_Child);
}

void CMkShootingBoss::Die()
{
    CMkShootingEnemy::Die();
    // Off after the base death has run.
    SetSpecialMusic(false);
}

void CMkShootingBoss::InitSettings(CNaloRCPointer<CKovoSubLevel> a_New)
{
    CMkShootingEnemy::InitSettings(a_New);
    // A boss that enters inactive leaves another boss's music alone.
    if (IsActive())
        SetSpecialMusic(true);
}

void CMkShootingBoss::LeaveSubLevel(CNaloRCPointer<CKovoSubLevel> a_Old)
{
    CMkShootingEnemy::LeaveSubLevel(a_Old);
    // The music goes off after the base leaves the sub-level.
    SetSpecialMusic(false);
}

void CMkShootingBoss::SetBroadBox(float a_HalfWidth)
{
    if (!HasActor())
        return;
    CMkCursorActor& actor = GetCursorActor();
    const Vec3d scale = actor.GetScale();
    ExtentBox box = actor.GetExtBox();
    // Half width 2 at scale x 1.5 gives x from -3 to 3; y is left as the body has it.
    box.Min.x = -a_HalfWidth * scale.x;
    box.Max.x = a_HalfWidth * scale.x;
    box.Min.z = -a_HalfWidth * scale.z;
    box.Max.z = a_HalfWidth * scale.z;
    actor.SetExtBox(box);
}

void CMkShootingBoss::PlayVoice(const CKovoSoundFileName& a_File)
{
    // Held, so a new sound cannot take the old one's place unnoticed.
    const CNaloRCPointer<CKovoSound> before(GetSound());
    PlaySoundFile(a_File, false, 1.0f);
    const CKovoSound* after = GetSound();
    // Noted only when a sound is playing after the call and it is not the one held before.
    if (after != nullptr && after != before.Get())
        NaloTrace("%s '%s' says %s", m_KindName.c_str(), GetNaloName().c_str(), a_File.GetName().c_str());
}

void CMkShootingBoss::TraceShot(const char* a_Projectile)
{
    NaloTrace("%s '%s' fires %s", m_KindName.c_str(), GetNaloName().c_str(), a_Projectile);
}
