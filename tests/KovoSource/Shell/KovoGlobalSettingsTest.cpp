// The global settings: files and defaults written at the first use, values
// already present left alone, the player profile bound once, and the fog
// permission's change callback. Each case runs in its own child process,
// since an accessor keeps its setting for the rest of the run.
#include "KovoGlobalSettings.h"
#include "KovoPlayerProfile.h"

#include "NaloIniFileSystem.h"

#include "AssertTestSupport.h"
#include "UtilityTestSupport.h"

#include <filesystem>

using kovotest::ReadFile;
using kovotest::RunInChild;
using kovotest::WriteFile;

namespace
{
class GlobalSettings : public kovotest::TempFolderTest
{
protected:
    // Reads the machine-wide file from the test's temporary folder, after the child has written
    // it.
    std::string Computer() const { return ReadFile(m_Folder / "Settings" / "Computer.ini"); }
};

// Counts calls of the fog-permission handler.
int g_FogChanges = 0;
void CountFogChange()
{
    ++g_FogChanges;
}
} // namespace

TEST_F(GlobalSettings, FirstUseWritesMissingKeysWithTheirDefaultsAtOnce)
{
    const auto folder = m_Folder;
    ASSERT_EQ(RunInChild(m_Folder,
                         [folder] {
                             // Nothing is on disk before the first accessor call.
                             EXPECT_FALSE(std::filesystem::exists(folder / "Settings" / "Computer.ini"));
                             CNaloSetting& autoSelect = GET_GLOBAL_SETTING_DisplayAutoSelectDriver();
                             // Every call of an accessor returns the same setting object.
                             EXPECT_EQ(&autoSelect, &GET_GLOBAL_SETTING_DisplayAutoSelectDriver());
                             EXPECT_TRUE(autoSelect.GetBool());
                             // Written now, not at exit: the crash protection rests on it.
                             EXPECT_EQ(ReadFile(folder / "Settings" / "Computer.ini"),
                                       "[Display]\r\nAutoSelectDriver=1\r\n");
                             EXPECT_FLOAT_EQ(
                                 GET_GLOBAL_SETTING_SoundAutoSelectLowQualityMemoryTresholdMB().GetFloat(),
                                 40.0f);
                             EXPECT_EQ(GET_GLOBAL_SETTING_InstallCDROM().GetValue(), "E:");
                             EXPECT_EQ(GET_GLOBAL_SETTING_SoundMessage().GetValue(), "");
                             EXPECT_FALSE(GET_GLOBAL_SETTING_DebugProcessAllActorFiles().GetBool());
                             EXPECT_EQ(GET_GLOBAL_SETTING_DisplayQuality().GetInt(), 3);
                             // Stands in the list the console shows.
                             bool listed = false;
                             // The setting is linked into the list that GetFirst and GetNext walk.
                             for (CNaloSetting* s = CNaloSetting::GetFirst(); s; s = s->GetNext())
                                 listed = listed || s == &autoSelect;
                             EXPECT_TRUE(listed);
                         }),
              0);
    // Sections and keys appear in the order of first use, and a float default is written with six
    // decimals.
    EXPECT_EQ(Computer(), "[Display]\r\nAutoSelectDriver=1\r\n"
                          "[Sound]\r\nAutoSelectLowQualityMemoryTresholdMB=40.000000\r\nMessage=\r\n"
                          "[Install]\r\nCDROM=E:\r\n");
    // The debug setting goes to DAREVED.INI. The display quality goes to Player1.ini, the player
    // file used when no GAME.INI gives a number.
    EXPECT_EQ(ReadFile(m_Folder / "DAREVED.INI"), "[Debug]\r\nDebugProcessAllActorFiles=0\r\n");
    EXPECT_EQ(ReadFile(m_Folder / "Settings" / "Player1.ini"), "[Display]\r\nQuality=3\r\n");
}

TEST_F(GlobalSettings, KeysAlreadyPresentKeepTheirValuesAndChangesAreWrittenAtOnce)
{
    WriteFile(m_Folder / "Settings" / "Computer.ini", "[Display]\r\nAutoSelectDriver=0\r\n[Sound]\r\nAllowed=1\r\n");
    const auto folder = m_Folder;
    ASSERT_EQ(RunInChild(m_Folder,
                         [folder] {
                             // The value in the file wins over the default, and reading leaves the
                             // file exactly as it was.
                             EXPECT_FALSE(GET_GLOBAL_SETTING_DisplayAutoSelectDriver().GetBool());
                             EXPECT_EQ(ReadFile(folder / "Settings" / "Computer.ini"),
                                       "[Display]\r\nAutoSelectDriver=0\r\n[Sound]\r\nAllowed=1\r\n");
                             // SetValue writes the file straight away, changing the value where it
                             // stands.
                             GET_GLOBAL_SETTING_SoundAllowed().SetValue("0");
                             EXPECT_EQ(ReadFile(folder / "Settings" / "Computer.ini"),
                                       "[Display]\r\nAutoSelectDriver=0\r\n[Sound]\r\nAllowed=0\r\n");
                         }),
              0);
}

TEST_F(GlobalSettings, PlayerSettingsStayWithTheProfileOfTheirFirstUse)
{
    WriteFile(m_Folder / "Settings" / "GAME.INI", "[Run]\r\nPlayerNumber=2\r\n");
    WriteFile(m_Folder / "Settings" / "Player2.ini", "[Display]\r\nMode=1\r\n");
    const auto folder = m_Folder;
    ASSERT_EQ(RunInChild(m_Folder,
                         [folder] {
                             // PlayerNumber=2 in GAME.INI selects Player2.ini, whose Mode=1
                             // replaces the default.
                             EXPECT_EQ(GetPlayerIniFileName(), ".\\Settings\\Player2.ini");
                             EXPECT_EQ(GET_GLOBAL_SETTING_DisplayMode().GetInt(), 1);
                             // The number is read once per run.
                             WriteFile(folder / "Settings" / "GAME.INI", "[Run]\r\nPlayerNumber=3\r\n");
                             CNaloIniFileSystem::DeleteInstance();
                             // Even after the ini instance is deleted and GAME.INI now says 3, the
                             // number stays 2 for the rest of the run.
                             EXPECT_EQ(GetPlayerNumber(), 2);
                             // The new key is appended to Player2.ini, and neither Player1.ini nor
                             // Player3.ini appears.
                             GET_GLOBAL_SETTING_DisplayEffects().SetValue("1");
                         }),
              0);
    EXPECT_EQ(ReadFile(m_Folder / "Settings" / "Player2.ini"), "[Display]\r\nMode=1\r\nEffects=1\r\n");
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "Settings" / "Player1.ini"));
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "Settings" / "Player3.ini"));
}

TEST_F(GlobalSettings, PlayerNumberOutsideOneToTenFailsOnEveryCall)
{
    // Each bad value runs in its own child, where GetPlayerNumber asserts on the first call and
    // again on the second, so a number outside the range is not kept.
    for (const char* number : {"0", "11"})
    {
        WriteFile(m_Folder / "Settings" / "GAME.INI", std::string("[Run]\r\nPlayerNumber=") + number + "\r\n");
        ASSERT_EQ(RunInChild(m_Folder,
                             [] {
                                 SetNaloAssertHandler(kovotest::RecordingHandler);
                                 EXPECT_ASSERTION(GetPlayerNumber(), "playerNr >= 1 && playerNr <= 10");
                                 EXPECT_ASSERTION(GetPlayerNumber(), "playerNr >= 1 && playerNr <= 10");
                             }),
                  0)
            << number;
    }
}

TEST_F(GlobalSettings, PlayerNumberMinusOneIsReadAgainAtTheNextCall)
{
    WriteFile(m_Folder / "Settings" / "GAME.INI", "[Run]\r\nPlayerNumber=-1\r\n");
    const auto folder = m_Folder;
    ASSERT_EQ(RunInChild(m_Folder,
                         [folder] {
                             // -1 is returned but not kept, so the changed GAME.INI is read at the
                             // next call.
                             EXPECT_EQ(GetPlayerNumber(), -1);
                             WriteFile(folder / "Settings" / "GAME.INI", "[Run]\r\nPlayerNumber=4\r\n");
                             CNaloIniFileSystem::DeleteInstance();
                             EXPECT_EQ(GetPlayerNumber(), 4);
                         }),
              0);
}

TEST_F(GlobalSettings, FogAllowedTellsTheEngineWrapperOfEveryChangeButNotOfItsCreation)
{
    const auto folder = m_Folder;
    ASSERT_EQ(RunInChild(m_Folder,
                         [folder] {
                             // The handler is set before the setting is first used. Creating the
                             // setting with its default does not count as a change.
                             SetFogAllowedChangedHandler(CountFogChange);
                             CNaloSetting& fog = GET_GLOBAL_SETTING_DisplayFogAllowed();
                             EXPECT_EQ(g_FogChanges, 0);
                             fog.SetValue("0");
                             EXPECT_EQ(g_FogChanges, 1);
                             // Setting the value it already has calls nothing.
                             fog.SetValue("0");
                             EXPECT_EQ(g_FogChanges, 1);
                             fog.SetValue("1");
                             EXPECT_EQ(g_FogChanges, 2);
                             // Only the last value is in the file.
                             EXPECT_EQ(ReadFile(folder / "Settings" / "Computer.ini"),
                                       "[Display]\r\nFogAllowed=1\r\n");
                         }),
              0);
}
