// The diagnostics reporter shared with the compiler: numbered errors, fatal
// errors and warnings about script code, counted, kept, logged and echoed.
#pragma once

#include "NSLog.h"

#include <cstdint>
#include <string>
#include <vector>

// One reported diagnostic with the positions and contexts current at the time.
struct CNSDiagnostic
{
    std::string m_FileName;
    int32_t m_Line = 0;
    std::string m_Header;
    std::string m_FirstContext;
    std::string m_SecondContext;
    std::string m_FourthContext;
    std::string m_ThirdContext;
    int32_t m_Code = 0;
    std::string m_Message;
};

// Thrown after a fatal diagnostic; carries no data.
class CFatalErrorThrow
{
};

class CNSDiagnostics
{
public:
    static constexpr int32_t MAX_ERRORS = 100;

    // The process-wide reporter.
    static CNSDiagnostics& Instance();

    // Counts errors (1000-1046) and fatal errors (2001-2005), echoes to the
    // console when enabled, records, logs, and stops with fatal error 2001
    // "Error count exceeds 100, quitting" once more than 100 errors came.
    void ReportDiagnostic(int32_t a_Code, const std::string& a_Message);

    void Report(int32_t a_Code, const char* a_Format, ...) NS_PRINTF_FORMAT(3, 4);
    // Ready message; reported only when IsWarningEnabled(code), for every code.
    void Report(int32_t a_Code, const std::string& a_Message);
    void ReportForItem(const std::string& a_ItemName, int32_t a_Code, const char* a_Format, ...)
        NS_PRINTF_FORMAT(4, 5);
    [[noreturn]] void ReportFatal(int32_t a_Code, const char* a_Format, ...) NS_PRINTF_FORMAT(3, 4);
    // Free text: echoed when enabled, always logged; neither recorded nor counted.
    void Message(const char* a_Format, ...) NS_PRINTF_FORMAT(2, 3);

    // Clears positions and contexts, empties the list, zeroes the count, sets echo.
    void Reset(bool a_Echo);

    void SetFileName(const std::string& a_FileName) { m_FileName = a_FileName; }
    void SetHeader(const std::string& a_Header) { m_Header = a_Header; }
    void SetLine(int32_t a_Line) { m_Line = a_Line; }
    void SetFirstContext(const std::string& a_Text) { m_FirstContext = a_Text; }
    void SetSecondContext(const std::string& a_Text) { m_SecondContext = a_Text; }
    void SetFourthContext(const std::string& a_Text) { m_FourthContext = a_Text; }

    int32_t GetErrorCount() const { return m_ErrorCount; }
    bool GetEcho() const { return m_Echo; }
    const std::vector<CNSDiagnostic>& GetDiagnostics() const { return m_Diagnostics; }

private:
    CNSDiagnostics() = default;

    std::string m_FileName;
    std::string m_Header;
    int32_t m_Line = 0;
    std::string m_FirstContext;
    std::string m_SecondContext;
    std::string m_ThirdContext;
    std::string m_FourthContext;
    std::vector<CNSDiagnostic> m_Diagnostics;
    int32_t m_ErrorCount = 0;
    bool m_Echo = false;
};

// "Error C", "Fatal Error F" or "Warning W" by the code's range.
const char* NSDiagnosticLabel(int32_t a_Code);

// The process-wide warning filter: a two-character option disables every
// code; a longer one disables the number after its first two characters.
void DisableWarning(const std::string& a_Option);
bool IsWarningEnabled(int32_t a_Code);
// Empties the filter (for a new compilation or a test).
void ResetWarningFilter();
