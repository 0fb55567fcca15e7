// GAME.INI and the player profile through the hero's limits, the profile
// load and the sub-level settings: the input is GAME.INI up to its first
// zero byte, then Player1.ini. No failed check, and every value within its
// limits: health from 0 to the maximum, the maximum within its cap, lives
// from -1, no potions or score after a load, skills within the five bits,
// mirror parts within their maximum, totals of 0 or more.
#include "FuzzQuietLinks.h"

#include "MkPlayerLimits.h"
#include "MkPlayerProperties.h"
#include "MkSubLevelSettings.h"

#include "KovoPlayerProfile.h"
#include "KovoSubLevel.h"

#include "NaloException.h"
#include "NaloFileSystem.h"
#include "NaloIniFileSystem.h"
#include "NaloSetting.h"

#include "Runtime/PlatformProfile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void WriteText(const char* a_Name, const uint8_t* a_Data, size_t a_Size)
{
    if (FILE* f = std::fopen(a_Name, "wb"))
    {
        std::fwrite(a_Data, 1, a_Size, f);
        std::fclose(f);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    // Open, as the program's run holds one: what the input makes the settings
    // write reaches the files once (at DeleteInstance), not a write a setting.
    CPlatformProfileBurst settingsBurst;
    static const bool s_Entered = [] {
        EnterQuietFuzzFolder("mkprofile", "Settings");
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        CNaloSetting::SetDefaultIniFileName(".\\DAREVED.INI");
        // The player number is chosen once per run, before the files vary.
        GetPlayerNumber();
        return true;
    }();
    (void)s_Entered;
    const auto* zero = static_cast<const uint8_t*>(std::memchr(a_Data, 0, a_Size));
    const size_t gameSize = zero != nullptr ? static_cast<size_t>(zero - a_Data) : a_Size;
    WriteText("Settings/GAME.INI", a_Data, gameSize);
    const size_t rest = zero != nullptr ? a_Size - gameSize - 1 : 0;
    WriteText("Settings/Player1.ini", zero != nullptr ? zero + 1 : a_Data, rest);
    CNaloIniFileSystem::DeleteInstance();
    CMkPlayerLimits::Forget();
    try
    {
        const CMkPlayerLimits& limits = CMkPlayerLimits::Get();
        CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("SubLevel1_1"));
        {
            CMkPlayerProperties properties(nullptr);
            properties.LoadFromProfile(subLevel);
            const float health = properties.GetHealth();
            const float maximum = properties.GetMaxHealth();
            if (!std::isfinite(health) || health < 0.0f || health > maximum || maximum > limits.m_LimitMaxHealth ||
                properties.GetLives() < -1 || properties.GetPotions() != 0 || properties.GetScore() != 0 ||
                properties.GetSkills() < 0 || properties.GetSkills() > 31 || properties.GetMirrorParts() < 0 ||
                properties.GetMirrorParts() > properties.GetMaxMirrorParts())
                std::abort();
            properties.AddScore(2147483647);
            properties.AddLives(2147483647);
            if (properties.GetScore() > limits.m_LimitMaxScore || properties.GetLives() > limits.m_LimitMaxLifes)
                std::abort();
        }
        CMkSubLevelSettings settings("SubLevel1_1");
        if (settings.GetNrSecrets() < 0 || settings.GetNrPotions() < 0 || settings.GetStandardSkill() < 0 ||
            settings.GetStandardSkill() > 31)
            std::abort();
    }
    catch (const CNaloException&)
    {
        std::abort();
    }
    CNaloIniFileSystem::DeleteInstance();
    return 0;
}
