// Whole runs of the program's start-up in one data folder, one child
// process per run: rotating log numbers, exact log contents, settings read
// from and written back to a fixture, a guard section left open by one run
// and seen by the next, and a failed assertion that carries its scopes.
#include "NaloAssert.h"
#include "NaloCriticalSection.h"
#include "NaloCriticalSectionManager.h"
#include "NaloException.h"
#include "NaloFormat.h"
#include "NaloSetting.h"
#include "NaloTrace.h"
#include "NaloTraceScope.h"

#include "Runtime/PlatformTime.h"

#include "UtilityTestSupport.h"

#include <cstdlib>
#include <regex>
#include <string>

using kovotest::ReadFile;
using kovotest::RunInChild;
using kovotest::WriteFile;

namespace
{
// Each test gets its own temporary folder, and RunInChild runs every start-up there in a separate
// process, so the log numbers and INI files carry from one run to the next only through that
// folder.
class Runs : public kovotest::TempFolderTest
{
};

// The start-up steps of the program entry that the utility library serves.
int StartUp()
{
    // The debug-file number comes back from the INI file and names both this run's logs: a number
    // n gives KovoDebug0n.log and KovoError0n.log.
    const int number = AdvanceDebugFileNumber();
    AddTraceSink(AppendToDebugLog);
    CNaloSetting::SetDefaultIniFileName(".\\DAREVED.INI");
    SetNaloAssertHandler(CNaloTrace::AssertHandler);
    const std::string line = NaloFormat("Start run %s\n", PlatformCTime().c_str());
    AppendToErrorLog(line.c_str());
    NaloTraceString(line.c_str());
    return number;
}

// The time part has a weekday and a month name, a day padded with a space, the time of day and a
// four-digit year. The two newlines are the one that ends the time string and the one in the
// "Start run %s\n" format.
const char* const kStartLine = R"(Start run \w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4}\n\n)";

// At -1 the range check in Failing is false, so every call of Failing fails its assertion.
int a_State = -1;

void Failing()
{
    // The report keeps only the base name of this path: "Enemy.cpp (77)".
    CNaloTraceScope scope("Game\\Enemy.cpp", 77);
    NALO_ASSERT(a_State >= 0 && a_State < 8);
}
} // namespace

TEST_F(Runs, FiveRunsRotateTheLogsAndEachRunKeepsItsOwn)
{
    WriteFile(m_Folder / "DAREVED.INI", "[Debug]\r\nDebugFileNumber=3\r\n");
    // Starting from 3, the numbers 4, 5, 1 and 2 show the number wrapping from 5 back to 1.
    const int expected[] = {4, 5, 1, 2};
    for (int n : expected)
    {
        // The lambda takes n by value because it runs in the child process. An exit code other
        // than 0 stops the whole loop.
        ASSERT_EQ(RunInChild(m_Folder,
                             [n] {
                                 EXPECT_EQ(StartUp(), n);
                                 NaloTrace("run %d", n);
                             }),
                  0);
        // The new number replaces the old one in place and keeps the \r\n line ends.
        EXPECT_EQ(ReadFile(m_Folder / "DAREVED.INI"),
                  "[Debug]\r\nDebugFileNumber=" + std::to_string(n) + "\r\n");
        const std::string log = ReadFile(m_Folder / NaloFormat("KovoDebug%02d.log", n));
        // regex_match must cover the whole file, so the log may hold only this run's start line
        // and its trace. Anything left from an earlier run under the same number makes the match
        // fail.
        EXPECT_TRUE(std::regex_match(log, std::regex(std::string(kStartLine) + "\nrun " +
                                                     std::to_string(n) + "\n")))
            << log;
    }
    // Run 5's log number 1 started its files afresh: nothing of an older run.
    WriteFile(m_Folder / "KovoError04.log", "stale\n");
    ASSERT_EQ(RunInChild(m_Folder, [] { EXPECT_EQ(StartUp(), 3); }), 0);
    // This run reuses number 4, and the match below needs only the start line, so the stale text
    // must be gone from the file.
    ASSERT_EQ(RunInChild(m_Folder, [] { EXPECT_EQ(StartUp(), 4); }), 0);
    EXPECT_TRUE(std::regex_match(ReadFile(m_Folder / "KovoError04.log"),
                                 std::regex(std::string(kStartLine) + "\n")));
}

TEST_F(Runs, TracesSettingsGuardsAndAssertionsOverTwoRuns)
{
    // With the number at 5, the first run below wraps to 1 and the second gets 2.
    WriteFile(m_Folder / "DAREVED.INI", "[Debug]\r\nDebugFileNumber=5\r\n");
    WriteFile(m_Folder / "Settings" / "GAME.INI",
              "; tuning\r\n[Enemy]\r\nSpeed = 2.5\r\nLives=3\r\n\r\n[Run]\r\nPlayerNumber=1\r\n");

    // Run 1: reads and changes settings, then dies inside a guard section.
    const int first = RunInChild(m_Folder, [] {
        ASSERT_EQ(StartUp(), 1);
        {
            // The settings live in an inner block, so their destructors write GAME.INI before
            // std::_Exit ends the process without running destructors.
            CNaloSetting speed("Speed", "Enemy", 1.0f, GetGameIniFileName());
            // Key and section match without regard to case, yet the write-back keeps the file's
            // own spelling "Lives=4".
            CNaloSetting lives("LIVES", "enemy", 1, GetGameIniFileName());
            // Armor is missing from the file, so its default of 7 is added at the end of [Enemy],
            // before the blank line.
            CNaloSetting armor("Armor", "Enemy", 7, GetGameIniFileName());
            EXPECT_FLOAT_EQ(speed.GetFloat(), 2.5f);
            EXPECT_EQ(lives.GetInt(), 3);
            lives.SetValue("4");
            NaloTrace("speed %.1f lives %d armor %d", speed.GetFloat(), lives.GetInt(), armor.GetInt());
            // The error goes to both logs as "file (line) : message". The error log adds an extra
            // blank line after it.
            NaloError("Game\\Enemy.cpp", 42, "enemy without target");
        }
        CNaloCriticalSectionManager manager(".\\Settings\\Startup.INI");
        CNaloCriticalSection sound(&manager, "Sound");
        // Entering writes "Entering critical section 'Sound'." to the debug log. It also records
        // LastSectionEntered=Sound and ResultLastRun=0 in Startup.INI, and 0 is SR_CRASH in the
        // legend.
        sound.Enter();
        std::fflush(nullptr);
        // fflush pushes the buffered logs out first. _Exit then leaves the section unexited, as a
        // crash would, while still returning 0.
        std::_Exit(0);
    });
    ASSERT_EQ(first, 0);
    EXPECT_EQ(ReadFile(m_Folder / "Settings" / "GAME.INI"),
              "; tuning\r\n[Enemy]\r\nSpeed = 2.5\r\nLives=4\r\nArmor=7\r\n\r\n[Run]\r\nPlayerNumber=1\r\n");
    EXPECT_TRUE(std::regex_match(ReadFile(m_Folder / "KovoDebug01.log"),
                                 std::regex(std::string(kStartLine) + "\n" +
                                            R"(speed 2\.5 lives 4 armor 7\n)"
                                            R"(Game\\Enemy\.cpp \(42\) : enemy without target\n)"
                                            R"(Entering critical section 'Sound'\.\n)")))
        << ReadFile(m_Folder / "KovoDebug01.log");
    EXPECT_TRUE(std::regex_match(ReadFile(m_Folder / "KovoError01.log"),
                                 std::regex(std::string(kStartLine) + "\n" +
                                            R"(Game\\Enemy\.cpp \(42\) : enemy without target\n\n)")));
    EXPECT_EQ(ReadFile(m_Folder / "Settings" / "Startup.INI"),
              "[Status]\r\nLastSectionEntered=Sound\r\n[Legend]\r\nSR_CRASH=0\r\nSR_FAILURE=1\r\n"
              "SR_SUCCESS=2\r\nSR_UNKNOWN=3\r\n[Sound]\r\nAllowed=1\r\nResultLastRun=0\r\n");

    // Run 2: sees the open guard section and fails an assertion in mode 1.
    const int second = RunInChild(m_Folder, [] {
        ASSERT_EQ(StartUp(), 2);
        CNaloCriticalSectionManager manager(".\\Settings\\Startup.INI");
        CNaloCriticalSection sound(&manager, "Sound");
        // ResultLastRun is still 0 because run 1 never left the section.
        if (sound.GetResultLastRun().GetInt() == SR_CRASH)
        {
            NaloError("Shell\\Sound.cpp", 9, "sound crashed in the last run");
            // Refusing the section writes Allowed=0 to Startup.INI and traces the SetAllowed call
            // in the debug log.
            sound.SetAllowed(false);
        }
        CNaloSetting lives("Lives", "Enemy", 1, GetGameIniFileName());
        EXPECT_EQ(lives.GetInt(), 4);
        std::string report;
        try
        {
            // The report below lists the scopes outermost first, as Main.cpp (5) and then
            // Enemy.cpp (77).
            CNaloTraceScope outer("Shell\\Main.cpp", 5);
            Failing();
        }
        catch (const CNaloException& e)
        {
            report = e.m_Message;
        }
        // Only the text before "\nFILE " is compared, so the rest of the message is left
        // unchecked.
        EXPECT_EQ(report.substr(0, report.find("\nFILE ")),
                  "\nNaloAssert(a_State >= 0 && a_State < 8) \n"
                  "\n------------------------------\n"
                  "Main.cpp (5): \nEnemy.cpp (77): \n"
                  "------------------------------\n");
    });
    ASSERT_EQ(second, 0);
    const std::string errors = ReadFile(m_Folder / "KovoError02.log");
    // The error-log line of the failed assertion names this source file. Its line number is not
    // checked.
    const std::string file = __FILE__;
    EXPECT_TRUE(std::regex_match(errors.substr(0, errors.find("Assertion fails")),
                                 std::regex(std::string(kStartLine) + "\n" +
                                            R"(Shell\\Sound\.cpp \(9\) : sound crashed in the last run\n\n)")))
        << errors;
    EXPECT_NE(errors.find("Assertion fails: " + file + " ("), std::string::npos);
    EXPECT_NE(errors.find("): a_State >= 0 && a_State < 8 ()\n"), std::string::npos);
    const std::string debug = ReadFile(m_Folder / "KovoDebug02.log");
    EXPECT_NE(debug.find("CNaloCriticalSection::SetAllowed( 'Sound', 0 )\n"),
              std::string::npos);
    // Each nested scope in the debug log starts with ">>" and indents one level deeper by four
    // spaces.
    EXPECT_NE(debug.find(">>Main.cpp (5) : \n    >>Enemy.cpp (77) : \n        Assertion fails: "),
              std::string::npos)
        << debug;
    EXPECT_NE(ReadFile(m_Folder / "Settings" / "Startup.INI").find("[Sound]\r\nAllowed=0\r\nResultLastRun=0\r\n"),
              std::string::npos);
}
