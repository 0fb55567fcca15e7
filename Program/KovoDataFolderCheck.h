// The check of the data folder (the working folder) before the run writes
// anything there: it must hold the game's settings and every level file the
// run will load, found as the loader finds them (the level structure of
// Settings/GAME.INI with its default world file names, the levels folder its
// settings place); the levels the settings name must lie in the data
// folders; and the paths must fit the system. A folder that cannot be
// written is no fault: a game installed read-only plays, and is told once
// that what it would save is not saved.
#pragma once

#include <string>

struct KovoProgramOptions;

struct KovoDataFolderCheck
{
    // Empty when the run may start; else what is missing or wrong, in one
    // line.
    std::string m_Fault;
    // Empty when the run's settings and logs can be saved; else what cannot
    // be written and what is therefore not saved, in one line.
    std::string m_Notice;
    // The run's logs can be written (the data folder takes files).
    bool m_LogsSaved = true;
};

// Checks the working folder for a run with a_Options; reads the settings
// without writing anything.
KovoDataFolderCheck CheckKovoDataFolder(const KovoProgramOptions& a_Options);
