// The diagnostics reporter and the warning filter.
#include "NSDiagnostics.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace
{
// Codes 1000 to 1046 inclusive are errors; for example 1045 counts toward the error limit, while
// 999 and 1047 do not.
bool IsError(int32_t a_Code)
{
    return a_Code >= 1000 && a_Code <= 1046;
}

// Codes 2001 to 2005 inclusive are fatal; 2001 is the code that ReportDiagnostic raises at the
// error limit.
bool IsFatal(int32_t a_Code)
{
    return a_Code >= 2001 && a_Code <= 2005;
}

// Writes the bytes as they are and flushes, so the text reaches the console before a following
// ReportFatal throws.
void Echo(const std::string& a_Text)
{
    std::fwrite(a_Text.data(), 1, a_Text.size(), stdout);
    std::fflush(stdout);
}

// File-scope filter shared by the whole process; the same code may be added more than once.
std::vector<int32_t> s_DisabledCodes;
bool s_AllDisabled = false;
}  // namespace

// Any code outside both ranges is labelled a warning; for example 3017 gives "Warning W".
const char* NSDiagnosticLabel(int32_t a_Code)
{
    if (IsError(a_Code))
        return "Error C";
    if (IsFatal(a_Code))
        return "Fatal Error F";
    return "Warning W";
}

CNSDiagnostics& CNSDiagnostics::Instance()
{
    static CNSDiagnostics s_Instance;
    return s_Instance;
}

void CNSDiagnostics::ReportDiagnostic(int32_t a_Code, const std::string& a_Message)
{
    if (IsError(a_Code) || IsFatal(a_Code))
        ++m_ErrorCount;

    if (m_Echo)
    {
        std::string text;
        if (!m_Header.empty())
            text += m_Header + "\n";
        if (!m_FileName.empty())
            text += NSFormat("%s(%d): ", m_FileName.c_str(), m_Line);
        text += NSFormat("%s%d: ", NSDiagnosticLabel(a_Code), a_Code);
        // On the console the fourth context takes the place of the first; the log text below
        // writes both, each followed by a dot.
        if (!m_FourthContext.empty())
            text += m_FourthContext;
        else if (!m_FirstContext.empty())
            text += m_FirstContext;
        text += m_SecondContext;
        text += m_ThirdContext;
        text += a_Message + "\n";
        Echo(text);
    }

    // Recorded before the limit check, so the diagnostic that reaches the limit is kept as well.
    CNSDiagnostic record;
    record.m_FileName = m_FileName;
    record.m_Line = m_Line;
    record.m_Header = m_Header;
    record.m_FirstContext = m_FirstContext;
    record.m_SecondContext = m_SecondContext;
    record.m_FourthContext = m_FourthContext;
    record.m_ThirdContext = m_ThirdContext;
    record.m_Code = a_Code;
    record.m_Message = a_Message;
    m_Diagnostics.push_back(std::move(record));

    if (NSIsLogOpen())
    {
        std::string text;
        if (!m_Header.empty())
            text += m_Header + "\n";
        if (!m_FileName.empty())
            text += NSFormat("%s(%d):", m_FileName.c_str(), m_Line);
        text += NSDiagnosticLabel(a_Code);
        text += NSFormat("%d:", a_Code);
        if (!m_FourthContext.empty())
            text += m_FourthContext + ".";
        if (!m_FirstContext.empty())
            text += m_FirstContext + ".";
        if (!m_ThirdContext.empty())
            text += m_ThirdContext + ":";
        text += a_Message + "\n";
        NSLogText(text);
    }

    // "More than 100" means the 101st error triggers. The fatal test stops recursion, because
    // ReportFatal reports 2001 through this same method and that call raises the count again.
    if (m_ErrorCount > MAX_ERRORS && !IsFatal(a_Code))
        ReportFatal(2001, "Error count exceeds 100, quitting");
}

// This printf-style form skips the warning filter; only the string overload consults it.
void CNSDiagnostics::Report(int32_t a_Code, const char* a_Format, ...)
{
    va_list args;
    va_start(args, a_Format);
    const std::string message = NSFormatV(a_Format, args);
    va_end(args);
    ReportDiagnostic(a_Code, message);
}

void CNSDiagnostics::Report(int32_t a_Code, const std::string& a_Message)
{
    if (IsWarningEnabled(a_Code))
        ReportDiagnostic(a_Code, a_Message);
}

void CNSDiagnostics::ReportForItem(const std::string& a_ItemName, int32_t a_Code, const char* a_Format, ...)
{
    va_list args;
    va_start(args, a_Format);
    const std::string message = NSFormatV(a_Format, args);
    va_end(args);
    // The item name is shown for this one report only, and it is cleared on both paths, including
    // when the error limit makes ReportDiagnostic throw.
    m_ThirdContext = a_ItemName;
    try
    {
        ReportDiagnostic(a_Code, message);
    }
    catch (...)
    {
        m_ThirdContext.clear();
        throw;
    }
    m_ThirdContext.clear();
}

void CNSDiagnostics::ReportFatal(int32_t a_Code, const char* a_Format, ...)
{
    va_list args;
    va_start(args, a_Format);
    const std::string message = NSFormatV(a_Format, args);
    va_end(args);
    ReportDiagnostic(a_Code, message);
    // Always throws, after the diagnostic has been counted, recorded and logged.
    throw CFatalErrorThrow();
}

void CNSDiagnostics::Message(const char* a_Format, ...)
{
    va_list args;
    va_start(args, a_Format);
    const std::string text = NSFormatV(a_Format, args);
    va_end(args);
    if (m_Echo)
        Echo(text + "\n");
    NSLogText(text);
}

// Leaves the warning filter alone; ResetWarningFilter clears that separately. MAX_ERRORS entries
// are reserved up front.
void CNSDiagnostics::Reset(bool a_Echo)
{
    m_FileName.clear();
    m_Header.clear();
    m_FirstContext.clear();
    m_SecondContext.clear();
    m_ThirdContext.clear();
    m_FourthContext.clear();
    m_Line = 0;
    m_Diagnostics.clear();
    m_Diagnostics.reserve(MAX_ERRORS);
    m_ErrorCount = 0;
    m_Echo = a_Echo;
}

void DisableWarning(const std::string& a_Option)
{
    // Exactly two characters disables every code; shorter options are ignored.
    if (a_Option.size() == 2)
    {
        s_AllDisabled = true;
        return;
    }
    if (a_Option.size() < 2)
        return;
    // atoi-style: blanks, sign, digits up to the first other character.
    size_t i = 2;
    // For example, when the text after the first two characters is " -12x", -12 is added; when no
    // digit follows, 0 is added.
    while (i < a_Option.size() && (a_Option[i] == ' ' || a_Option[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < a_Option.size() && (a_Option[i] == '+' || a_Option[i] == '-'))
        negative = a_Option[i++] == '-';
    int64_t value = 0;
    // Each digit step is capped at INT32_MAX, so 99999999999 gives 2147483647 and its negative
    // gives -2147483647.
    for (; i < a_Option.size() && a_Option[i] >= '0' && a_Option[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (a_Option[i] - '0'), INT32_MAX);
    s_DisabledCodes.push_back(static_cast<int32_t>(negative ? -value : value));
}

bool IsWarningEnabled(int32_t a_Code)
{
    // The disable-all flag wins over the list; otherwise the disabled codes are scanned one by
    // one.
    if (s_AllDisabled)
        return false;
    for (int32_t code : s_DisabledCodes)
        if (code == a_Code)
            return false;
    return true;
}

void ResetWarningFilter()
{
    s_DisabledCodes.clear();
    s_AllDisabled = false;
}
