// The assertion handler slot and the handler that is installed by default.
#include "NaloAssert.h"

#include "NaloException.h"
#include "NaloFormat.h"
#include "NaloTrace.h"

namespace
{
// Installed from the start, so checks made before SetNaloAssertHandler still report and throw.
NaloAssertHandlerFunc g_Handler = &DefaultNaloAssertHandler;
}

NaloAssertHandlerFunc GetNaloAssertHandler()
{
    return g_Handler;
}

void SetNaloAssertHandler(NaloAssertHandlerFunc a_Func)
{
    // A null a_Func fails here through the handler that is still installed.
    NALO_ASSERT(a_Func!=0);
    g_Handler = a_Func;
}

void DefaultNaloAssertHandler(const char* a_Expression, const char* a_File, int a_Line,
                              const std::string& a_Message)
{
    const std::string text = NaloFormat("NaloAssertion fails (%s, %d): %s (%s)", a_File, a_Line,
                                        a_Expression, a_Message.c_str());
    NaloError(a_File, a_Line, text);
    // Throwing makes sure this handler never returns to the failed check.
    throw CNaloException(text);
}

void NaloRuntimeAssert(const char* a_Expression, const char* a_File, int a_Line)
{
    NaloAssertFailed(a_Expression, a_File, a_Line, "Runtime library assertion");
}

void NaloAssertFailed(const char* a_Expression, const char* a_File, int a_Line,
                      const std::string& a_Message)
{
    GetNaloAssertHandler()(a_Expression, a_File, a_Line, a_Message);
    // Reached only when an installed handler returns instead of throwing.
    throw CNaloException(NaloFormat("NaloAssertion fails (%s, %d): %s (%s)", a_File, a_Line,
                                    a_Expression, a_Message.c_str()));
}
