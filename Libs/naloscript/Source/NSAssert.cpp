// The assertion hook of the script runtime and its default, throwing handler.
#include "NSAssert.h"

#include "NSLog.h"

#include <stdexcept>

namespace
{
void DefaultAssertHandler(const char* a_Expression, const char* a_File, int a_Line,
                          const char* a_Message)
{
    throw std::logic_error(NSFormat("NaloAssertion fails (%s, %d): %s (%s)", a_File, a_Line,
                                    a_Expression, a_Message ? a_Message : ""));
}

NSAssertHandler s_Handler = DefaultAssertHandler;
}  // namespace

void NSSetAssertHandler(NSAssertHandler a_Handler)
{
    s_Handler = a_Handler ? a_Handler : DefaultAssertHandler;
}

NSAssertHandler NSGetAssertHandler()
{
    return s_Handler;
}

void NSAssertFailed(const char* a_Expression, const char* a_File, int a_Line, const char* a_Message)
{
    s_Handler(a_Expression, a_File, a_Line, a_Message ? a_Message : "");
    // A handler that returns must not let the caller use a wrong value.
    DefaultAssertHandler(a_Expression, a_File, a_Line, a_Message);
    throw std::logic_error(a_Expression);  // not reached
}
