// The spiders' and the skeleton's part of the demo data, shared with their
// tests: the figures ("spiderg", "spidery", "spiderr", "skeleton") with
// their actor settings, the kinds' settings files of the three
// difficulties, and the arena "Levels/ArenaSpiders.bsp": a tall hall with a
// spider of each colour hanging under its ceiling and the skeleton at its
// far end, a large medikit by the hero's start and a gate out behind the
// skeleton.
#pragma once

#include "DemoSubLevelTotals.h"

#include <filesystem>

// Four enemies (three spiders, the skeleton), no potions, coins or secrets.
constexpr DemoSubLevelTotals ARENA_SPIDERS_TOTALS = {4, 0, 0, 0};

namespace DemoSpiders
{
// Writes the four figures and their ".ini" files into the actors folder.
bool WriteFigures(const std::filesystem::path& a_Actors);
// "spider1..3.ini" and "Skeleton.ini" into the settings folder.
bool WriteSettings(const std::filesystem::path& a_Settings);
// The arena and its level script into the levels folder (its bitmaps
// beside them).
bool WriteArena(const std::filesystem::path& a_Data);
} // namespace DemoSpiders

// All of it into the data folder.
bool WriteSpiderData(const std::filesystem::path& a_Data);
