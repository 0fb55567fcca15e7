// The developer console: lines, drawing, key handling and its commands.
#include "KovoConsole.h"

#include "KovoApplication.h"
#include "KovoConsoleCommand.h"
#include "KovoDebugCommands.h"
#include "KovoEngine.h"
#include "KovoGame.h"
#include "KovoInput.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloMainWindow.h"
#include "NaloSetting.h"
#include "NaloTokenizer.h"
#include "NaloTrace.h"

#include "Runtime/PlatformTime.h"

#include <algorithm>
#include <cctype>

namespace
{
// Drawing the console may trace, which comes back to AddLine.
bool g_AddingLine = false;

// F3 arrives as a virtual key in WM_KEYDOWN; the others are character codes from WM_CHAR.
constexpr int KEY_F3 = VK_F3;
constexpr int CHAR_BACKSPACE = 8;
constexpr int CHAR_ENTER = 13;
constexpr int CHAR_ESCAPE = 27;
constexpr int CHAR_BACKTICK = 96;

std::string Lower(std::string a_Text)
{
    // Each char goes through unsigned char, because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(a_Text.begin(), a_Text.end(), a_Text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return a_Text;
}
} // namespace

void ConsolePrint(const std::string& a_Text)
{
    NaloTraceString(NaloFormat("CONSOLE: %s", a_Text.c_str()));
}

void CloseConsole(const MSG&)
{
    // The toggle command takes a text argument that is not used here.
    std::string scratch;
    DebugCommand_ToggleConsole(scratch);
    CKovoApplication::Instance().RemoveKeyMessage();
}

void CKovoConsole::CreateInputHandle()
{
    // Created once; without a main window no handle exists and later activation passes null.
    if (m_InputHandle == nullptr && CNaloMainWindow::Instance() != nullptr)
        m_InputHandle = CNaloMainWindow::Instance()->CreateInputHandle("CKovoConsole", true);
}

bool CKovoConsole::DestroyInputHandle()
{
    if (m_InputHandle == nullptr || CNaloMainWindow::Instance() == nullptr)
        return false;
    return CNaloMainWindow::Instance()->DestroyInputHandle(m_InputHandle);
}

void CKovoConsole::SetIsActive(bool a_Shown)
{
    // Returning on an unchanged state keeps the saved previous handle from being overwritten with
    // the console's own.
    if (a_Shown == m_IsActive)
        return;
    m_IsActive = a_Shown;
    CNaloMainWindow* window = CNaloMainWindow::Instance();
    if (a_Shown)
    {
        if (window != nullptr)
            m_PreviousInputHandle = window->SetActiveInputHandle(m_InputHandle);
        // The key that opened the console is not typed into it.
        if (CKovoApplication::InstanceExists())
            CKovoApplication::Instance().RemoveKeyMessage();
    }
    else if (window != nullptr)
        window->SetActiveInputHandle(m_PreviousInputHandle);
}

void CKovoConsole::AddLine(const char* a_Text)
{
    // Lines arriving while a line is being added (traces from drawing) are dropped, which stops
    // endless recursion.
    if (g_AddingLine || a_Text == nullptr)
        return;
    g_AddingLine = true;
    if (m_Lines.size() >= static_cast<size_t>(MAX_LINES))
        m_Lines.pop_front();
    m_Lines.emplace_back(a_Text);
    // Drawing at once needs an initialized engine; outside a frame a whole frame is opened and
    // closed around the drawing.
    if (m_ImmediateRedraw && m_IsActive && CKovoEngine::Exists() && CKovoEngine::Instance().GetInitialized())
    {
        CKovoEngine& engine = CKovoEngine::Instance();
        if (!engine.GetInFrame())
        {
            engine.BeginFrame();
            Render();
            engine.EndFrame();
        }
        else
            Render();
    }
    g_AddingLine = false;
}

void CKovoConsole::Render()
{
    CKovoEngine& engine = CKovoEngine::Instance();
    const int lineHeight = engine.GetPrintLineHeight();
    const int count = GetLineCount();
    // Starts 15 lines before the end: 40 lines give first 25, showing 25 to 39; 3 lines give 0; no
    // lines give max(min(-15, -1), 0) = 0 and nothing is drawn.
    const int first = std::max(std::min(count - SHOWN_LINES, count - 1), 0);
    for (int i = first; i < count; ++i)
        engine.PrintText(5, (i - first) * lineHeight, m_Lines[static_cast<size_t>(i)], true);
    // The cursor shows during the first 400 ms of every 500 ms of the system counter.
    m_CursorOn = m_IsActive && timeGetTime() % CURSOR_PERIOD_MS < CURSOR_ON_MS;
    engine.PrintText(5, SHOWN_LINES * lineHeight,
                     NaloFormat(">> %s%s", m_InputLine.c_str(), m_CursorOn ? "|" : ""), true);
}

void CKovoConsole::OnKeyMessage(const MSG& a_Message)
{
    CKovoApplication& application = CKovoApplication::Instance();
    // The toggle key is checked before anything else, so it closes the console even if it would
    // also type a character.
    if (application.GetInput().IsToggleConsolePressedWithKey(m_InputHandle, CHAR_ESCAPE))
    {
        CloseConsole(a_Message);
        return;
    }
    if (a_Message.message == WM_KEYDOWN)
    {
        if (static_cast<int>(a_Message.wParam) == KEY_F3)
        {
            // F3 shows the recalled entry, then steps back one slot with wrap: after Enter stored
            // slot 5, F3 gives 5, then 4; from slot 0 it goes to 19.
            m_InputLine = m_History[static_cast<size_t>(m_HistoryRecall)];
            m_HistoryRecall = (m_HistoryRecall + HISTORY_SIZE - 1) % HISTORY_SIZE;
        }
        return;
    }
    if (a_Message.message != WM_CHAR)
        return;
    // Only the low byte of the character is used; codes below 32 other than those handled are
    // ignored.
    const int code = static_cast<int>(a_Message.wParam & 0xFF);
    switch (code)
    {
    case CHAR_BACKSPACE:
        DeleteLastChar();
        break;
    case CHAR_ENTER:
        // Every entered line is kept, an empty one too, and recall restarts from it.
        m_History[static_cast<size_t>(m_HistoryNext)] = m_InputLine;
        m_HistoryRecall = m_HistoryNext;
        m_HistoryNext = (m_HistoryNext + 1) % HISTORY_SIZE;
        ExecuteInputLine();
        break;
    case CHAR_ESCAPE:
    case CHAR_BACKTICK:
        CloseConsole(a_Message);
        break;
    default:
        if (code >= 32)
            AppendChar(static_cast<char>(code));
        break;
    }
}

void CKovoConsole::AppendChar(char a_Char)
{
    m_InputLine += a_Char;
}

void CKovoConsole::DeleteLastChar()
{
    if (!m_InputLine.empty())
        m_InputLine.pop_back();
}

void CKovoConsole::ExecuteInputLine()
{
    std::string word, error;
    std::string arguments[KOVO_CONSOLE_ARGUMENTS];
    // On a parse failure the error is printed and the line is cleared without running anything.
    if (!ParseConsoleCommand(m_InputLine, word, arguments, error))
    {
        ConsolePrint(error);
        m_InputLine.clear();
        return;
    }
    CKovoApplication& application = CKovoApplication::Instance();
    NALO_ASSERT_TEXT(application.HasGame(), "m_Game", std::string());
    CKovoGame& game = application.GetGame();
    const CNaloRCPointer<CKovoSubLevel> subLevel = game.GetCurrentSubLevel();
    const std::string command = Lower(word);
    if (command == "settings")
    {
        for (CNaloSetting* setting = CNaloSetting::GetFirst(); setting != nullptr; setting = setting->GetNext())
            if (ConsoleNamesAgree(setting->GetName(), arguments[0]))
                ConsolePrint(NaloFormat("%s = %s", setting->GetName().c_str(), setting->GetValue().c_str()));
    }
    else if (command == "restart")
    {
        // The input is cleared before the sub-level change; the clear at the end repeats it.
        if (subLevel.IsNotNull())
        {
            m_InputLine.clear();
            game.ChangeToSubLevel("restart");
        }
        else
            ConsolePrint("ERROR: no current sublevel to restart.");
    }
    else if (command == "quit")
        application.SetQuit(true);
    else if (command == "map")
    {
        if (arguments[0].empty())
            ConsolePrint(NaloFormat("ERROR: command '%s' requires a 'filename'", word.c_str()));
        else if (IsString(arguments[0]))
        {
            m_InputLine.clear();
            game.ChangeToSubLevel(StripQuotesIfString(arguments[0]));
        }
        else
            ConsolePrint("ERROR: 'filename' expected (use quotes!)");
    }
    else if (command == "cheats")
    {
        const std::string value = Lower(arguments[0]);
        // Anything other than 0, false or off, an empty argument too, turns cheats on.
        const bool off = value == "0" || value == "false" || value == "off";
        ConsolePrint(off ? "OK, Cheats are turned OFF" : "OK, Cheats are turned ON");
        game.SetCheatsEnabled(!off);
    }
    else if (command == "help")
    {
        for (const char* line : {"Supported commands are:", "  QUIT", "  RESTART", "  SETTINGS [partial name]",
                                 "  <setting> = <new value>"})
            ConsolePrint(line);
    }
    else
    {
        CNaloSetting* setting = nullptr;
        // Any other first word is taken as a setting name: alone it prints the value, "name =
        // value" sets it, and a missing value or a missing "=" prints an error.
        if (!FindSettingByName(word, setting))
            ConsolePrint(NaloFormat("ERROR: Unknown command '%s'; type HELP", m_InputLine.c_str()));
        else if (arguments[0].empty())
            ConsolePrint(NaloFormat("Current value of %s = %s", setting->GetName().c_str(),
                                    setting->GetValue().c_str()));
        else if (arguments[0] == "=" && arguments[1].empty())
            ConsolePrint(NaloFormat("ERROR: Expected %s = <new value>", setting->GetName().c_str()));
        else if (arguments[0] != "=")
            ConsolePrint("ERROR: Syntax error. ");
        else
        {
            setting->SetValue(ConsoleSettingValue(arguments[1]));
            ConsolePrint(NaloFormat("OK, %s = %s", setting->GetName().c_str(), setting->GetValue().c_str()));
        }
    }
    m_InputLine.clear();
}
