// kernel32's OutputDebugStringA. There is no debugger's output window here:
// the text goes to stderr, where a person running the program or a debugger
// attached to it reads it, as the message boxes' lines do.
#pragma once

#include "Runtime/PlatformTypes.h"

// Writes a_Text unchanged (no newline added); null writes nothing.
void OutputDebugStringA(LPCSTR a_Text);
