// The game's naming scheme of levels, sub-levels and their world files.
#pragma once

#include <string>

// Sub-sub-levels are lettered 'b' to 'z' from number 2: at most 26.
constexpr int KOVO_MAX_SUB_SUB_LEVELS = 26;

// "Level%d".
std::string MakeLevelName(int a_Level);
// "SubLevel%d_%d" for sub-sub-level 1, else "SubLevel%d_%d%c".
std::string MakeSubLevelName(int a_Level, int a_SubLevel, int a_SubSubLevel);
// "Level%d_%d.bsp" for sub-sub-level 1, else "Level%d_%d%c.bsp".
std::string MakeWorldFileName(int a_Level, int a_SubLevel, int a_SubSubLevel);
