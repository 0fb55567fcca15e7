// Names of levels, sub-levels and world files.
#include "KovoLevelNames.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include <cctype>
#include <cstdio>

namespace
{
char SubSubLevelLetter(int a_SubSubLevel)
{
    const char subSubLevelChar = static_cast<char>(96 + a_SubSubLevel);
    NALO_ASSERT(subSubLevelChar >= 'b' && subSubLevelChar <= 'z');
    return subSubLevelChar;
}
} // namespace

std::string MakeLevelName(int a_LevelNr)
{
    NALO_ASSERT(a_LevelNr >= MIN_LEVEL_NR && a_LevelNr <= MAX_LEVEL_NR);
    return NaloFormat("Level%d", a_LevelNr);
}

std::string MakeSubLevelName(int a_LevelNr, int a_SubLevelNr, int a_SubSubLevelNr)
{
    NALO_ASSERT(a_LevelNr >= MIN_LEVEL_NR && a_LevelNr <= MAX_LEVEL_NR);
    NALO_ASSERT(a_SubLevelNr >= MIN_SUB_LEVEL_NR && a_SubLevelNr <= MAX_SUB_LEVEL_NR);
    NALO_ASSERT(a_SubSubLevelNr >= MIN_SUB_SUB_LEVEL_NR && a_SubSubLevelNr <= MAX_SUB_SUB_LEVEL_NR);
    if (a_SubSubLevelNr == 1)
        return NaloFormat("SubLevel%d_%d", a_LevelNr, a_SubLevelNr);
    return NaloFormat("SubLevel%d_%d%c", a_LevelNr, a_SubLevelNr, SubSubLevelLetter(a_SubSubLevelNr));
}

std::string MakeWorldFileName(int a_Level, int a_SubLevel, int a_SubSubLevel)
{
    // The same ranges as the sub-level's name: a world file name the scheme
    // cannot give back ("Level0_1.bsp", "Level-3_1.bsp") is never made.
    NALO_ASSERT(a_Level >= MIN_LEVEL_NR && a_Level <= MAX_LEVEL_NR);
    NALO_ASSERT(a_SubLevel >= MIN_SUB_LEVEL_NR && a_SubLevel <= MAX_SUB_LEVEL_NR);
    NALO_ASSERT(a_SubSubLevel >= MIN_SUB_SUB_LEVEL_NR && a_SubSubLevel <= MAX_SUB_SUB_LEVEL_NR);
    if (a_SubSubLevel == 1)
        return NaloFormat("Level%d_%d.bsp", a_Level, a_SubLevel);
    return NaloFormat("Level%d_%d%c.bsp", a_Level, a_SubLevel, SubSubLevelLetter(a_SubSubLevel));
}

bool DecodeLevelName(const std::string& a_LevelName, int& a_Level)
{
    int level = -1;
    if (std::sscanf(a_LevelName.c_str(), "Level%d", &level) != 1)
    {
        a_Level = -1;
        return false;
    }
    a_Level = level;
    return true;
}

bool DecodeSubLevelName(const std::string& a_SubLevelName, int& a_LevelNr, int& a_SubLevelNr, int& a_SubSubLevelNr)
{
    NALO_ASSERT(a_SubLevelName.length() > 0);
    int level = -1;
    int subLevel = -1;
    const auto fail = [&]() {
        a_LevelNr = -1;
        a_SubLevelNr = -1;
        a_SubSubLevelNr = -1;
        return false;
    };
    if (std::sscanf(a_SubLevelName.c_str(), "SubLevel%d_%d", &level, &subLevel) != 2)
        return fail();
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(a_SubLevelName.back())));
    if (std::isalpha(static_cast<unsigned char>(c)))
    {
        NALO_ASSERT(c >= 'b' && c <= 'z');
        a_SubSubLevelNr = c - 96;
        NALO_ASSERT(a_SubSubLevelNr >= 2 && a_SubSubLevelNr <= MAX_SUB_SUB_LEVEL_NR);
    }
    else if (std::isdigit(static_cast<unsigned char>(c)))
        a_SubSubLevelNr = 1;
    else
        return fail();
    a_LevelNr = level;
    a_SubLevelNr = subLevel;
    NALO_ASSERT(a_LevelNr >= MIN_LEVEL_NR && a_LevelNr <= MAX_LEVEL_NR);
    NALO_ASSERT(a_SubLevelNr >= MIN_SUB_LEVEL_NR && a_SubLevelNr <= MAX_SUB_LEVEL_NR);
    return true;
}
