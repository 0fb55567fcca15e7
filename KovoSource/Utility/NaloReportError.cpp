// The settable error-report hook.
#include "NaloReportError.h"

#include "NaloTrace.h"

namespace
{
// Starts null, so reports made before any hook is installed go to NaloError.
NaloReportErrorAtFunc g_Hook = nullptr;
}

void NaloReportErrorAt(const char* a_File, int a_Line, const std::string& a_Message)
{
    if (g_Hook != nullptr)
        g_Hook(a_File, a_Line, a_Message);
    else
        NaloError(a_File, a_Line, a_Message);
}

void SetNaloReportErrorAtHook(NaloReportErrorAtFunc a_Func)
{
    g_Hook = a_Func;
}
