// Fuzzes the level description parser, and the world builder and writer on
// small descriptions that name no files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "LevelWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelWriter::Description d;
    std::string error;
    if (!LevelWriter::ParseDescription(text, "", d, error))
        return 0;
    // Keep a run short: few, modest boxes and lights, no bitmap files.
    if (d.rooms.size() + d.models.size() > 8 || d.lights.size() > 4)
        return 0;
    for (const auto& t : d.textures)
        if (t.fromBmp)
            return 0;
    auto small = [](const LevelWriter::Box& b) {
        for (int a = 0; a < 3; ++a)
            if (b.max[a] - b.min[a] > 2048)
                return false;
        return true;
    };
    for (const auto& r : d.rooms)
        if (!small(r.box))
            return 0;
    for (const auto& m : d.models)
        if (!small(m.box))
            return 0;
    LevelWriter::WorldData world;
    if (LevelWriter::BuildWorld(d, world, error))
        (void)LevelWriter::SerializeWorld(world);
    return 0;
}
