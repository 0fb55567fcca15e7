// Where a level's files lie: the world file the loader opens for a world file
// name, whether a path lies in the data folder (the working folder) or in its
// levels folder, and where a level's own caches and logs go, so that a level
// lying elsewhere never has files written beside it.
#pragma once

#include <string>

// The folder of the data folder that takes the caches and logs of the levels
// that lie outside it (a level the user names on the command line).
extern const char* const KOVO_OUTSIDE_LEVELS_FOLDER;

// The path the loader opens for a_WorldFileName: a bare name lies in the
// levels folder a_LevelsFolder (its full path); a name with a folder ('\' or
// '/') is taken as given, from the data folder or absolute.
std::string KovoWorldFilePath(const std::string& a_WorldFileName, const std::string& a_LevelsFolder);

// Whether a_Path lies inside a_Folder (paths as the game names them, made
// absolute and normal, letter case resolved; links are not followed).
bool KovoIsInsideFolder(const std::string& a_Path, const std::string& a_Folder);

// Whether a_Path lies inside the data folder or the levels folder
// a_LevelsFolder (which the data folder's settings may place elsewhere).
bool KovoIsInDataFolders(const std::string& a_Path, const std::string& a_LevelsFolder);

// The path of a level's own file (a cache, a log) of the world file at
// a_WorldFilePath: its name with a_Extension beside the world file when that
// lies in the data folders, else in KOVO_OUTSIDE_LEVELS_FOLDER of the data
// folder (made when missing). Reads the levels folder's setting.
std::string KovoLevelOwnFilePath(const std::string& a_WorldFilePath, const std::string& a_Extension);
