// Names of levels, sub-levels and world files.
#include "KovoLevelNames.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

namespace
{
char SubSubLevelLetter(int a_SubSubLevel)
{
    NALO_ASSERT(a_SubSubLevel >= 2 && a_SubSubLevel <= KOVO_MAX_SUB_SUB_LEVELS);
    return static_cast<char>('a' + a_SubSubLevel - 1);
}
} // namespace

std::string MakeLevelName(int a_Level)
{
    return NaloFormat("Level%d", a_Level);
}

std::string MakeSubLevelName(int a_Level, int a_SubLevel, int a_SubSubLevel)
{
    if (a_SubSubLevel <= 1)
        return NaloFormat("SubLevel%d_%d", a_Level, a_SubLevel);
    return NaloFormat("SubLevel%d_%d%c", a_Level, a_SubLevel, SubSubLevelLetter(a_SubSubLevel));
}

std::string MakeWorldFileName(int a_Level, int a_SubLevel, int a_SubSubLevel)
{
    if (a_SubSubLevel <= 1)
        return NaloFormat("Level%d_%d.bsp", a_Level, a_SubLevel);
    return NaloFormat("Level%d_%d%c.bsp", a_Level, a_SubLevel, SubSubLevelLetter(a_SubSubLevel));
}
