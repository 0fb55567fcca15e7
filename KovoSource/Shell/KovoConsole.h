// The developer console over the top of the game picture: the newest lines
// of the program's trace, an input line with a history, and a few typed
// commands (quit, restart or load a sub-level, list and change settings,
// switch cheats). While shown it takes every key message of the main window
// and its own exclusive input handle is the active one, so the game sees no
// keys.
#pragma once

#include "NaloObject.h"

#include "Window/PlatformWindow.h"

#include <array>
#include <deque>
#include <string>

class CNaloInputHandle;

class CKovoConsole : public CNaloObject
{
public:
    static constexpr int MAX_LINES = 100;
    static constexpr int SHOWN_LINES = 15;
    static constexpr int HISTORY_SIZE = 20;
    // The cursor blinks: shown this many ms, then hidden for the rest of the period.
    static constexpr DWORD CURSOR_ON_MS = 400;
    static constexpr DWORD CURSOR_PERIOD_MS = 500;

    CKovoConsole() = default;
    ~CKovoConsole() override = default;
    CKovoConsole(const CKovoConsole&) = delete;
    CKovoConsole& operator=(const CKovoConsole&) = delete;

    // The console's own handle at the main window ("CKovoConsole", exclusive).
    void CreateInputHandle();
    // False when there is none.
    bool DestroyInputHandle();
    CNaloInputHandle* GetInputHandle() const { return m_InputHandle; }

    void SetIsActive(bool a_Shown);
    bool GetIsActive() const { return m_IsActive; }
    // While set (loading), every added line is drawn at once.
    void SetImmediateRedraw(bool a_On) { m_ImmediateRedraw = a_On; }

    // Adds a copy of the line (null adds nothing); the oldest goes beyond 100.
    void AddLine(const char* a_Text);
    // Draws the 15 newest lines and the input line (forced printing).
    void Render();
    // One key message while the console is shown.
    void OnKeyMessage(const MSG& a_Message);
    // Runs the input line as a command and clears it.
    void ExecuteInputLine();
    void AppendChar(char a_Char);
    void DeleteLastChar();

    int GetLineCount() const { return static_cast<int>(m_Lines.size()); }
    const std::string& GetLine(int a_Index) const { return m_Lines[static_cast<size_t>(a_Index)]; }
    const std::string& GetInputLine() const { return m_InputLine; }
    void SetInputLine(const std::string& a_Line) { m_InputLine = a_Line; }

private:
    std::deque<std::string> m_Lines;
    std::array<std::string, HISTORY_SIZE> m_History;
    int m_HistoryNext = 0;
    int m_HistoryRecall = 0;
    bool m_IsActive = false;
    std::string m_InputLine;
    bool m_CursorOn = false;
    bool m_ImmediateRedraw = false;
    CNaloInputHandle* m_InputHandle = nullptr;
    CNaloInputHandle* m_PreviousInputHandle = nullptr;
};

// Every answer of the console: traced as "CONSOLE: %s", so it comes back as
// a console line and lands in the debug log.
void ConsolePrint(const std::string& a_Text);
// Hides the console and takes away the key message that closed it.
void CloseConsole(const MSG& a_Message);
