// The walk over the numbered level structure.
#include "KovoLevelStructureWalk.h"

void CKovoLevelStructureWalk::Walk()
{
    // With no keys, the defaults give 5 levels, each of 4 sub-levels with one part.
    const int nrLevels = ReadCount("NrLevels", "General", 5, MAX_LEVELS);
    for (int levelNr = 1; levelNr <= nrLevels; ++levelNr)
    {
        const std::string levelName = MakeLevelName(levelNr);
        // OnLevel comes before the level's own counts are read, so a subclass has the level ready
        // when its sub-levels arrive.
        OnLevel(levelNr, levelName);
        const int nrSubLevels = ReadCount("NrSubLevels", levelName, 4, MAX_SUB_LEVELS);
        for (int subLevelNr = 1; subLevelNr <= nrSubLevels; ++subLevelNr)
        {
            const int nrSubSubLevels =
                ReadCount("NrSubSubLevels", MakeSubLevelName(levelNr, subLevelNr, 1), 1, MAX_SUB_SUB_LEVEL_NR);
            for (int subSubLevelNr = 1; subSubLevelNr <= nrSubSubLevels; ++subSubLevelNr)
            {
                const std::string name = MakeSubLevelName(levelNr, subLevelNr, subSubLevelNr);
                bool named = false;
                const std::string worldFile = ReadText(
                    "LevelFileName", name, MakeWorldFileName(levelNr, subLevelNr, subSubLevelNr), named);
                OnSubLevel(levelNr, subLevelNr, subSubLevelNr, name, worldFile, named);
            }
        }
    }
}

int CKovoLevelStructureWalk::ReadCount(const char* a_Key, const std::string& a_Section, int a_Default,
                                       int a_Maximum)
{
    const int count = ReadInt(a_Key, a_Section, a_Default);
    // Only an upper bound is applied: NrLevels=150 reports 150 against 100 and walks 100 levels,
    // while a zero or negative count walks none.
    if (count <= a_Maximum)
        return count;
    OnCountCut(a_Key, a_Section, count, a_Maximum);
    return a_Maximum;
}

// The hooks do nothing, so a walk overrides only those it needs.
void CKovoLevelStructureWalk::OnCountCut(const char*, const std::string&, int, int)
{
}

void CKovoLevelStructureWalk::OnLevel(int, const std::string&)
{
}

void CKovoLevelStructureWalk::OnSubLevel(int, int, int, const std::string&, const std::string&, bool)
{
}
