// A projectile settings file through the kinds' settings records: no failed
// check, every value finite, life times from 0 to the longest allowed (so
// no shot lives for ever), whole recharge seconds of 0 or more and trail
// colours of 0 to 255.
#include "FuzzInputFile.h"
#include "FuzzQuietLinks.h"

#include "MkMushroomProperties.h"
#include "MkProjectileSettings.h"
#include "MkShotProperties.h"
#include "MkSpeedShotProperties.h"

#include "NaloException.h"
#include "NaloFileSystem.h"
#include "NaloIniFileSystem.h"

#include "Runtime/PlatformProfile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace
{
const char* const c_File = ".\\Settings\\ProjectileNormal.ini";

void Check(bool a_Good)
{
    if (!a_Good)
        std::abort();
}

bool LifeTime(float a_Seconds)
{
    return a_Seconds >= 0.0f && a_Seconds <= MK_MAX_PROJECTILE_LIFETIME;
}

void CheckShot(const CMkShotProperties& a_Shot)
{
    Check(std::isfinite(a_Shot.m_Damage) && std::isfinite(a_Shot.m_Gravity) && std::isfinite(a_Shot.m_InitialSpeed) &&
          std::isfinite(a_Shot.m_Size));
    Check(LifeTime(a_Shot.m_MinimumLifeTime) && LifeTime(a_Shot.m_MaximumLifeTime));
    Check(a_Shot.GetRandomLifeTime() >= 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    // What the input makes the settings write back reaches the file once, at
    // its end, as at the end of a start-up step.
    CPlatformProfileBurst settingsBurst;
    static const bool s_Entered = [] {
        EnterQuietFuzzFolder("projectiles", "Settings");
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        return true;
    }();
    (void)s_Entered;
    WriteFuzzInputFile("Settings/ProjectileNormal.ini", a_Data, a_Size);
    CNaloIniFileSystem::DeleteInstance();
    try
    {
        // One section of each record kind: every key missing from the input
        // is written back.
        CMkShotProperties shot;
        shot.Load(c_File, "MkBone");
        CheckShot(shot);
        CMkMushroomProperties mushroom;
        mushroom.Load(c_File, "MkMushRoom");
        CheckShot(mushroom);
        for (float colour : {mushroom.m_TrailRed, mushroom.m_TrailGreen, mushroom.m_TrailBlue, mushroom.m_TrailAlpha})
            Check(colour >= 0.0f && colour <= 255.0f);
        Check(LifeTime(mushroom.m_TrailFadeTime));
        {
            CMkSpeedShotProperties hero(4.0f);
            hero.Load(c_File, "MkPowerShot");
            Check(std::isfinite(hero.m_Damage) && std::isfinite(hero.m_ExplosionRadius) &&
                  std::isfinite(hero.m_Gravity) && std::isfinite(hero.m_MaximumSpeed) &&
                  std::isfinite(hero.m_SpeedIncreasePerSecond) && std::isfinite(hero.m_InitialSpeed));
            Check(LifeTime(hero.m_MinimumLifeTime) && LifeTime(hero.m_MaximumLifeTime));
            Check(hero.GetRandomLifeTime() >= 0 && hero.GetRechargeSeconds() >= 0);
        }
    }
    catch (const CNaloException&)
    {
        std::abort();
    }
    CNaloIniFileSystem::DeleteInstance();
    return 0;
}
