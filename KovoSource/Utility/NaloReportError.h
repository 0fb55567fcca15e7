// Where the utility library reports a problem of the program: a hook that
// the application fills (counting problems); by default the error report.
#pragma once

#include <string>

using NaloReportErrorAtFunc = void (*)(const char* a_File, int a_Line, const std::string& a_Message);

// Reports a problem at a source place through the installed hook.
void NaloReportErrorAt(const char* a_File, int a_Line, const std::string& a_Message);

// Installs a hook; null puts the default back (NaloError: both log files).
void SetNaloReportErrorAtHook(NaloReportErrorAtFunc a_Func);
