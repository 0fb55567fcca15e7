// Worlds for tests: a level description compiled by the level writer and
// read back by the engine's world reader, all in memory.
#pragma once

#include <string>

struct geWorld;

// Null (with a test failure naming the writer's error) when the description
// does not compile or the world cannot be read. Free with geWorld_Free.
geWorld* LoadTestLevel(const std::string& a_Description);

// Two rooms (x 0..256 and 384..640, 128 high, 256 deep) joined straight by a
// corridor (z 0..128) with the door model "Gate" (model 1) at x 312..328,
// which slides 120 up; while shut, the rooms' areas do not see each other.
extern const char* const c_TestLevelDoorBetween;
