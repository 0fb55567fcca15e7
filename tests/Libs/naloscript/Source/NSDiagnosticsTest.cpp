// The diagnostics reporter: counting, the 100-error stop, log and console forms, the filter.
#include "ScriptLogFixture.h"

#include "NSDiagnostics.h"

#include <gtest/gtest.h>

namespace
{
// The reporter is a shared singleton that keeps counts and records. Each test therefore resets it,
// with echo off, and resets the warning filter both before and after running.
class DiagnosticsTest : public ScriptLogTest
{
protected:
    void SetUp() override
    {
        ScriptLogTest::SetUp();
        ResetWarningFilter();
        Diagnostics().Reset(false);
    }
    void TearDown() override
    {
        Diagnostics().Reset(false);
        ResetWarningFilter();
        ScriptLogTest::TearDown();
    }
    static CNSDiagnostics& Diagnostics() { return CNSDiagnostics::Instance(); }
};
}  // namespace

TEST_F(DiagnosticsTest, WarningForAnItemLogsOneLine)
{
    // A warning is logged as "Warning W4003:" with the item name as third context. Warnings do not
    // add to the error count.
    Diagnostics().ReportForItem("Speed", 4003, "variable not used");
    EXPECT_EQ(LogText(), "Warning W4003:Speed:variable not used\n");
    EXPECT_EQ(Diagnostics().GetErrorCount(), 0);
    ASSERT_EQ(Diagnostics().GetDiagnostics().size(), 1u);
    const CNSDiagnostic& record = Diagnostics().GetDiagnostics()[0];
    EXPECT_EQ(record.m_Code, 4003);
    EXPECT_EQ(record.m_ThirdContext, "Speed");
    EXPECT_EQ(record.m_Message, "variable not used");
    // The item context lasts for one report only.
    Diagnostics().Report(1045, "math error %d", 3013);
    EXPECT_EQ(Diagnostics().GetDiagnostics()[1].m_ThirdContext, "");
    EXPECT_EQ(Diagnostics().GetErrorCount(), 1);
}

TEST_F(DiagnosticsTest, LabelsAndAllContexts)
{
    // Codes 1000 and 1046 map to errors, 2001 and 2005 to fatal errors, and 1047 and 4001 to
    // warnings.
    EXPECT_STREQ(NSDiagnosticLabel(1000), "Error C");
    EXPECT_STREQ(NSDiagnosticLabel(1046), "Error C");
    EXPECT_STREQ(NSDiagnosticLabel(2001), "Fatal Error F");
    EXPECT_STREQ(NSDiagnosticLabel(2005), "Fatal Error F");
    EXPECT_STREQ(NSDiagnosticLabel(1047), "Warning W");
    EXPECT_STREQ(NSDiagnosticLabel(4001), "Warning W");

    // Reset(true) clears the reporter and turns console echo on.
    Diagnostics().Reset(true);
    Diagnostics().SetHeader("Compiling");
    Diagnostics().SetFileName("level.ns");
    Diagnostics().SetLine(12);
    Diagnostics().SetFirstContext("first");
    Diagnostics().SetSecondContext("second");
    Diagnostics().SetFourthContext("fourth");
    testing::internal::CaptureStdout();
    Diagnostics().ReportForItem("Item", 1000, "optimization error");
    // The console form runs fourth, second and item together and leaves out the first context. The
    // log form joins fourth, first and item with dots and leaves out the second. Both start with
    // the header line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Compiling\nlevel.ns(12): Error C1000: fourthsecondItemoptimization error\n");
    EXPECT_EQ(LogText(), "Compiling\nlevel.ns(12):Error C1000:fourth.first.Item:optimization error\n");
}

TEST_F(DiagnosticsTest, EchoIsOffUntilResetTurnsItOn)
{
    testing::internal::CaptureStdout();
    Diagnostics().Report(4001, "const not used");
    Diagnostics().Message("free %s", "text");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // With echo off nothing reaches stdout. Message text goes to the log without a newline and is
    // not recorded.
    EXPECT_EQ(LogText(), "Warning W4001:const not used\nfree text");
    EXPECT_EQ(Diagnostics().GetDiagnostics().size(), 1u);  // messages are not recorded

    Diagnostics().Reset(true);
    testing::internal::CaptureStdout();
    Diagnostics().Message("shown");
    Diagnostics().Report(4004, "argument not used");
    // On the console, Message ends its text with a newline, and the warning has a space after its
    // colon, unlike the log form.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "shown\nWarning W4004: argument not used\n");
}

TEST_F(DiagnosticsTest, WithoutALogRecordsAreStillKept)
{
    // With the log closed, reports are still recorded and counted.
    NSCloseLog();
    Diagnostics().Report(1000, "optimization error");
    EXPECT_EQ(Diagnostics().GetDiagnostics().size(), 1u);
    EXPECT_EQ(Diagnostics().GetErrorCount(), 1);
}

TEST_F(DiagnosticsTest, TheHundredAndFirstErrorStopsWithFatal2001)
{
    // 100 errors and 10 warnings pass. The 101st error is recorded and counted, then a fatal 2001
    // is appended and also counted, giving 102 errors and 100 + 10 + 1 + 1 = 112 records before
    // CFatalErrorThrow is thrown.
    for (int i = 0; i < 100; ++i)
        ASSERT_NO_THROW(Diagnostics().Report(1000, "optimization error"));
    for (int i = 0; i < 10; ++i)
        ASSERT_NO_THROW(Diagnostics().Report(4002, "variable assigned but not referenced"));
    EXPECT_EQ(Diagnostics().GetErrorCount(), 100);
    EXPECT_THROW(Diagnostics().Report(1045, "Math error %d", 1), CFatalErrorThrow);
    EXPECT_EQ(Diagnostics().GetErrorCount(), 102);
    const auto& records = Diagnostics().GetDiagnostics();
    ASSERT_EQ(records.size(), 112u);
    EXPECT_EQ(records[110].m_Code, 1045);
    EXPECT_EQ(records[111].m_Code, 2001);
    EXPECT_EQ(records[111].m_Message, "Error count exceeds 100, quitting");

    Diagnostics().Reset(false);
    EXPECT_EQ(Diagnostics().GetErrorCount(), 0);
    EXPECT_TRUE(Diagnostics().GetDiagnostics().empty());
}

TEST_F(DiagnosticsTest, FatalErrorsThrowButDoNotTriggerTheStop)
{
    // ReportFatal records once, counts one error and throws, with no 2001 record added.
    EXPECT_THROW(Diagnostics().ReportFatal(2002, "fatal %d", 2), CFatalErrorThrow);
    EXPECT_EQ(Diagnostics().GetErrorCount(), 1);
    EXPECT_EQ(Diagnostics().GetDiagnostics().size(), 1u);
}

TEST_F(DiagnosticsTest, WarningFilterAppliesToReadyMessages)
{
    // "wd4003" disables only 4003. The std::string form of Report is filtered, so the first record
    // is 4002 and the formatted 4003 becomes the second.
    DisableWarning("wd4003");
    EXPECT_FALSE(IsWarningEnabled(4003));
    EXPECT_TRUE(IsWarningEnabled(4002));
    Diagnostics().Report(4003, std::string("variable not used"));
    Diagnostics().Report(4002, std::string("variable assigned but not referenced"));
    // The formatted form is not filtered.
    Diagnostics().Report(4003, "%s", "variable not used");
    ASSERT_EQ(Diagnostics().GetDiagnostics().size(), 2u);
    EXPECT_EQ(Diagnostics().GetDiagnostics()[0].m_Code, 4002);

    // "wd" alone disables every code, including error 1000, which is neither recorded nor counted.
    DisableWarning("wd");
    EXPECT_FALSE(IsWarningEnabled(1000));
    Diagnostics().Report(1000, std::string("optimization error"));
    EXPECT_EQ(Diagnostics().GetErrorCount(), 0);

    ResetWarningFilter();
    // After the two leading characters, "  -12abc" is read as -12 and "abc" as 0.
    DisableWarning("xx  -12abc");
    EXPECT_FALSE(IsWarningEnabled(-12));
    DisableWarning("xxabc");
    EXPECT_FALSE(IsWarningEnabled(0));
}
