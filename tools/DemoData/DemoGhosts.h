// The ghosts' and bats' part of the demo data: their figures (upright
// under the walking body's turn) with their actor settings, the kinds'
// settings files of the three difficulties, the ghosts' white skin with a
// half-clear alpha map, and the arena Levels/ArenaGhosts.bsp (with its
// script) where the three ghosts and the three bats come at the hero, a
// sub-level of the demo episode left by its gate. Linking the kinds in
// registers their sound files and skin, which get stand-ins with the
// game's others.
#pragma once

#include "DemoSubLevelTotals.h"

#include <filesystem>

// Six enemies; no potion, money bag or secret.
constexpr DemoSubLevelTotals ARENA_GHOSTS_TOTALS = {6, 0, 0, 0};

bool WriteDemoGhosts(const std::filesystem::path& a_Data);
