// Fuzzes the level writer's BMP reader with arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "BmpImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LevelWriter::PalettedImage img;
    std::string error;
    if (LevelWriter::ReadBmp(data, size, img, error)) {
        if (img.pixels.size() != static_cast<size_t>(img.width) * img.height)
            __builtin_trap();
    }
    return 0;
}
