// Time sources of the runtime: winmm's millisecond counter and the C
// runtime's clock(), which on Windows counts milliseconds since start.
#pragma once

#include "Runtime/PlatformTypes.h"

#include <ctime>
#include <string>

// Monotonic milliseconds (wraps at 2^32, as winmm's counter does).
DWORD timeGetTime();

// Milliseconds since the program started; what clock() means in the game.
long PlatformClock();

// The current local time as the C runtime's ctime renders it, ending in a
// newline ("Sat Dec 12 17:53:55 2026\n"); English names in every locale.
std::string PlatformCTime();

// The current calendar time broken down in the local time zone.
std::tm PlatformLocalTime();
