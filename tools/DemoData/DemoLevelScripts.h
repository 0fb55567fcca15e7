// The level scripts of the demo's small levels: their game objects answer
// the events the level sends them (items taken, enemies gone, triggers
// entered and left) and do nothing more, so no event goes unanswered.
#pragma once

#include <filesystem>
#include <initializer_list>

namespace DemoLevelScripts
{
// Writes the compiled script to a_Path; false, with the reason on stderr,
// when it cannot be built or written.
bool WriteAnswering(const std::filesystem::path& a_Path, std::initializer_list<const char*> a_Events);
} // namespace DemoLevelScripts
