// A sub-level's settings in the game: the framework's progress values, the
// hero's values per sub-level in the same section of the player profile,
// and the sub-level's totals from ".\Settings\GAME.INI" (section = the
// sub-level's name) that the results screen, the HUD and the player
// properties compare against.
#pragma once

#include "KovoSubLevelSettings.h"

#include "NaloSetting.h"

#include <string>

class CMkSubLevelSettings : public CKovoSubLevelSettings
{
public:
    explicit CMkSubLevelSettings(const std::string& a_SectionName);
    ~CMkSubLevelSettings() override;

    // Only in game type 0 (GameType of section General of the profile):
    // the framework's values, then MaxHealth, Life, Score, MagicPotion,
    // MaxMagicPotion, MirrorPart, MaxMirrorPart and Skill. Any other game
    // type writes nothing. A key the profile lacks is written with its
    // default: MaxHealth LimitMaxHealth, Life InitialLifes, Score StartScore,
    // MagicPotion InitialPotions, MaxMagicPotion LimitMaxPotions, MirrorPart
    // InitialParts, MaxMirrorPart LimitMaxParts, Skill 0 (GAME.INI Player).
    void Save() override;

    // The totals, read at every call; a missing key answers 0, a negative
    // or non-numeric one is reported and answers 0.
    int GetNrSecrets() const;
    int GetNrEnemies() const;
    int GetNrMoneyBags() const;
    int GetNrPotions() const;
    int GetStandardSkill() const;

    const std::string& GetSectionName() const { return m_SectionName; }

private:
    int ReadTotal(const char* a_Key, int a_Maximum) const;

    std::string m_SectionName;
    CNaloSetting m_MaxHealth;
    CNaloSetting m_Life;
    CNaloSetting m_Score;
    CNaloSetting m_MagicPotion;
    CNaloSetting m_MaxMagicPotion;
    CNaloSetting m_MirrorPart;
    CNaloSetting m_MaxMirrorPart;
    CNaloSetting m_Skill;
};
