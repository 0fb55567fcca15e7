// The one assertion mechanism: every check calls the installed handler with
// the expression text, source file, line and a message when it fails.
#pragma once

#include <string>

using NaloAssertHandlerFunc = void (*)(const char* a_Expression, const char* a_File, int a_Line,
                                       const std::string& a_Message);

NaloAssertHandlerFunc GetNaloAssertHandler();

// Installs a_Func; a null handler fails "a_Func!=0" through the old handler.
void SetNaloAssertHandler(NaloAssertHandlerFunc a_Func);

// The handler until another is installed: writes "NaloAssertion fails (%s,
// %d): %s (%s)" as an error report and throws CNaloException with it.
void DefaultNaloAssertHandler(const char* a_Expression, const char* a_File, int a_Line,
                              const std::string& a_Message);

// The argument list of the C runtime's assertion hook; passes the check on to
// the installed handler with the message "Runtime library assertion".
void NaloRuntimeAssert(const char* a_Expression, const char* a_File, int a_Line);

// Reports a failed check through the installed handler. Handlers do not
// return; should one return anyway, the check throws CNaloException itself,
// so the operation it guards never goes on with a broken precondition.
[[noreturn]] void NaloAssertFailed(const char* a_Expression, const char* a_File, int a_Line,
                                   const std::string& a_Message);

#define NALO_ASSERT(expr)                                                           \
    do                                                                              \
    {                                                                               \
        if (!(expr))                                                                \
            NaloAssertFailed(#expr, __FILE__, __LINE__, std::string());             \
    } while (0)

#define NALO_ASSERT_MSG(expr, message)                                              \
    do                                                                              \
    {                                                                               \
        if (!(expr))                                                                \
            NaloAssertFailed(#expr, __FILE__, __LINE__, (message));                 \
    } while (0)

// A check whose text is given apart from the tested condition.
#define NALO_ASSERT_TEXT(cond, text, message)                                       \
    do                                                                              \
    {                                                                               \
        if (!(cond))                                                                \
            NaloAssertFailed((text), __FILE__, __LINE__, (message));                \
    } while (0)
