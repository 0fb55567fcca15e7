// The statues' arena, the episode's fourth sub-level: Levels\ArenaStatues.bsp,
// one hall where the hero takes a large medikit, walks up to a knight and a
// gargoyle that stand as stone, past a zombie walking a ring of way points,
// to a poison frog and a guardian by the exit gate at its far end; the
// standing kinds' sounds (a tone of its own for each file) and the music
// of an enemy fight, "Action.wav", which the arena's "muziek" plays.
#pragma once

#include "DemoSubLevelTotals.h"

#include <filesystem>

namespace DemoArenaStatues
{
constexpr const char* LEVEL = "ArenaStatues";
constexpr const char* ACTION_MUSIC = "Action.wav";
// The knight, the gargoyle, the zombie, the frog and the guardian.
constexpr DemoSubLevelTotals ARENA_STATUES_TOTALS = {5, 0, 0, 0};

bool Write(const std::filesystem::path& a_Data);
} // namespace DemoArenaStatues
