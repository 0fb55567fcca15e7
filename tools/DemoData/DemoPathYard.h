// The path yard, an arena of its own off the demo's level structure
// (Levels/PathYard.bsp with its level script Levels/PathYard.nso): one lit
// room where a zombie, a walker on the way-point graph, stands at the far
// end of a zigzag chain of five way points and the hero starts at the near
// end facing it; behind the hero a trigger asks for the next sub-level.
// Tests point the first sub-level at it.
#pragma once

#include "DemoSubLevelTotals.h"

#include <filesystem>

// The zombie; no potions, coins or secrets.
constexpr DemoSubLevelTotals PATH_YARD_TOTALS = {1, 0, 0, 0};

namespace DemoPathYard
{
// The world file's name in the levels folder.
constexpr const char* FILE_NAME = "PathYard.bsp";
// Where the hero starts, and the zombie's start way point.
constexpr float HERO_START[3] = {128.0f, 40.0f, 256.0f};
constexpr float ZOMBIE_START[3] = {540.0f, 0.0f, 300.0f};

bool Write(const std::filesystem::path& a_Data);
} // namespace DemoPathYard
