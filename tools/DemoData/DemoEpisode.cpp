/*
 * Writes the episode's keys into three settings files: the level structure in GAME.INI, the
 * loading page's pictures in Loading.ini and the level names in LanguageEN.ini. Write walks
 * SUB_LEVELS from the second entry on and pairs each entry with its TOTALS entry by index. It
 * gathers the keys in three lists and writes a solid 32 by 24 bitmap for each picture as it goes.
 * A failed picture returns false at once, so the settings files are written only after every
 * picture has been written.
 */
#include "DemoEpisode.h"

#include "DemoArenaStatues.h"
#include "DemoBrutes.h"
#include "DemoDungeon.h"
#include "DemoGhosts.h"
#include "DemoLevelFiles.h"
#include "DemoLevelTotals.h"
#include "DemoPathYard.h"
#include "DemoScreens.h"
#include "DemoSpiders.h"

#include "BmpWriter/BmpWriter.h"

#include "Runtime/PlatformProfile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace DemoEpisode
{
namespace
{
using DemoLevelFiles::Key;
using DemoLevelFiles::WriteKeys;

// What each sub-level holds for the results page, as each level's writer
// declares it.
constexpr DemoSubLevelTotals TOTALS[SUB_LEVEL_COUNT] = {
    DEMO_LEVEL_TOTALS,    QUIET_ROOM_TOTALS,    PATH_YARD_TOTALS, DemoArenaStatues::ARENA_STATUES_TOTALS,
    ARENA_SPIDERS_TOTALS, ARENA_GHOSTS_TOTALS, ARENA_BRUTES_TOTALS, ARENA_DUNGEON_TOTALS,
};

// Maps a zero-based index to its section name: 0 gives SubLevel1_1 and 7 gives SubLevel1_8.
std::string SectionOf(int a_Index)
{
    return "SubLevel1_" + std::to_string(a_Index + 1);
}
} // namespace

bool Write(const std::filesystem::path& a_Data)
{
    const std::filesystem::path settings = a_Data / "Settings";
    // NrSubLevels counts every sub-level, including the first, even though the loop below writes
    // no section for it.
    std::vector<Key> structure = {{"Level1", "NrSubLevels", std::to_string(SUB_LEVEL_COUNT)}};
    std::vector<Key> loading;
    std::vector<Key> texts;
    // The first sub-level's section is the demo level's own; tests point its
    // LevelFileName at another level.
    for (int i = 1; i < SUB_LEVEL_COUNT; ++i)
    {
        const SubLevel& subLevel = SUB_LEVELS[i];
        const DemoSubLevelTotals& totals = TOTALS[i];
        const std::string section = SectionOf(i);
        structure.insert(structure.end(), {{section, "NrSubSubLevels", "1"},
                                           {section, "LevelFileName", subLevel.m_FileName},
                                           {section, "Description", subLevel.m_Description},
                                           {section, "ClockSpeed", subLevel.m_ClockSpeed},
                                           {section, "NrEnemies", std::to_string(totals.m_Enemies)},
                                           {section, "NrPotions", std::to_string(totals.m_Potions)},
                                           {section, "NrMoneyBags", std::to_string(totals.m_MoneyBags)},
                                           {section, "NrSecrets", std::to_string(totals.m_Secrets)}});
        const std::string number = std::to_string(i + 1);
        texts.push_back({"General", "LevelName" + number, subLevel.m_LevelName});
        // Index 1 gets its level name but no picture keys. From index 2 on, LEVEL_PICTURES[i - 2]
        // is read, so i = 7 takes its sixth and last entry.
        if (i < 2)
            continue;
        const std::string entry = "ImageLvl" + number;
        const std::pair<const char*, int> place[] = {
            {".X", DemoScreens::LEVEL_PICTURE[0]},     {".Y", DemoScreens::LEVEL_PICTURE[1]},
            {".Width", DemoScreens::LEVEL_PICTURE[2]}, {".Height", DemoScreens::LEVEL_PICTURE[3]},
            {".BaseX", 0},                             {".BaseY", 0},
            {".BaseWidth", 32},                        {".BaseHeight", 24}};
        // FileName carries the bare entry, such as ImageLvl3, while the bitmap written beside it
        // is ImageLvl3.bmp. The base size of 32 by 24 matches the picture written below.
        loading.push_back({"General", entry + ".FileName", entry});
        for (const auto& [suffix, value] : place)
            loading.push_back({"General", entry + suffix, std::to_string(value)});
        const std::filesystem::path picture = a_Data / "Bitmaps" / (entry + ".bmp");
        if (!BmpWriter::WriteFile(picture.string(), BmpWriter::Solid24(32, 24, LEVEL_PICTURES[i - 2])))
        {
            std::fprintf(stderr, "kovo_demodata: cannot write %s\n", picture.string().c_str());
            return false;
        }
        std::printf("wrote %s\n", picture.string().c_str());
    }
    // Each WriteKeys runs only if the one before it succeeded.
    return WriteKeys(settings / "GAME.INI", structure) && WriteKeys(settings / "Loading.ini", loading) &&
           WriteKeys(settings / "LanguageEN.ini", texts);
}
} // namespace DemoEpisode
