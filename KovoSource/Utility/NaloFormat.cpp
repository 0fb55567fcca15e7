// Formatting is bounded by the buffer: a longer text is cut, never overrun.
#include "NaloFormat.h"

#include <cstdio>

std::string NaloFormatV(const char* a_Format, va_list a_Args)
{
    char buffer[NALO_FORMAT_MAX + 1] = {};
    if (a_Format != nullptr)
        std::vsnprintf(buffer, sizeof(buffer), a_Format, a_Args);
    return buffer;
}

std::string NaloFormat(const char* a_Format, ...)
{
    va_list args;
    va_start(args, a_Format);
    std::string result = NaloFormatV(a_Format, args);
    va_end(args);
    return result;
}
