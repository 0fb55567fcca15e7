// Levels and their sub-levels, the progress settings of levels and
// sub-levels, and the play statistics a sub-level saves and reads back.
#include "GameTestSupport.h"

#include "KovoLevel.h"
#include "KovoSubLevelSettings.h"

#include "NaloDataError.h"
#include "NaloIniFileSystem.h"
#include "NaloSetting.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace gametest;
using kovotest::ReadFile;
using kovotest::RunInChild;
using kovotest::WriteFile;

namespace
{
class KovoLevelTest : public GameTest
{
protected:
    // Wraps a new sub-level in a counted pointer, the form AddSubLevel takes.
    static CNaloRCPointer<CKovoSubLevel> SubLevel(const std::string& a_Name, const std::string& a_World)
    {
        return CNaloRCPointer<CKovoSubLevel>(new CKovoSubLevel(a_Name, a_World));
    }
    // True only when the file exists and holds the text somewhere. A file not yet written counts
    // as false, which lets tests check what has or has not been saved so far.
    static bool Has(const std::string& a_File, const std::string& a_Text)
    {
        return std::filesystem::exists(a_File) && ReadFile(a_File).find(a_Text) != std::string::npos;
    }
};
} // namespace

TEST_F(KovoLevelTest, SubLevelsAreFoundByNameIndexAndWorldFile)
{
    CNaloRCPointer<CKovoLevel> level(new CKovoLevel("Level1"));
    // SubLevel1_2 goes in first; the indexes below show the level keeps them sorted by name.
    level->AddSubLevel(SubLevel("SubLevel1_2", "Level1_2.bsp"));
    level->AddSubLevel(SubLevel("SubLevel1_1", "Level1_1.bsp"));
    ASSERT_EQ(level->GetNrOfSubLevels(), 2);
    EXPECT_EQ(level->GetSubLevel(0)->GetName(), "SubLevel1_1");
    EXPECT_EQ(level->GetSubLevel(1)->GetName(), "SubLevel1_2");
    // Name lookup is case-sensitive, so "sublevel1_1" finds nothing.
    EXPECT_TRUE(level->FindSubLevelByName("sublevel1_1").IsNull());
    EXPECT_EQ(level->FindSubLevelIndex("SubLevel1_2"), 1);
    EXPECT_EQ(level->FindSubLevelIndex("SubLevel9_9"), -1);
    // World-file lookup ignores case and the .bsp extension: "level1_2" finds Level1_2.bsp, and
    // the full name works too.
    EXPECT_EQ(level->FindSubLevelByWorldFileName("level1_2")->GetName(), "SubLevel1_2");
    EXPECT_EQ(level->FindSubLevelByWorldFileName("Level1_1.bsp")->GetName(), "SubLevel1_1");
    EXPECT_TRUE(level->FindSubLevelByWorldFileName("Level1_3").IsNull());

    // A second SubLevel1_1 is refused even though its world file differs.
    EXPECT_EQ(FailedCheck([&] { level->AddSubLevel(SubLevel("SubLevel1_1", "Other.bsp")); }),
              "FindSubLevelByName( a_SubLevel->GetName() )== 0");
    EXPECT_EQ(FailedCheck([&] { level->AddSubLevel(CNaloRCPointer<CKovoSubLevel>()); }), "a_SubLevel.IsNotNull()");
    // With two sub-levels, index 2 fails the range check.
    EXPECT_EQ(FailedCheck([&] { level->GetSubLevel(2); }), "(a_Index >= 0) && (a_Index<m_SubLevels.Count())");
}

TEST_F(KovoLevelTest, ALevelLetsGoOfASubLevelStillHeldElsewhereWithoutFreeingIt)
{
    CNaloRCPointer<CKovoSubLevel> kept = SubLevel("SubLevel1_1", "Level1_1.bsp");
    {
        CNaloRCPointer<CKovoLevel> level(new CKovoLevel("Level1"));
        // kept holds a second count on this sub-level, so the level's destruction cannot be the
        // last release.
        level->AddSubLevel(kept);
        level->AddSubLevel(SubLevel("SubLevel1_2", "Level1_2.bsp"));
    }
    bool reported = false;
    // Destroying the level while SubLevel1_1 is still held writes a "still in use" line to the
    // error log.
    for (const std::string& line : ErrorLogLines())
        reported = reported || line.find("sublevel SubLevel1_1 is still in use") != std::string::npos;
    EXPECT_TRUE(reported);
    // The other holder still has a whole sub-level (the sanitizer watches).
    EXPECT_EQ(kept->GetUseCount(), 1);
    EXPECT_EQ(kept->GetName(), "SubLevel1_1");
    // The sub-level is exited before kept lets go, as the other tests also do before the last
    // release.
    kept->Exit();
}

TEST_F(KovoLevelTest, LevelSettingsSortKeyItemsAndWriteCompletionAtOnce)
{
    // The file names Torch and axe; Player1 sets the flag for item 1.
    WriteFile("Settings/GAME.INI", "[Level1]\nNrOfKeyItems=2\nKeyItem1=Torch\nKeyItem2=axe\n");
    WriteFile("Settings/Player1.ini", "[Level1]\nHasKeyItem1=1\n");
    {
        CKovoLevelSettings settings("Level1");
        ASSERT_EQ(settings.GetNrOfKeyItems(), 2);
        // The names are sorted ignoring case, so axe comes before Torch; a case-sensitive order
        // would put Torch first.
        EXPECT_EQ(settings.GetKeyItem(0), "axe");
        EXPECT_EQ(settings.GetKeyItem(1), "Torch");
        EXPECT_TRUE(settings.GetHasKeyItem(0)); // flag 1 belongs to axe
        // An index beyond the two items gives false, not a failure.
        EXPECT_FALSE(settings.GetHasKeyItem(4));
        settings.SetCompleted(true);
        settings.SetCurrentSubLevel("SubLevel1_2");
        // SetCompleted and SetCurrentSubLevel each write to the player file at once.
        EXPECT_TRUE(Has("Settings/Player1.ini", "Completed=1"));
        EXPECT_TRUE(Has("Settings/Player1.ini", "CurrentSubLevel=SubLevel1_2"));
        settings.SetLastPlayedDateTimeNow();
        // The last-played time is written only when the settings are destroyed, at the closing
        // brace.
        EXPECT_FALSE(Has("Settings/Player1.ini", "LastPlayedDateTime="));
    }
    EXPECT_TRUE(Has("Settings/Player1.ini", "LastPlayedDateTime="));

    CKovoLevelSettings empty("Level2");
    // A level with no section in the file has no key items.
    EXPECT_EQ(empty.GetNrOfKeyItems(), 0);
    EXPECT_FALSE(empty.GetHasKeyItem(4));

    // A name given twice, or a count beyond the names the file holds, is the
    // file's fault: named by key, section and file.
    const std::string file = NaloIniFullPath(GetGameIniFileName());
    const struct
    {
        const char* m_Keys;
        std::string m_Fault;
    } cases[] = {
        {"NrOfKeyItems=2\nKeyItem1=Axe\nKeyItem2=axe\n",
         "Setting KeyItem2 of section [Level3] in " + file + " names the key item 'axe' as KeyItem1 does"},
        {"NrOfKeyItems=100000\nKeyItem1=Axe\n", "Setting KeyItem3 of section [Level3] in " + file +
                                                     " is missing or empty, as KeyItem2 is (NrOfKeyItems=100000)"},
    };
    for (const auto& c : cases)
    {
        WriteFile("Settings/GAME.INI", std::string("[Level3]\n") + c.m_Keys);
        // Dropping the ini instance makes the next settings object read the rewritten file.
        CNaloIniFileSystem::DeleteInstance();
        std::string failure;
        try
        {
            CKovoLevelSettings twice("Level3");
        }
        catch (const CNaloDataError& e)
        {
            failure = e.m_Message;
        }
        // Every fault message ends with the same explanation after the specific part.
        EXPECT_EQ(failure, c.m_Fault + ": each key item of the level needs a name of its own");
    }
}

TEST_F(KovoLevelTest, SubLevelSettingsDefaultsHealthRepairAndWhatSaveWrites)
{
    // A stored health of 0 tests the repair.
    WriteFile("Settings/Player1.ini", "[SubLevel1_1]\nHealth=0\n");
    {
        CKovoSubLevelSettings settings("SubLevel1_1");
        EXPECT_FALSE(settings.GetCompleted());
        EXPECT_EQ(settings.GetSecretsFound(), 0);
        EXPECT_EQ(settings.GetTimePlayedSeconds(), 0);
        EXPECT_EQ(settings.GetShotsHit(), 0);
        EXPECT_EQ(settings.GetHealth(), 100.0f); // 0 is repaired and saved
        EXPECT_TRUE(Has("Settings/Player1.ini", "Health=100.000000"));

        // The value 1500 is saved as 1.500000, so the number passed is in thousandths of the unit
        // in the file.
        settings.SetTimePlayedSeconds(1500);
        EXPECT_EQ(settings.GetTimePlayedSeconds(), 1500);
        settings.SetShotsTotal(9);
        settings.Save();
        EXPECT_TRUE(Has("Settings/Player1.ini", "TimePlayedSeconds=1.500000"));
        // Save does not write ShotsTotal; it appears only once the settings are destroyed.
        EXPECT_FALSE(Has("Settings/Player1.ini", "ShotsTotal"));
        // 39600000 is brought down to 36000000, the ten-hour limit in the same thousandths.
        settings.SetTimePlayedSeconds(11 * 3600 * 1000); // clamped to ten hours
        EXPECT_EQ(settings.GetTimePlayedSeconds(), 36000 * 1000);
    }
    EXPECT_TRUE(Has("Settings/Player1.ini", "ShotsTotal=9"));
}

TEST_F(KovoLevelTest, SaveCountsWritesTotalsAndResultsThatTheNextRunReadsBack)
{
    // Both child runs use the test's folder, so the second reads the files the first wrote.
    const std::filesystem::path folder = std::filesystem::current_path();
    ASSERT_EQ(RunInChild(folder,
                         [] {
                             CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("SubLevel1_1"));
                             // The outputs start at -1, so the zero sum below shows GetSecrets
                             // really wrote zeros.
                             int32_t total = -1, found = -1;
                             subLevel->IncNrSecrets();
                             subLevel->IncNrSecrets();
                             subLevel->IncSecretsFound();
                             subLevel->IncShotsHit();
                             // Not completed: nothing to report.
                             subLevel->GetSecrets(total, found);
                             EXPECT_EQ(total + found, 0);
                             EXPECT_EQ(subLevel->GetTimePlayed(), 0);
                             subLevel->GetSubLevelSettings().SetCompleted(true);
                             subLevel->GetSecrets(total, found);
                             // Once the sub-level is completed, the two secrets counted and the
                             // one found are reported.
                             EXPECT_EQ(total, 2);
                             EXPECT_EQ(found, 1);
                             // SaveCounts writes the total to GAME.INI and the results to
                             // Player1.ini, then clears the in-memory secret count.
                             subLevel->SaveCounts();
                             EXPECT_EQ(subLevel->GetNrSecrets(), 0);
                             subLevel->Exit();
                         }),
              0);
    EXPECT_TRUE(Has("Settings/GAME.INI", "NrSecrets=2"));
    // NrGrobbers is written as 0 even though nothing counted it.
    EXPECT_TRUE(Has("Settings/GAME.INI", "NrGrobbers=0"));
    EXPECT_TRUE(Has("Settings/Player1.ini", "SecretsFound=1"));
    EXPECT_TRUE(Has("Settings/Player1.ini", "ShotsHit=1"));

    ASSERT_EQ(RunInChild(folder,
                         [] {
                             CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("SubLevel1_1"));
                             int32_t total = -1, found = -1, fired = -1, hit = -1;
                             subLevel->GetSecrets(total, found);
                             subLevel->GetShots(fired, hit);
                             // Read back only from the files: 2 secrets and 1 found. No shots
                             // fired were saved, so fired is 0, and hit is 1.
                             EXPECT_EQ(total, 2);
                             EXPECT_EQ(found, 1);
                             EXPECT_EQ(fired, 0);
                             EXPECT_EQ(hit, 1);
                             EXPECT_EQ(subLevel->GetTimePlayed(), 0);
                             // A sub-level whose file has no health reads 100.
                             EXPECT_EQ(subLevel->GetSubLevelSettings().GetHealth(), 100.0f);
                             subLevel->Exit();
                         }),
              0);
}
