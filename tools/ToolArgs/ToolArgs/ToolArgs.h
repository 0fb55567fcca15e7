// Command-line helpers shared by the tools: "--help", names that look like
// options, and the strict number reader (the level description uses it too).
// A tool that takes "abc" for 0 or writes a file named "--help" hides the
// user's mistake; these refuse it.
#pragma once

#include <string>
#include <string_view>

namespace ToolArgs {

// Prints a usage text: on stdout for a wanted help (a_Status 0), else on
// stderr. Returns a_Status, for "return Usage(...)".
int Usage(const char* a_Text, int a_Status);

// "--help" or "-h".
bool IsHelp(const char* a_Arg);

// True when a_Arg asks for help anywhere among argv[1..argc-1].
bool WantsHelp(int a_Argc, char** a_Argv);

// A file or folder name the tools refuse: empty, or starting with '-' (a
// mistyped option, never a wanted output name; "./-x" still works).
bool IsBadName(const char* a_Arg);

// The whole text is one finite decimal number ("12", "-3.5", "1e3"). False
// for "", " 1", "1 ", "12x", "0x10", "nan", "inf" and values out of range.
bool ParseNumber(std::string_view a_Text, double& a_Value);

// The message for a number that did not parse, without a newline:
// "PROGRAM: WHAT must be a number, not 'TEXT'".
std::string NotANumber(const char* a_Program, const char* a_What, const char* a_Text);

// ParseNumber for the argument named a_What; on failure prints NotANumber
// on stderr.
bool NumberArg(const char* a_Program, const char* a_What, const char* a_Text, double& a_Value);

} // namespace ToolArgs
