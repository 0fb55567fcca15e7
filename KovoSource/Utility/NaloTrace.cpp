// Trace sinks, the log files of a run and the assertion report.
#include "NaloTrace.h"

#include "NaloAssert.h"
#include "NaloException.h"
#include "NaloFormat.h"
#include "NaloSetting.h"
#include "NaloText.h"

#include "File/PlatformPath.h"
#include "Runtime/PlatformDebugOutput.h"
#include "Runtime/PlatformMessageBox.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
// Deliver walks the slots in order, so a sink put into a freed slot may run before sinks added
// earlier.
NaloTraceSinkFunc g_Sinks[NALO_MAX_TRACE_SINKS] = {};
// Set while the sinks run: a trace from inside a sink returns at once instead of recursing.
bool g_Delivering = false;
// Set while PushScope or PopScope changes the stack, so a scope opened from code their trace
// output reaches is refused.
bool g_StackChanging = false;
// True until the log's first write of the run: that write opens with "w", emptying what an earlier
// run left under the same number.
bool g_DebugLogFirstWrite = true;
bool g_ErrorLogFirstWrite = true;
bool g_TraceCreated = false;
// Set by NaloSayCannotWrite or NaloCannotWriteSaidBefore; once set, write failures are not
// reported again.
bool g_CannotWriteSaid = false;

// Made on first use and kept for the run. While it is being made (its own
// first write may report an error into the logs) the logs use number 1.
CNaloSetting* g_DebugFileNumber = nullptr;
bool g_MakingDebugFileNumber = false;

CNaloSetting* DebugFileNumberSetting()
{
    if (g_DebugFileNumber == nullptr && !g_MakingDebugFileNumber)
    {
        g_MakingDebugFileNumber = true;
        CNaloSetting* setting = new CNaloSetting("DebugFileNumber", "Debug", 1, "", nullptr);
        g_DebugFileNumber = setting;
        // Write-back on: a changed number is on disk before the run logs.
        setting->SetWriteBack(true);
        g_MakingDebugFileNumber = false;
    }
    return g_DebugFileNumber;
}

void AppendToLog(const std::string& a_Name, bool& a_FirstWrite, const char* a_Text,
                 const char* a_Suffix)
{
    const char* mode = a_FirstWrite ? "w" : "a";
    // Cleared before opening, so after a failed first open later writes append rather than
    // truncate.
    a_FirstWrite = false;
    FILE* f = std::fopen(PlatformResolvePath(a_Name).c_str(), mode);
    if (f == nullptr)
    {
        // Reporting appends to the error log and may fail again; the flag NaloSayCannotWrite sets
        // first stops that from recursing.
        NaloSayCannotWrite(a_Name, std::strerror(errno));
        return;
    }
    std::fputs(a_Text ? a_Text : "", f);
    std::fputs(a_Suffix, f);
    std::fclose(f);
}

// What follows the last backslash, else the last slash, else the last colon.
const char* BaseName(const char* a_File)
{
    if (a_File == nullptr)
        return "";
    for (char sep : {'\\', '/', ':'})
        if (const char* p = std::strrchr(a_File, sep))
            return p + 1;
    return a_File;
}
} // namespace

// 1 by default: a failed assertion is reported and thrown as CNaloException; 0 shows a message box
// and aborts.
int CNaloTrace::m_AssertMode = 1;
bool CNaloTrace::m_AssertionFailed = false;

bool AddTraceSink(NaloTraceSinkFunc a_Func)
{
    // The same function may take two slots and then gets each trace twice; RemoveTraceSink clears
    // one slot per call.
    for (NaloTraceSinkFunc& slot : g_Sinks)
        if (slot == nullptr)
        {
            slot = a_Func;
            return true;
        }
    return false;
}

bool RemoveTraceSink(NaloTraceSinkFunc a_Func)
{
    for (NaloTraceSinkFunc& slot : g_Sinks)
        if (slot == a_Func)
        {
            slot = nullptr;
            return true;
        }
    return false;
}

static void Deliver(const char* a_Text)
{
    for (NaloTraceSinkFunc sink : g_Sinks)
        if (sink != nullptr)
            sink(a_Text);
}

void NaloTrace(const char* a_Format, ...)
{
    if (g_Delivering)
        return;
    g_Delivering = true;
    const size_t length = a_Format ? std::strlen(a_Format) : 0;
    const bool endsInNewline = length > 0 && a_Format[length - 1] == '\n';
    char buffer[300] = {};
    if (a_Format != nullptr)
    {
        va_list args;
        va_start(args, a_Format);
        // A size of 299 leaves at most 298 characters plus the terminator, so the appended newline
        // still fits in 300. The newline test looks at the format, not the formatted text; a null
        // format traces an empty line.
        std::vsnprintf(buffer, 299, a_Format, args); // at most 298 characters
        va_end(args);
    }
    if (!endsInNewline)
        std::strcat(buffer, "\n");
    Deliver(buffer);
    g_Delivering = false;
}

void NaloTraceString(const char* a_Text)
{
    if (g_Delivering)
        return;
    g_Delivering = true;
    char buffer[300] = {};
    // The zeroed buffer supplies the terminator that strncpy leaves out when it cuts a text at 298
    // characters; a newline is added even after a text that ends with one.
    if (a_Text != nullptr)
        std::strncpy(buffer, a_Text, 298);
    std::strcat(buffer, "\n");
    Deliver(buffer);
    g_Delivering = false;
}

void NaloError(const char* a_File, int a_Line, const std::string& a_Message)
{
    const std::string report = NaloFormat("%s (%d) : %s\n", a_File ? a_File : "", a_Line,
                                          a_Message.c_str());
    // The error log adds its own newline suffix, so reports there are separated by a blank line.
    AppendToDebugLog(report.c_str());
    AppendToErrorLog(report.c_str());
}

void AppendToDebugLog(const char* a_Text)
{
    AppendToLog(GetDebugLogFileName(), g_DebugLogFirstWrite, a_Text, "");
}

void AppendToErrorLog(const char* a_Text)
{
    AppendToLog(GetErrorLogFileName(), g_ErrorLogFirstWrite, a_Text, "\n");
}

void NaloSayCannotWrite(const std::string& a_File, const std::string& a_Reason)
{
    // Once a run: a data folder that takes no files fails every write.
    if (g_CannotWriteSaid)
        return;
    // Set before writing: AppendToErrorLog may fail on the same folder and call back here, which
    // then returns.
    g_CannotWriteSaid = true;
    const std::string text = NaloFormat("Cannot write %s (%s): the run goes on, but logs and changed settings "
                                        "are not saved.\n",
                                        a_File.c_str(), a_Reason.c_str());
    std::fputs(text.c_str(), stderr);
    AppendToErrorLog(text.c_str());
}

void NaloCannotWriteSaidBefore()
{
    g_CannotWriteSaid = true;
}

void PrintToStdout(const char* a_Text)
{
    std::printf("%s", a_Text ? a_Text : "");
}

void OutputToDebugger(const char* a_Text)
{
    OutputDebugStringA(a_Text ? a_Text : "");
}

int GetDebugFileNumber()
{
    CNaloSetting* setting = DebugFileNumberSetting();
    // Null only while the setting is being made; the log names then use number 1.
    return setting ? setting->GetInt() : 1;
}

void SetDebugFileNumber(int a_Number)
{
    if (CNaloSetting* setting = DebugFileNumberSetting())
        setting->SetValue(NaloFormat("%d", a_Number));
}

int AdvanceDebugFileNumber()
{
    const int stored = GetDebugFileNumber();
    int next = 1;
    // The cycle runs 1 to 5: stored 2 gives 3, stored 5 gives 1, and 0 or a negative number also
    // gives 1. The INT_MAX test keeps stored + 1 from overflowing.
    if (stored >= 0 && stored < INT_MAX && stored + 1 <= 5)
        next = stored + 1;
    // With write-back on, the new number goes to the ini file at once, so the next run advances
    // from it.
    SetDebugFileNumber(next);
    return next;
}

std::string GetDebugLogFileName()
{
    char name[64];
    // Read on every call, so changing the number sends later writes to another file; the
    // first-write flags belong to the run, not to a number. Number 3 gives KovoDebug03.log.
    std::snprintf(name, sizeof(name), "KovoDebug%02d.log", GetDebugFileNumber());
    return name;
}

std::string GetErrorLogFileName()
{
    char name[64];
    std::snprintf(name, sizeof(name), "KovoError%02d.log", GetDebugFileNumber());
    return name;
}

CNaloTrace::CNaloTrace()
{
    // Allows one instance per run: a second construction fails this check.
    NALO_ASSERT_TEXT(!g_TraceCreated, "! m_Created", std::string());
    g_TraceCreated = true;
}

CNaloTrace& CNaloTrace::Instance()
{
    // Never destroyed: traces may come from static destructors.
    static CNaloTrace* instance = new CNaloTrace;
    return *instance;
}

void CNaloTrace::AssertHandler(const char* a_Expression, const char* a_File, int a_Line,
                               const std::string& a_Message)
{
    Instance().ReportAssertion(a_Expression, a_File, a_Line, a_Message);
}

void NaloAssertHandler(const char* a_Expression, const char* a_File, int a_Line,
                       const std::string& a_Message)
{
    CNaloTrace::AssertHandler(a_Expression, a_File, a_Line, a_Message);
}

int CNaloTrace::SetAssertMode(int a_Mode)
{
    m_AssertMode = a_Mode;
    return m_AssertMode;
}

int CNaloTrace::GetAssertMode()
{
    return m_AssertMode;
}

void CNaloTrace::PrintEntry(const Entry& a_Entry, int a_Depth, bool a_Push) const
{
    // Four blanks per depth, then >> for a push and << for a pop: depth 2 prints eight blanks and
    // ">>a.cpp (12) : message".
    const std::string indent(static_cast<size_t>(4 * a_Depth), ' ');
    NaloTrace("%s%s%s (%d) : %s", indent.c_str(), a_Push ? ">>" : "<<", BaseName(a_Entry.m_File),
              a_Entry.m_Line, a_Entry.m_Message.c_str());
}

bool CNaloTrace::PushScope(const char* a_File, int a_Line, const std::string& a_Message)
{
    // Refused while the stack is changing; the false result tells CNaloTraceScope not to pop.
    if (g_StackChanging)
        return false;
    g_StackChanging = true;
    m_Stack.Add(Entry{a_File, a_Line, a_Message});
    if (IsScopeTraceOn())
        PrintEntry(m_Stack[m_Stack.Count() - 1], m_Stack.Count() - 1, true);
    g_StackChanging = false;
    return true;
}

void CNaloTrace::PopScope()
{
    // Popping an empty stack returns without change.
    if (m_Stack.Count() == 0)
        return;
    g_StackChanging = true;
    const int last = m_Stack.Count() - 1;
    // Printed before removal, at the depth it was pushed at, so the >> and << lines of one scope
    // line up.
    if (IsScopeTraceOn())
        PrintEntry(m_Stack[last], last, false);
    m_Stack.RemoveAt(last);
    g_StackChanging = false;
}

void CNaloTrace::TraceStack(const std::string& a_Message)
{
    for (int i = 0; i < m_Stack.Count(); ++i)
        PrintEntry(m_Stack[i], i, true);
    const std::string indent(static_cast<size_t>(4 * m_Stack.Count()), ' ');
    NaloTrace("%s%s", indent.c_str(), a_Message.c_str());
}

std::string CNaloTrace::GetStackText(int a_Count) const
{
    const int total = m_Stack.Count();
    // Keeps the innermost a_Count entries in push order: with 25 entries and a_Count 20 the text
    // starts at entry 5; a_Count 0 gives an empty text.
    const int first = (a_Count < 0 || a_Count >= total) ? 0 : total - a_Count;
    std::string text;
    for (int i = first; i < total; ++i)
    {
        const Entry& e = m_Stack[i];
        text += NaloFormat("%s (%d): %s\n", BaseName(e.m_File), e.m_Line, e.m_Message.c_str());
    }
    return text;
}

void CNaloTrace::ShowStackMessageBox() const
{
    MessageBoxA(nullptr, GetStackText(20).c_str(), "NaloTrace stack", MB_OK);
}

std::string CNaloTrace::SummarizeAssertionReport(const std::string& a_Text)
{
    static const std::string c_Start = "NaloAssert(";
    static const std::string c_Rule = "------------------------------\n";
    const size_t at = a_Text.find(c_Start);
    const size_t close = at == std::string::npos ? at : a_Text.find(") \n", at);
    if (close == std::string::npos)
        return NaloOneLine(a_Text);
    // Parses the layout ReportAssertion builds: the expression between "NaloAssert(" and ") \n",
    // an optional stack between two rules, then the message up to "\nFILE ".
    const std::string expression = a_Text.substr(at + c_Start.size(), close - at - c_Start.size());
    size_t message = close + 3;
    if (const size_t stack = a_Text.find(c_Rule, message); stack != std::string::npos)
        if (const size_t end = a_Text.find(c_Rule, stack + c_Rule.size()); end != std::string::npos)
            message = end + c_Rule.size();
    const size_t place = a_Text.find("\nFILE ", message);
    const std::string text =
        NaloOneLine(a_Text.substr(message, place == std::string::npos ? std::string::npos : place - message));
    return NaloOneLine(a_Text.substr(0, at) + " an internal check failed: " + expression +
                       (text.empty() ? "" : ": " + text));
}

void CNaloTrace::ReportAssertion(const char* a_Expression, const char* a_File, int a_Line,
                                 const std::string& a_Message)
{
    const std::string line =
        NaloFormat("%sAssertion fails: %s (%d): %s (%s)", m_AssertionFailed ? "Second (!) " : "",
                   a_File, a_Line, a_Expression, a_Message.c_str());
    TraceStack(line);
    AppendToErrorLog(line.c_str());
    m_AssertionFailed = true;

    std::string report = "\nNaloAssert(";
    report += a_Expression ? a_Expression : "";
    report += ") \n";
    // The stack and its rules appear only while scopes are open; SummarizeAssertionReport skips
    // them by these rules.
    if (m_Stack.Count() > 0)
    {
        report += "\n------------------------------\n";
        report += GetStackText(20);
        report += "------------------------------\n";
    }
    if (!a_Message.empty())
    {
        report += a_Message;
        report += "\n";
    }
    report += "\nFILE ";
    report += a_File ? a_File : "";
    report += " LINE ";
    report += std::to_string(a_Line);
    report += "\n";

    // No mode returns normally: mode 0 shows the report, raises SIGABRT and calls abort in case a
    // handler returns; mode 1 and any other value throw the report, the latter after logging the
    // bad mode.
    switch (m_AssertMode)
    {
    case 0:
        MessageBoxA(nullptr, report.c_str(), "NaloTrace exception", MB_ICONERROR | MB_OK);
        std::raise(SIGABRT);
        std::abort();
    case 1:
        break;
    default:
        NaloError(__FILE__, __LINE__, "Invalid value for CNaloTrace::m_AssertMode");
        break;
    }
    throw CNaloException(report);
}
