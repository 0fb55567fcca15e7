// Three-way compare functions for the sorted lists: 0 when the first sorts
// before the second, 1 when they are equal, 2 when it sorts after.
#pragma once

#include "Runtime/PlatformNoCase.h"

#include <cstddef>
#include <string>
#include <string_view>

int NaloCompareStrings(const std::string& a_First, const std::string& a_Second);
int NaloCompareStringsNoCase(const std::string& a_First, const std::string& a_Second);
int NaloCompareInts(const int& a_First, const int& a_Second);

// Equality without regard to ASCII case (names of files, sections, keys).
bool NaloSameNoCase(const std::string& a_First, const std::string& a_Second);

// The text with ASCII capitals made small (keys of case-free lookups).
std::string NaloLowerCase(const std::string& a_Text);

// Hash and equality of names without regard to ASCII case, for indexes
// looked up by a name as given: the platform's, shared with its profile
// reader.
using NaloNoCaseHash = PlatformNoCaseHash;
using NaloNoCaseEqual = PlatformNoCaseEqual;
