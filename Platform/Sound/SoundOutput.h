// Where the mixer's output goes: an SDL2 audio device whose callback pulls
// mixed frames, or the null sink that only moves when told to.
// Internal to Platform/Sound.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "SoundMixer.h"

class SoundOutput {
public:
    // Opens the SDL audio device, or the null sink when there is none, the
    // SDL driver is "dummy"/"disk", or KOVO_SOUND_SINK is "null".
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
