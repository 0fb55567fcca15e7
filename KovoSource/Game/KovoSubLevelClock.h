// The game clock's speed for a sub-level: its ClockSpeed in GAME.INI, set
// when the sub-level starts (the start sub-level and every change).
#pragma once

#include <string>

// Reads ClockSpeed of the sub-level's section of ".\Settings\GAME.INI" (0 to
// 1000, 1.0 when missing) and sets the game clock to it. A speed of 0 would
// stop the sub-level's time for good, its hero and everything in it: it is
// reported once a run by file, section and key, and 1.0 is used instead.
void KovoSetSubLevelClockSpeed(const std::string& a_SubLevelName);
