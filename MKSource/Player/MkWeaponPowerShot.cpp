/*
 * Gives the power shot its frame table, its shared speed-shot settings with 75 as the explosion
 * radius fallback, and an explosion with a fixed sound, kind and size. LoadSettings goes through
 * the speed-shot path, so the shot accelerates and carries a recharge time and radius.
 * CreateExplosion asks the explosion seam for an object and activates it.
 */
#include "MkWeaponPowerShot.h"

#include "MkProjectileExplosionSeam.h"
#include "MkSpeedShotProperties.h"
#include "KovoBitmapWithAlpha.h"

#include "KovoExplosionA.h"
#include "KovoSoundFileName.h"

#include <iterator>

namespace
{
// Declared for the start-up check that every listed file exists.
const CKovoBitmapWithAlpha g_Frames[] = {
    {"psht0.bmp", "psht0_a.bmp"},
    {"psht1.bmp", "psht1_a.bmp"},
    {"psht2.bmp", "psht2_a.bmp"},
    {"psht3.bmp", "psht3_a.bmp"},
    {"psht4.bmp", "psht4_a.bmp"},
    {"psht5.bmp", "psht5_a.bmp"}};
const CKovoSoundFileName g_ExplosionSound("mkshoot5.wav");
} // namespace

CMkSpeedShotProperties& CMkWeaponPowerShot::GetProperties()
{
    // Built on first call and shared by every power shot.
    static CMkSpeedShotProperties s_Properties(75.0f);
    return s_Properties;
}

const CKovoSoundFileName& CMkWeaponPowerShot::GetExplosionSound()
{
    return g_ExplosionSound;
}

void CMkWeaponPowerShot::AddFrameNames(std::vector<std::string>& a_Names)
{
    AppendFrames(a_Names, g_Frames, static_cast<int>(std::size(g_Frames)));
    SetFrameTime50();
}

void CMkWeaponPowerShot::LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction)
{
    // The sprite keeps the launch's scale: these shots read no Size.
    ApplySpeedShotProperties(GetProperties(), a_File, a_Section, a_Direction);
}

CKovoGO* CMkWeaponPowerShot::CreateExplosion()
{
    CKovoExplosionA* explosion = MkProjectileExplosionSeam::Make(g_ExplosionSound, EXPLOSION_KIND, EXPLOSION_SIZE);
    // A null from the seam means the burst places no explosion.
    if (explosion != nullptr)
        explosion->SetActive(true);
    return explosion;
}
