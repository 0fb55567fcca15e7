// Compiles in memory and opens the bytes as a memory file.
#include "TestLevel.h"

#include "Engine/VFile.h"
#include "LevelWriter.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

const char* const c_TestLevelDoorBetween = R"(
room 0 0 0 256 128 256
corridor 256 0 0 384 128 128
room 384 0 0 640 128 256
door Gate 312 0 0 328 128 128  0 120 0  1
)";

geWorld* LoadTestLevel(const std::string& a_Description)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!LevelWriter::CompileLevel(a_Description, ".", bytes, error))
    {
        ADD_FAILURE() << error;
        return nullptr;
    }
    VFile_MemoryBlock block = {bytes.data(), static_cast<int32_t>(bytes.size())};
    geVFile* file = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    if (file == nullptr)
    {
        ADD_FAILURE() << "cannot open the compiled level as a memory file";
        return nullptr;
    }
    geWorld* world = geWorld_Create(file);
    geVFile_Close(file);
    EXPECT_NE(world, nullptr);
    return world;
}
