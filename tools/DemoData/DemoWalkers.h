// The walking enemies' part of the demo data: the figures of the zombie,
// the guardian and the poison frog with their actor settings, and the
// kinds' settings files of the three difficulties. Linking the kinds in
// registers their sound files, which get stand-ins with the game's others.
#pragma once

#include <filesystem>

bool WriteWalkerData(const std::filesystem::path& a_Data);
