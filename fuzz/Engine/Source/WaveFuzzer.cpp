// Fuzz target of the WAV reader: any bytes give a clean answer, and an
// accepted image's samples lie inside it. Accepted images are also loaded,
// played and mixed through the sound system on the null sink.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Engine/VFile.h"
#include "Sound.h"
#include "Sound/PlatformSound.h"
#include "Wave.h"

namespace {

geSound_System* System()
{
    static geSound_System* system = geSound_CreateSoundSystem(nullptr);
    return system;
}

void PlayThroughTheSystem(const uint8_t* a_Data, size_t a_Size)
{
    geSound_System* system = System();
    LPDIRECTSOUND device = PlatformSoundCurrentDevice();
    if (system == nullptr || device == nullptr || !PlatformSoundIsNullSink(device)) {
        return;
    }
    std::vector<uint8_t> copy(a_Data, a_Data + a_Size);
    VFile_MemoryBlock block{copy.data(), static_cast<int32_t>(copy.size())};
    geVFile* file = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    if (file == nullptr) {
        return;
    }
    const geSound_Def def = geSound_LoadSoundDef(system, file);
    geVFile_Close(file);
    if (def == 0) {
        return;
    }
    geSound_PlaySoundDef(system, def, 1.0f, 0.3f, 1.7f, 0);
    geSound_PlaySoundDef(system, def, 0.8f, -0.2f, 0.0f, 1);
    int16_t out[2 * 256];
    PlatformSoundMix(device, 256, out);
    geSound_FreeSoundDef(system, def);
}

} // namespace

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
        PlayThroughTheSystem(a_Data, a_Size);
    }
    return 0;
}
