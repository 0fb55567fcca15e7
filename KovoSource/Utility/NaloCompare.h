// Three-way compare functions for the sorted lists: 0 when the first sorts
// before the second, 1 when they are equal, 2 when it sorts after.
#pragma once

#include <string>

int NaloCompareStrings(const std::string& a_First, const std::string& a_Second);
int NaloCompareStringsNoCase(const std::string& a_First, const std::string& a_Second);
int NaloCompareInts(const int& a_First, const int& a_Second);

// Equality without regard to ASCII case (names of files, sections, keys).
bool NaloSameNoCase(const std::string& a_First, const std::string& a_Second);

// The text with ASCII capitals made small (keys of case-free lookups).
std::string NaloLowerCase(const std::string& a_Text);
