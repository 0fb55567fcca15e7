// The projectile settings files (one per difficulty), the type numbers and
// their section names, and the checked reading of one float key: every
// projectile kind reads its values through these, so a bad file can never
// make a shot that lives for ever or flies with an endless speed.
#pragma once

#include <cstdint>
#include <string>

// Type numbers of the factory; 0 and anything above PROJECTILETYPE_COUNT make nothing.
enum EMkProjectileType
{
    PROJECTILETYPE_BONE = 1,
    PROJECTILETYPE_ENEMYSHOT = 2,
    PROJECTILETYPE_GOO = 3,
    PROJECTILETYPE_JESTERBALL = 4,
    PROJECTILETYPE_MAGMA = 5,
    PROJECTILETYPE_MUSHROOM = 6,
    PROJECTILETYPE_POISON = 7,
    PROJECTILETYPE_POWERSHOT = 8,
    PROJECTILETYPE_SHOT = 9,
    PROJECTILETYPE_SKULL = 10,
    PROJECTILETYPE_SUPERSHOT = 11,
};
constexpr int PROJECTILETYPE_COUNT = 11;

// ".\Settings\Projectile" + "Easy", "Normal" or "Hard" + ".ini" by the game's
// difficulty level. Asserts "m_Game" without a game; a level outside 0..2 is
// reported and read as Normal.
std::string GetProjectileSettingsFileName();
// The same for a given level (what the game's level maps to).
std::string GetProjectileSettingsFileNameFor(int a_DifficultyLevel);

// The section a type reads ("MkBone" .. "MkSuperShot"); a type outside
// 1..PROJECTILETYPE_COUNT asserts "index >= 0 && index < PROJECTILETYPE_COUNT".
std::string GetProjectileTypeName(int a_Type);

// Seconds to whole milliseconds, truncated toward zero; values beyond the
// 32-bit range saturate.
int32_t MsFromSeconds(float a_Seconds);

// What a key's value must be; a value that is not is reported (file,
// section, key, value) and replaced by the default.
enum class EMkSettingCheck
{
    Finite,   // any finite number (speeds, gravity, damage, sizes)
    LifeTime, // seconds, 0 to MK_MAX_PROJECTILE_LIFETIME
    Colour,   // 0 to 255
    Seconds,  // whole-second counts, 0 to 1000000
};
constexpr float MK_MAX_PROJECTILE_LIFETIME = 86400.0f;

// One float key of a projectile section with its default (a missing key is
// written back with it, as every setting does).
float ReadProjectileFloat(const std::string& a_File, const std::string& a_Section, const char* a_Key,
                          float a_Default, EMkSettingCheck a_Check);
