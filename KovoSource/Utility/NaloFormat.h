// printf-style formatting into a string through a fixed buffer.
#pragma once

#include <cstdarg>
#include <string>

// Longest text NaloFormat returns; a longer result is cut.
constexpr int NALO_FORMAT_MAX = 299;

std::string NaloFormat(const char* a_Format, ...) __attribute__((format(printf, 1, 2)));
std::string NaloFormatV(const char* a_Format, va_list a_Args);
