// Failed checks of the script runtime go to a handler the host installs, so
// they reach the host's own assertion handling; the library needs no other part.
#pragma once

// Same shape as the host's assertion handler: expression, source file, line, message.
using NSAssertHandler = void (*)(const char* a_Expression, const char* a_File, int a_Line,
                                 const char* a_Message);

// Installs the handler; a null handler puts the default back, which throws
// std::logic_error with "NaloAssertion fails (%s, %d): %s (%s)".
void NSSetAssertHandler(NSAssertHandler a_Handler);
NSAssertHandler NSGetAssertHandler();

// Reports a failed check through the installed handler. Callers must never go
// on after a failed check, so when a handler returns, std::logic_error is thrown.
[[noreturn]] void NSAssertFailed(const char* a_Expression, const char* a_File, int a_Line,
                                 const char* a_Message = "");
