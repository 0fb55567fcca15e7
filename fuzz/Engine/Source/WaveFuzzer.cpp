// Fuzz target of the WAV reader: any bytes give a clean answer, and an
// accepted image's samples lie inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    Wave_Info info{};
    if (Wave_Parse(a_Data, a_Size, &info) == WAVE_OK) {
        if (uint64_t{info.DataOffset} + info.DataSize > a_Size || info.FormatSize < WAVE_MIN_FORMAT_SIZE) {
            std::abort();
        }
        // Touch the first and last sample byte so an overrun would show.
        volatile uint8_t sink = 0;
        if (info.DataSize > 0) {
            sink = a_Data[info.DataOffset];
            sink = a_Data[info.DataOffset + info.DataSize - 1];
        }
        (void)sink;
    }
    return 0;
}
