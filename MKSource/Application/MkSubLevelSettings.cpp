// A sub-level's settings and totals in the game.
#include "MkSubLevelSettings.h"

#include "MkPlayerLimits.h"
#include "MkRangedSettings.h"

#include "KovoPlayerProfile.h"

namespace
{
// Upper bound passed for each item count of the sub-level.
constexpr int c_BigTotal = 1000000000;
constexpr int c_AllSkills = 31;
constexpr float c_BigHealth = 100000.0f;
} // namespace

// The player values come from this sub-level's section of the player's profile, each defaulting to
// a start or limit value of CMkPlayerLimits; the counts come from the game file through ReadTotal
// instead.
CMkSubLevelSettings::CMkSubLevelSettings(const std::string& a_SectionName)
    : CKovoSubLevelSettings(a_SectionName),
      m_SectionName(a_SectionName),
      m_MaxHealth("MaxHealth", a_SectionName, CMkPlayerLimits::Get().m_LimitMaxHealth, GetPlayerIniFileName()),
      m_Life("Life", a_SectionName, CMkPlayerLimits::Get().m_InitialLifes, GetPlayerIniFileName()),
      m_Score("Score", a_SectionName, CMkPlayerLimits::Get().m_StartScore, GetPlayerIniFileName()),
      m_MagicPotion("MagicPotion", a_SectionName, CMkPlayerLimits::Get().m_InitialPotions, GetPlayerIniFileName()),
      m_MaxMagicPotion("MaxMagicPotion", a_SectionName, CMkPlayerLimits::Get().m_LimitMaxPotions,
                       GetPlayerIniFileName()),
      m_MirrorPart("MirrorPart", a_SectionName, CMkPlayerLimits::Get().m_InitialParts, GetPlayerIniFileName()),
      m_MaxMirrorPart("MaxMirrorPart", a_SectionName, CMkPlayerLimits::Get().m_LimitMaxParts, GetPlayerIniFileName()),
      m_Skill("Skill", a_SectionName, 0, GetPlayerIniFileName())
{
    // Health is read between 0 and c_BigHealth, defaults to the limits' m_MaxHealth and is handed
    // to the base class rather than kept as a setting here.
    SetHealth(ReadMkFloatSetting("Health", a_SectionName, CMkPlayerLimits::Get().m_MaxHealth, 0.0f, c_BigHealth,
                                 GetPlayerIniFileName()));
}

CMkSubLevelSettings::~CMkSubLevelSettings() = default;

void CMkSubLevelSettings::Save()
{
    // Only game type 0 writes anything; any other GameType leaves the profile untouched, including
    // the base class's settings.
    if (ReadMkIntSetting("GameType", "General", 0, 0, 1, GetPlayerIniFileName()) != 0)
        return;
    CKovoSubLevelSettings::Save();
    // The eight player settings are written after the base class, each with its current value.
    for (CNaloSetting* setting :
         {&m_MaxHealth, &m_Life, &m_Score, &m_MagicPotion, &m_MaxMagicPotion, &m_MirrorPart, &m_MaxMirrorPart, &m_Skill})
        setting->WriteToIniFile();
}

// Counts come from the game's ini file, not the player's; each has a default of 0, a lower bound
// of 0 and is read again on every call.
int CMkSubLevelSettings::ReadTotal(const char* a_Key, int a_Maximum) const
{
    return ReadMkIntSetting(a_Key, m_SectionName, 0, 0, a_Maximum, GetGameIniFileName());
}

int CMkSubLevelSettings::GetNrSecrets() const
{
    return ReadTotal("NrSecrets", c_BigTotal);
}

int CMkSubLevelSettings::GetNrEnemies() const
{
    return ReadTotal("NrEnemies", c_BigTotal);
}

int CMkSubLevelSettings::GetNrMoneyBags() const
{
    return ReadTotal("NrMoneyBags", c_BigTotal);
}

int CMkSubLevelSettings::GetNrPotions() const
{
    return ReadTotal("NrPotions", c_BigTotal);
}

int CMkSubLevelSettings::GetStandardSkill() const
{
    return ReadTotal("StandardSkill", c_AllSkills);
}
