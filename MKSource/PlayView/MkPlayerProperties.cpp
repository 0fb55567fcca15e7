// The hero's game values and their section of the player profile.
#include "MkPlayerProperties.h"

#include "MkPlayerLimits.h"
#include "MkRangedSettings.h"

#include "KovoPlayerProfile.h"
#include "KovoSubLevel.h"
#include "KovoSubLevelSettings.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Key names of the profile, indexed by ProfileKey, so their order must match the enum.
constexpr const char* c_Keys[] = {"MaxHealth", "Health", "Life", "MagicPotion", "MirrorPart", "Skill", "Score",
                                  "TotalScore"};
// All five skill bits, 1 + 2 + 4 + 8 + 16, the upper bound of a stored skill mask.
constexpr int c_AllSkills = 31;
// Upper bound of the stored Health, which LoadFromProfile then cuts down to the maximum health.
constexpr float c_BigHealth = 100000.0f;

// A count plus a change, capped for a gain and floored for a loss, in 64
// bits so that no sum overflows.
int Changed(int a_Value, int a_Change, int a_Cap)
{
    const int64_t sum = static_cast<int64_t>(a_Value) + a_Change;
    // A change below 1, zero included, is floored at 0 and never capped, so a change of 0 leaves a
    // value above the cap as it is. E.g. 3 with -5 gives 0, and 9990 with +20 under cap 9999 gives
    // 9999.
    if (a_Change < 1)
        return static_cast<int>(std::max<int64_t>(sum, 0));
    return static_cast<int>(std::min<int64_t>(sum, a_Cap));
}
} // namespace

CMkPlayerProperties::CMkPlayerProperties(CKovoGO* a_Player) : m_Player(a_Player)
{
    // Starting values come from the shared limits; the potion and mirror-part maximums are the
    // limits' own caps.
    const CMkPlayerLimits& limits = CMkPlayerLimits::Get();
    m_Health = limits.m_MaxHealth;
    m_MaxHealth = limits.m_MaxHealth;
    m_Lives = limits.m_InitialLifes;
    m_Score = limits.m_StartScore;
    m_TotalScore = limits.m_StartScore;
    m_Potions = limits.m_InitialPotions;
    m_MaxPotions = limits.m_LimitMaxPotions;
    m_MirrorParts = limits.m_InitialParts;
    m_MaxMirrorParts = limits.m_LimitMaxParts;

    const std::string file = GetPlayerIniFileName();
    const std::string& section = CMkPlayerLimits::GetSection();
    // Each setting gets its key name, section Player of the player's ini file and a default. The
    // Health default is LimitMaxHealth, as in LoadFromProfile.
    m_Profile[KEY_MAX_HEALTH] = std::make_unique<CNaloSetting>(c_Keys[KEY_MAX_HEALTH], section, limits.m_MaxHealth, file);
    m_Profile[KEY_HEALTH] = std::make_unique<CNaloSetting>(c_Keys[KEY_HEALTH], section, limits.m_LimitMaxHealth, file);
    m_Profile[KEY_LIFE] = std::make_unique<CNaloSetting>(c_Keys[KEY_LIFE], section, limits.m_InitialLifes, file);
    m_Profile[KEY_MAGIC_POTION] =
        std::make_unique<CNaloSetting>(c_Keys[KEY_MAGIC_POTION], section, limits.m_InitialPotions, file);
    m_Profile[KEY_MIRROR_PART] =
        std::make_unique<CNaloSetting>(c_Keys[KEY_MIRROR_PART], section, limits.m_InitialParts, file);
    m_Profile[KEY_SKILL] = std::make_unique<CNaloSetting>(c_Keys[KEY_SKILL], section, 0, file);
    m_Profile[KEY_SCORE] = std::make_unique<CNaloSetting>(c_Keys[KEY_SCORE], section, limits.m_StartScore, file);
    m_Profile[KEY_TOTAL_SCORE] =
        std::make_unique<CNaloSetting>(c_Keys[KEY_TOTAL_SCORE], section, limits.m_StartScore, file);
}

CMkPlayerProperties::~CMkPlayerProperties() = default;

void CMkPlayerProperties::OnEnterSubLevel(CNaloRCPointer<CKovoSubLevel> a_New)
{
    LoadFromProfile(a_New);
}

// Copies the current values into the eight settings as text without writing the file;
// SaveToProfile writes them after calling this.
void CMkPlayerProperties::StoreProfileValues()
{
    // The health is kept as a decimal like the maximum: saved as a whole
    // number it would lose its fraction at every sub-level change.
    m_Profile[KEY_MAX_HEALTH]->SetValue(NaloFormat("%f", static_cast<double>(m_MaxHealth)));
    m_Profile[KEY_HEALTH]->SetValue(NaloFormat("%f", static_cast<double>(m_Health)));
    m_Profile[KEY_LIFE]->SetValue(NaloFormat("%d", m_Lives));
    m_Profile[KEY_MAGIC_POTION]->SetValue(NaloFormat("%d", m_Potions));
    m_Profile[KEY_MIRROR_PART]->SetValue(NaloFormat("%d", m_MirrorParts));
    m_Profile[KEY_SKILL]->SetValue(NaloFormat("%d", m_Skills));
    m_Profile[KEY_SCORE]->SetValue(NaloFormat("%d", m_Score));
    m_Profile[KEY_TOTAL_SCORE]->SetValue(NaloFormat("%d", m_TotalScore));
}

void CMkPlayerProperties::SaveToProfile(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    // Stores first so that the file gets the current values, not those of the last load.
    NALO_ASSERT(a_SubLevel.IsNotNull());
    StoreProfileValues();
    for (const std::unique_ptr<CNaloSetting>& setting : m_Profile)
        setting->WriteToIniFile();
}

void CMkPlayerProperties::LoadFromProfile(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    NALO_ASSERT(a_SubLevel.IsNotNull());
    const CMkPlayerLimits& limits = CMkPlayerLimits::Get();
    const std::string file = GetPlayerIniFileName();
    const std::string& section = CMkPlayerLimits::GetSection();
    // The maximum health is kept within 0..LimitMaxHealth before Health is read, because Health is
    // then cut down to it.
    m_MaxHealth = ReadMkFloatSetting("MaxHealth", section, limits.m_MaxHealth, 0.0f, limits.m_LimitMaxHealth, file);
    m_Health = ReadMkFloatSetting("Health", section, limits.m_LimitMaxHealth, 0.0f, c_BigHealth, file);
    // A new profile's health defaults to the cap of the maximum: the hero
    // never starts above its own maximum.
    m_Health = std::min(m_Health, m_MaxHealth);
    // Lives may load as -1, the value AddLives leaves when no life is left.
    m_Lives = ReadMkIntSetting("Life", section, limits.m_InitialLifes, -1, limits.m_LimitMaxLifes, file);
    m_Score = ReadMkIntSetting("Score", section, limits.m_StartScore, 0, limits.m_LimitMaxScore, file);
    m_Potions = ReadMkIntSetting("MagicPotion", section, limits.m_InitialPotions, 0, POTION_CAP, file);
    // MaxMirrorPart is read before MirrorPart because it is the upper bound of MirrorPart's range.
    m_MaxMirrorParts =
        ReadMkIntSetting("MaxMirrorPart", section, limits.m_LimitMaxParts, 0, limits.m_LimitMaxParts, file);
    m_MirrorParts = ReadMkIntSetting("MirrorPart", section, limits.m_InitialParts, 0, m_MaxMirrorParts, file);
    m_Skills = ReadMkIntSetting("Skill", section, 0, 0, c_AllSkills, file);
    m_TotalScore = ReadMkIntSetting("TotalScore", section, limits.m_StartScore, 0, limits.m_LimitMaxScore, file);
    // The settings take the loaded, clamped values before potions and score are cleared for the
    // sub-level, so they hold the profile's values until the next store.
    StoreProfileValues();

    // Every sub-level starts without potions and with a score of 0.
    m_Potions = 0;
    m_Score = 0;
    // GameType comes from section General of the player file and is kept to 0 or 1. A 1 replaces
    // the loaded skills with the sub-level's StandardSkill from the game settings file.
    if (ReadMkIntSetting("GameType", "General", 0, 0, 1, file) != 0)
        m_Skills = ReadMkIntSetting("StandardSkill", a_SubLevel->GetSubLevelSettings().GetSection(), 0, 0,
                                    c_AllSkills, GetGameIniFileName());
}

bool CMkPlayerProperties::AddHealth(float a_Amount, bool /*a_Flag*/, bool a_Force)
{
    // A zero amount takes this branch too and only re-caps the health at the maximum, which
    // SetHealth relies on.
    if (a_Amount >= 0.0f)
    {
        m_Health = std::min(m_Health + a_Amount, m_MaxHealth);
        return true;
    }
    // Only a loss is refused under invulnerability or god mode, and a_Force overrides both.
    if ((IsInvulnerable() || IsGodMode()) && !a_Force)
        return false;
    m_Health = std::max(m_Health + a_Amount, 0.0f);
    return true;
}

void CMkPlayerProperties::SetHealth(float a_Health)
{
    m_Health = a_Health;
    // Caps a value above the maximum; a negative value is kept as it is, so IsDead then answers
    // true.
    AddHealth(0.0f, false, false);
}

bool CMkPlayerProperties::AddMaxHealth(float a_Amount)
{
    if (a_Amount < 0.0f)
        return false;
    // The health itself is not raised; e.g. maximum 18 plus 5 under cap 20 gives 20.
    m_MaxHealth = std::min(m_MaxHealth + a_Amount, CMkPlayerLimits::Get().m_LimitMaxHealth);
    return true;
}

bool CMkPlayerProperties::AddLives(int a_Count)
{
    const int64_t sum = static_cast<int64_t>(m_Lives) + a_Count;
    // A loss is floored at -1 and answers whether the sum reached 0 or more: 0 lives minus 1
    // leaves -1 and false, 2 minus 1 leaves 1 and true.
    if (a_Count < 1)
    {
        m_Lives = static_cast<int>(std::max<int64_t>(sum, -1));
        return sum >= 0;
    }
    m_Lives = static_cast<int>(std::min<int64_t>(sum, CMkPlayerLimits::Get().m_LimitMaxLifes));
    return true;
}

bool CMkPlayerProperties::AddScore(int a_Count)
{
    m_Score = Changed(m_Score, a_Count, CMkPlayerLimits::Get().m_LimitMaxScore);
    return true;
}

bool CMkPlayerProperties::AddTotalScore(int a_Count)
{
    m_TotalScore = Changed(m_TotalScore, a_Count, CMkPlayerLimits::Get().m_LimitMaxScore);
    return true;
}

bool CMkPlayerProperties::AddMoneyBags(int a_Count)
{
    m_MoneyBags = Changed(m_MoneyBags, a_Count, CMkPlayerLimits::Get().m_LimitMoneyBags);
    return true;
}

void CMkPlayerProperties::AddKills(int a_Count)
{
    // The sum is taken in 64 bits, so a cap of INT32_MAX keeps the result inside int.
    m_Kills = Changed(m_Kills, a_Count, INT32_MAX);
}

bool CMkPlayerProperties::AddPotions(int a_Count)
{
    m_Potions = Changed(m_Potions, a_Count, POTION_CAP);
    if (m_Potions > POTION_CAP)
        m_Potions = POTION_CAP;
    return true;
}

void CMkPlayerProperties::SetMaxPotions(int a_Max)
{
    // E.g. 150 with LimitMaxPotions 99 gives 99, and -3 gives 0.
    m_MaxPotions = std::clamp(a_Max, 0, CMkPlayerLimits::Get().m_LimitMaxPotions);
}

bool CMkPlayerProperties::AddMirrorParts(int a_Count)
{
    // The cap is this hero's loaded MaxMirrorPart, not the limit in the game settings.
    m_MirrorParts = Changed(m_MirrorParts, a_Count, m_MaxMirrorParts);
    if (m_MirrorParts > m_MaxMirrorParts)
        m_MirrorParts = m_MaxMirrorParts;
    return true;
}

bool CMkPlayerProperties::HasPotionsFor(int a_Skill) const
{
    const CMkPlayerLimits& limits = CMkPlayerLimits::Get();
    // With the default requirements of 0, every single skill is allowed whatever the potion count.
    switch (a_Skill)
    {
    case SKILL_SHOT:
        return m_Potions >= limits.m_ReqPotionShot;
    case SKILL_POWER_SHOT:
        return m_Potions >= limits.m_ReqPotionPowerShot;
    case SKILL_SUPER_SHOT:
        return m_Potions >= limits.m_ReqPotionSuperShot;
    case SKILL_SUPER_JUMP:
        return m_Potions >= limits.m_ReqPotionSuperJump;
    case SKILL_POWER_MOVE:
        return m_Potions >= limits.m_ReqPotionPowerMove;
    default:
        return m_Potions >= 999;
    }
}

void CMkPlayerProperties::SetRespawnPoint(const Vec3d& a_Position, float a_Heading)
{
    m_RespawnPosition = a_Position;
    m_RespawnAngle = a_Heading;
}
