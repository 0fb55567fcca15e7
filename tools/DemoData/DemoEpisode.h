// The demo's episode: the level structure of GAME.INI that joins the demo's
// sub-levels into one level, each left by a trigger that asks for the next
// one (the demo level, the quiet room, the path yard and the arenas), their
// totals for the results page, and the loading page's picture and name of
// each. Written after every other part, so its keys are the ones that hold.
#pragma once

#include <cstdint>
#include <filesystem>

namespace DemoEpisode
{
struct SubLevel
{
    const char* m_FileName;
    const char* m_Description;
    const char* m_LevelName;
    const char* m_ClockSpeed;
};

// The sub-levels in their order: SubLevel1_1 is the first.
constexpr SubLevel SUB_LEVELS[] = {
    {"Demo.bsp", "Welcome to the demo level. A door, a lift and a box.", "The demo hall", "1.0"},
    {"SubLevel1_2.bsp", "A quiet room, where time runs slow.", "The quiet room", "0.5"},
    {"PathYard.bsp", "A zombie walks the yard's paths.", "The path yard", "1.0"},
    {"ArenaStatues.bsp", "The statues wake.", "The statues' hall", "1.0"},
    {"ArenaSpiders.bsp", "Spiders hang from the roof, a skeleton rests.", "The spiders' hall", "1.0"},
    {"ArenaGhosts.bsp", "Ghosts and bats.", "The ghosts' hall", "1.0"},
    {"ArenaBrutes.bsp", "The brutes and the witch.", "The brutes' hall", "1.0"},
    {"ArenaDungeon.bsp", "The jester and the dungeon's master.", "The dungeon", "1.0"},
};
constexpr int SUB_LEVEL_COUNT = static_cast<int>(sizeof(SUB_LEVELS) / sizeof(SUB_LEVELS[0]));

// The loading page's picture of the sub-levels from the third on (the first
// two are the pages' own).
constexpr uint32_t LEVEL_PICTURES[SUB_LEVEL_COUNT - 2] = {0x806040, 0x604080, 0x408060,
                                                          0x804060, 0x608040, 0x406080};

bool Write(const std::filesystem::path& a_Data);
} // namespace DemoEpisode
