/*
 * Builds the hero's super shot. Its six frames come from a flat list of bitmap and alpha names,
 * with the 50 ms frame time. Its launch values come from one speed-shot record that every super
 * shot shares, and its explosion plays "mkshoot6.wav" and is made with kind 2 and size 75.
 */
#include "MkWeaponSuperShot.h"

#include "MkProjectileExplosionSeam.h"
#include "MkSpeedShotProperties.h"

#include "KovoExplosionA.h"
#include "KovoSoundFileName.h"

#include <iterator>

namespace
{
// Loaded by name at the launch only; not in the start-up check.
const char* const g_Frames[] = {
    "sshlo0.bmp", "sshlo0_A.bmp",
    "sshlo1.bmp", "sshlo1_A.bmp",
    "sshlo2.bmp", "sshlo2_A.bmp",
    "sshlo3.bmp", "sshlo3_A.bmp",
    "sshlo4.bmp", "sshlo4_A.bmp",
    "sshlo5.bmp", "sshlo5_A.bmp"};
const CKovoSoundFileName g_ExplosionSound("mkshoot6.wav");
} // namespace

CMkSpeedShotProperties& CMkWeaponSuperShot::GetProperties()
{
    // The record is a function-local static, built on the first call and shared by every
    // CMkWeaponSuperShot; 75.0f is passed to its constructor.
    static CMkSpeedShotProperties s_Properties(75.0f);
    return s_Properties;
}

const CKovoSoundFileName& CMkWeaponSuperShot::GetExplosionSound()
{
    return g_ExplosionSound;
}

void CMkWeaponSuperShot::AddFrameNames(std::vector<std::string>& a_Names)
{
    // The list holds names in pairs, so the count passed is 12 / 2 = 6 (bitmap, alpha map) pairs.
    AppendPairs(a_Names, g_Frames, static_cast<int>(std::size(g_Frames) / 2));
    SetFrameTime50();
}

void CMkWeaponSuperShot::LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction)
{
    // The sprite keeps the launch's scale: these shots read no Size.
    ApplySpeedShotProperties(GetProperties(), a_File, a_Section, a_Direction);
}

CKovoGO* CMkWeaponSuperShot::CreateExplosion()
{
    CKovoExplosionA* explosion = MkProjectileExplosionSeam::Make(g_ExplosionSound, EXPLOSION_KIND, EXPLOSION_SIZE);
    // Only a made explosion is activated; null means the seam has no maker and no explosion is
    // placed.
    if (explosion != nullptr)
        explosion->SetActive(true);
    return explosion;
}
