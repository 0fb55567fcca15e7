// A sub-level's settings and totals in the game.
#include "MkSubLevelSettings.h"

#include "MkPlayerLimits.h"
#include "MkRangedSettings.h"

#include "KovoPlayerProfile.h"

#include "NaloFormat.h"

#include <utility>

namespace
{
// Keeps a read total within int while leaving room for any count.
constexpr int c_BigTotal = 1000000000;
// 31 is the five bits 1 << 0 through 1 << 4 that CMKPlayer::EnableSkillBit can set.
constexpr int c_AllSkills = 31;
constexpr float c_BigHealth = 100000.0f;
} // namespace

// Each member setting is built like the Health read below, with nullptr in the default's place, so
// Save supplies the value for a key the profile lacks.
CMkSubLevelSettings::CMkSubLevelSettings(const std::string& a_SectionName)
    : CKovoSubLevelSettings(a_SectionName),
      m_SectionName(a_SectionName),
      m_MaxHealth("MaxHealth", a_SectionName, GetPlayerIniFileName(), nullptr),
      m_Life("Life", a_SectionName, GetPlayerIniFileName(), nullptr),
      m_Score("Score", a_SectionName, GetPlayerIniFileName(), nullptr),
      m_MagicPotion("MagicPotion", a_SectionName, GetPlayerIniFileName(), nullptr),
      m_MaxMagicPotion("MaxMagicPotion", a_SectionName, GetPlayerIniFileName(), nullptr),
      m_MirrorPart("MirrorPart", a_SectionName, GetPlayerIniFileName(), nullptr),
      m_MaxMirrorPart("MaxMirrorPart", a_SectionName, GetPlayerIniFileName(), nullptr),
      m_Skill("Skill", a_SectionName, GetPlayerIniFileName(), nullptr)
{
    // Read without a default, so that a missing key is not written into the
    // profile: outside game type 0 the sub-level's section stays unwritten.
    const CNaloSetting health("Health", a_SectionName, GetPlayerIniFileName(), nullptr);
    // When Health is present it is read with the range 0..c_BigHealth. "-5" is reported and gives
    // 0; "abc" is reported and gives m_MaxHealth.
    SetHealth(health.HasValue() ? ReadMkFloatSetting("Health", a_SectionName, CMkPlayerLimits::Get().m_MaxHealth, 0.0f,
                                                     c_BigHealth, GetPlayerIniFileName())
                                : CMkPlayerLimits::Get().m_MaxHealth);
}

CMkSubLevelSettings::~CMkSubLevelSettings() = default;

void CMkSubLevelSettings::Save()
{
    // Read with the range 0..1. A non-numeric GameType is reported and counts as 0, so saving goes
    // on; "3" is clamped to 1 and nothing is written.
    if (ReadMkIntSetting("GameType", "General", 0, 0, 1, GetPlayerIniFileName()) != 0)
        return;
    // The framework's values are saved before the hero's.
    CKovoSubLevelSettings::Save();
    // A key the profile does not hold yet is written with its default.
    const CMkPlayerLimits& limits = CMkPlayerLimits::Get();
    // The defaults are built as text for SetValue. MaxHealth goes through %f with the float
    // widened to double for the varargs, so 100 becomes "100.000000".
    const std::pair<CNaloSetting*, std::string> settings[] = {
        {&m_MaxHealth, NaloFormat("%f", static_cast<double>(limits.m_LimitMaxHealth))},
        {&m_Life, NaloFormat("%d", limits.m_InitialLifes)},
        {&m_Score, NaloFormat("%d", limits.m_StartScore)},
        {&m_MagicPotion, NaloFormat("%d", limits.m_InitialPotions)},
        {&m_MaxMagicPotion, NaloFormat("%d", limits.m_LimitMaxPotions)},
        {&m_MirrorPart, NaloFormat("%d", limits.m_InitialParts)},
        {&m_MaxMirrorPart, NaloFormat("%d", limits.m_LimitMaxParts)},
        {&m_Skill, std::string("0")}};
    for (const auto& [setting, value] : settings)
    {
        // A value already held is kept. Every setting is written either way, so the profile's
        // section gets all eight keys.
        if (!setting->HasValue())
            setting->SetValue(value);
        setting->WriteToIniFile();
    }
}

int CMkSubLevelSettings::ReadTotal(const char* a_Key, int a_Maximum) const
{
    // Reads from the game file, not the profile. Default 0 and minimum 0 mean a missing or
    // non-numeric key answers 0 and a negative one clamps to 0. A value above a_Maximum clamps to
    // it.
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
    // "40" is reported and answers 31.
    return ReadTotal("StandardSkill", c_AllSkills);
}
