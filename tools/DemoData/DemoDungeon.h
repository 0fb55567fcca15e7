// The bosses' arena of the demo data: the dungeon boss "maxd.act" in its
// machine ("Turtop.act" with its two guns and lid, "Turbot.act", the pipe
// "Brcrate.act"), the jester "maxj.act" with three teleport points, their
// settings Settings/DungeonMax.ini and JesterMax.ini, their voices in
// VoiceNL, and the level Levels/ArenaDungeon.bsp.
#pragma once

#include <filesystem>

bool WriteDemoDungeon(const std::filesystem::path& a_Data);
