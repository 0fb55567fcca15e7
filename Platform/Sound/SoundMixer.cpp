// Sums the playing voices with linear interpolation between source frames.
#include "SoundMixer.h"

#include <algorithm>
#include <cmath>

// Converts hundredths of a decibel to linear amplitude as 10^(h/2000). For example, -600 gives
// 10^-0.3 (about 0.501) and -2000 gives 0.1. Anything at or below DSBVOLUME_MIN is silence, and
// anything at or above 0 is unity, so a positive value never amplifies.
float SoundAttenuationToGain(LONG a_Hundredths)
{
    if (a_Hundredths <= DSBVOLUME_MIN) {
        return 0.0f;
    }
    if (a_Hundredths >= 0) {
        return 1.0f;
    }
    return static_cast<float>(std::pow(10.0, static_cast<double>(a_Hundredths) / 2000.0));
}

// Each channel gets the volume plus the pan's cut on the side away from it. Volume -500 with pan
// 1000 gives left -1500 and right -500, so only the left channel gets quieter. Pan 0 leaves both
// channels at the volume.
void SoundChannelGains(LONG a_Volume, LONG a_Pan, float* a_Left, float* a_Right)
{
    const LONG left = a_Volume - (a_Pan > 0 ? a_Pan : 0);
    const LONG right = a_Volume + (a_Pan < 0 ? a_Pan : 0);
    *a_Left = SoundAttenuationToGain(left);
    *a_Right = SoundAttenuationToGain(right);
}

void SoundMixer::AddVoice(SoundVoice* a_Voice)
{
    // Adding a voice that is already present does nothing, so no voice is mixed twice in one
    // block.
    if (std::find(m_Voices.begin(), m_Voices.end(), a_Voice) == m_Voices.end()) {
        m_Voices.push_back(a_Voice);
    }
}

void SoundMixer::RemoveVoice(SoundVoice* a_Voice)
{
    // The mixer only holds pointers, so a voice must be removed before it is freed; Mix
    // dereferences every entry.
    m_Voices.erase(std::remove(m_Voices.begin(), m_Voices.end(), a_Voice), m_Voices.end());
}

bool SoundMixer::AnyPlaying() const
{
    return std::any_of(m_Voices.begin(), m_Voices.end(),
                       [](const SoundVoice* v) { return v->m_Playing; });
}

namespace {

// One frame of a voice as left and right samples on the 16-bit scale.
inline void ReadFrame(const SoundVoice& a_Voice, const uint8_t* a_Bytes, DWORD a_Frame,
                      float* a_Left, float* a_Right)
{
    const WAVEFORMATEX& f = a_Voice.m_Format;
    // Frames lie nBlockAlign bytes apart. 16-bit samples are assembled little-endian byte by byte,
    // so the data needs no alignment.
    const uint8_t* p = a_Bytes + static_cast<size_t>(a_Frame) * f.nBlockAlign;
    float s[2] = {0.0f, 0.0f};
    for (int c = 0; c < f.nChannels; ++c) {
        if (f.wBitsPerSample == 8) {
            // 8-bit PCM is unsigned and centred on 128. Shifting it by 128 and scaling by 256 puts
            // it on the 16-bit scale: byte 0 gives -32768 and byte 255 gives 32512.
            s[c] = static_cast<float>((static_cast<int>(p[c]) - 128) * 256);
        } else {
            const int16_t v = static_cast<int16_t>(static_cast<uint16_t>(p[2 * c]) |
                                                   static_cast<uint16_t>(p[2 * c + 1]) << 8);
            s[c] = static_cast<float>(v);
        }
    }
    *a_Left = s[0];
    *a_Right = f.nChannels == 2 ? s[1] : s[0];
}

} // namespace

void SoundMixer::MixVoice(SoundVoice& a_Voice, float* a_Accum, uint32_t a_Frames)
{
    // With no data or no whole frame there is nothing to read, and a zero output rate would divide
    // by zero below. In each case the voice is stopped instead of mixed.
    if (!a_Voice.m_Data || a_Voice.m_Frames == 0 || m_OutputRate == 0) {
        a_Voice.m_Playing = false;
        return;
    }
    float gainL;
    float gainR;
    // Master volume and pan are added to the voice's own values first. The summed volume is
    // floored at DSBVOLUME_MIN and the summed pan is clamped to the legal range.
    SoundChannelGains(std::max<LONG>(a_Voice.m_Volume + m_MasterVolume, DSBVOLUME_MIN),
                      std::clamp<LONG>(a_Voice.m_Pan + m_MasterPan, DSBPAN_LEFT, DSBPAN_RIGHT),
                      &gainL, &gainR);
    const uint8_t* bytes = a_Voice.m_Data->data();
    const DWORD frames = a_Voice.m_Frames;
    // Positions are 32.32 fixed point: the high 32 bits are the frame index and the low 32 bits
    // the fraction. End is therefore the frame count shifted up by 32.
    const uint64_t end = static_cast<uint64_t>(frames) << 32;
    // Source frames advanced per output frame, in 32.32. A 22050 Hz voice on a 44100 Hz output
    // gets 0x80000000, half a frame, so each source frame sounds for two output frames.
    const uint64_t step = (static_cast<uint64_t>(a_Voice.m_Frequency) << 32) / m_OutputRate;
    // A stored position at or past the end is wrapped first, so the first index read stays inside
    // the data.
    if (a_Voice.m_Position >= end) {
        a_Voice.m_Position %= end;
    }
    for (uint32_t i = 0; i < a_Frames; ++i) {
        const DWORD index = static_cast<DWORD>(a_Voice.m_Position >> 32);
        const float frac = static_cast<float>(a_Voice.m_Position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        float l0, r0;
        ReadFrame(a_Voice, bytes, index, &l0, &r0);
        float l = l0;
        float r = r0;
        // Between frames the sample is interpolated toward the next frame. Past the last frame,
        // the next one is the first when looping; otherwise it is the last frame itself, so the
        // tail holds instead of wrapping.
        if (frac > 0.0f) {
            DWORD next = index + 1;
            if (next >= frames) {
                next = a_Voice.m_Looping ? 0 : index;
            }
            float l1, r1;
            ReadFrame(a_Voice, bytes, next, &l1, &r1);
            l += (l1 - l0) * frac;
            r += (r1 - r0) * frac;
        }
        a_Accum[2 * i] += l * gainL;
        a_Accum[2 * i + 1] += r * gainR;
        a_Voice.m_Position += step;
        if (a_Voice.m_Position >= end) {
            if (!a_Voice.m_Looping) {
                // Finished: stopped, and played again from the start.
                a_Voice.m_Playing = false;
                a_Voice.m_Position = 0;
                return;
            }
            // Wrapping with the remainder keeps the fraction that ran past the end, so pitch stays
            // exact across the loop point.
            a_Voice.m_Position %= end;
        }
    }
}

void SoundMixer::Mix(int16_t* a_Out, uint32_t a_Frames)
{
    // In blocks, so a long stretch of time needs no large scratch buffer.
    constexpr uint32_t kBlock = 4096;
    while (a_Frames > 0) {
        const uint32_t frames = std::min(a_Frames, kBlock);
        // The scratch buffer is interleaved left, right and zeroed for every block before the
        // voices add into it.
        m_Accum.assign(static_cast<size_t>(frames) * 2, 0.0f);
        for (SoundVoice* voice : m_Voices) {
            if (voice->m_Playing) {
                MixVoice(*voice, m_Accum.data(), frames);
            }
        }
        if (a_Out != nullptr) {
            for (size_t i = 0; i < m_Accum.size(); ++i) {
                // The sum is clamped to the 16-bit range, then rounded to nearest. Two full-scale
                // voices, 32767 + 32767, clip to 32767.
                const float v = std::clamp(m_Accum[i], -32768.0f, 32767.0f);
                a_Out[i] = static_cast<int16_t>(std::lrint(v));
            }
            // With null output, voices are still mixed and advanced, which is what moves a null
            // sink's clock.
            a_Out += static_cast<size_t>(frames) * 2;
        }
        a_Frames -= frames;
    }
}
