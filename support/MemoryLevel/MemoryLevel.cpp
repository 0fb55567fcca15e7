// Compiles in memory and opens the bytes as a memory file.
#include "MemoryLevel.h"

#include "Engine/VFile.h"
#include "LevelWriter.h"
#include "World/World.h"

#include <cstdint>
#include <vector>

geWorld* LoadMemoryLevel(const std::string& a_Description, std::string& a_Error)
{
    std::vector<uint8_t> bytes;
    // The writer gets a_Error directly, so a failed compile returns with whatever reason it left
    // there.
    if (!LevelWriter::CompileLevel(a_Description, ".", bytes, a_Error))
        return nullptr;
    // The block points into bytes, so the file is opened, read by geWorld_Create and closed before
    // bytes goes out of scope at return.
    VFile_MemoryBlock block = {bytes.data(), static_cast<int32_t>(bytes.size())};
    geVFile* file = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    if (file == nullptr)
    {
        a_Error = "cannot open the compiled level as a memory file";
        return nullptr;
    }
    geWorld* world = geWorld_Create(file);
    geVFile_Close(file);
    if (world == nullptr)
        a_Error = "the engine cannot read the compiled level";
    return world;
}
