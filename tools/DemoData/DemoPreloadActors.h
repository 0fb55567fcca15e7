// The enemy actors every sub-level of the game keeps preloaded (green,
// yellow and red spider, bat and ghost): until the enemies bring their own
// bodies, each is the walker figure, so a run's preload finds every file.
#pragma once

#include <filesystem>

// Writes each of the game's preloaded actor files into a_Data/Actors, with
// its settings (NAME.ini: ActorDefName, ActorPreload=1); false when one
// cannot be written.
bool WriteDemoPreloadActors(const std::filesystem::path& a_Data);
