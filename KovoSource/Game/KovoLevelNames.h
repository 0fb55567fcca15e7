// The game's naming scheme of levels, sub-levels and their world files, and
// the number ranges it covers.
#pragma once

#include <string>

constexpr int MIN_LEVEL_NR = 1;
constexpr int MAX_LEVEL_NR = 100;
constexpr int MIN_SUB_LEVEL_NR = 1;
constexpr int MAX_SUB_LEVEL_NR = 100;
constexpr int MIN_SUB_SUB_LEVEL_NR = 1;
// Sub-sub-levels are lettered 'b' to 'z' from number 2: at most 26.
constexpr int MAX_SUB_SUB_LEVEL_NR = 26;
constexpr int KOVO_MAX_SUB_SUB_LEVELS = MAX_SUB_SUB_LEVEL_NR;

// "Level%d"; asserts the level's range.
std::string MakeLevelName(int a_Level);
// "SubLevel%d_%d" for sub-sub-level 1, else "SubLevel%d_%d%c"; asserts the
// three ranges.
std::string MakeSubLevelName(int a_Level, int a_SubLevel, int a_SubSubLevel);
// "Level%d_%d.bsp" for sub-sub-level 1, else "Level%d_%d%c.bsp" with the
// character of code 96 + the sub-sub-level; no range is checked.
std::string MakeWorldFileName(int a_Level, int a_SubLevel, int a_SubSubLevel);

// "Level%d" (text after the number ignored, no range checked): the number,
// or -1 and false.
bool DecodeLevelName(const std::string& a_LevelName, int& a_Level);
// "SubLevel%d_%d" with an optional letter 'b'..'z' (any case) last: the three
// numbers, or -1 in each and false. Asserts a non-empty name.
bool DecodeSubLevelName(const std::string& a_SubLevelName, int& a_Level, int& a_SubLevel, int& a_SubSubLevel);
