// The developer console in the application: typed lines through the message
// queue, its answers, its lines and history, and its picture on the frame.
#include "DevToolsTestSupport.h"

#include "KovoCamera.h"
#include "KovoConsole.h"
#include "KovoGame.h"

using namespace devtoolstest;

namespace
{
// Types a line into the open console and presses Enter; the console's
// answers ("CONSOLE: ..." traces) that the line brought.
std::vector<std::string> Enter(CKovoApplication& a_Application, const std::string& a_Line)
{
    // Traces from earlier lines are skipped by starting at the count taken here.
    const size_t before = g_Traces.size();
    std::string text;
    // A text event carries at most 31 bytes.
    for (size_t at = 0; at < a_Line.size(); at += 31)
    {
        // Each chunk is drained before the next, so the 3013-byte ClockSpeed line goes in as 98
        // text events in order.
        PlatformInjectText(Window(), a_Line.substr(at, 31).c_str());
        Drain(a_Application, text);
    }
    // Pressing and releasing Enter are drained apart, so the line runs once, on the press or the
    // release.
    Key(VK_RETURN, true);
    Drain(a_Application, text);
    Key(VK_RETURN, false);
    Drain(a_Application, text);
    std::vector<std::string> answers;
    // Only traces beginning "CONSOLE: " count as answers, with those 9 characters removed.
    for (size_t i = before; i < g_Traces.size(); ++i)
        if (g_Traces[i].rfind("CONSOLE: ", 0) == 0)
            answers.push_back(g_Traces[i].substr(9));
    return answers;
}

void OpenConsole(CKovoApplication& a_Application)
{
    // The test input turns the console on at the next drained pass.
    CTestInput::s_ToggleConsole = true;
    std::string text;
    Drain(a_Application, text);
    ASSERT_TRUE(a_Application.GetConsole().GetIsActive());
}
} // namespace

TEST_F(DevToolsTest, TheTypedGammaAssignmentIsAnsweredAndWritten)
{
    WithApplication([](CTestApplication& a_Application) {
        OpenConsole(a_Application);
        EXPECT_TRUE(CKovoEngine::Instance().GetCurrentCamera()->GetConsoleView());
        // After the assignment, the bare name reports the stored value back; the file is checked
        // only after WithApplication returns.
        EXPECT_EQ(Enter(a_Application, "Gamma = 1.5"), std::vector<std::string>{"OK, Gamma = 1.5"});
        EXPECT_EQ(Enter(a_Application, "gamma"), std::vector<std::string>{"Current value of Gamma = 1.5"});
        // The answer also became a console line.
        const CKovoConsole& console = a_Application.GetConsole();
        EXPECT_EQ(console.GetLine(console.GetLineCount() - 1), "CONSOLE: Current value of Gamma = 1.5");
        EXPECT_EQ(console.GetInputLine(), "");
    });
    EXPECT_NE(kovotest::ReadFile(m_Folder / "DAREVED.INI").find("Gamma=1.5"), std::string::npos)
        << kovotest::ReadFile(m_Folder / "DAREVED.INI");
}

// The cases run in order over one console, so "cheats off" then "cheats" leaves cheats on for the
// check after the loop, and "restart" fails because no sub-level was loaded.
TEST_F(DevToolsTest, ConsoleLinesAreAnsweredAsTheirCommandsSay)
{
    struct Case
    {
        const char* m_Line;
        std::vector<std::string> m_Answers;
    };
    const Case cases[] = {
        {"Gamma =", {"ERROR: Expected Gamma = <new value>"}},
        {"Gamma 1.5", {"ERROR: Syntax error. "}},
        {"map Castle", {"ERROR: 'filename' expected (use quotes!)"}},
        {"MaP", {"ERROR: command 'MaP' requires a 'filename'"}},
        {"exec Door1.open", {"ERROR: Unknown command 'exec Door1.open'; type HELP"}},
        {"restart", {"ERROR: no current sublevel to restart."}},
        {"", {"ERROR: Expected a command (type HELP for help)"}},
        {"  .x", {"ERROR: Expected a command (type HELP for help)"}},
        {"cheats off", {"OK, Cheats are turned OFF"}},
        {"cheats", {"OK, Cheats are turned ON"}},
        {"help",
         {"Supported commands are:", "  QUIT", "  RESTART", "  SETTINGS [partial name]", "  <setting> = <new value>"}},
    };
    WithApplication([&](CTestApplication& a_Application) {
        OpenConsole(a_Application);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_Line);
            EXPECT_EQ(Enter(a_Application, c.m_Line), c.m_Answers);
        }
        EXPECT_TRUE(a_Application.GetGame().GetCheatsEnabled());
        Enter(a_Application, "cheats FALSE");
        EXPECT_FALSE(a_Application.GetGame().GetCheatsEnabled());

        // SETTINGS lists by prefix in any case.
        const std::vector<std::string> listed = Enter(a_Application, "settings DEBUGsecret");
        EXPECT_EQ(listed, std::vector<std::string>{"DebugSecretCommands = 1"});
        EXPECT_GT(Enter(a_Application, "settings").size(), 10u);

        // A value longer than a setting holds is cut, not overrun.
        const std::string longValue(3000, '7');
        // 3000 sevens come back as MAX_LENGTH sevens; the setting is found by walking the global
        // settings list by name.
        const std::vector<std::string> answer = Enter(a_Application, "ClockSpeed = " + longValue);
        ASSERT_EQ(answer.size(), 1u);
        CNaloSetting* clockSpeed = nullptr;
        for (CNaloSetting* s = CNaloSetting::GetFirst(); s != nullptr; s = s->GetNext())
            if (s->GetName() == "ClockSpeed")
                clockSpeed = s;
        ASSERT_NE(clockSpeed, nullptr);
        EXPECT_EQ(clockSpeed->GetValue(), std::string(CNaloSetting::MAX_LENGTH, '7'));

        Enter(a_Application, "quit");
        EXPECT_TRUE(a_Application.GetQuit());
    });
}

// F3 walks back from the newest line to the oldest, then to an empty line.
TEST_F(DevToolsTest, TheHistoryWalksBackAndTheLinesKeepTheNewestHundred)
{
    WithApplication([](CTestApplication& a_Application) {
        OpenConsole(a_Application);
        CKovoConsole& console = a_Application.GetConsole();
        for (const char* line : {"first", "second", "third"})
            Enter(a_Application, line);
        std::string text;
        for (const char* expected : {"third", "second", "first", ""})
        {
            Key(VK_F3, true);
            Drain(a_Application, text);
            Key(VK_F3, false);
            Drain(a_Application, text);
            EXPECT_EQ(console.GetInputLine(), expected);
        }
        // Backspace edits the line; the debug keys see nothing while it is open.
        PlatformInjectText(Window(), "ab");
        Drain(a_Application, text);
        Key(VK_BACK, true);
        Drain(a_Application, text);
        Key(VK_BACK, false);
        Drain(a_Application, text);
        EXPECT_EQ(console.GetInputLine(), "a");

        for (int i = 0; i < 120; ++i)
            NaloTrace("line %d", i);
        EXPECT_EQ(console.GetLineCount(), CKovoConsole::MAX_LINES);
        EXPECT_EQ(console.GetLine(CKovoConsole::MAX_LINES - 1), "line 119");
        EXPECT_EQ(console.GetLine(0), "line 20");

        // Escape closes it and gives the camera its whole view back.
        Key(VK_ESCAPE, true);
        Drain(a_Application, text);
        Key(VK_ESCAPE, false);
        Drain(a_Application, text);
        EXPECT_FALSE(console.GetIsActive());
        EXPECT_FALSE(CKovoEngine::Instance().GetCurrentCamera()->GetConsoleView());
    });
}

TEST_F(DevToolsTest, TheConsoleIsDrawnOnTheFrame)
{
    WithApplication([](CTestApplication& a_Application) {
        OpenConsole(a_Application);
        CKovoConsole& console = a_Application.GetConsole();
        for (int i = 0; i < CKovoConsole::SHOWN_LINES; ++i)
            console.AddLine(("console line " + std::to_string(i)).c_str());
        console.SetInputLine("typed");
        CKovoEngine& engine = CKovoEngine::Instance();
        // Rows are one print line high, so row r spans r*height up to (r+1)*height.
        const int height = engine.GetPrintLineHeight();
        ASSERT_TRUE(engine.BeginFrame());
        a_Application.RenderConsole();
        ASSERT_TRUE(engine.EndFrame());
        Picture picture;
        ASSERT_TRUE(picture.Read());
        // The 15 newest lines in rows 0 to 14, the input line in row 15,
        // nothing below (glyphs reach a few pixels under their row).
        for (int row = 0; row < CKovoConsole::SHOWN_LINES; ++row)
            EXPECT_GT(picture.LitPixels(row * height, (row + 1) * height), 0) << "row " << row;
        EXPECT_GT(picture.LitPixels(15 * height, 16 * height), 0);
        // Row 16 is skipped because glyphs of row 15 reach into it.
        EXPECT_EQ(picture.LitPixels(17 * height, picture.m_Height), 0);
    });
}

TEST_F(DevToolsTest, WhileTheConsoleIsOpenTheDebugKeysSeeNoKey)
{
    WithApplication([](CTestApplication& a_Application) {
        OpenConsole(a_Application);
        std::string text = "-";
        // F1 goes to the console while it is open, so the text seeded as "-" comes back unchanged.
        Key(VK_F1, true);
        Drain(a_Application, text);
        Key(VK_F1, false);
        Drain(a_Application, text);
        EXPECT_EQ(text, "-");
        // The backtick closes it.
        PlatformInjectText(Window(), "`");
        Drain(a_Application, text);
        EXPECT_FALSE(a_Application.GetConsole().GetIsActive());
        EXPECT_EQ(a_Application.GetConsole().GetInputLine(), "");
    });
}

TEST_F(DevToolsTest, WithUseConsoleTheRunLoopRestoresTheConsoleAndWritesItsState)
{
    // The settings file turns the console setting on before start, so Run must bring the console
    // back open.
    m_Dareved = "[Debug]\r\nDebugSecretCommands=1\r\nDebugUseConsole=1\r\n[Application]\r\nConsole=1\r\n";
    WithApplication([](CTestApplication& a_Application) {
        // No game state runs (the game was not started): only the loop's keys.
        a_Application.GetMainWindow().SetApplicationActive(false);
        // The loop ends on its third pass; the console is then open, and the file still says
        // Console=1 after the application closes.
        CTestInput::s_QuitAtPass = 3;
        a_Application.Run();
        EXPECT_TRUE(a_Application.GetConsole().GetIsActive());
    });
    EXPECT_NE(kovotest::ReadFile(m_Folder / "DAREVED.INI").find("Console=1"), std::string::npos);
}
