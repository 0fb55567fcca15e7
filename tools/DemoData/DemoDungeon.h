// The bosses' arena of the demo data: the dungeon boss "maxd.act" in its
// machine ("Turtop.act" with its two guns and lid, "Turbot.act", the pipe
// "Brcrate.act"), the jester "maxj.act" with three teleport points, their
// settings Settings/DungeonMax.ini and JesterMax.ini, their voices in
// VoiceNL, and the level Levels/ArenaDungeon.bsp with its script
// Levels/ArenaDungeon.nso. The last sub-level of the demo episode.
#pragma once

#include "DemoSubLevelTotals.h"

#include <filesystem>

// The two bosses; no potions, money bags or secrets.
constexpr DemoSubLevelTotals ARENA_DUNGEON_TOTALS = {2, 0, 0, 0};

bool WriteDemoDungeon(const std::filesystem::path& a_Data);
