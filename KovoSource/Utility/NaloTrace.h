// Trace output to up to ten sinks, error reports into the two log files of a
// run, and CNaloTrace: the scope stack and the reports of failed assertions.
#pragma once

#include "NaloList.h"

#include <string>

using NaloTraceSinkFunc = void (*)(const char* a_Text);

constexpr int NALO_MAX_TRACE_SINKS = 10;

// Puts a_Func into the first free slot; false when all ten are taken.
bool AddTraceSink(NaloTraceSinkFunc a_Func);
// Clears the first slot holding a_Func; false when none does.
bool RemoveTraceSink(NaloTraceSinkFunc a_Func);

// A trace line: at most 298 characters, a newline appended unless the format
// ends with one. A trace issued from inside a sink is dropped.
void NaloTrace(const char* a_Format, ...) __attribute__((format(printf, 1, 2)));
// Traces a text as it stands; an empty or absent text traces an empty line.
void NaloTraceString(const char* a_Text);
inline void NaloTraceString(const std::string& a_Text) { NaloTraceString(a_Text.c_str()); }

// The error report "%s (%d) : %s\n", appended to the debug and the error log.
void NaloError(const char* a_File, int a_Line, const std::string& a_Message);

// The trace sink of the program: the text unchanged into this run's debug log.
void AppendToDebugLog(const char* a_Text);
// The text and a newline into this run's error log.
void AppendToErrorLog(const char* a_Text);
// Says once a run, on the terminal and in the error log (where it can), that
// a_File cannot be written and the run goes on without saving.
void NaloSayCannotWrite(const std::string& a_File, const std::string& a_Reason);
// The program said so itself before the run (naming what cannot be written
// and what is not saved): NaloSayCannotWrite says nothing more.
void NaloCannotWriteSaidBefore();

// Two sinks that are offered but that the program never adds: the text on
// standard output, and the text to the debugger's output (OutputDebugStringA).
void PrintToStdout(const char* a_Text);
void OutputToDebugger(const char* a_Text);

// The setting DebugFileNumber of section Debug, which numbers the log files.
int GetDebugFileNumber();
void SetDebugFileNumber(int a_Number);
// Start-up step: the next log number, 1..5 and then 1 again.
int AdvanceDebugFileNumber();
// "KovoDebug%02d.log" and "KovoError%02d.log" with the current number.
std::string GetDebugLogFileName();
std::string GetErrorLogFileName();

class CNaloTrace;

// The handler the program entry installs; the same as CNaloTrace::AssertHandler.
void NaloAssertHandler(const char* a_Expression, const char* a_File, int a_Line,
                       const std::string& a_Message);

class CNaloTrace
{
public:
    static CNaloTrace& Instance();

    // The handler that the program entry installs.
    static void AssertHandler(const char* a_Expression, const char* a_File, int a_Line,
                              const std::string& a_Message);

    static int SetAssertMode(int a_Mode);
    static int GetAssertMode();

    void ReportAssertion(const char* a_Expression, const char* a_File, int a_Line,
                         const std::string& a_Message);
    // A text that holds a failed check's report, as a person running the
    // program reads it on one line: the text before the report, then "an
    // internal check failed: EXPRESSION[: MESSAGE]" without the trace stack
    // and the source file and line (the logs keep those). Any other text
    // comes back on one line.
    static std::string SummarizeAssertionReport(const std::string& a_Text);

    void BeginScopeTrace() { ++m_ScopeTraceCount; }
    void EndScopeTrace() { --m_ScopeTraceCount; }
    bool IsScopeTraceOn() const { return m_ScopeTraceCount > 0; }

    // Prints the stack outermost first, then a_Message indented one deeper.
    void TraceStack(const std::string& a_Message);
    // The innermost a_Count entries ("%s (%d): %s\n" each); negative: all.
    std::string GetStackText(int a_Count) const;
    void ShowStackMessageBox() const;

    int GetStackDepth() const { return m_Stack.Count(); }

    // Used by CNaloTraceScope; false when the stack was being changed.
    bool PushScope(const char* a_File, int a_Line, const std::string& a_Message);
    void PopScope();

private:
    struct Entry
    {
        const char* m_File;
        int m_Line;
        std::string m_Message;
    };

    CNaloTrace();
    void PrintEntry(const Entry& a_Entry, int a_Depth, bool a_Push) const;

    // Entries by value: once the stack has grown, a scope costs no allocation.
    CNaloList<Entry> m_Stack;
    int m_ScopeTraceCount = 0;

    static int m_AssertMode;
    static bool m_AssertionFailed;
};
