// The hero's values: the limits of GAME.INI, the changes with their caps
// and floors, and section Player of the player profile (load, save, game
// type, bad values).
#include "MkPlayerLimits.h"
#include "MkPlayerProperties.h"

#include "GameTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class PlayerPropertiesTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        CMkPlayerLimits::Forget();
    }
    void TearDown() override
    {
        CMkPlayerLimits::Forget();
        GameTest::TearDown();
    }
    // The profile file that SaveToProfile writes, read back whole so the saved keys can be
    // searched.
    std::string Profile() const { return kovotest::ReadFile(m_Folder / "Settings" / "Player1.ini"); }
    std::string ErrorLog() const
    {
        // Joins the logged error lines with newlines, so that one find can search every report
        // together.
        std::string text;
        for (const std::string& line : ErrorLogLines())
            text += line + "\n";
        return text;
    }
};

// Without any profile keys, the values come from the GAME.INI defaults: maximum health 10, three
// lives, 99 potions shown at most and five mirror parts.
TEST_F(PlayerPropertiesTest, ANewProfileStartsAtTheLimitsWithTheHealthAtItsMaximum)
{
    CMkPlayerProperties properties(nullptr);
    properties.LoadFromProfile(MakeSubLevel());
    EXPECT_FLOAT_EQ(properties.GetMaxHealth(), 10.0f);
    // The profile's default health is the cap of the maximum (20); the
    // hero never starts above its own maximum.
    EXPECT_FLOAT_EQ(properties.GetHealth(), 10.0f);
    EXPECT_EQ(properties.GetLives(), 3);
    EXPECT_EQ(properties.GetPotions(), 0);
    EXPECT_EQ(properties.GetScore(), 0);
    EXPECT_EQ(properties.GetMaxPotions(), 99);
    EXPECT_EQ(properties.GetMaxMirrorParts(), 5);
    EXPECT_FALSE(properties.IsDead());
}

TEST_F(PlayerPropertiesTest, ASaveWritesThePlayerKeysInOrderAndTheHealthReadsBackUnchanged)
{
    {
        // Saved before any load, so no key is in the file yet.
        CMkPlayerProperties properties(nullptr);
        properties.AddHealth(-2.1f, false, false);
        properties.AddLives(2);
        properties.AddPotions(4);
        properties.AddMirrorParts(2);
        properties.AddSkills(IMkPlayerProperties::SKILL_SHOT | IMkPlayerProperties::SKILL_SUPER_JUMP);
        properties.AddScore(120);
        properties.AddTotalScore(900);
        properties.SaveToProfile(MakeSubLevel());
    }
    // Health is 10 - 2.1 = 7.9 and lives are 3 + 2 = 5; the two skill bits OR together to 9.
    const std::string profile = Profile();
    const std::vector<std::string> keys = {"MaxHealth=10.000000", "Health=7.900000", "Life=5",  "MagicPotion=4",
                                           "MirrorPart=2",        "Skill=9",         "Score=120", "TotalScore=900"};
    // Each search starts just past the previous match, so a key written earlier than expected is
    // not found and fails the check.
    size_t at = 0;
    for (const std::string& key : keys)
    {
        const size_t found = profile.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " in\n" << profile;
        at = found + key.size();
    }
    // A fresh object loading the same profile proves the values came from the file and not from
    // the first object's state.
    CMkPlayerProperties again(nullptr);
    again.LoadFromProfile(MakeSubLevel());
    EXPECT_FLOAT_EQ(again.GetHealth(), 7.9f);
    EXPECT_EQ(again.GetLives(), 5);
    EXPECT_EQ(again.GetMirrorParts(), 2);
    EXPECT_EQ(again.GetTotalScore(), 900);
    // Every sub-level starts without potions and with a score of 0; in game
    // type 0 the skills survive.
    EXPECT_EQ(again.GetPotions(), 0);
    EXPECT_EQ(again.GetScore(), 0);
    EXPECT_EQ(again.GetSkills(), 9);
}

TEST_F(PlayerPropertiesTest, ChangesAreCappedAndFlooredAsEachValueAsks)
{
    CMkPlayerProperties p(nullptr);
    // AddLives returns false once the count drops below zero: 3 - 4 = -1, and 0 - 1 = -1; 1 - 1 =
    // 0 still returns true.
    EXPECT_FALSE(p.AddLives(-4));
    EXPECT_EQ(p.GetLives(), -1);
    EXPECT_TRUE(p.AddLives(1));
    EXPECT_FALSE(p.AddLives(-1)); // 0 lives less one: no life left
    EXPECT_EQ(p.GetLives(), -1);
    EXPECT_TRUE(p.AddLives(2));
    EXPECT_TRUE(p.AddLives(-1));
    EXPECT_EQ(p.GetLives(), 0);
    // 1000 more lives stop at the cap of 99.
    p.AddLives(1000);
    EXPECT_EQ(p.GetLives(), 99);

    // The potions' own cap is 100, above the shown maximum of 99.
    p.AddPotions(500);
    EXPECT_EQ(p.GetPotions(), 100);
    p.SetMaxPotions(150);
    EXPECT_EQ(p.GetMaxPotions(), 99);
    p.AddPotions(-300);
    EXPECT_EQ(p.GetPotions(), 0);

    // Two additions of 2147483000 would overflow an int; the score still ends at its cap of 9999,
    // and a large negative addition stops at 0.
    p.AddScore(2147483000);
    p.AddScore(2147483000);
    EXPECT_EQ(p.GetScore(), 9999);
    p.AddScore(-20000);
    EXPECT_EQ(p.GetScore(), 0);
    p.AddMoneyBags(-3);
    EXPECT_EQ(p.GetMoneyBags(), 0);
    p.AddMirrorParts(9);
    EXPECT_EQ(p.GetMirrorParts(), 5);
    p.AddKills(-1);
    EXPECT_EQ(p.GetKills(), 0);

    // A negative raise of the maximum is refused; 50 more stops at the cap of 20, and SetHealth is
    // held to that maximum.
    EXPECT_FALSE(p.AddMaxHealth(-1.0f));
    EXPECT_TRUE(p.AddMaxHealth(50.0f));
    EXPECT_FLOAT_EQ(p.GetMaxHealth(), 20.0f);
    p.SetHealth(35.0f);
    EXPECT_FLOAT_EQ(p.GetHealth(), 20.0f);

    // Damage is refused in god mode or while invulnerable unless forced.
    p.SetGodMode(true);
    EXPECT_FALSE(p.AddHealth(-5.0f, false, false));
    EXPECT_FLOAT_EQ(p.GetHealth(), 20.0f);
    EXPECT_TRUE(p.AddHealth(-5.0f, false, true));
    EXPECT_FLOAT_EQ(p.GetHealth(), 15.0f);
    p.SetGodMode(false);
    p.SetInvulnerable(true, 1000);
    EXPECT_FALSE(p.AddHealth(-1.0f, false, false));
    p.SetInvulnerable(false, -1);
    // Damage of 100 against 15 health leaves the hero dead, and RestoreHealth refills to the
    // maximum of 20.
    EXPECT_TRUE(p.AddHealth(-100.0f, false, false));
    EXPECT_TRUE(p.IsDead());
    p.RestoreHealth();
    EXPECT_FLOAT_EQ(p.GetHealth(), 20.0f);

    // A value that is no single skill bit compares with 999.
    p.AddPotions(100);
    EXPECT_TRUE(p.HasPotionsFor(IMkPlayerProperties::SKILL_SUPER_SHOT));
    EXPECT_FALSE(p.HasPotionsFor(3));
    // 6 sets skill bits 2 and 4; removing 2 leaves only 4.
    p.AddSkills(6);
    p.RemoveSkills(2);
    EXPECT_TRUE(p.HasSkill(4));
    EXPECT_FALSE(p.HasSkill(2));
    p.SetRespawnPoint(Vec3d{1.0f, 2.0f, 3.0f}, 4.5f);
    EXPECT_FLOAT_EQ(p.GetRespawnPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(p.GetRespawnAngle(), 4.5f);
}

TEST_F(PlayerPropertiesTest, OutsideGameTypeZeroTheSkillsAreTheSubLevelsStandardSkill)
{
    // GameType 1 ignores the profile's Skill of 31 and takes StandardSkill from the GAME.INI
    // section named after the sub-level.
    kovotest::WriteFile(m_Folder / "Settings" / "Player1.ini", "[General]\r\nGameType=1\r\n[Player]\r\nSkill=31\r\n");
    kovotest::WriteFile(m_Folder / "Settings" / "GAME.INI", "[SubLevel1_2]\r\nStandardSkill=3\r\n");
    CMkPlayerProperties properties(nullptr);
    properties.OnEnterSubLevel(MakeSubLevel("SubLevel1_2"));
    EXPECT_EQ(properties.GetSkills(), 3);
}

TEST_F(PlayerPropertiesTest, BadValuesAreReportedAndGiveTheirDefaultOrAreClamped)
{
    // GAME.INI MaxHealth 30 is above its LimitMaxHealth and is held to 25; the unreadable
    // InitialLifes falls back to 3, and the negative LimitMaxLifes is raised to 0.
    kovotest::WriteFile(m_Folder / "Settings" / "GAME.INI",
                        "[Player]\r\nMaxHealth=30\r\nLimitMaxHealth=25\r\nInitialLifes=many\r\nLimitMaxLifes=-5\r\n");
    // The profile's MaxHealth of 1e9 is held to the limit of 25, and the NaN Health falls back to
    // that maximum; each bad key must leave a report.
    kovotest::WriteFile(m_Folder / "Settings" / "Player1.ini",
                        "[General]\r\nGameType=7\r\n[Player]\r\nMaxHealth=1e9\r\nHealth=nan\r\nLife=x\r\n"
                        "MagicPotion=-4\r\nSkill=999\r\n");
    const CMkPlayerLimits& limits = CMkPlayerLimits::Get();
    EXPECT_FLOAT_EQ(limits.m_MaxHealth, 25.0f);
    EXPECT_EQ(limits.m_InitialLifes, 3);
    EXPECT_EQ(limits.m_LimitMaxLifes, 0);
    CMkPlayerProperties properties(nullptr);
    properties.LoadFromProfile(MakeSubLevel());
    EXPECT_FLOAT_EQ(properties.GetMaxHealth(), 25.0f);
    EXPECT_FLOAT_EQ(properties.GetHealth(), 25.0f);
    // InitialLifes gives 3, clamped by the broken LimitMaxLifes of 0.
    EXPECT_EQ(properties.GetLives(), 0);
    // Every expected fragment must appear somewhere in the joined log; the order of the reports is
    // not checked.
    const std::string log = ErrorLog();
    for (const char* text : {"MaxHealth 30.000000 is above LimitMaxHealth", "for setting InitialLifes",
                             "for setting LimitMaxLifes", "for setting MaxHealth, in section Player",
                             "for setting Health", "for setting Life,", "for setting MagicPotion",
                             "for setting Skill", "for setting GameType"})
        EXPECT_NE(log.find(text), std::string::npos) << text << " in\n" << log;
}

TEST_F(PlayerPropertiesTest, AProfileWithoutASubLevelFailsItsCheck)
{
    CMkPlayerProperties properties(nullptr);
    // An empty sub-level pointer trips the check in both load and save.
    EXPECT_EQ(gametest::FailedCheck([&] { properties.LoadFromProfile(CNaloRCPointer<CKovoSubLevel>()); }),
              "a_SubLevel.IsNotNull()");
    EXPECT_EQ(gametest::FailedCheck([&] { properties.SaveToProfile(CNaloRCPointer<CKovoSubLevel>()); }),
              "a_SubLevel.IsNotNull()");
}
} // namespace
