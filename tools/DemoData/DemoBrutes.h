// The walking bosses' part of the demo data: the figures of the bone brute,
// the mushroom brute and the witch with their actor settings, their
// settings files of the three difficulties, their voices, the special
// music and their arena, Levels/ArenaBrutes.bsp with its level script: the
// three bosses, four large medikits (one on the hero's way in, three by its
// stand for the fight) and an exit gate at the hall's east end that asks
// for the next sub-level.
#pragma once

#include "DemoSubLevelTotals.h"

#include <filesystem>

// What the arena holds: the three bosses, no potions, money bags or secrets.
constexpr DemoSubLevelTotals ARENA_BRUTES_TOTALS = {3, 0, 0, 0};

bool WriteDemoBrutes(const std::filesystem::path& a_Data);
