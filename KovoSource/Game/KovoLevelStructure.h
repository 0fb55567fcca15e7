// The start-up step that builds every level and sub-level of the game from
// the level structure in ".\Settings\GAME.INI", picks the start sub-level
// (or the level file given on the command line), sets the game clock's speed
// for it and loads it behind the loading screen.
#pragma once

#include "KovoLevelNames.h"

#include "KovoLevel.h"

#include "NaloRCPointer.h"

#include <string>

class CKovoLevelStructure
{
public:
    // The whole step: Build, MakeCurrent, then the start sub-level's Load.
    static void Initialize(const std::string& a_LevelFileName);

    // Registers the levels with the game and finds the start level and
    // sub-level; a level file replaces them by the game's ad-hoc level.
    // Start numbers of section Run outside the structure throw CNaloDataError
    // naming the setting, its file and what it is measured against; so does
    // a LevelFileName outside the data folders (KovoIsInDataFolders). Reads
    // the start sub-level's 3D-sound settings and sets the clock's speed for
    // it.
    static void Build(const std::string& a_LevelFileName, CNaloRCPointer<CKovoLevel>& a_StartLevel,
                      CNaloRCPointer<CKovoSubLevel>& a_StartSubLevel);
    // Makes them the game's current ones and shows the loading screen.
    static void MakeCurrent(const CNaloRCPointer<CKovoLevel>& a_StartLevel,
                            const CNaloRCPointer<CKovoSubLevel>& a_StartSubLevel);
};
