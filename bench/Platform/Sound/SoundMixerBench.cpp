// Cost of mixing many playing buffers through the null sink, the work the
// audio callback does for every block it hands to the device.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Sound/DirectSound.h"
#include "Sound/PlatformSound.h"

namespace {

void MixVoices(benchmark::State& a_State)
{
    // Set before DirectSoundCreate so the device it makes mixes into the null sink; the third
    // argument 1 replaces any value already in the environment.
    setenv("KOVO_SOUND_SINK", "null", 1);
    LPDIRECTSOUND ds = nullptr;
    if (DirectSoundCreate(nullptr, &ds, nullptr) != DS_OK) {
        a_State.SkipWithError("no DirectSound");
        return;
    }
    // The voice count comes from the registered Arg values: 1, 8 or 32 looping buffers.
    const int voices = static_cast<int>(a_State.range(0));
    std::vector<LPDIRECTSOUNDBUFFER> buffers;
    for (int i = 0; i < voices; ++i) {
        WAVEFORMATEX f{};
        f.wFormatTag = WAVE_FORMAT_PCM;
        // Formats vary by index, so the mix covers mono and stereo, 8- and 16-bit and two rates: i
        // = 0 is mono 8-bit at 22050 Hz, i = 1 stereo 16-bit at 11025 Hz, i = 3 stereo 8-bit at
        // 11025 Hz.
        f.nChannels = static_cast<WORD>(1 + i % 2);
        f.wBitsPerSample = static_cast<WORD>(i % 3 == 0 ? 8 : 16);
        f.nSamplesPerSec = i % 2 == 0 ? 22050 : 11025;
        f.nBlockAlign = static_cast<WORD>(f.nChannels * f.wBitsPerSample / 8);
        f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
        DSBUFFERDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_LOCSOFTWARE;
        // 22050 frames: one second at 22050 Hz, two at 11025 Hz; for stereo 16-bit that is 22050 *
        // 4 = 88200 bytes.
        d.dwBufferBytes = 22050 * f.nBlockAlign;
        d.lpwfxFormat = &f;
        LPDIRECTSOUNDBUFFER b = nullptr;
        if (ds->CreateSoundBuffer(&d, &b, nullptr) != DS_OK) {
            a_State.SkipWithError("no buffer");
            // Break rather than return, so the buffers made so far are still released below; after
            // SkipWithError the timed loop runs no iteration.
            break;
        }
        b->SetVolume(-300 * (i % 4));
        b->SetPan(-2000 + 500 * (i % 8));
        // The rate is set off the buffer's own: i = 2 plays at 22050 + 74 = 22124 Hz.
        b->SetFrequency(f.nSamplesPerSec + 37 * i);
        b->Play(0, 0, DSBPLAY_LOOPING);
        buffers.push_back(b);
    }
    // Two samples for each of the 1024 that each mix call asks for.
    std::vector<int16_t> out(2 * 1024);
    for (auto _ : a_State) {
        PlatformSoundMix(ds, 1024, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    a_State.SetItemsProcessed(a_State.iterations() * 1024);
    for (LPDIRECTSOUNDBUFFER b : buffers) {
        b->Release();
    }
    ds->Release();
}
BENCHMARK(MixVoices)->Arg(1)->Arg(8)->Arg(32);

} // namespace
