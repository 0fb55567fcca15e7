// The software mixer under the DirectSound layer: sums every playing voice
// (8/16-bit, mono/stereo PCM at any rate) into 16-bit stereo output.
// Internal to Platform/Sound.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "DirectSound.h"

// Play state of one sound buffer. The sample bytes are shared between a
// buffer and its duplicates.
struct SoundVoice {
    std::shared_ptr<std::vector<uint8_t>> m_Data;
    WAVEFORMATEX m_Format{};
    DWORD m_Frames = 0;        // whole frames in the buffer
    LONG m_Volume = 0;         // hundredths of a decibel, 0 .. -10000
    LONG m_Pan = 0;            // -10000 (left) .. 10000 (right)
    DWORD m_Frequency = 0;     // playback rate in hertz
    bool m_Playing = false;
    bool m_Looping = false;
    uint64_t m_Position = 0;   // frames, 32.32 fixed point
};

// Linear gain of an attenuation in hundredths of a decibel; -10000 or less is silence.
float SoundAttenuationToGain(LONG a_Hundredths);

// Left and right gains of a volume and pan, by DirectSound's rule: a pan
// attenuates the opposite channel by its magnitude, the volume both.
void SoundChannelGains(LONG a_Volume, LONG a_Pan, float* a_Left, float* a_Right);

class SoundMixer {
public:
    explicit SoundMixer(uint32_t a_OutputRate) : m_OutputRate(a_OutputRate) {}

    uint32_t OutputRate() const { return m_OutputRate; }
    void SetOutputRate(uint32_t a_Rate) { m_OutputRate = a_Rate; }

    void AddVoice(SoundVoice* a_Voice);
    void RemoveVoice(SoundVoice* a_Voice);
    bool AnyPlaying() const;

    // Master attenuation (the primary buffer's volume and pan).
    void SetMaster(LONG a_Volume, LONG a_Pan) { m_MasterVolume = a_Volume; m_MasterPan = a_Pan; }

    // Mixes a_Frames stereo frames; a_Out (2 * a_Frames values) may be null.
    // Voices that reach their end without looping stop at position 0.
    void Mix(int16_t* a_Out, uint32_t a_Frames);

private:
    void MixVoice(SoundVoice& a_Voice, float* a_Accum, uint32_t a_Frames);

    uint32_t m_OutputRate;
    LONG m_MasterVolume = 0;
    LONG m_MasterPan = 0;
    std::vector<SoundVoice*> m_Voices;
    std::vector<float> m_Accum;
};
