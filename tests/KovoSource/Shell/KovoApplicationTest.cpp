// The application: its command line, the level viewer's file choice, the
// run loop's quit paths, the report counting, and the program entry's
// failure and shut-down paths (in children: the entry makes the single
// application of its process).
#include "KovoApplication.h"
#include "ShellTestGame.h"
#include "KovoGameState.h"
#include "KovoInput.h"
#include "KovoQuitException.h"
#include "KovoWinMain.h"

#include "NaloAssert.h"
#include "NaloMainWindow.h"
#include "NaloReportError.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include "Runtime/PlatformMessageBox.h"
#include "Window/PlatformDialog.h"
#include "Window/PlatformWindowTesting.h"

#include "AssertTestSupport.h"
#include "UtilityTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// g_Traces holds each trace line received since SetUp. Trailing newlines are stripped so the tests
// can compare whole lines.
std::vector<std::string> g_Traces;
void CollectTrace(const char* a_Text)
{
    // A null text is stored as an empty line rather than being skipped.
    std::string line = a_Text != nullptr ? a_Text : "";
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    g_Traces.push_back(line);
}

// Traced matches whole lines only; a line that merely contains a_Line does not count.
bool Traced(const std::string& a_Line)
{
    for (const std::string& line : g_Traces)
        if (line == a_Line)
            return true;
    return false;
}

// An input whose quit action answers true from the given pass on.
class CTestInput : public CKovoInput
{
public:
    Vec3d GetMovement(bool& a_Moving) override
    {
        a_Moving = false;
        return Vec3d{0.0f, 0.0f, 0.0f};
    }
    Vec3d GetExtraVector() override { return Vec3d{0.0f, 0.0f, 0.0f}; }
    // IsQuitPressed counts its calls and answers true from call number s_QuitAtPass on. For
    // example, with 3 the first two calls give false and the third gives true. SetUp resets the
    // limit to 1000000, which in practice means never.
    bool IsQuitPressed() override { return ++m_Passes >= s_QuitAtPass; }

    int m_Passes = 0;
    // s_QuitAtPass is static, so a test can set it after Initialize has already made the input.
    static inline int s_QuitAtPass = 1000000;
};

class CTestApplication : public CKovoApplication
{
public:
    // With s_ConstructorThrows set, construction fails before any application exists. The entry
    // tests use this to reach that failure path.
    CTestApplication() : CKovoApplication("Test")
    {
        if (s_ConstructorThrows)
            throw CNaloException("no application today");
    }
    using CKovoApplication::Initialize;
    using CKovoApplication::InitializeWindow;
    // Input casts GetInput() to CTestInput. The cast holds because DoCreateInput below makes only
    // CTestInput.
    CTestInput& Input() { return static_cast<CTestInput&>(GetInput()); }

protected:
    // s_Games counts every call to the game factory, including calls that throw, so the entry
    // tests can check the factory ran exactly once.
    CKovoGame* DoCreateGame() override
    {
        ++s_Games;
        if (s_GameThrows)
            throw std::runtime_error("no game today");
        return new CShellTestGame;
    }
    CKovoInput* DoCreateInput() override { return new CTestInput; }

public:
    // The test body sets these statics before RunEntry and resets them afterwards, so later tests
    // start with the factory and constructor working.
    static inline int s_Games = 0;
    static inline bool s_GameThrows = false;
    static inline bool s_ConstructorThrows = false;
};

class ApplicationTest : public kovotest::TempFolderTest
{
protected:
    // SetUp points the settings at DAREVED.INI in the current folder, records assertions instead
    // of stopping, and starts an empty trace list fed by CollectTrace.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        CNaloSetting::SetDefaultIniFileName(".\\DAREVED.INI");
        SetNaloAssertHandler(kovotest::RecordingHandler);
        g_Traces.clear();
        AddTraceSink(CollectTrace);
        CTestInput::s_QuitAtPass = 1000000;
    }
    void TearDown() override
    {
        // The sink is removed so that traces from later fixtures do not land in this file's
        // g_Traces.
        RemoveTraceSink(CollectTrace);
        TempFolderTest::TearDown();
    }
    // The error log is read back from the file the application writes, by its own file name.
    static std::string ErrorLog() { return kovotest::ReadFile(GetErrorLogFileName()); }
    // The main window and the engine wrapper are made once per process:
    // every application of a test lives in a child of its own.
    void InChild(const std::function<void()>& a_Body) { EXPECT_EQ(kovotest::RunInChild(m_Folder, a_Body), 0); }
};

// One command line per case. m_LevelFile and m_Viewer give the expected state after parsing.
// m_Usage says whether the usage text must appear.
struct CommandLineCase
{
    const char* m_Line;
    const char* m_LevelFile;
    bool m_Viewer;
    float m_Gamma;
    bool m_Usage;
    const char* m_Error; // a report in the error log, or null
};

TEST_F(ApplicationTest, CommandLineOptionsTakeEffectInOrderAndErrorsLeadToTheUsage)
{
    // Worked cases: "-map castle" becomes Levels\castle.bsp, and "-map" alone gives Levels\.bsp
    // with an error. "-map -game" takes "-game" as the name. A repeated -file or -gamma keeps the
    // last value, and option names ignore case. "-game" and "/game" turn the viewer off. An
    // unknown plain word is an error and brings up the usage. An unknown switch is neither an
    // error nor a reason for the usage.
    const CommandLineCase cases[] = {
        {"-GAME", "", false, 1.0f, false, nullptr},
        {"/game", "", false, 1.0f, false, nullptr},
        {"-map castle", "Levels\\castle.bsp", true, 1.0f, false, nullptr},
        {"-map", "Levels\\.bsp", true, 1.0f, true, "Missing filename after 'map' command."},
        {"-map -game", "Levels\\-game.bsp", true, 1.0f, false, nullptr},
        {"-file", "", true, 1.0f, true, "Missing filename after 'file' command."},
        {"-file c:\\x\\a.bsp   -file b.bsp", "b.bsp", true, 1.0f, false, nullptr},
        {"-gamma abc", "", true, 1.0f, true, "Command 'gamma' must be followed by a valid number."},
        {"-gamma 1.5 -Gamma 2.5", "", true, 2.5f, false, nullptr},
        {"castle", "", true, 1.0f, true, "Unknown argument 'castle'."},
        {"-xyz", "", true, 1.0f, false, nullptr},
        {"-?", "", true, 1.0f, true, nullptr},
        {"  /H  ", "", true, 1.0f, true, nullptr},
        {"", "", true, 1.0f, false, nullptr},
    };
    for (const CommandLineCase& c : cases)
    {
        SCOPED_TRACE(c.m_Line);
        // Each case gets a child of its own because only one application may exist per process.
        InChild([&] {
            CTestApplication* application = new CTestApplication;
            application->SetCommandLine(c.m_Line);
            application->ProcessCommandLine();
            EXPECT_EQ(application->GetLevelFileName(), c.m_LevelFile);
            EXPECT_EQ(application->IsLevelViewer(), c.m_Viewer);
            EXPECT_FLOAT_EQ(application->GetGamma(), c.m_Gamma);
            // The raw command line is always traced, so the test can show which case it is in even
            // when parsing fails.
            EXPECT_TRUE(Traced(std::string("CKovoApplication::ProcessCommandLine(): '") + c.m_Line + "'"));
            // The usage is detected by its gamma line; the line checked next confirms that the
            // whole text was printed.
            EXPECT_EQ(Traced("-gamma <<number>>"), c.m_Usage);
            if (c.m_Usage)
            {
                EXPECT_TRUE(Traced("       Loads <<file>> emulating the (silly) behavior of ZAzod"));
            }
            if (c.m_Error != nullptr)
            {
                EXPECT_NE(ErrorLog().find(c.m_Error), std::string::npos) << ErrorLog();
            }
            // FreeInstance must end the single application before the child returns.
            CKovoApplication::FreeInstance(*application);
        });
    }
}

TEST_F(ApplicationTest, TheDialogAnswersCancelHeadlessAndALongRememberedNameIsCutNotOverrun)
{
    // Longer than the dialog's file buffer, as a hand-edited file may hold.
    const std::string longName(3 * CKovoApplication::FILE_BUFFER_SIZE, 'x');
    // Exactly this long name is stored in the settings file, which the dialog reads as the
    // remembered choice.
    kovotest::WriteFile(m_Folder / "DAREVED.INI", "[Application]\r\nLastFileNameUsed=" + longName + "\r\n");
    InChild([&] {
        CTestApplication* application = new CTestApplication;
        // Without a display the dialog cannot be shown, so the call answers as if cancelled:
        // false, with the file name still empty.
        EXPECT_FALSE(application->SelectLevelFile());
        EXPECT_EQ(application->GetLevelFileName(), "");
        EXPECT_TRUE(application->IsLevelViewer());
        // Why, in the log (the terminal is the program's).
        EXPECT_TRUE(Traced("SelectLevelFile(): dialog 32513 cannot be shown (no display); answering cancel"));
        // The user's own cancel needs no word.
        g_Traces.clear();
        // With a script installed the dialog runs, and the script's cancel makes the call return
        // false without the headless trace.
        PlatformSetDialogScript([](HWND a_Dialog) { PlatformDialogClick(a_Dialog, IDCANCEL); });
        EXPECT_FALSE(application->SelectLevelFile());
        // The script is cleared so that later dialogs in this child fall back to the headless
        // path.
        PlatformSetDialogScript({});
        EXPECT_FALSE(Traced("SelectLevelFile(): dialog 32513 cannot be shown (no display); answering cancel"));
        CKovoApplication::FreeInstance(*application);
    });
}

TEST_F(ApplicationTest, TheDialogListsTheLevelFilesAfterTheRememberedOneAndTakesTheChosenOne)
{
    // Two levels with differently cased extensions and one text file. The list read below shows
    // that only the .bsp files are offered, whatever their case, with the remembered one first.
    kovotest::WriteFile(m_Folder / "Levels" / "b.BSP", "b");
    kovotest::WriteFile(m_Folder / "Levels" / "A.bsp", "a");
    kovotest::WriteFile(m_Folder / "Levels" / "notes.txt", "not a level");
    kovotest::WriteFile(m_Folder / "DAREVED.INI", "[Application]\r\nLastFileNameUsed=.\\Levels\\b.BSP\r\n");
    InChild([&] {
        std::vector<std::string> items;
        PlatformSetDialogScript([&](HWND a_Dialog) {
            // The items are captured inside the script, while the dialog is still open.
            items = PlatformDialogGetItems(a_Dialog, 1001);
            // Item 1 is A.bsp, the entry after the remembered one.
            PlatformDialogSelect(a_Dialog, 1001, 1);
            PlatformDialogClick(a_Dialog, IDOK);
        });
        CTestApplication* application = new CTestApplication;
        EXPECT_TRUE(application->SelectLevelFile());
        EXPECT_EQ(application->GetLevelFileName(), ".\\Levels\\A.bsp");
        EXPECT_EQ(items, (std::vector<std::string>{".\\Levels\\b.BSP", ".\\Levels\\A.bsp"}));
        CKovoApplication::FreeInstance(*application);
        PlatformSetDialogScript({});
    });
    // Checked in the parent after the child has ended: the chosen name was written back as the
    // remembered one.
    EXPECT_NE(kovotest::ReadFile(m_Folder / "DAREVED.INI").find("LastFileNameUsed=.\\Levels\\A.bsp"), std::string::npos)
        << kovotest::ReadFile(m_Folder / "DAREVED.INI");
}

TEST_F(ApplicationTest, ReportsAreCountedAndReachTheErrorLogWithTheirPlace)
{
    InChild([&] {
        CTestApplication* application = new CTestApplication;
        // Errors, warnings and the utility library's report each raise the count, giving 4 in all.
        application->ReportError("first");
        application->ReportWarningAt("Somewhere.cpp", 12, "second");
        application->ReportErrorAt("Elsewhere.cpp", 34, "third");
        // The utility library's reports reach the application.
        NaloReportErrorAt("Utility.cpp", 56, "fourth");
        EXPECT_EQ(application->GetErrorCount(), 4);
        const std::string log = ErrorLog();
        EXPECT_NE(log.find("Somewhere.cpp (12) : second"), std::string::npos) << log;
        EXPECT_NE(log.find("Elsewhere.cpp (34) : third"), std::string::npos) << log;
        EXPECT_NE(log.find("Utility.cpp (56) : fourth"), std::string::npos) << log;
        CKovoApplication::FreeInstance(*application);
    });
}

TEST_F(ApplicationTest, FreeingAnotherApplicationThanTheSingleOneFails)
{
    InChild([&] {
        CTestApplication* application = new CTestApplication;
        // Any address other than the instance's trips the assertion.
        CKovoApplication* other = reinterpret_cast<CKovoApplication*>(&g_Traces);
        EXPECT_ASSERTION(CKovoApplication::FreeInstance(*other), "&a_Application==m_Instance");
        // The real instance is still freed, and afterwards none exists.
        CKovoApplication::FreeInstance(*application);
        EXPECT_FALSE(CKovoApplication::InstanceExists());
    });
}

TEST_F(ApplicationTest, AQuitInTheRunLoopEndsItAndWritesTheConsoleSetting)
{
    InChild([&] {
        CTestApplication* application = new CTestApplication;
        application->Initialize();
        // The limit is set after Initialize, so the quit check starts counting from the run loop's
        // first pass.
        CTestInput::s_QuitAtPass = 3;
        application->Run();
        EXPECT_TRUE(application->GetQuit());
        // Three passes means the loop asked for quit on each pass and stopped at the first true.
        EXPECT_EQ(application->Input().m_Passes, 3);
        // The window never became active: no game state ran.
        EXPECT_EQ(static_cast<CShellTestGame&>(application->GetGame()).GetGameFrames(), 0);
        CKovoApplication::FreeInstance(*application);
        // On being freed, the application writes the console setting into DAREVED.INI in the
        // child's folder.
        EXPECT_NE(kovotest::ReadFile("DAREVED.INI").find("Console=0"), std::string::npos);
    });
}

TEST_F(ApplicationTest, AQuitSeenWithoutKeyHandlingThrowsTheQuitException)
{
    InChild([&] {
        CTestApplication* application = new CTestApplication;
        application->Initialize();
        // Quit from the very first poll.
        CTestInput::s_QuitAtPass = 1;
        std::string text;
        // With key handling on, a quit gives the text "Quitting..." and sets the quit flag instead
        // of throwing.
        application->ProcessMessages(true, text);
        EXPECT_EQ(text, "Quitting...");
        EXPECT_TRUE(application->GetQuit());
        // As the game states, fades and loading screens call it.
        EXPECT_THROW(application->ProcessMessages(false), CKovoQuitException);
        CKovoApplication::FreeInstance(*application);
    });
}

TEST_F(ApplicationTest, TheWindowsCloseEndsAPassOfAStateOverTheGameThoughAKeyWaitsBeforeIt)
{
    InChild([&] {
        CTestApplication* application = new CTestApplication;
        application->Initialize();
        application->InitializeWindow();
        const HWND window = CNaloMainWindow::Instance()->GetWindowHandle();
        // Nothing is queued yet, so the pass reports that it has ended nothing.
        EXPECT_FALSE(application->TakeModalPass());
        // A menu or a pause takes the window's messages only after its pass:
        // the close behind a key must end this pass all the same.
        PlatformInjectKey(window, VK_DOWN, true);
        PlatformInjectClose(window);
        // The close ends the pass and sets quit even though a key waits ahead of it in the queue.
        EXPECT_TRUE(application->TakeModalPass());
        EXPECT_TRUE(application->GetQuit());
        // The key is still queued afterwards: it is waited for and then taken as WM_KEYDOWN.
        EXPECT_TRUE(application->WaitForMessage());
        MSG message{};
        ASSERT_TRUE(application->ProcessMessage(message));
        EXPECT_EQ(message.message, static_cast<UINT>(WM_KEYDOWN));
        // Sent again (a second click on the title bar's button), it changes nothing.
        PlatformInjectClose(window);
        EXPECT_TRUE(application->TakeModalPass());
        // A fade or a loading page takes the messages itself: the quit throws.
        EXPECT_THROW(application->ProcessMessages(false), CKovoQuitException);
        CKovoApplication::FreeInstance(*application);
    });
}

// ---------------------------------------------------------------------------
// The program entry, in children

int g_Boxes = 0;
std::string g_BoxText;
// RecordBox counts the boxes shown, keeps the last text, checks the box carries the error icon,
// and answers OK.
int RecordBox(HWND, LPCSTR a_Text, LPCSTR, UINT a_Type)
{
    ++g_Boxes;
    g_BoxText = a_Text;
    EXPECT_EQ(a_Type & MB_ICONMASK, MB_ICONERROR);
    return IDOK;
}

int g_ApplicationsMade = 0;
// g_ApplicationsMade counts before construction. A constructor that throws is therefore still
// counted once, which lets the tests tell one attempt from two.
CKovoApplication* MakeTestApplication()
{
    ++g_ApplicationsMade;
    return new CTestApplication;
}

class WinMainTest : public ApplicationTest
{
protected:
    // Runs the entry in a child with a_CommandLine; a_Check runs there after
    // it. A caught failure makes the entry return 1 and is kept for the
    // program's report; a run that ends in order returns 0 and keeps none.
    void RunEntry(const std::string& a_CommandLine, const std::function<void()>& a_Check, int a_Status = 0)
    {
        // The message box and the application factory are replaced inside the child, before the
        // entry runs.
        const int status = kovotest::RunInChild(m_Folder, [&] {
            PlatformSetMessageBoxPresenter(RecordBox);
            SetKovoCreateApplication(MakeTestApplication);
            EXPECT_EQ(KovoWinMain(nullptr, a_CommandLine), a_Status);
            // A kept failure text goes together with exit status 1; a clean status 0 leaves it
            // empty.
            EXPECT_EQ(GetKovoRunFailure().empty(), a_Status == 0) << GetKovoRunFailure();
            a_Check();
        });
        EXPECT_EQ(status, 0);
    }
    static std::string DebugLog() { return kovotest::ReadFile(GetDebugLogFileName()); }
};

TEST_F(WinMainTest, AFailingGameFactoryGivesOneMessageBoxAndAnOrderedEndWithoutASecondApplication)
{
    // The debug log number starts at 5 here, so the log name shows whether the entry moved it on.
    kovotest::WriteFile(m_Folder / "DAREVED.INI", "[Debug]\r\nDebugFileNumber=5\r\n");
    CTestApplication::s_GameThrows = true;
    RunEntry("-game", [] {
        EXPECT_EQ(g_Boxes, 1);
        EXPECT_EQ(g_BoxText, KOVO_WINMAIN_FAILURE_TEXT);
        // The game factory ran once and one application was made, so cleanup after the failure did
        // not construct a second application.
        EXPECT_EQ(CTestApplication::s_Games, 1);
        EXPECT_EQ(g_ApplicationsMade, 1);
        EXPECT_FALSE(CKovoApplication::InstanceExists());
        const std::string log = DebugLog();
        // The standard exception's text reaches both the debug log and the kept failure text.
        EXPECT_NE(log.find("WinMain() caught VC/RTL exception: no game today"), std::string::npos);
        EXPECT_NE(log.find("End run "), std::string::npos);
        // The log number went round from 5 to 1.
        EXPECT_NE(GetDebugLogFileName().find("01"), std::string::npos);
        EXPECT_NE(GetKovoRunFailure().find("no game today"), std::string::npos);
    }, 1);
    CTestApplication::s_GameThrows = false;
}

TEST_F(WinMainTest, AFailureBeforeTheApplicationExistsIsReportedWithoutMakingOneToFreeIt)
{
    // The constructor fails, so the entry has no application to free.
    CTestApplication::s_ConstructorThrows = true;
    RunEntry("-game", [] {
        EXPECT_EQ(g_Boxes, 1);
        EXPECT_EQ(g_ApplicationsMade, 1);
        EXPECT_FALSE(CKovoApplication::InstanceExists());
        const std::string log = DebugLog();
        // CNaloException failures are named as such in the log, apart from standard exceptions.
        EXPECT_NE(log.find("WinMain() caught CNaloException: no application today"), std::string::npos);
        EXPECT_NE(log.find("End run "), std::string::npos);
    }, 1);
    CTestApplication::s_ConstructorThrows = false;
}

TEST_F(WinMainTest, TheLevelViewerWithoutAFileEndsWhenTheDialogIsCancelled)
{
    // An empty command line means the level viewer. With no display the dialog answers cancel, and
    // the run ends in order: no box and status 0.
    RunEntry("", [] {
        EXPECT_EQ(g_Boxes, 0);
        EXPECT_EQ(CTestApplication::s_Games, 1);
        const std::string log = DebugLog();
        EXPECT_NE(log.find("No .BSP file selected: quitting"), std::string::npos);
        EXPECT_NE(log.find("** WinMain() cleanup finished **"), std::string::npos);
        EXPECT_NE(log.find("End run "), std::string::npos);
    });
}

TEST_F(WinMainTest, DisplaySettingsOutsideTheirRangeAreRepairedAndReported)
{
    // Quality 7 lies above the range and Effects -1 lies below it. Both are replaced with 3.
    kovotest::WriteFile(m_Folder / "Settings" / "Player1.ini", "[Display]\r\nQuality=7\r\nEffects=-1\r\n");
    // The display settings are checked even on a run given only "-?".
    RunEntry("-?", [] {
        const std::string player = kovotest::ReadFile("Settings/Player1.ini");
        EXPECT_NE(player.find("Quality=3"), std::string::npos) << player;
        EXPECT_NE(player.find("Effects=3"), std::string::npos) << player;
        const std::string errors = kovotest::ReadFile(GetErrorLogFileName());
        EXPECT_NE(errors.find("DisplayQuality setting out of range"), std::string::npos);
        EXPECT_NE(errors.find("DisplayEffects setting out of range"), std::string::npos);
    });
}
} // namespace
