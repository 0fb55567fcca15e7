// Typed settings: defaults, reading, lazy parsing, write-back, float ranges,
// callbacks, and the failure paths of writing.
#include "NaloException.h"
#include "NaloFloatSetting.h"
#include "NaloIniFileSystem.h"
#include "NaloReportError.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include "AssertTestSupport.h"
#include "UtilityTestSupport.h"

#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

using kovotest::CollectReport;
using kovotest::g_Reports;
using kovotest::ReadFile;
using kovotest::RunInChild;
using kovotest::WriteFile;

namespace
{
// CountCall adds one here on each call. SetUp resets the count to zero.
int g_Calls = 0;
void CountCall(CNaloSetting&)
{
    ++g_Calls;
}

class Setting : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        g_Reports.clear();
        g_Calls = 0;
        // Reports go into g_Reports instead of the error log, so tests can check their exact text.
        SetNaloReportErrorAtHook(CollectReport);
    }
    void TearDown() override
    {
        SetNaloReportErrorAtHook(nullptr);
        // Deleting the INI file-system instance gives the next test a fresh one.
        CNaloIniFileSystem::DeleteInstance();
        TempFolderTest::TearDown();
    }
};
} // namespace

TEST_F(Setting, ReadsFileValuesAndWritesMissingKeysWithTheirDefaults)
{
    WriteFile(m_Folder / "Game.ini", "[General]\r\nLevel = 4\r\nName = Hero\r\nSame=2\r\n");
    {
        // "level", "GENERAL" and "game.ini" all find Level in [General] of Game.ini, so the lookup
        // ignores case in the key, the section and the file name.
        CNaloSetting level("level", "GENERAL", 1, "game.ini");
        CNaloSetting name("Name", "General", "Nobody", "game.ini");
        // The file value equals the default, so the destructor writes nothing new and "Same=2"
        // stays as it is.
        CNaloSetting same("Same", "General", 2, "game.ini");
        CNaloSetting missing("Speed", "General", 1.5f, "game.ini");
        CNaloSetting text("Title", "Other", std::string("Kovo"), "game.ini");
        EXPECT_EQ(level.GetInt(), 4);
        EXPECT_EQ(name.GetValue(), "Hero");
        EXPECT_FLOAT_EQ(missing.GetFloat(), 1.5f);
        EXPECT_FALSE(level.IsChanged());
        // A default that had to stand in for a missing key counts as changed, and that change is
        // what the destructor writes.
        EXPECT_TRUE(missing.IsChanged());
        // Nothing reaches the file before destruction (write-back is off).
        EXPECT_EQ(ReadFile(m_Folder / "Game.ini"), "[General]\r\nLevel = 4\r\nName = Hero\r\nSame=2\r\n");
    }
    // Missing keys are added as "key=value" under their section, with a float given six decimals.
    // A section that does not exist yet is added at the end.
    EXPECT_EQ(ReadFile(m_Folder / "Game.ini"),
              "[General]\r\nLevel = 4\r\nName = Hero\r\nSame=2\r\nSpeed=1.500000\r\n"
              "[Other]\r\nTitle=Kovo\r\n");
}

TEST_F(Setting, ChangedValuesAreWrittenAtOnceWithWriteBackOrAtDestruction)
{
    WriteFile(m_Folder / "a.ini", "[S]\nKey=1\n");
    {
        CNaloSetting later("Key", "S", 0, "a.ini");
        // SetValue returns 1 when the value changes and 0 when it stays the same, as the last call
        // below shows.
        EXPECT_EQ(later.SetValue("2"), 1);
        EXPECT_EQ(ReadFile(m_Folder / "a.ini"), "[S]\nKey=1\n");
    }
    EXPECT_EQ(ReadFile(m_Folder / "a.ini"), "[S]\nKey=2\n");
    {
        CNaloSetting now("Key", "S", 0, "a.ini");
        EXPECT_EQ(now.GetInt(), 2); // the parsed copy follows the writes
        now.SetWriteBack(true);
        EXPECT_EQ(now.SetValue("3"), 1);
        EXPECT_EQ(ReadFile(m_Folder / "a.ini"), "[S]\nKey=3\n");
        EXPECT_EQ(now.SetValue("3"), 0);
    }
}

TEST_F(Setting, ASettingMadeLaterInTheRunReadsAKeyWrittenEarlier)
{
    {
        CNaloSetting first("Result", "Sound", 3, "later.ini");
        first.SetWriteBack(true); // the key was missing: written at once
        first.SetValue("2");
    }
    // The first setting's write is already in the file, so the second setting reads 2 and has
    // nothing of its own to write.
    CNaloSetting second("Result", "Sound", 3, "later.ini");
    EXPECT_EQ(second.GetInt(), 2);
    EXPECT_FALSE(second.IsChanged());
    second.SetWriteBack(true);
    EXPECT_EQ(ReadFile(m_Folder / "later.ini"), "[Sound]\r\nResult=2\r\n");
}

TEST_F(Setting, AFileValueOfAnEqualsSignIsAValue)
{
    WriteFile(m_Folder / "eq.ini", "[S]\nKey = =\n");
    {
        CNaloSetting setting("Key", "S", "default", "eq.ini");
        // Only the first '=' splits the line, and the spaces around the value are trimmed. The
        // setting is unchanged, so the file stays byte for byte.
        EXPECT_EQ(setting.GetValue(), "=");
        EXPECT_FALSE(setting.IsChanged());
    }
    EXPECT_EQ(ReadFile(m_Folder / "eq.ini"), "[S]\nKey = =\n");
}

TEST_F(Setting, NumbersParseLikeTheRuntime)
{
    WriteFile(m_Folder / "n.ini", "[N]\nA=12abc\nB=abc\nC= -7\nD=99999999999\nE=2.5x\n");
    CNaloSetting a("A", "N", 0, "n.ini"), b("B", "N", 5, "n.ini"), c("C", "N", 0, "n.ini"),
        d("D", "N", 0, "n.ini"), e("E", "N", 0, "n.ini");
    // The integers follow the expected conversions: digits stop at the first other character, text
    // gives 0 rather than the default of 5, leading spaces are skipped, and a value too large
    // becomes 2147483647.
    EXPECT_EQ(a.GetInt(), 12);
    EXPECT_EQ(b.GetInt(), 0);
    EXPECT_FALSE(b.GetBool());
    EXPECT_EQ(c.GetInt(), -7);
    EXPECT_EQ(d.GetInt(), 2147483647);
    EXPECT_FLOAT_EQ(e.GetFloat(), 2.5f);
    bool failed = false;
    // "nan" sets the failure flag and gives 0, while an exponent such as "1e3" is accepted.
    EXPECT_EQ(CNaloSetting::ParseFloat("nan", failed), 0.0f);
    EXPECT_TRUE(failed);
    CNaloSetting::ParseFloat("1e3", failed);
    EXPECT_FALSE(failed);
}

TEST_F(Setting, FloatSettingsClampAndRefuseWithReports)
{
    WriteFile(m_Folder / "f.ini", "[F]\nHigh=1.7\nBad=abc\nGood=0.25\n");
    {
        CNaloFloatSetting high("High", "F", 0.5f, 0.0f, 1.0f, "f.ini");
        CNaloFloatSetting bad("Bad", "F", 0.5f, 0.0f, 1.0f, "f.ini");
        CNaloFloatSetting good("Good", "F", 0.5f, 0.0f, 1.0f, "f.ini");
        // A file value above the range is clamped to the maximum and reported. A value that cannot
        // be parsed falls back to the default. Both come back in six-decimal form.
        EXPECT_EQ(high.GetValue(), "1.000000");
        EXPECT_EQ(bad.GetValue(), "0.500000");
        EXPECT_FLOAT_EQ(good.GetFloat(), 0.25f);
        ASSERT_EQ(g_Reports.size(), 2u);
        EXPECT_EQ(g_Reports[0],
                  "Value out of range ( min: 0.000000 <= value: [1.7] <= max: 1.000000 ) for "
                  "setting High, in section F, in file f.ini");
        EXPECT_EQ(g_Reports[1], "Invalid floating point number for setting Bad, in section F, in file f.ini");
        // Text that cannot be parsed returns 4 and keeps the old text. The out-of-range "-3"
        // returns 3 and is clamped to the minimum.
        EXPECT_EQ(good.SetValue("junk"), 4);
        EXPECT_EQ(good.GetValue(), "0.25");
        EXPECT_EQ(good.SetValue("-3"), 3);
        EXPECT_EQ(good.GetValue(), "0.000000");
    }
    EXPECT_EQ(ReadFile(m_Folder / "f.ini"), "[F]\nHigh=1.000000\nBad=0.500000\nGood=0.000000\n");
    // A default outside its own range throws at construction.
    EXPECT_THROW(CNaloFloatSetting("Odd", "F", 2.0f, 0.0f, 1.0f, "f.ini"), CNaloException);
}

TEST_F(Setting, CallbacksRunAtConstructionAndOnEachEffectiveChange)
{
    // The callback runs once at construction. It runs again only when SetValue really changes the
    // value.
    CNaloSetting setting("K", "S", 1, "cb.ini", CountCall);
    EXPECT_EQ(g_Calls, 1);
    setting.SetValue("1");
    EXPECT_EQ(g_Calls, 1);
    setting.SetValue("2");
    EXPECT_EQ(g_Calls, 2);
    // 512 characters is the longest value accepted: 513 throws.
    EXPECT_THROW(setting.SetValue(std::string(513, 'x')), CNaloException);
    EXPECT_EQ(setting.SetValue(std::string(512, 'x')), 1);
}

TEST_F(Setting, SettingsAreListedInConstructionOrder)
{
    std::vector<std::string> before;
    // Settings from outside the test may already be in the list, so the names are counted before
    // and after.
    for (CNaloSetting* s = CNaloSetting::GetFirst(); s; s = s->GetNext())
        before.push_back(s->GetName());
    {
        CNaloSetting first("First", "S", 0, "l.ini");
        CNaloSetting second("Second", "S", 0, "l.ini");
        std::vector<std::string> names;
        for (CNaloSetting* s = CNaloSetting::GetFirst(); s; s = s->GetNext())
            names.push_back(s->GetName());
        ASSERT_EQ(names.size(), before.size() + 2);
        // New settings join the end of the list in construction order and leave it when they are
        // destroyed.
        EXPECT_EQ(names[names.size() - 2], "First");
        EXPECT_EQ(names.back(), "Second");
    }
    size_t count = 0;
    for (CNaloSetting* s = CNaloSetting::GetFirst(); s; s = s->GetNext())
        ++count;
    EXPECT_EQ(count, before.size());
    EXPECT_EQ(GetGameIniFileName(), ".\\Settings\\GAME.INI");
}

TEST_F(Setting, MissingFoldersAreCreatedAndFailedWritesAreReportedOnce)
{
    {
        // The backslash path is used as given, and the folders are created when the destructor
        // writes the file.
        CNaloSetting deep("K", "S", 3, ".\\New\\Folder\\x.ini");
    }
    EXPECT_EQ(ReadFile(m_Folder / "New" / "Folder" / "x.ini"), "[S]\r\nK=3\r\n");

    // A file that cannot be written: a folder stands where the file should.
    std::filesystem::create_directories(m_Folder / "blocked.ini");
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             for (int i = 0; i < 7; ++i)
                             {
                                 CNaloSetting s("K" + std::to_string(i), "S", i, "blocked.ini");
                             }
                         }),
              0);
    const std::string errors = ReadFile(m_Folder / "KovoError01.log");
    EXPECT_NE(errors.find("Some INI file(s) cannot be updated (blocked.ini)"), std::string::npos);
    // All seven settings fail to write, yet find and rfind land on the same place, so the message
    // appears only once.
    EXPECT_EQ(errors.find("cannot be updated"), errors.rfind("cannot be updated"));
}
