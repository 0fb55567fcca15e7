/*
 * Builds the hero's basic shot. It reuses the enemy shot's spark frames with the 50 ms frame time
 * and takes its launch values from one speed-shot record that all these shots share. Its explosion
 * plays "mkshoot4.wav" and is made with kind 4 and size 50.
 */
#include "MkWeaponShot.h"

#include "MkProjectileExplosionSeam.h"
#include "MkSpeedShotProperties.h"
#include "MkEnemyShot.h"

#include "KovoExplosionA.h"
#include "KovoSoundFileName.h"

#include <iterator>

namespace
{
const CKovoSoundFileName g_ExplosionSound("mkshoot4.wav");
} // namespace

CMkSpeedShotProperties& CMkWeaponShot::GetProperties()
{
    // The record is a function-local static: it is built on the first call and then shared by
    // every CMkWeaponShot.
    static CMkSpeedShotProperties s_Properties(4.0f);
    return s_Properties;
}

const CKovoSoundFileName& CMkWeaponShot::GetExplosionSound()
{
    return g_ExplosionSound;
}

void CMkWeaponShot::AddFrameNames(std::vector<std::string>& a_Names)
{
    CMkEnemyShot::AddSparkFrameNames(a_Names);
    SetFrameTime50();
}

void CMkWeaponShot::LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction)
{
    // The sprite keeps the launch's scale: these shots read no Size.
    ApplySpeedShotProperties(GetProperties(), a_File, a_Section, a_Direction);
}

CKovoGO* CMkWeaponShot::CreateExplosion()
{
    CKovoExplosionA* explosion = MkProjectileExplosionSeam::Make(g_ExplosionSound, EXPLOSION_KIND, EXPLOSION_SIZE);
    // The seam returns null while no maker is installed; null passes on and means no explosion.
    if (explosion != nullptr)
        explosion->SetActive(true);
    return explosion;
}
