// Names of levels, sub-levels and world files.
#include "KovoLevelNames.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include <cctype>
#include <cstdio>

namespace
{
// Maps sub-sub-level numbers 2 to 26 onto the letters 'b' to 'z' by character code: 96 + 2 = 98 is
// 'b' and 96 + 26 = 122 is 'z'; number 1 has no letter and is never passed here.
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
    // Sub-sub-level 1 carries no letter, so level 2, sub-level 5 gives "SubLevel2_5" and its part
    // 2 gives "SubLevel2_5b"; DecodeSubLevelName reads both back.
    if (a_SubSubLevelNr == 1)
        return NaloFormat("SubLevel%d_%d", a_LevelNr, a_SubLevelNr);
    return NaloFormat("SubLevel%d_%d%c", a_LevelNr, a_SubLevelNr, SubSubLevelLetter(a_SubSubLevelNr));
}

std::string MakeWorldFileName(int a_Level, int a_SubLevel, int a_SubSubLevel)
{
    // No range is checked and no table is read: any number gives a name.
    // The letter's code wraps as a byte does (unsigned, so a number near
    // the integer's end does not overflow).
    if (a_SubSubLevel == 1)
        return NaloFormat("Level%d_%d.bsp", a_Level, a_SubLevel);
    // Part 3 gives 96 + 3 = 99, the letter 'c', so level 1, sub-level 2 gives "Level1_2c.bsp".
    const char subSubLevelChar = static_cast<char>(96u + static_cast<unsigned>(a_SubSubLevel));
    return NaloFormat("Level%d_%d%c.bsp", a_Level, a_SubLevel, subSubLevelChar);
}

bool DecodeLevelName(const std::string& a_LevelName, int& a_Level)
{
    int level = -1;
    // Only a leading "Level" and a number are matched, so "Level7" and "Level7x" both give 7,
    // while "SubLevel1_2" fails at its first letter.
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
    // The last character picks the part: a letter in either case means part 2 and up, and a digit
    // means the name ends with the sub-level number, so it is part 1; "SubLevel3_4C" gives 3, 4
    // and 3.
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
    // The level and sub-level are written only after the part is known, so a failing name leaves
    // -1 in all three.
    a_LevelNr = level;
    a_SubLevelNr = subLevel;
    NALO_ASSERT(a_LevelNr >= MIN_LEVEL_NR && a_LevelNr <= MAX_LEVEL_NR);
    NALO_ASSERT(a_SubLevelNr >= MIN_SUB_LEVEL_NR && a_SubLevelNr <= MAX_SUB_LEVEL_NR);
    return true;
}
