// The ghosts' and bats' part of the demo data: their figures (upright
// under the walking body's turn) with their actor settings, the kinds'
// settings files of the three difficulties, the ghosts' white skin with a
// half-clear alpha map, and the arena Levels/ArenaGhosts.bsp where two
// ghosts and two bats come at the hero. Linking the kinds in registers
// their sound files and skin, which get stand-ins with the game's others.
#pragma once

#include <filesystem>

bool WriteDemoGhosts(const std::filesystem::path& a_Data);
