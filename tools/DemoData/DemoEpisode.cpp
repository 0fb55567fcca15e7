#include "DemoEpisode.h"

#include "DemoScreens.h"

#include "BmpWriter/BmpWriter.h"

#include "Runtime/PlatformProfile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace DemoEpisode
{
namespace
{
struct Key
{
    std::string m_Section;
    std::string m_Key;
    std::string m_Value;
};

// What each sub-level holds for the results page: enemies, potions, money
// bags (coins), secrets, counted in the level each writer makes.
struct Totals
{
    int m_Enemies;
    int m_Potions;
    int m_MoneyBags;
    int m_Secrets;
};
// Counted by hand in each level's writer until each declares its own.
constexpr Totals TOTALS[SUB_LEVEL_COUNT] = {
    {2, 1, 3, 0}, // the demo level: the plant and the zombie, the potion, three coins
    {0, 0, 0, 0}, // the quiet room
    {1, 0, 0, 0}, // the path yard: the zombie
    {3, 0, 0, 0}, // the statues: the knight, the gargoyle, the zombie
    {4, 0, 0, 0}, // three spiders and the skeleton
    {4, 0, 0, 0}, // two ghosts and two bats
    {3, 0, 0, 0}, // the two brutes and the witch
    {2, 0, 0, 0}, // the jester and the dungeon's master
};

bool WriteKeys(const std::filesystem::path& a_File, const std::vector<Key>& a_Keys)
{
    std::error_code ec;
    std::filesystem::create_directories(a_File.parent_path(), ec);
    for (const Key& key : a_Keys)
        if (!WritePrivateProfileStringA(key.m_Section.c_str(), key.m_Key.c_str(), key.m_Value.c_str(),
                                        a_File.string().c_str()))
        {
            std::fprintf(stderr, "kovo_demodata: cannot write %s\n", a_File.string().c_str());
            return false;
        }
    std::printf("wrote %s\n", a_File.string().c_str());
    return true;
}

std::string SectionOf(int a_Index)
{
    return "SubLevel1_" + std::to_string(a_Index + 1);
}
} // namespace

bool Write(const std::filesystem::path& a_Data)
{
    const std::filesystem::path settings = a_Data / "Settings";
    std::vector<Key> structure = {{"Level1", "NrSubLevels", std::to_string(SUB_LEVEL_COUNT)}};
    std::vector<Key> loading;
    std::vector<Key> texts;
    // The first sub-level's section is the demo level's own; tests point its
    // LevelFileName at another level.
    for (int i = 1; i < SUB_LEVEL_COUNT; ++i)
    {
        const SubLevel& subLevel = SUB_LEVELS[i];
        const Totals& totals = TOTALS[i];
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
        if (i < 2)
            continue;
        const std::string entry = "ImageLvl" + number;
        const std::pair<const char*, int> place[] = {
            {".X", DemoScreens::LEVEL_PICTURE[0]},     {".Y", DemoScreens::LEVEL_PICTURE[1]},
            {".Width", DemoScreens::LEVEL_PICTURE[2]}, {".Height", DemoScreens::LEVEL_PICTURE[3]},
            {".BaseX", 0},                             {".BaseY", 0},
            {".BaseWidth", 32},                        {".BaseHeight", 24}};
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
    return WriteKeys(settings / "GAME.INI", structure) && WriteKeys(settings / "Loading.ini", loading) &&
           WriteKeys(settings / "LanguageEN.ini", texts);
}
} // namespace DemoEpisode
