// Debugger output on stderr.
#include "Runtime/PlatformDebugOutput.h"

#include <cstdio>

void OutputDebugStringA(LPCSTR a_Text)
{
    if (a_Text == nullptr)
        return;
    // fflush makes the text appear at once even when stderr is buffered.
    std::fputs(a_Text, stderr);
    std::fflush(stderr);
}
