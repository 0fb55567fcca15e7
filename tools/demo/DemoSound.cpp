// Demo step: the sound system started, the tone loaded as a sound definition
// and played to its end. Without an audio device the mixer writes into the
// null sink, which this step drives and measures.
#include "DemoSteps.h"

#include "Engine/VFile.h"
#include "Sound.h"
#include "Sound/PlatformSound.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char* const c_SoundFile = "Sounds\\Tone.wav";

// Mixes the null sink in steps of a tenth of a second until the sound ends
// (at most 5 s); gives the seconds mixed, the peak level and the left
// channel's rising zero crossings per second.
bool MixToEnd(geSound_System* a_System, geSound a_Sound, double& a_Seconds, int& a_Peak, double& a_Hertz)
{
    LPDIRECTSOUND device = PlatformSoundCurrentDevice();
    const DWORD rate = PlatformSoundOutputRate(device);
    const DWORD step = rate / 10;
    std::vector<int16_t> out(2 * static_cast<size_t>(step));
    long frames = 0;
    long crossings = 0;
    int16_t last = 0;
    a_Peak = 0;
    while (geSound_SoundIsPlaying(a_System, a_Sound) && frames < 5L * static_cast<long>(rate))
    {
        if (PlatformSoundMix(device, step, out.data()) != DS_OK)
            return false;
        for (DWORD f = 0; f < step; ++f)
        {
            const int16_t left = out[2 * f];
            a_Peak = std::max(a_Peak, std::abs(static_cast<int>(left)));
            crossings += last < 0 && left >= 0 ? 1 : 0;
            last = left;
        }
        frames += static_cast<long>(step);
    }
    a_Seconds = static_cast<double>(frames) / rate;
    a_Hertz = frames > 0 ? static_cast<double>(crossings) * rate / static_cast<double>(frames) : 0.0;
    return true;
}
} // namespace

bool DemoPlaySound()
{
    geSound_SetHighQuality(1);
    geSound_System* system = geSound_CreateSoundSystem(nullptr);
    if (system == nullptr)
    {
        DemoFail("sound", "no sound system (see Sound.log)");
        return false;
    }
    geVFile* folder = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PLAIN, "", nullptr, VFILE_OPEN_DIRECTORY);
    geVFile* file = folder != nullptr ? geVFile_Open(folder, c_SoundFile, VFILE_OPEN_READONLY) : nullptr;
    const geSound_Def def = file != nullptr ? geSound_LoadSoundDef(system, file) : 0;
    if (file != nullptr)
        geVFile_Close(file);
    if (folder != nullptr)
        geVFile_Close(folder);
    if (def == 0)
    {
        geSound_DestroySoundSystem(system);
        DemoFail("sound", std::string(c_SoundFile) + (file == nullptr ? " cannot be opened" : " did not load"));
        return false;
    }
    const geSound sound = geSound_PlaySoundDef(system, def, 1.0f, 0.0f, 0.0f, 0);
    if (sound == 0)
    {
        geSound_DestroySoundSystem(system);
        DemoFail("sound", std::string(c_SoundFile) + " did not play");
        return false;
    }
    bool ok = true;
    if (PlatformSoundIsNullSink(PlatformSoundCurrentDevice()))
    {
        double seconds = 0.0;
        double hertz = 0.0;
        int peak = 0;
        ok = MixToEnd(system, sound, seconds, peak, hertz) && !geSound_SoundIsPlaying(system, sound) && peak > 0;
        std::printf("Sound: %s, no audio device: played %s into the null sink: %.1f s mixed, peak level %d, "
                    "about %.0f Hz%s\n",
                    geSound_GetModeText(), c_SoundFile, seconds, peak, hertz, ok ? "" : " -- did not play through");
    }
    else
    {
        // A real device plays in its own time; wait for the end (at most 5 s).
        int waited = 0;
        while (geSound_SoundIsPlaying(system, sound) && waited < 50)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ++waited;
        }
        ok = !geSound_SoundIsPlaying(system, sound);
        std::printf("Sound: %s: played %s on the audio device (%.1f s)%s\n", geSound_GetModeText(), c_SoundFile,
                    waited / 10.0, ok ? "" : " -- still playing after 5 s");
    }
    geSound_DestroySoundSystem(system);
    if (!ok)
        DemoFail("sound", std::string(c_SoundFile) + " did not play to its end");
    return ok;
}
