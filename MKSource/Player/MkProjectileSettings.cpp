/*
 * Gives every projectile kind its settings file by difficulty, its section name by type number, a
 * seconds-to-milliseconds conversion and a checked float read. A bad value or an unknown level
 * goes to the application's error report, and the default or the Normal level is used instead.
 */
#include "MkProjectileSettings.h"

#include "KovoApplicationLink.h"
#include "KovoGame.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloSetting.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
void Report(int a_Line, const std::string& a_Text)
{
    CKovoApplicationLink::Get().ReportErrorAt(__FILE__, a_Line, a_Text);
}

bool Allowed(float a_Value, EMkSettingCheck a_Check)
{
    // Infinity and NaN fail every check, Finite included.
    if (!std::isfinite(a_Value))
        return false;
    switch (a_Check)
    {
    case EMkSettingCheck::Finite:
        return true;
    case EMkSettingCheck::LifeTime:
        return a_Value >= 0.0f && a_Value <= MK_MAX_PROJECTILE_LIFETIME;
    case EMkSettingCheck::Colour:
        return a_Value >= 0.0f && a_Value <= 255.0f;
    case EMkSettingCheck::Seconds:
        return a_Value >= 0.0f && a_Value <= 1000000.0f;
    }
    // A check value outside the four names is refused.
    return false;
}
} // namespace

std::string GetProjectileSettingsFileNameFor(int a_DifficultyLevel)
{
    static const char* const s_Names[] = {"Easy", "Normal", "Hard"};
    if (a_DifficultyLevel < 0 || a_DifficultyLevel > 2)
    {
        // Level 5, for instance, is reported and gives .\Settings\ProjectileNormal.ini.
        Report(__LINE__, NaloFormat("unknown difficulty level %d, the projectiles use Normal", a_DifficultyLevel));
        a_DifficultyLevel = 1;
    }
    return std::string(".\\Settings\\Projectile") + s_Names[a_DifficultyLevel] + ".ini";
}

std::string GetProjectileSettingsFileName()
{
    const CKovoGame* game = CKovoGame::Find();
    NALO_ASSERT_TEXT(game != nullptr, "m_Game", std::string());
    return GetProjectileSettingsFileNameFor(game->GetDifficultyLevel());
}

std::string GetProjectileTypeName(int a_Type)
{
    // Indexed by type - 1.
    static const char* const s_Sections[PROJECTILETYPE_COUNT] = {
        "MkBone", "MkEnemyShot", "MkGoo",  "MkJesterBall", "MkMagma",    "MkMushRoom",
        "MkPoison", "MkPowerShot", "MkShot", "MkSkull",      "MkSuperShot"};
    // Type 1 gives MkBone and 11 gives MkSuperShot; 0 gives index -1 and trips the assert.
    const int index = a_Type - 1;
    NALO_ASSERT_TEXT(index >= 0 && index < PROJECTILETYPE_COUNT, "index >= 0 && index < PROJECTILETYPE_COUNT",
                     "unknown projectile type");
    return s_Sections[index];
}

int32_t MsFromSeconds(float a_Seconds)
{
    // 1.5 s gives 1500; -0.0015 s gives -1.5 and truncates to -1; 3000000 s passes 2^31 and
    // saturates.
    const float ms = a_Seconds * 1000.0f;
    // 2^31 is exact in a float; NaN goes to the low end.
    if (!(ms > -2147483648.0f))
        return std::numeric_limits<int32_t>::min();
    if (!(ms < 2147483648.0f))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(ms);
}

float ReadProjectileFloat(const std::string& a_File, const std::string& a_Section, const char* a_Key,
                          float a_Default, EMkSettingCheck a_Check)
{
    CNaloSetting setting(a_Key, a_Section, a_Default, a_File);
    // The setting's own reading turns "inf", "nan" and overflowing texts
    // into 0; they are no values a flight can use, so they are told apart here.
    float raw = 0.0f;
    // An "inf" text parses here to infinity, so it reaches Allowed and is refused instead of
    // becoming 0.
    const bool parsed = std::sscanf(setting.GetValue().c_str(), "%f", &raw) == 1;
    // A text sscanf cannot read, or any finite one, goes through the setting's own float reading.
    const float value = parsed && !std::isfinite(raw) ? raw : setting.GetFloat();
    if (Allowed(value, a_Check))
        return value;
    // The report names the raw text, not the parsed number, and the default follows it.
    Report(__LINE__, NaloFormat("Invalid value '%s' for setting %s, in section %s, in file %s; the default %f is used",
                                setting.GetValue().c_str(), a_Key, a_Section.c_str(), a_File.c_str(),
                                static_cast<double>(a_Default)));
    return a_Default;
}
