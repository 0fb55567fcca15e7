// Worlds for tests: a level description compiled by the level writer and
// read back by the engine's world reader, all in memory.
#pragma once

#include <string>

struct geWorld;

// Null (with a test failure naming the writer's error) when the description
// does not compile or the world cannot be read. Free with geWorld_Free.
geWorld* LoadTestLevel(const std::string& a_Description);
