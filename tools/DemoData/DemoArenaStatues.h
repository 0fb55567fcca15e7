// The statues' arena, off the demo's episode: Levels\ArenaStatues.bsp, one
// hall where the hero walks up to a knight and a gargoyle that stand as
// stone, and a zombie walks a ring of way points at its far end; the
// standing kinds' sounds (a tone of its own for each file) and the music
// of an enemy fight, "Action.wav", which the arena's "muziek" plays.
#pragma once

#include <filesystem>

namespace DemoArenaStatues
{
constexpr const char* LEVEL = "ArenaStatues";
constexpr const char* ACTION_MUSIC = "Action.wav";

bool Write(const std::filesystem::path& a_Data);
} // namespace DemoArenaStatues
