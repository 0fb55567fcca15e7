// Formatting limits, trace lines and sinks, the log files of a run and the
// assertion report with its scope stack.
#include "NaloAssert.h"
#include "NaloException.h"
#include "NaloFormat.h"
#include "NaloTrace.h"
#include "NaloTraceScope.h"

#include "UtilityTestSupport.h"

#include <memory>
#include <string>
#include <vector>

using kovotest::ReadFile;
using kovotest::RunInChild;
using kovotest::WriteFile;

namespace
{
// Lines delivered to Collect and Reentrant; each test clears it before use, because sinks are
// plain function pointers with no context.
std::vector<std::string> g_Lines;
void Collect(const char* a_Text)
{
    g_Lines.emplace_back(a_Text);
}
// Ignores its text; it serves only to fill sink slots.
void Other(const char*) {}

// A sink that traces: the inner trace must be dropped, not recurse.
void Reentrant(const char* a_Text)
{
    g_Lines.emplace_back(a_Text);
    NaloTrace("inner");
}

// Each test gets its own folder, so logs and DAREVED.INI written there stay apart.
class Trace : public kovotest::TempFolderTest
{
};
} // namespace

TEST_F(Trace, NaloFormatCutsAt299Characters)
{
    const std::string longText(1000, 'a');
    // A 1000-character result is cut to 299 characters.
    EXPECT_EQ(NaloFormat("%s", longText.c_str()).size(), 299u);
    EXPECT_EQ(NaloFormat("%d-%s", 7, "x"), "7-x");
    EXPECT_EQ(NaloFormat("%s", ""), "");
}

TEST_F(Trace, TraceLinesEndInOneNewlineAndSinksAreTen)
{
    g_Lines.clear();
    ASSERT_TRUE(AddTraceSink(Collect));
    NaloTrace("x");
    // A newline is added unless the format text already ends in one; the next call shows that a
    // newline coming only from an argument still gets another.
    NaloTrace("x\n");
    NaloTrace("%s", "x\n");
    // The text is not read as a format, and null gives a bare newline.
    NaloTraceString("100%s");
    NaloTraceString(nullptr);
    // 500 characters are cut to 298, and the newline brings the line to 299.
    NaloTrace("%s", std::string(500, 'b').c_str());
    ASSERT_EQ(g_Lines.size(), 6u);
    EXPECT_EQ(g_Lines[0], "x\n");
    EXPECT_EQ(g_Lines[1], "x\n");
    EXPECT_EQ(g_Lines[2], "x\n\n");
    EXPECT_EQ(g_Lines[3], "100%s\n");
    EXPECT_EQ(g_Lines[4], "\n");
    EXPECT_EQ(g_Lines[5], std::string(298, 'b') + "\n");
    EXPECT_TRUE(RemoveTraceSink(Collect));

    // Ten slots: the same sink may fill them; the eleventh fails.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(AddTraceSink(Other)) << i;
    EXPECT_FALSE(AddTraceSink(Collect));
    // One removal frees one slot, which lets Collect in; "y" then reaches Collect once.
    EXPECT_TRUE(RemoveTraceSink(Other)); // only the first slot
    EXPECT_TRUE(AddTraceSink(Collect));
    g_Lines.clear();
    NaloTrace("y");
    EXPECT_EQ(g_Lines.size(), 1u);
    RemoveTraceSink(Collect);
    // The nine remaining copies of Other are removed one at a time; a tenth removal finds none.
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(RemoveTraceSink(Other)) << i;
    EXPECT_FALSE(RemoveTraceSink(Other));

    g_Lines.clear();
    // Only "outer" is recorded, because the trace made inside the sink produces no line.
    AddTraceSink(Reentrant);
    NaloTrace("outer");
    RemoveTraceSink(Reentrant);
    EXPECT_EQ(g_Lines, (std::vector<std::string>{"outer\n"}));
}

TEST_F(Trace, OfferedSinksWriteTheLineToStdoutAndToTheDebuggerWhileAdded)
{
    // The debugger's output is stderr here.
    ASSERT_TRUE(AddTraceSink(PrintToStdout));
    // OutputToDebugger writes to stderr here.
    ASSERT_TRUE(AddTraceSink(OutputToDebugger));
    // Both streams are captured before any line is traced.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    NaloTrace("line %d", 1);
    NaloTraceString("100%s");
    EXPECT_TRUE(RemoveTraceSink(OutputToDebugger));
    NaloTrace("line 2");
    EXPECT_TRUE(RemoveTraceSink(PrintToStdout));
    NaloTrace("line 3");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "line 1\n100%s\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "line 1\n100%s\nline 2\n");
    // Removing a sink that is not present returns false.
    EXPECT_FALSE(RemoveTraceSink(OutputToDebugger));
}

TEST_F(Trace, LogNumberCyclesOneToFive)
{
    // The stored number and the number the next run uses.
    const struct
    {
        const char* stored;
        int next;
    } cases[] = {{"5", 1}, {"0", 1}, {"-3", 1}, {"2", 3}, {"4", 5}, {"2147483647", 1}, {"x", 1}};
    for (const auto& c : cases)
    {
        // Each case has its own folder, so the children never share an INI file.
        const auto folder = m_Folder / c.stored;
        WriteFile(folder / "DAREVED.INI", std::string("[Debug]\nDebugFileNumber=") + c.stored + "\n");
        // The child ends with exit(), which writes the settings back to the INI that is read after
        // the child returns.
        EXPECT_EQ(RunInChild(folder,
                             [&] {
                                 EXPECT_EQ(AdvanceDebugFileNumber(), c.next);
                                 // The number is printed with two digits, so 3 gives
                                 // "KovoDebug03.log".
                                 EXPECT_EQ(GetDebugLogFileName(),
                                           NaloFormat("KovoDebug%02d.log", c.next));
                             }),
                  0)
            << c.stored;
        // Rewriting an existing INI keeps its "\n" line ends; an INI created from scratch uses
        // "\r\n", as the last check of the next test shows.
        EXPECT_EQ(ReadFile(folder / "DAREVED.INI"),
                  "[Debug]\nDebugFileNumber=" + std::to_string(c.next) + "\n");
    }
}

TEST_F(Trace, ErrorReportsGoToBothLogsAndTheFirstWriteStartsThemAfresh)
{
    // The "old run" contents must be gone, since the first write of a run truncates each log.
    WriteFile(m_Folder / "KovoDebug01.log", "old run\n");
    WriteFile(m_Folder / "KovoError01.log", "old run\n");
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             AddTraceSink(AppendToDebugLog);
                             NaloTrace("trace %d", 1);
                             // NaloError writes "file (line) : message" to both logs, while
                             // AppendToErrorLog writes only to the error log.
                             NaloError("src\\File.cpp", 12, "went wrong");
                             AppendToErrorLog("only error");
                         }),
              0);
    EXPECT_EQ(ReadFile(m_Folder / "KovoDebug01.log"),
              "trace 1\nsrc\\File.cpp (12) : went wrong\n");
    EXPECT_EQ(ReadFile(m_Folder / "KovoError01.log"),
              "src\\File.cpp (12) : went wrong\n\nonly error\n");
    // A missing DebugFileNumber is written with its default.
    EXPECT_EQ(ReadFile(m_Folder / "DAREVED.INI"), "[Debug]\r\nDebugFileNumber=1\r\n");
}

namespace
{
void Level3()
{
    // The report shows only the file name, whether the path uses backslashes or slashes.
    CNaloTraceScope scope("C:\\src\\Level3.cpp", 30);
    NALO_ASSERT_MSG(1 + 1 == 3, "sums");
}
void Level2()
{
    CNaloTraceScope scope("src/Level2.cpp", 20);
    Level3();
}
} // namespace

TEST_F(Trace, FailedAssertionInModeOneThrowsTheReportWithTheScopeStack)
{
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             AddTraceSink(AppendToDebugLog);
                             SetNaloAssertHandler(CNaloTrace::AssertHandler);
                             // Mode 1 makes CNaloTrace::AssertHandler throw the report as a
                             // CNaloException.
                             EXPECT_EQ(CNaloTrace::GetAssertMode(), 1);
                             std::string report;
                             try
                             {
                                 CNaloTraceScope scope("Outer.cpp", 10);
                                 Level2();
                             }
                             catch (const CNaloException& e)
                             {
                                 report = e.m_Message;
                             }
                             // The scopes' destructors ran while the exception unwound, leaving
                             // the stack empty.
                             EXPECT_EQ(CNaloTrace::Instance().GetStackDepth(), 0);
                             const std::string file = __FILE__;
                             // Scopes are listed outermost first between dashed rules, followed by
                             // the message; the "FILE ... LINE" tail depends on __FILE__ and is
                             // checked apart.
                             EXPECT_EQ(report.substr(0, report.find("\nFILE ")),
                                       "\nNaloAssert(1 + 1 == 3) \n"
                                       "\n------------------------------\n"
                                       "Outer.cpp (10): \n"
                                       "Level2.cpp (20): \n"
                                       "Level3.cpp (30): \n"
                                       "------------------------------\n"
                                       "sums\n");
                             EXPECT_NE(report.find("\nFILE " + file + " LINE "), std::string::npos);
                             // A person reads the check and its message, not the program's places.
                             EXPECT_EQ(CNaloTrace::SummarizeAssertionReport("Start() caught: " + report),
                                       "Start() caught: an internal check failed: 1 + 1 == 3: sums");
                             // The second failure of the run is marked; no stack, no block.
                             try
                             {
                                 NALO_ASSERT(false);
                             }
                             catch (const CNaloException& e)
                             {
                                 report = e.m_Message;
                             }
                             // The second report has no dashed scope block.
                             EXPECT_EQ(report.find("------"), std::string::npos);
                             EXPECT_EQ(CNaloTrace::SummarizeAssertionReport(report),
                                       "an internal check failed: false");
                             // Text with no check in it just has its lines joined.
                             EXPECT_EQ(CNaloTrace::SummarizeAssertionReport("no check\n here"), "no check here");
                         }),
              0);
    const std::string debugLog = ReadFile(m_Folder / "KovoDebug01.log");
    const std::string file = __FILE__;
    // The debug log marks each pushed scope with ">>" and four more spaces per depth, so the
    // assertion sits twelve spaces deep under three scopes.
    EXPECT_NE(debugLog.find(">>Outer.cpp (10) : \n    >>Level2.cpp (20) : \n        >>Level3.cpp (30) : \n"
                            "            Assertion fails: " + file),
              std::string::npos)
        << debugLog;
    const std::string errorLog = ReadFile(m_Folder / "KovoError01.log");
    // The error log begins with the assertion, at offset 0.
    EXPECT_EQ(errorLog.find("Assertion fails: " + file), 0u) << errorLog;
    EXPECT_NE(errorLog.find("): 1 + 1 == 3 (sums)\n"), std::string::npos);
    // The second failure is marked "Second (!)".
    EXPECT_NE(errorLog.find("Second (!) Assertion fails: " + file), std::string::npos);
}

TEST_F(Trace, ReportShowsTheInnermostTwentyScopesAndScopeTraceShowsPushAndPop)
{
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             SetNaloAssertHandler(CNaloTrace::AssertHandler);
                             AddTraceSink(AppendToDebugLog);
                             std::vector<std::unique_ptr<CNaloTraceScope>> scopes;
                             // The names live in static storage, which stays valid for the whole
                             // child run.
                             static const char* names[25];
                             static std::string texts[25];
                             for (int i = 0; i < 25; ++i)
                             {
                                 texts[i] = "S" + std::to_string(i) + ".cpp";
                                 names[i] = texts[i].c_str();
                                 // This builds 25 nested scopes, S0 at depth 0 through S24 at
                                 // depth 24.
                                 scopes.push_back(std::make_unique<CNaloTraceScope>(names[i], i));
                             }
                             std::string report;
                             try
                             {
                                 NALO_ASSERT(false);
                             }
                             catch (const CNaloException& e)
                             {
                                 report = e.m_Message;
                             }
                             // Only the innermost 20 appear, S5 through S24, so S4 and everything
                             // outside it are left out.
                             EXPECT_EQ(report.find("S4.cpp"), std::string::npos);
                             EXPECT_NE(report.find("------------------------------\nS5.cpp (5): \n"),
                                       std::string::npos);
                             EXPECT_NE(report.find("S24.cpp (24): \n-----"), std::string::npos);
                             scopes.clear();
                             // From here each scope logs ">>" on entry and "<<" on exit, with its
                             // message after the colon.
                             CNaloTrace::Instance().BeginScopeTrace();
                             {
                                 CNaloTraceScope a("dir\\A.cpp", 1);
                                 CNaloTraceScope b("B.cpp", 2, "msg");
                             }
                         }),
              0);
    const std::string debugLog = ReadFile(m_Folder / "KovoDebug01.log");
    EXPECT_NE(debugLog.find("S0.cpp (0) : \n"), std::string::npos); // the trace lists all
    // B leaves before A, and the "dir\\" prefix is stripped.
    EXPECT_NE(debugLog.find(">>A.cpp (1) : \n    >>B.cpp (2) : msg\n    <<B.cpp (2) : msg\n<<A.cpp (1) : \n"),
              std::string::npos)
        << debugLog;
}

TEST_F(Trace, DefaultHandlerReportsAndThrows)
{
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             std::string message;
                             try
                             {
                                 // With no handler set, the default handler reports and throws
                                 // "NaloAssertion fails (file, line): check (message)".
                                 NaloAssertFailed("a == b", "F.cpp", 7, "why");
                             }
                             catch (const CNaloException& e)
                             {
                                 message = e.m_Message;
                             }
                             EXPECT_EQ(message, "NaloAssertion fails (F.cpp, 7): a == b (why)");
                             // A null handler is refused with an exception, and the default
                             // handler stays in place.
                             EXPECT_THROW(SetNaloAssertHandler(nullptr), CNaloException);
                             EXPECT_EQ(GetNaloAssertHandler(), &DefaultNaloAssertHandler);
                         }),
              0);
    EXPECT_NE(ReadFile(m_Folder / "KovoError01.log").find("NaloAssertion fails (F.cpp, 7): a == b (why)"),
              std::string::npos);
    // The refusal also writes a report naming its failed check to the error log.
    EXPECT_NE(ReadFile(m_Folder / "KovoError01.log").find("a_Func!=0"), std::string::npos);
}

TEST_F(Trace, ModeZeroShowsAMessageBoxAndAbortsAndOtherModesAreReported)
{
    // Mode 0 prints the message-box text and aborts, so this runs as a death test instead of in
    // RunInChild.
    EXPECT_DEATH(
        {
            CNaloTrace::SetAssertMode(0);
            NaloAssertHandler("x > 0", "Mode.cpp", 3, "");
        },
        "\\[MessageBox\\] NaloTrace exception: \nNaloAssert\\(x > 0\\)");

    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             // An out-of-range mode is stored and returned; the handler then
                             // throws and writes an "Invalid value" line to the error log.
                             EXPECT_EQ(CNaloTrace::SetAssertMode(7), 7);
                             EXPECT_THROW(NaloAssertHandler("y", "Mode.cpp", 4, ""), CNaloException);
                         }),
              0);
    EXPECT_NE(ReadFile(m_Folder / "KovoError01.log").find(" : Invalid value for CNaloTrace::m_AssertMode\n"),
              std::string::npos);
}
