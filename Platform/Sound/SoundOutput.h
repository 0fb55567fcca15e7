// Where the mixer's output goes: an SDL2 audio device whose callback pulls
// mixed frames, or the null sink that only moves when told to.
// Internal to Platform/Sound.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "SoundMixer.h"

// Whether anything could play SDL's output: a sound server's socket (PULSE_SERVER
// set, or pulse/native or pipewire-0 in a_RuntimeFolder, or a system-wide
// pulse/native under a_RunFolder) or a sound device in a_DevFolder (an ALSA
// pcm device in snd/, or an OSS dsp). Without one, SDL's ALSA driver still
// starts, fails to open a device and then waits up to 0.1 s for its device
// watcher at every start, by a race; the null sink serves at once instead.
bool SoundOutputMayExist(const std::string& a_DevFolder, const std::string& a_RunFolder,
                         const std::string& a_RuntimeFolder, const char* a_PulseServer);

class SoundOutput {
public:
    // Opens the SDL audio device, or the null sink when there is none, the
    // SDL driver is "dummy"/"disk", or KOVO_SOUND_SINK is "null". Unless
    // SDL_AUDIODRIVER names a driver, SDL is asked only where the machine
    // has something to play through (see SoundOutputMayExist).
    static std::shared_ptr<SoundOutput> Open();
    ~SoundOutput();

    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Stops the SDL callback; the mixer stays usable (and silent).
    void Close();

    bool IsNull() const { return m_Device == 0; }
    // Guards the mixer and every voice; the SDL callback takes it too.
    std::mutex& Mutex() { return m_Mutex; }
    SoundMixer& Mixer() { return m_Mixer; }

private:
    SoundOutput() : m_Mixer(0) {}
    static void Callback(void* a_User, uint8_t* a_Stream, int a_Length);

    std::mutex m_Mutex;
    SoundMixer m_Mixer;
    uint32_t m_Device = 0;
    bool m_SdlAudioInit = false;
};
