// Command-line helpers shared by the tools.
#include "ToolArgs/ToolArgs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace ToolArgs {

// Help (status 0) goes to stdout and errors to stderr; the status is returned so callers can
// return it directly.
int Usage(const char* a_Text, int a_Status)
{
    std::fputs(a_Text, a_Status == 0 ? stdout : stderr);
    return a_Status;
}

bool IsHelp(const char* a_Arg)
{
    return a_Arg != nullptr && (std::strcmp(a_Arg, "--help") == 0 || std::strcmp(a_Arg, "-h") == 0);
}

bool WantsHelp(int a_Argc, char** a_Argv)
{
    // Starts at 1 to skip the program name; a help flag counts in any position.
    for (int i = 1; i < a_Argc; ++i)
        if (IsHelp(a_Argv[i]))
            return true;
    return false;
}

bool IsBadName(const char* a_Arg)
{
    // A name starting with '-' is refused, so a mistyped option is not taken as a file.
    return a_Arg == nullptr || a_Arg[0] == '\0' || a_Arg[0] == '-';
}

bool ParseNumber(std::string_view a_Text, double& a_Value)
{
    const char* const begin = a_Text.data();
    const char* const end = begin + a_Text.size();
    // from_chars takes no leading blank, no '+', no hex without asking, and
    // reports overflow; "nan" and "inf" it does take, so finiteness is checked.
    double value = 0.0;
    // general accepts both fixed and scientific forms, such as "12.5" and "1e3".
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // ptr != end refuses trailing text such as "12abc". a_Value changes only on success.
    if (a_Text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        return false;
    a_Value = value;
    return true;
}

std::string NotANumber(const char* a_Program, const char* a_What, const char* a_Text)
{
    // A null text shows as ''.
    return std::string(a_Program) + ": " + a_What + " must be a number, not '" + (a_Text ? a_Text : "") + "'";
}

bool NumberArg(const char* a_Program, const char* a_What, const char* a_Text, double& a_Value)
{
    // The message goes out here, so callers only need to return on false.
    if (a_Text != nullptr && ParseNumber(a_Text, a_Value))
        return true;
    std::fprintf(stderr, "%s\n", NotANumber(a_Program, a_What, a_Text).c_str());
    return false;
}

} // namespace ToolArgs
