// The sub-level's settings in the game: the hero's values per sub-level in
// the profile (written only in game type 0) and the totals of GAME.INI.
#include "MkSubLevelSettings.h"

#include "MkPlayerLimits.h"

#include "GameTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Calls CMkPlayerLimits::Forget before and after each test, so no test sees limits left by
// another.
class SubLevelSettingsTest : public gametest::GameTest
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
    // The tests search this text by substring, so the order of keys and the line endings do not
    // matter.
    std::string Profile() const { return kovotest::ReadFile(m_Folder / "Settings" / "Player1.ini"); }
};

TEST_F(SubLevelSettingsTest, ASaveInGameTypeZeroWritesTheDefaultsOfANewSection)
{
    CMkSubLevelSettings settings("SubLevel1_1");
    // No Player1.ini exists yet, so the game type counts as 0 and Save writes the new section.
    settings.Save();
    const std::string profile = Profile();
    // Floats are written with six decimals; Health 10 is half of MaxHealth 20.
    for (const char* key : {"[SubLevel1_1]", "MaxHealth=20.000000", "Life=3", "Score=0", "MagicPotion=0",
                            "MaxMagicPotion=99", "MirrorPart=0", "MaxMirrorPart=5", "Skill=0", "Health=10.000000"})
        EXPECT_NE(profile.find(key), std::string::npos) << key << " in\n" << profile;
    // Without GAME.INI every total is 0.
    EXPECT_EQ(settings.GetNrSecrets(), 0);
    EXPECT_EQ(settings.GetNrPotions(), 0);
    EXPECT_EQ(settings.GetStandardSkill(), 0);
}

TEST_F(SubLevelSettingsTest, OutsideGameTypeZeroASaveWritesNoSection)
{
    // The profile holds only GameType=1; nothing else differs from the test before.
    kovotest::WriteFile(m_Folder / "Settings" / "Player1.ini", "[General]\r\nGameType=1\r\n");
    CMkSubLevelSettings settings("SubLevel1_1");
    settings.Save();
    // The file keeps just the [General] section written above.
    EXPECT_EQ(Profile().find("[SubLevel1_1]"), std::string::npos) << Profile();
}

TEST_F(SubLevelSettingsTest, TheTotalsComeFromTheTuningFileAndABadOneIsReportedAsZero)
{
    // NrEnemies=-3 is a negative number and NrPotions=lots is no number; the other three values
    // are good.
    kovotest::WriteFile(m_Folder / "Settings" / "GAME.INI",
                        "[SubLevel2_1]\r\nNrSecrets=4\r\nNrEnemies=-3\r\nNrMoneyBags=12\r\nNrPotions=lots\r\n"
                        "StandardSkill=5\r\n");
    CMkSubLevelSettings settings("SubLevel2_1");
    EXPECT_EQ(settings.GetNrSecrets(), 4);
    // The -3 is rejected and answered as 0.
    EXPECT_EQ(settings.GetNrEnemies(), 0);
    EXPECT_EQ(settings.GetNrMoneyBags(), 12);
    EXPECT_EQ(settings.GetNrPotions(), 0);
    EXPECT_EQ(settings.GetStandardSkill(), 5);
    std::string log;
    // The error lines are joined into one string, so each report can be found by substring and the
    // whole log shows when a check fails.
    for (const std::string& line : ErrorLogLines())
        log += line + "\n";
    // Each rejected key is named in a report of its own.
    EXPECT_NE(log.find("for setting NrEnemies"), std::string::npos) << log;
    EXPECT_NE(log.find("for setting NrPotions"), std::string::npos) << log;
}
} // namespace
