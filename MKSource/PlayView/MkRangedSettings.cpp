// Ranged reads of whole-number and decimal settings.
#include "MkRangedSettings.h"

#include "NaloFloatSetting.h"
#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloSetting.h"

#include <cerrno>
#include <cstdlib>

// Parses the text as a base-10 long long rather than an int, so a number beyond the int range is
// still compared against the bounds instead of wrapping. A text that is no number gives the
// default, itself clamped into the range. A number outside the range gives the nearer bound. Both
// cases are reported.
int ReadMkIntSetting(const std::string& a_Key, const std::string& a_Section, int a_Default, int a_Minimum,
                     int a_Maximum, const std::string& a_IniFileName)
{
    CNaloSetting setting(a_Key, a_Section, a_Default, a_IniFileName);
    const std::string& text = setting.GetValue();
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll only sets ERANGE on overflow and never clears it, so a stale ERANGE from an earlier
    // call would reject a good number.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    // Trailing spaces, tabs and carriage returns are accepted, so "42\r" from a line ending in CR
    // LF reads as 42. Any other trailing character, as in "42x", fails the check below. strtoll
    // itself skips leading whitespace.
    while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\r'))
        ++end;
    // end == begin catches a text with no digits, such as "" or "abc". ERANGE catches a number
    // beyond long long.
    if (end == begin || *end != '\0' || errno == ERANGE)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("Invalid integer number [%s] for setting %s, in section %s, in file %s",
                                     text.c_str(), a_Key.c_str(), a_Section.c_str(),
                                     setting.GetIniFileName().c_str()));
        // The default is clamped too: a default of 5 with the range 0..1 answers 1.
        return a_Default < a_Minimum ? a_Minimum : a_Default > a_Maximum ? a_Maximum : a_Default;
    }
    // "5000000000" fits a long long, so it is reported and clamped to a_Maximum rather than
    // truncated by the cast below.
    if (value < a_Minimum || value > a_Maximum)
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("Value out of range ( min: %d <= value: [%s] <= max: %d ) for setting %s, in "
                                     "section %s, in file %s",
                                     a_Minimum, text.c_str(), a_Maximum, a_Key.c_str(), a_Section.c_str(),
                                     setting.GetIniFileName().c_str()));
        // With the range 0..1, "-3" answers 0 and "7" answers 1.
        return value < a_Minimum ? a_Minimum : a_Maximum;
    }
    return static_cast<int>(value);
}

float ReadMkFloatSetting(const std::string& a_Key, const std::string& a_Section, float a_Default, float a_Minimum,
                         float a_Maximum, const std::string& a_IniFileName)
{
    // The float setting reports a text that is no number (and keeps the
    // default) and clamps a value outside its range with a report.
    CNaloFloatSetting setting(a_Key, a_Section, a_Default, a_Minimum, a_Maximum, a_IniFileName);
    return setting.GetFloat();
}
