// Fuzz helpers for the actor readers: the input as a read-only memory file,
// and a memory file to write a loaded object back into.
#pragma once

#include "Engine/VFile.h"

#include <cstddef>
#include <cstdint>

namespace ActorFuzz
{

inline geVFile* OpenInput(const uint8_t* a_Data, size_t a_Size)
{
    static uint8_t s_Empty = 0;
    VFile_MemoryBlock block = {a_Size > 0 ? const_cast<uint8_t*>(a_Data) : &s_Empty, static_cast<int32_t>(a_Size)};
    return geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
}

inline geVFile* OpenOutput()
{
    VFile_MemoryBlock block = {nullptr, 0};
    return geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_CREATE);
}

} // namespace ActorFuzz
