// The debug switches: each written with its default at its first use, a
// switch never used stays out of the file, and a change is read at once.
#include "KovoDebugSwitches.h"
#include "KovoGlobalSettings.h"

#include "UtilityTestSupport.h"

#include <string>
#include <utility>
#include <vector>

using kovotest::ReadFile;
using kovotest::RunInChild;
using kovotest::WriteFile;

namespace
{
using Accessor = CNaloSetting& (*)();
// The order matters: the first test calls the accessors in this order and expects the file lines
// in the same order. DebugDriver defaults to 1, and every other switch defaults to 0.
const std::vector<std::pair<Accessor, std::string>> kSwitches = {
    {GET_GLOBAL_SETTING_DebugPrintInfo, "DebugPrintInfo=0"},
    {GET_GLOBAL_SETTING_DebugSecretCommands, "DebugSecretCommands=0"},
    {GET_GLOBAL_SETTING_DebugScript, "DebugScript=0"},
    {GET_GLOBAL_SETTING_DebugLoading, "DebugLoading=0"},
    {GET_GLOBAL_SETTING_DebugStartup, "DebugStartup=0"},
    {GET_GLOBAL_SETTING_DebugCommand, "DebugCommand=0"},
    {GET_GLOBAL_SETTING_DebugLowEndPC, "DebugLowEndPC=0"},
    {GET_GLOBAL_SETTING_DebugGameState, "DebugGameState=0"},
    {GET_GLOBAL_SETTING_DebugParentChild, "DebugParentChild=0"},
    {GET_GLOBAL_SETTING_DebugCleanup, "DebugCleanup=0"},
    {GET_GLOBAL_SETTING_DebugSound, "DebugSound=0"},
    {GET_GLOBAL_SETTING_DebugDamage, "DebugDamage=0"},
    {GET_GLOBAL_SETTING_DebugDriver, "DebugDriver=1"},
    {GET_GLOBAL_SETTING_DebugWindowsMessage, "DebugWindowsMessage=0"},
    {GET_GLOBAL_SETTING_DebugMouse, "DebugMouse=0"},
    {GET_GLOBAL_SETTING_DebugDInput, "DebugDInput=0"},
    {GET_GLOBAL_SETTING_DebugActorLighting, "DebugActorLighting=0"},
    {GET_GLOBAL_SETTING_DebugAnyActor, "DebugAnyActor=0"},
    {GET_GLOBAL_SETTING_DebugFont, "DebugFont=0"},
    {GET_GLOBAL_SETTING_DebugBitmap, "DebugBitmap=0"},
    {GET_GLOBAL_SETTING_DebugSprite, "DebugSprite=0"},
    {GET_GLOBAL_SETTING_DebugProjectile, "DebugProjectile=0"},
    {GET_GLOBAL_SETTING_DebugKeys, "DebugKeys=0"},
    {GET_GLOBAL_SETTING_DebugDisableCoronas, "DebugDisableCoronas=0"},
    {GET_GLOBAL_SETTING_DebugSkipHighASCIIValues, "DebugSkipHighASCIIValues=0"},
    {GET_GLOBAL_SETTING_DebugDisplayMessage, "DebugDisplayMessage=0"},
    {GET_GLOBAL_SETTING_DebugPlanetoid, "DebugPlanetoid=0"},
    {GET_GLOBAL_SETTING_DebugWayPoint, "DebugWayPoint=0"},
    {GET_GLOBAL_SETTING_DebugFontNoAntialias, "DebugFontNoAntialias=0"},
    {GET_GLOBAL_SETTING_DebugModel, "DebugModel=0"},
    {GET_GLOBAL_SETTING_DebugUseConsole, "DebugUseConsole=0"},
    {GET_GLOBAL_SETTING_DebugSkipFonts, "DebugSkipFonts=0"},
};

class DebugSwitches : public kovotest::TempFolderTest
{
};
} // namespace

TEST_F(DebugSwitches, EachSwitchIsWrittenWithItsDefaultAtItsFirstUse)
{
    ASSERT_EQ(kSwitches.size(), 32u);
    // The folder is copied so the lambda holds its own copy rather than reaching into the fixture.
    const auto folder = m_Folder;
    // Each RunInChild body starts with no switch used yet, so the first use of every switch
    // happens inside it; the call must return 0.
    ASSERT_EQ(RunInChild(m_Folder,
                         [folder] {
                             std::string expected = "[Debug]\r\n";
                             for (const auto& [accessor, line] : kSwitches)
                             {
                                 CNaloSetting& setting = accessor();
                                 // A second call returns the same object, so each switch exists
                                 // once.
                                 EXPECT_EQ(&setting, &accessor()) << line;
                                 EXPECT_EQ(setting.GetSection(), "Debug");
                                 // The default is the last digit of the expected line minus '0':
                                 // "DebugDriver=1" gives 1.
                                 EXPECT_EQ(setting.GetInt(), line.back() - '0') << line;
                                 expected += line + "\r\n";
                                 // After each first use the file holds exactly the lines used so
                                 // far, in the order of use, with CRLF line ends.
                                 EXPECT_EQ(ReadFile(folder / "DAREVED.INI"), expected) << line;
                             }
                         }),
              0);
}

TEST_F(DebugSwitches, ASwitchNeverUsedStaysOutAndChangesAreReadAtOnce)
{
    // The file already has DebugSkipFonts=1, which must win over the default of 0.
    WriteFile(m_Folder / "DAREVED.INI", "[Debug]\r\nDebugSkipFonts=1\r\n");
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             EXPECT_TRUE(GET_GLOBAL_SETTING_DebugSkipFonts().GetBool());
                             // DebugDriver is read with its default of 1; this first use is what
                             // adds it to the file.
                             EXPECT_FALSE(GET_GLOBAL_SETTING_DebugDriver().GetInt() == 0);
                             // DebugPrintInfo is never accessed in this run, so it never appears
                             // in the list of settings.
                             for (CNaloSetting* s = CNaloSetting::GetFirst(); s; s = s->GetNext())
                                 EXPECT_NE(s->GetName(), "DebugPrintInfo");
                             // As the console changes it: the next test sees the new value.
                             GET_GLOBAL_SETTING_DebugSkipFonts().SetValue("0");
                             // SetValue takes effect at once: the very next read gives false.
                             EXPECT_FALSE(GET_GLOBAL_SETTING_DebugSkipFonts().GetBool());
                         }),
              0);
    // The changed value is written back, DebugDriver is appended by its first use, and the unused
    // DebugPrintInfo is absent.
    EXPECT_EQ(ReadFile(m_Folder / "DAREVED.INI"), "[Debug]\r\nDebugSkipFonts=0\r\nDebugDriver=1\r\n");
}
