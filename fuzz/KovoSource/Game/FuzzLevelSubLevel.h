// For fuzz targets over what a level's world file brings: a game that is
// never started holds one current sub-level, "Levels/Fuzz.bsp" in a quiet
// private folder, and each input's level lines are compiled into a fixed room
// and loaded as that sub-level's world.
#pragma once

#include "KovoPlainGame.h"
#include "KovoSubLevel.h"

#include "FuzzQuietLinks.h"

#include "NaloFileSystem.h"

#include "LevelWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// The game's current sub-level, made at the first call in the folder of a_Tag.
inline CKovoSubLevel& FuzzLevelSubLevel(const std::string& a_Tag)
{
    static CNaloRCPointer<CKovoSubLevel> s_SubLevel;
    if (s_SubLevel.IsNull())
    {
        EnterQuietFuzzFolder(a_Tag, "Levels");
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        static CKovoPlainGame s_Game;
        CNaloRCPointer<CKovoLevel> level(new CKovoLevel("Level1"));
        s_Game.AddLevel(level);
        s_SubLevel = new CKovoSubLevel("SubLevel1_1", "Fuzz.bsp");
        level->AddSubLevel(s_SubLevel);
        s_Game.SetCurrentLevel(level);
        s_Game.SetCurrentSubLevel(s_SubLevel);
    }
    return *s_SubLevel;
}

// Compiles a_Lines (class and entity lines) into the fixed room, writes the
// world file and loads it; false when the writer refuses the lines or the
// sub-level its world. The caller exits the sub-level after its checks.
inline bool FuzzLoadLevelLines(CKovoSubLevel& a_SubLevel, const std::string& a_Lines)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!LevelWriter::CompileLevel("room 0 0 0 256 128 256\n" + a_Lines + "\n", ".", bytes, error) ||
        !LevelWriter::WriteFileBytes("Levels/Fuzz.bsp", bytes, error))
        return false;
    return a_SubLevel.CreateWorldFromFile();
}
