// A count with its noun for the program's reports: "1 kill", "0 kills".
#pragma once

#include <string>

inline std::string KovoCount(long long a_Count, const char* a_One, const char* a_Many)
{
    return std::to_string(a_Count) + " " + (a_Count == 1 ? a_One : a_Many);
}
