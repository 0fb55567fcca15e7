// The numbered level structure that ".\Settings\GAME.INI" describes, walked
// in the order the start-up reads it: each level, each of its sub-levels and
// their sub-sub-levels, with the world file each one names (LevelFileName of
// its section) or the naming scheme gives. The start-up builds its levels
// with it and the program checks their world files before the run, each
// reading the settings its own way (the one as settings, writing what is
// missing; the other without writing anything).
#pragma once

#include "KovoLevelNames.h"

#include <string>

class CKovoLevelStructureWalk
{
public:
    virtual ~CKovoLevelStructureWalk() = default;

    // Counts read beyond the naming scheme's ranges are cut back (told to
    // OnCountCut): a damaged file must not make the walk go on without end,
    // nor name a level the scheme cannot.
    static constexpr int MAX_LEVELS = MAX_LEVEL_NR;
    static constexpr int MAX_SUB_LEVELS = MAX_SUB_LEVEL_NR;

    void Walk();

protected:
    // An integer of a_Section of GAME.INI; a_Default when the key is missing.
    virtual int ReadInt(const char* a_Key, const std::string& a_Section, int a_Default) = 0;
    // A text of a_Section of GAME.INI; a_Default when the key is missing.
    // a_Named tells whether the file holds the key.
    virtual std::string ReadText(const char* a_Key, const std::string& a_Section, const std::string& a_Default,
                                 bool& a_Named) = 0;
    // a_Key of a_Section read a_Count, more than the a_Maximum used.
    virtual void OnCountCut(const char* a_Key, const std::string& a_Section, int a_Count, int a_Maximum);
    virtual void OnLevel(int a_Level, const std::string& a_Name);
    // A sub-level (of sub-sub-level a_SubSubLevel) named a_Name whose world
    // file name is a_WorldFileName; a_Named: the file names it, else it is
    // the naming scheme's.
    virtual void OnSubLevel(int a_Level, int a_SubLevel, int a_SubSubLevel, const std::string& a_Name,
                            const std::string& a_WorldFileName, bool a_Named);

private:
    int ReadCount(const char* a_Key, const std::string& a_Section, int a_Default, int a_Maximum);
};
