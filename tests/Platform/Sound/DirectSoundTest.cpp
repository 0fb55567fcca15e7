// DirectSound layer through the null sink: levels for volume, pan and
// frequency, finishing and looping buffers, duplicates, and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "Sound/DirectSound.h"
#include "Sound/PlatformSound.h"

namespace {

// Buffers made with these flags may change frequency, pan and volume; without them those calls
// return DSERR_CONTROLUNAVAIL, as ControlsNeedTheirCapabilityFlags checks.
constexpr DWORD kControls = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                            DSBCAPS_LOCSOFTWARE | DSBCAPS_GETCURRENTPOSITION2;

// Block alignment is bytes per frame, channels times bits over 8: 16-bit stereo gives 4, and at
// 44100 Hz that makes 176400 bytes per second; zero channels gives an alignment of 0.
WAVEFORMATEX Format(DWORD a_Rate, WORD a_Bits, WORD a_Channels)
{
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = a_Channels;
    f.nSamplesPerSec = a_Rate;
    f.wBitsPerSample = a_Bits;
    f.nBlockAlign = static_cast<WORD>(a_Channels * a_Bits / 8);
    f.nAvgBytesPerSec = a_Rate * f.nBlockAlign;
    return f;
}

class DirectSoundTest : public ::testing::Test {
protected:
    // Every test drives mixing itself through PlatformSoundMix, so the device must be the null
    // sink at its fixed output rate; the frame counts below depend on that rate.
    void SetUp() override
    {
        ASSERT_EQ(DirectSoundCreate(nullptr, &m_Ds, nullptr), DS_OK);
        ASSERT_NE(m_Ds, nullptr);
        ASSERT_TRUE(PlatformSoundIsNullSink(m_Ds));
        ASSERT_EQ(PlatformSoundOutputRate(m_Ds), PLATFORM_SOUND_NULL_RATE);
        ASSERT_EQ(m_Ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
    }
    // Releases every buffer recorded in m_Buffers, so a test that releases one itself must erase
    // it; a test that releases the device sets m_Ds to null so it is skipped here.
    void TearDown() override
    {
        for (LPDIRECTSOUNDBUFFER b : m_Buffers) {
            b->Release();
        }
        if (m_Ds != nullptr) {
            m_Ds->Release();
        }
    }

    // A secondary buffer whose sample s of channel c is a_Value(s, c), in
    // the format's own encoding (8-bit values are unsigned).
    LPDIRECTSOUNDBUFFER Make(DWORD a_Rate, WORD a_Bits, WORD a_Channels, DWORD a_Frames,
                             const std::function<int(DWORD, int)>& a_Value)
    {
        WAVEFORMATEX f = Format(a_Rate, a_Bits, a_Channels);
        DSBUFFERDESC d{};
        d.dwSize = 36;
        d.dwFlags = kControls;
        // Size is frames times block alignment, e.g. 64 frames of 16-bit mono is 128 bytes.
        d.dwBufferBytes = a_Frames * f.nBlockAlign;
        d.lpwfxFormat = &f;
        LPDIRECTSOUNDBUFFER b = nullptr;
        EXPECT_EQ(m_Ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
        if (b == nullptr) {
            return nullptr;
        }
        m_Buffers.push_back(b);
        LPVOID p1 = nullptr;
        LPVOID p2 = nullptr;
        DWORD n1 = 0;
        DWORD n2 = 0;
        // Locking the whole buffer from offset 0 must give one region covering it all, so filling
        // only p1 writes every frame.
        EXPECT_EQ(b->Lock(0, d.dwBufferBytes, &p1, &n1, &p2, &n2, 0), DS_OK);
        EXPECT_EQ(n1, d.dwBufferBytes);
        EXPECT_EQ(n2, 0u);
        uint8_t* out = static_cast<uint8_t*>(p1);
        // Frames are interleaved by channel and 16-bit values stored little-endian: -1000 (0xFC18)
        // is written as 0x18 then 0xFC.
        for (DWORD s = 0; s < a_Frames; ++s) {
            for (int c = 0; c < a_Channels; ++c) {
                const int v = a_Value(s, c);
                if (a_Bits == 8) {
                    *out++ = static_cast<uint8_t>(v);
                } else {
                    *out++ = static_cast<uint8_t>(v & 0xFF);
                    *out++ = static_cast<uint8_t>((v >> 8) & 0xFF);
                }
            }
        }
        // Unlock gets back exactly the pointers and sizes Lock returned;
        // LockWrapsAroundAndUnlockCommits shows a mismatched pair is refused.
        EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
        return b;
    }

    // Output is interleaved 16-bit stereo, two values per frame, prefilled with 12345 so a frame
    // the mixer leaves unwritten cannot pass as silence.
    std::vector<int16_t> Mix(DWORD a_Frames)
    {
        std::vector<int16_t> out(static_cast<size_t>(a_Frames) * 2, 12345);
        EXPECT_EQ(PlatformSoundMix(m_Ds, a_Frames, out.data()), DS_OK);
        return out;
    }

    static DWORD Status(LPDIRECTSOUNDBUFFER a_Buffer)
    {
        // Prefilled with all bits set so a GetStatus that writes nothing cannot pass as 0, the
        // stopped state.
        DWORD s = 0xFFFFFFFF;
        EXPECT_EQ(a_Buffer->GetStatus(&s), DS_OK);
        return s;
    }

    LPDIRECTSOUND m_Ds = nullptr;
    std::vector<LPDIRECTSOUNDBUFFER> m_Buffers;
};

TEST_F(DirectSoundTest, VolumeAndPanFollowDirectSoundAttenuation)
{
    struct Case {
        LONG volume;
        LONG pan;
        double left;
        double right;
    };
    // Volume and pan are in hundredths of a decibel, so the amplitude factor is 10^(v/2000): -600
    // gives about 0.501 and -2000 gives 0.1.
    const double half = std::pow(10.0, -600.0 / 2000.0); // -6 dB, about 0.501
    // Pan attenuates only the opposite channel, and volume and pan attenuations multiply: volume
    // -600 with pan 600 leaves the left at about 0.251; the pan extremes silence the other side
    // entirely.
    const Case cases[] = {
        {0, 0, 1.0, 1.0},
        {-600, 0, half, half},
        {-2000, 0, 0.1, 0.1},
        {-10000, 0, 0.0, 0.0},
        {0, -600, 1.0, half},
        {0, 600, half, 1.0},
        {-600, 600, half * half, half},
        {0, DSBPAN_LEFT, 1.0, 0.0},
        {0, DSBPAN_RIGHT, 0.0, 1.0},
    };
    LPDIRECTSOUNDBUFFER b = Make(44100, 16, 1, 64, [](DWORD, int) { return 20000; });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(b->SetPan(c.pan), DS_OK);
        LONG v = 1;
        LONG p = 1;
        ASSERT_EQ(b->GetVolume(&v), DS_OK);
        ASSERT_EQ(b->GetPan(&p), DS_OK);
        EXPECT_EQ(v, c.volume);
        EXPECT_EQ(p, c.pan);
        // Each case rewinds and plays looping so 16 frames of the constant 20000 are mixed, then
        // stops so the next case starts from the same state.
        ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
        ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        const std::vector<int16_t> out = Mix(16);
        for (int i = 0; i < 16; ++i) {
            // A tolerance of 1 allows for rounding the scaled sample to an integer.
            EXPECT_NEAR(out[2 * i], 20000 * c.left, 1.0);
            EXPECT_NEAR(out[2 * i + 1], 20000 * c.right, 1.0);
        }
        ASSERT_EQ(b->Stop(), DS_OK);
    }
}

TEST_F(DirectSoundTest, EightBitStereoAndSixteenBitMonoReachTheRightChannels)
{
    // 8-bit is unsigned around 128; stereo keeps its channels apart, mono feeds both.
    Make(44100, 8, 2, 32, [](DWORD, int c) { return c == 0 ? 192 : 64; })->Play(0, 0, 0);
    Make(22050, 16, 1, 32, [](DWORD, int) { return -1000; })->Play(0, 0, 0);
    const std::vector<int16_t> out = Mix(8);
    for (int i = 0; i < 8; ++i) {
        // The 8-bit left value 192 is 64 above the 128 midpoint, scaled by 256 to 16384; the mono
        // -1000 is added to both channels, giving 15384 left and -17384 right.
        EXPECT_EQ(out[2 * i], 64 * 256 - 1000);
        EXPECT_EQ(out[2 * i + 1], -64 * 256 - 1000);
    }
}

TEST_F(DirectSoundTest, MixClampsToSixteenBits)
{
    // Two buffers of 30000 sum to 60000, which must saturate at 32767 on both channels instead of
    // wrapping.
    Make(44100, 16, 1, 32, [](DWORD, int) { return 30000; })->Play(0, 0, 0);
    Make(44100, 16, 1, 32, [](DWORD, int) { return 30000; })->Play(0, 0, 0);
    const std::vector<int16_t> out = Mix(4);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], 32767);
}

TEST_F(DirectSoundTest, FrequencyChangesHowLongABufferPlays)
{
    struct Case {
        DWORD frequency; // 0 = the buffer's own rate
        DWORD outputFramesToFinish;
    };
    // 1000 frames recorded at 22050 Hz, output at 44100 Hz.
    const Case cases[] = {{0, 2000}, {22050, 2000}, {44100, 1000}, {11025, 4000}, {88200, 500}};
    LPDIRECTSOUNDBUFFER b = Make(22050, 16, 1, 1000, [](DWORD, int) { return 100; });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frequency " << c.frequency);
        ASSERT_EQ(b->SetFrequency(c.frequency), DS_OK);
        DWORD f = 0;
        ASSERT_EQ(b->GetFrequency(&f), DS_OK);
        EXPECT_EQ(f, c.frequency == 0 ? 22050u : c.frequency);
        ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
        ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
        // Mixing one frame short leaves the buffer playing with its last mixed frame still
        // sounding.
        std::vector<int16_t> out = Mix(c.outputFramesToFinish - 1);
        EXPECT_EQ(Status(b), DSBSTATUS_PLAYING);
        EXPECT_EQ(out[out.size() - 2], 100);
        // Of the next two frames the first is the buffer's last and the second silence, after
        // which the status reads stopped.
        out = Mix(2);
        EXPECT_EQ(out[0], 100) << "the last frame still sounds";
        EXPECT_EQ(out[2], 0) << "then silence";
        EXPECT_EQ(Status(b), 0u);
    }
}

TEST_F(DirectSoundTest, ResamplingInterpolatesBetweenFrames)
{
    // A ramp at half the output rate: every second output frame lies halfway.
    LPDIRECTSOUNDBUFFER b = Make(22050, 16, 1, 16, [](DWORD s, int) { return static_cast<int>(s) * 1000; });
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    const std::vector<int16_t> out = Mix(8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[2 * i], i * 500);
    }
}

TEST_F(DirectSoundTest, NonLoopingBufferFinishesAndReportsStopped)
{
    LPDIRECTSOUNDBUFFER b = Make(44100, 16, 2, 100, [](DWORD, int) { return 500; });
    EXPECT_EQ(Status(b), 0u);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Status(b), DSBSTATUS_PLAYING);
    Mix(60);
    DWORD play = 0;
    DWORD write = 0;
    ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
    // 16-bit stereo is 4 bytes per frame, so after 60 frames the play position is 240 bytes.
    EXPECT_EQ(play, 60u * 4);
    EXPECT_EQ(Status(b), DSBSTATUS_PLAYING);
    Mix(40);
    EXPECT_EQ(Status(b), 0u);
    ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
    // Finishing the buffer resets its position to 0, so the next Play starts over from the first
    // frame.
    EXPECT_EQ(play, 0u);
    // Played again, it starts over.
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Mix(1)[0], 500);
}

TEST_F(DirectSoundTest, LoopingBufferWraps)
{
    LPDIRECTSOUNDBUFFER b = Make(44100, 16, 1, 100, [](DWORD s, int) { return static_cast<int>(s) * 10; });
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    const std::vector<int16_t> out = Mix(250);
    EXPECT_EQ(Status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // Output frame 100 wraps to source frame 0, and frame 249 is source frame 49, value 490; the
    // position is then 50 frames of 2 bytes.
    EXPECT_EQ(out[2 * 99], 990);
    EXPECT_EQ(out[2 * 100], 0);
    EXPECT_EQ(out[2 * 249], 490);
    DWORD play = 0;
    ASSERT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(play, 50u * 2);
    ASSERT_EQ(b->Stop(), DS_OK);
    EXPECT_EQ(Status(b), 0u);
    // Stop keeps the position.
    ASSERT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(play, 50u * 2);
}

TEST_F(DirectSoundTest, DuplicatesShareSamplesAndPlayOverlapping)
{
    LPDIRECTSOUNDBUFFER original = Make(44100, 16, 1, 100, [](DWORD, int) { return 1000; });
    ASSERT_EQ(original->SetVolume(-600), DS_OK);
    LPDIRECTSOUNDBUFFER copies[2] = {};
    for (LPDIRECTSOUNDBUFFER& c : copies) {
        // A duplicate takes the original's volume at the moment of duplication, starts stopped,
        // and keeps its own volume afterwards.
        ASSERT_EQ(m_Ds->DuplicateSoundBuffer(original, &c), DS_OK);
        m_Buffers.push_back(c);
        LONG v = 0;
        ASSERT_EQ(c->GetVolume(&v), DS_OK);
        EXPECT_EQ(v, -600);
        ASSERT_EQ(c->SetVolume(0), DS_OK);
        EXPECT_EQ(Status(c), 0u);
    }
    ASSERT_EQ(original->SetVolume(0), DS_OK);
    // Starts 0, 30 and 60 frames apart: 1, 2, 3, 2, 1 buffers sound.
    ASSERT_EQ(original->Play(0, 0, 0), DS_OK);
    std::vector<int16_t> a = Mix(30);
    ASSERT_EQ(copies[0]->Play(0, 0, 0), DS_OK);
    std::vector<int16_t> b = Mix(30);
    ASSERT_EQ(copies[1]->Play(0, 0, 0), DS_OK);
    std::vector<int16_t> c = Mix(40);
    std::vector<int16_t> d = Mix(30);
    std::vector<int16_t> e = Mix(30);
    EXPECT_EQ(a[0], 1000);
    EXPECT_EQ(b[0], 2000);
    EXPECT_EQ(c[0], 3000);
    EXPECT_EQ(d[0], 2000);
    EXPECT_EQ(e[0], 1000);
    EXPECT_EQ(Status(original), 0u);
    EXPECT_EQ(Status(copies[0]), 0u);
    EXPECT_EQ(Status(copies[1]), 0u);

    // New samples written through the original are heard from a copy, even
    // after the original is gone.
    LPVOID p1 = nullptr;
    DWORD n1 = 0;
    // DSBLOCK_ENTIREBUFFER ignores the zero offset and size and returns all 200 bytes (100 frames
    // of 2 bytes).
    ASSERT_EQ(original->Lock(0, 0, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    ASSERT_EQ(n1, 200u);
    std::memset(p1, 0, n1);
    ASSERT_EQ(original->Unlock(p1, n1, nullptr, 0), DS_OK);
    original->Release();
    // The original was the first buffer Make recorded, so it sits at the front of m_Buffers and
    // must leave the list once released.
    m_Buffers.erase(m_Buffers.begin());
    ASSERT_EQ(copies[0]->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Mix(1)[0], 0);
}

TEST_F(DirectSoundTest, LockWrapsAroundAndUnlockCommits)
{
    LPDIRECTSOUNDBUFFER b = Make(44100, 16, 1, 8, [](DWORD, int) { return 0; });
    LPVOID p1 = nullptr;
    LPVOID p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    // The buffer is 16 bytes; 8 bytes from offset 12 split into 4 bytes up to the end (frames 6
    // and 7) and 4 wrapped from the start (frames 0 and 1).
    ASSERT_EQ(b->Lock(12, 8, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 4u);
    EXPECT_EQ(n2, 4u);
    ASSERT_NE(p2, nullptr);
    // A second lock before the unlock is refused.
    LPVOID q = nullptr;
    DWORD m = 0;
    EXPECT_EQ(b->Lock(0, 2, &q, &m, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    const uint8_t first[4] = {0x10, 0x00, 0x20, 0x00};  // frames 6, 7
    const uint8_t second[4] = {0x30, 0x00, 0x40, 0x00}; // frames 0, 1
    std::memcpy(p1, first, 4);
    std::memcpy(p2, second, 4);
    // Swapped pointers are refused and the lock stays open, since the correct unlock that follows
    // succeeds; a third unlock with nothing locked is DSERR_INVALIDCALL.
    EXPECT_EQ(b->Unlock(p2, n1, p1, n2), DSERR_INVALIDPARAM);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DSERR_INVALIDCALL);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    const std::vector<int16_t> out = Mix(8);
    // Frames 0 and 1 come from the wrapped region and 6 and 7 from the first; the frames between
    // keep Make's zeros.
    const int expected[8] = {0x30, 0x40, 0, 0, 0, 0, 0x10, 0x20};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[2 * i], expected[i]) << i;
    }
    // Out of range requests.
    EXPECT_EQ(b->Lock(16, 1, &q, &m, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 17, &q, &m, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 0, &q, &m, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetCurrentPosition(16), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetFrequency(99), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetFrequency(200001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Play(1, 0, 0), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, CreateSoundBufferChecksItsDescription)
{
    struct Case {
        const char* what;
        DWORD flags;
        DWORD bytes;
        WAVEFORMATEX format;
        bool withFormat;
        HRESULT expected;
    };
    // A format tag other than PCM is DSERR_BADFORMAT, while 16-bit stereo with an alignment of 2
    // instead of 4 is DSERR_INVALIDPARAM.
    WAVEFORMATEX adpcm = Format(22050, 16, 1);
    adpcm.wFormatTag = 2;
    WAVEFORMATEX badAlign = Format(22050, 16, 2);
    badAlign.nBlockAlign = 2;
    const Case cases[] = {
        {"good", kControls, 64, Format(22050, 16, 1), true, DS_OK},
        {"no format", kControls, 64, {}, false, DSERR_INVALIDPARAM},
        {"not PCM", kControls, 64, adpcm, true, DSERR_BADFORMAT},
        {"24-bit", kControls, 64, Format(22050, 24, 1), true, DSERR_BADFORMAT},
        {"three channels", kControls, 64, Format(22050, 16, 3), true, DSERR_BADFORMAT},
        {"zero channels", kControls, 64, Format(22050, 16, 0), true, DSERR_BADFORMAT},
        {"zero rate", kControls, 64, Format(0, 16, 1), true, DSERR_BADFORMAT},
        {"block align", kControls, 64, badAlign, true, DSERR_INVALIDPARAM},
        {"empty", kControls, 0, Format(22050, 16, 1), true, DSERR_INVALIDPARAM},
        {"too large", kControls, DSBSIZE_MAX + 1, Format(22050, 16, 1), true, DSERR_INVALIDPARAM},
        {"3-D", kControls | DSBCAPS_CTRL3D, 64, Format(22050, 16, 1), true, DSERR_CONTROLUNAVAIL},
        {"primary with format", DSBCAPS_PRIMARYBUFFER, 0, Format(22050, 16, 1), true, DSERR_INVALIDPARAM},
        {"primary with size", DSBCAPS_PRIMARYBUFFER, 64, {}, false, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WAVEFORMATEX f = c.format;
        DSBUFFERDESC d{};
        d.dwSize = 36;
        d.dwFlags = c.flags;
        d.dwBufferBytes = c.bytes;
        d.lpwfxFormat = c.withFormat ? &f : nullptr;
        // Seeded with a non-null pointer so each failing case proves the output parameter is set
        // to null.
        LPDIRECTSOUNDBUFFER b = reinterpret_cast<LPDIRECTSOUNDBUFFER>(&f);
        EXPECT_EQ(m_Ds->CreateSoundBuffer(&d, &b, nullptr), c.expected);
        if (c.expected == DS_OK) {
            ASSERT_NE(b, nullptr);
            b->Release();
        } else {
            EXPECT_EQ(b, nullptr);
        }
    }
    // Descriptions with a short size field or none at all are refused, and so is an unrecognised
    // cooperative level.
    DSBUFFERDESC d{};
    d.dwSize = 12;
    LPDIRECTSOUNDBUFFER b = nullptr;
    EXPECT_EQ(m_Ds->CreateSoundBuffer(&d, &b, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(m_Ds->CreateSoundBuffer(nullptr, &b, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(m_Ds->SetCooperativeLevel(nullptr, 5), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, ControlsNeedTheirCapabilityFlags)
{
    WAVEFORMATEX f = Format(22050, 8, 1);
    DSBUFFERDESC d{};
    d.dwSize = 36;
    d.dwFlags = DSBCAPS_LOCSOFTWARE;
    d.dwBufferBytes = 32;
    d.lpwfxFormat = &f;
    LPDIRECTSOUNDBUFFER b = nullptr;
    // Only DSBCAPS_LOCSOFTWARE is set, so every control below, including reading the frequency, is
    // unavailable.
    ASSERT_EQ(m_Ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    m_Buffers.push_back(b);
    DWORD freq = 0;
    EXPECT_EQ(b->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(b->SetPan(100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(b->SetFrequency(11025), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(b->GetFrequency(&freq), DSERR_CONTROLUNAVAIL);
    // A fresh 8-bit buffer is silent, not a full negative level.
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    // An unwritten 8-bit buffer must mix to 0, not to the lowest level an unsigned zero byte would
    // give, -32768.
    EXPECT_EQ(Mix(1)[0], 0);
}

TEST_F(DirectSoundTest, PrimaryBufferIsOnePerDeviceAndItsFormatNeedsPriority)
{
    DSBUFFERDESC d{};
    d.dwSize = 36;
    d.dwFlags = DSBCAPS_PRIMARYBUFFER;
    LPDIRECTSOUNDBUFFER p1 = nullptr;
    LPDIRECTSOUNDBUFFER p2 = nullptr;
    // Both creations return the one primary buffer, each counting a reference, so both are
    // released at the end.
    ASSERT_EQ(m_Ds->CreateSoundBuffer(&d, &p1, nullptr), DS_OK);
    ASSERT_EQ(m_Ds->CreateSoundBuffer(&d, &p2, nullptr), DS_OK);
    EXPECT_EQ(p1, p2);
    WAVEFORMATEX f{};
    DWORD written = 0;
    ASSERT_EQ(p1->GetFormat(&f, sizeof f, &written), DS_OK);
    EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_PCM);
    WAVEFORMATEX hq = Format(22050, 16, 2);
    // Changing the primary format needs DSSCL_PRIORITY; the primary cannot be locked or duplicated
    // and reports itself stopped.
    EXPECT_EQ(p1->SetFormat(&hq), DSERR_PRIOLEVELNEEDED);
    ASSERT_EQ(m_Ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    EXPECT_EQ(p1->SetFormat(&hq), DS_OK);
    ASSERT_EQ(p1->GetFormat(&f, sizeof f, &written), DS_OK);
    EXPECT_EQ(f.wBitsPerSample, 16);
    LPVOID q = nullptr;
    DWORD n = 0;
    EXPECT_NE(p1->Lock(0, 4, &q, &n, nullptr, nullptr, 0), DS_OK);
    LPDIRECTSOUNDBUFFER dup = nullptr;
    EXPECT_EQ(m_Ds->DuplicateSoundBuffer(p1, &dup), DSERR_INVALIDCALL);
    EXPECT_EQ(dup, nullptr);
    DWORD status = 1;
    ASSERT_EQ(p1->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);
    p2->Release();
    p1->Release();
}

TEST_F(DirectSoundTest, BuffersOutliveTheirDevice)
{
    LPDIRECTSOUNDBUFFER b = Make(44100, 16, 1, 10, [](DWORD, int) { return 1; });
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(PlatformSoundCurrentDevice(), m_Ds);
    // m_Ds is cleared so TearDown skips the device; the playing buffer must still stop and is
    // released by TearDown afterwards.
    m_Ds->Release();
    m_Ds = nullptr;
    EXPECT_EQ(PlatformSoundCurrentDevice(), nullptr);
    EXPECT_EQ(b->Stop(), DS_OK);
    EXPECT_EQ(Status(b), 0u);
}

TEST(DirectSoundCreateTest, FailsWithoutASoundDevice)
{
    // Seeded with its own address as a non-null marker, so each failure is seen to write null.
    LPDIRECTSOUND ds = reinterpret_cast<LPDIRECTSOUND>(&ds);
    PlatformSoundSimulateNoDevice(true);
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(ds, nullptr);
    PlatformSoundSimulateNoDevice(false);

    // The environment variable forces DSERR_NODRIVER only when set to 1; 0 leaves the device
    // available.
    ASSERT_EQ(setenv("KOVO_NO_SOUND_DEVICE", "1", 1), 0);
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
    ASSERT_EQ(setenv("KOVO_NO_SOUND_DEVICE", "0", 1), 0);
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    ds->Release();
    ASSERT_EQ(unsetenv("KOVO_NO_SOUND_DEVICE"), 0);

    GUID other{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // A device GUID the layer does not know is DSERR_NODRIVER, an outer object for aggregation
    // DSERR_NOAGGREGATION, and a null output pointer DSERR_INVALIDPARAM.
    EXPECT_EQ(DirectSoundCreate(&other, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, reinterpret_cast<LPUNKNOWN>(&other)), DSERR_NOAGGREGATION);
    EXPECT_EQ(DirectSoundCreate(nullptr, nullptr, nullptr), DSERR_INVALIDPARAM);
}

// A device of the test's own, refusing the cooperative level.
struct RefusingDevice final : IDirectSound {
    // Release only counts down; the object is a global and is never freed.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC, LPDIRECTSOUNDBUFFER*, LPUNKNOWN) override { return DSERR_GENERIC; }
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER, LPDIRECTSOUNDBUFFER*) override { return DSERR_GENERIC; }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DSERR_PRIOLEVELNEEDED; }
    ULONG refs = 1;
};
RefusingDevice g_Refusing;

HRESULT CreateRefusing(LPCGUID, LPDIRECTSOUND* a_Out, LPUNKNOWN)
{
    *a_Out = &g_Refusing;
    return DS_OK;
}

TEST(DirectSoundCreateTest, TestsCanSubstituteTheDevice)
{
    // While installed, the override's device is returned as it is; it is no null sink, so
    // PlatformSoundMix refuses it, and clearing the override restores the null sink.
    PlatformSoundSetCreateOverride(&CreateRefusing);
    LPDIRECTSOUND ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    EXPECT_EQ(ds, &g_Refusing);
    EXPECT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DSERR_PRIOLEVELNEEDED);
    EXPECT_FALSE(PlatformSoundIsNullSink(ds));
    EXPECT_EQ(PlatformSoundMix(ds, 10, nullptr), DSERR_INVALIDPARAM);
    PlatformSoundSetCreateOverride(nullptr);
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    EXPECT_TRUE(PlatformSoundIsNullSink(ds));
    ds->Release();
}

} // namespace
