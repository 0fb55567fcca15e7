// The memory level, with a test failure naming what went wrong.
#include "TestLevel.h"

#include "MemoryLevel.h"

#include <gtest/gtest.h>

const char* const c_TestLevelDoorBetween = R"(
room 0 0 0 256 128 256
corridor 256 0 0 384 128 128
room 384 0 0 640 128 256
door Gate 312 0 0 328 128 128  0 120 0  1
)";

geWorld* LoadTestLevel(const std::string& a_Description)
{
    std::string error;
    geWorld* world = LoadMemoryLevel(a_Description, error);
    if (world == nullptr)
        ADD_FAILURE() << error;
    return world;
}
