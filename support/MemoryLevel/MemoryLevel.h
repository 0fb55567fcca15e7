// Worlds compiled from a level description by the level writer and read back
// by the engine's world reader, all in memory.
#pragma once

#include <string>

struct geWorld;

// Null, with a_Error saying why, when the description does not compile or the
// world cannot be read. Free with geWorld_Free.
geWorld* LoadMemoryLevel(const std::string& a_Description, std::string& a_Error);
