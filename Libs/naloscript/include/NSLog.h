// The script log: the text file into which loading, linking, diagnostics and
// runtime errors write their trace while the host keeps it open.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <ostream>
#include <string>

#if defined(__GNUC__) || defined(__clang__)
#define NS_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#else
#define NS_PRINTF_FORMAT(f, a)
#endif

// Opens (creates or truncates) the log, closing an open one first; false when
// the file cannot be written, and the runtime then works without a log.
bool NSOpenLog(const std::string& a_FileName);
void NSCloseLog();
bool NSIsLogOpen();

// The open log's stream for printing items into it, or null.
std::ostream* NSGetLogStream();

// Writes the text unchanged (no line end added) and flushes; nothing without a log.
void NSLogText(const std::string& a_Text);
void NSLog(const char* a_Format, ...) NS_PRINTF_FORMAT(1, 2);

// printf-style formatting into a string of any length (names from files can be long).
std::string NSFormat(const char* a_Format, ...) NS_PRINTF_FORMAT(1, 2);
std::string NSFormatV(const char* a_Format, va_list a_Args);

// An integer's decimal text; "true" or "false".
std::string NSIntToText(int64_t a_Value);
const char* NSBoolToText(bool a_Value);

// Whether two names are equal without regard to ASCII letter case.
bool NSEqualNoCase(const std::string& a_First, const std::string& a_Second);
