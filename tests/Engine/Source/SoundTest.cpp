// Sound module: WAV images (golden bytes, cases, every truncated prefix and
// flipped header byte), playing definitions and copies through the null
// sink, the level mapping of volume, pan and frequency, freeing finished
// copies, device failures, and the 3-D configuration table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/ErrorLog.h"
#include "Engine/VFile.h"
#include "Engine/Vec3d.h"
#include "Engine/Xform.h"
#include "Sound.h"
#include "Sound/DirectSound.h"
#include "Sound/PlatformSound.h"
#include "Sound3D.h"
#include "Wave.h"
#include "WavWriter/WavWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Written by hand from the format: 16-bit mono at 22050 Hz, four samples.
const Bytes kGolden = {
    'R', 'I', 'F', 'F', 0x2C, 0x00, 0x00, 0x00, 'W', 'A', 'V', 'E',
    'f', 'm', 't', ' ', 0x10, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x22, 0x56, 0x00, 0x00, 0x44, 0xAC, 0x00, 0x00, 0x02, 0x00, 0x10, 0x00,
    'd', 'a', 't', 'a', 0x08, 0x00, 0x00, 0x00,
    0x00, 0x10, 0x00, 0x20, 0xFF, 0xFF, 0xFF, 0x7F,
};

// Sound.log goes to the current folder: each run of this program gets its own.
class TempFolder : public ::testing::Environment {
public:
    // Gives the whole test program one fresh working folder before any test runs and takes it away
    // after the last one. The sound system writes Sound.log to the current folder, so each run's
    // log starts empty.
    void SetUp() override
    {
        std::random_device random;
        // Two random_device draws are joined into the folder name, so two runs at the same time
        // get different folders.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("kovo_sound_test_" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_Folder);
        m_Previous = std::filesystem::current_path();
        // Every relative path used after this point, including "Sound.log" in ReadSoundLog,
        // resolves inside the new folder.
        std::filesystem::current_path(m_Folder);
    }
    void TearDown() override
    {
        // The old folder is restored before the removal, because remove_all cannot delete a folder
        // that is still in use as the current path on some platforms.
        std::filesystem::current_path(m_Previous);
        std::error_code ignored;
        // The error_code overload reports a failure through the code instead of throwing, so a
        // folder that cannot be removed does not fail the run at teardown.
        std::filesystem::remove_all(m_Folder, ignored);
    }

private:
    std::filesystem::path m_Folder;
    std::filesystem::path m_Previous;
};
// Registered during static initialisation, before main runs the tests; googletest takes ownership
// of the environment and deletes it.
const auto* const g_TempFolder = ::testing::AddGlobalTestEnvironment(new TempFolder);

// Returns the whole log as raw bytes, opened in binary mode so line feeds are kept as they are. If
// the file does not exist, nothing is streamed and the result is an empty string.
std::string ReadSoundLog()
{
    std::ifstream in("Sound.log", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Loads a WAV image from memory through a read-only memory VFile and returns the definition id. It
// returns 0 both when the file cannot be opened and when loading fails, so callers test one value.
geSound_Def Load(geSound_System* a_System, const Bytes& a_Image)
{
    // The memory block takes a non-const pointer, so the image is copied first and the caller's
    // bytes cannot be touched.
    Bytes copy = a_Image;
    // An empty vector's data() may be any pointer, so an empty image is passed explicitly as null
    // with size 0.
    VFile_MemoryBlock block{copy.empty() ? nullptr : copy.data(), static_cast<int32_t>(copy.size())};
    geVFile* file = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    if (file == nullptr) {
        return 0;
    }
    const geSound_Def id = geSound_LoadSoundDef(a_System, file);
    geVFile_Close(file);
    return id;
}

// ---------------------------------------------------------------- WAV images

TEST(WaveTest, GoldenImage)
{
    Wave_Info info{};
    // The image is 12 bytes of RIFF header, an 8-byte chunk header with a 16-byte fmt body, and an
    // 8-byte data header. That puts the samples at 12 + 24 + 8 = 44, which the next lines check.
    ASSERT_EQ(Wave_Parse(kGolden.data(), kGolden.size(), &info), WAVE_OK);
    EXPECT_EQ(info.Format.FormatTag, 1);
    EXPECT_EQ(info.Format.Channels, 1);
    EXPECT_EQ(info.Format.SamplesPerSec, 22050u);
    // 22050 frames a second times BlockAlign 2 (one 16-bit channel) gives 44100 bytes a second.
    EXPECT_EQ(info.Format.AvgBytesPerSec, 44100u);
    EXPECT_EQ(info.Format.BlockAlign, 2);
    EXPECT_EQ(info.Format.BitsPerSample, 16);
    EXPECT_EQ(info.Format.ExtraSize, 0);
    EXPECT_EQ(info.FormatSize, 16u);
    EXPECT_EQ(info.DataOffset, 44u);
    EXPECT_EQ(info.DataSize, 8u);
    // The test writer makes the same bytes.
    EXPECT_EQ(WavWriter::MakePcm(1, 22050, 16, {0x1000, 0x2000, -1, 0x7FFF}), kGolden);
}

TEST(WaveTest, ChunkCases)
{
    using WavWriter::Chunk;
    // A 16-byte PCM fmt body for two channels, 11025 Hz and 8 bits. The variants below cut or
    // extend it to test how the parser handles fmt chunks of different lengths.
    const Bytes fmt = WavWriter::PcmFormat(2, 11025, 8);
    const Bytes data = {1, 2, 3, 4};
    // Fourteen bytes hold everything up to BlockAlign but not BitsPerSample, and the parser still
    // accepts that. Thirteen bytes cut into BlockAlign and are rejected as too short.
    const Bytes fmt14(fmt.begin(), fmt.begin() + 14);
    const Bytes fmt13(fmt.begin(), fmt.begin() + 13);
    // Two more bytes, low byte first, make an 18-byte chunk whose extra-size field reads 0x1234.
    Bytes fmt18 = fmt;
    fmt18.push_back(0x34);
    fmt18.push_back(0x12);
    const Bytes otherFmt = WavWriter::PcmFormat(1, 8000, 16);

    Bytes hugeData = WavWriter::MakeImage({{"fmt ", fmt}, {"data", data}});
    hugeData[hugeData.size() - 8] = 0xFF; // data size 0x000000FF + ... past the end
    // "junk" is the first chunk, so its header starts right after the 12-byte RIFF header. Bytes
    // 16 to 19 are therefore its size field.
    Bytes hugeUnknown = WavWriter::MakeImage({{"junk", {}}, {"fmt ", fmt}, {"data", data}});
    for (int i = 16; i < 20; ++i) {
        hugeUnknown[i] = 0xFF; // "junk" size 0xFFFFFFFF
    }
    // This image differs from hugeUnknown only in its sizes. With the real RIFF size, the
    // oversized junk chunk ends the parse at the RIFF end and reports NO_FORMAT. With RIFF size
    // 0xFFFFFFFF and junk size 0x7FFFFFFF, the chunk's end lies inside the RIFF but past the file,
    // and the result is TRUNCATED.
    Bytes hugeUnknownLongRiff = hugeUnknown;
    for (int i = 4; i < 8; ++i) {
        hugeUnknownLongRiff[i] = 0xFF;
    }
    hugeUnknownLongRiff[19] = 0x7F; // ends inside the RIFF size, far past the file
    // A 3-byte data chunk is followed by one pad byte. Dropping that byte checks that a missing
    // pad on the last chunk is tolerated, with DataSize still 3.
    Bytes oddNoPad = WavWriter::MakeImage({{"fmt ", fmt}, {"data", {9, 9, 9}}});
    oddNoPad.pop_back();

    struct Case {
        const char* Name;
        Bytes Image;
        Wave_Result Expected;
        uint32_t Rate;     // when accepted
        uint32_t DataSize; // when accepted
    };
    // In "RIFF size ends before data", 4 + 8 + 16 covers only the "WAVE" id and the fmt chunk. The
    // RIFF size caps the chunk walk, so the data chunk after it is never seen.
    const std::vector<Case> cases = {
        {"plain", WavWriter::MakeImage({{"fmt ", fmt}, {"data", data}}), WAVE_OK, 11025, 4},
        {"fmt of 14 bytes", WavWriter::MakeImage({{"fmt ", fmt14}, {"data", data}}), WAVE_OK, 11025, 4},
        {"fmt of 18 bytes", WavWriter::MakeImage({{"fmt ", fmt18}, {"data", data}}), WAVE_OK, 11025, 4},
        {"fmt of 13 bytes", WavWriter::MakeImage({{"fmt ", fmt13}, {"data", data}}), WAVE_ERROR_FORMAT_SHORT, 0, 0},
        {"no data", WavWriter::MakeImage({{"fmt ", fmt}, {"LIST", {1, 2}}}), WAVE_ERROR_NO_DATA, 0, 0},
        {"no fmt", WavWriter::MakeImage({{"data", data}}), WAVE_ERROR_NO_FORMAT, 0, 0},
        {"odd chunk padded", WavWriter::MakeImage({{"LIST", {7, 7, 7}}, {"fmt ", fmt}, {"data", data}}), WAVE_OK, 11025, 4},
        {"data first", WavWriter::MakeImage({{"data", data}, {"fmt ", fmt}}), WAVE_OK, 11025, 4},
        {"first fmt counts", WavWriter::MakeImage({{"fmt ", fmt}, {"fmt ", otherFmt}, {"data", data}}), WAVE_OK, 11025, 4},
        {"first data counts", WavWriter::MakeImage({{"fmt ", fmt}, {"data", data}, {"data", {1, 2}}}), WAVE_OK, 11025, 4},
        {"RIFF size ends before data", WavWriter::MakeImage({{"fmt ", fmt}, {"data", data}}, 4 + 8 + 16), WAVE_ERROR_NO_DATA, 0, 0},
        {"RIFF size past the file", WavWriter::MakeImage({{"fmt ", fmt}, {"data", data}}, 0xFFFFFFFFll), WAVE_OK, 11025, 4},
        {"RIFF size past, no data", WavWriter::MakeImage({{"fmt ", fmt}}, 0xFFFFFFFFll), WAVE_ERROR_TRUNCATED, 0, 0},
        {"data size past the file", hugeData, WAVE_ERROR_TRUNCATED, 0, 0},
        {"unknown chunk past the RIFF end", hugeUnknown, WAVE_ERROR_NO_FORMAT, 0, 0},
        {"unknown chunk past the file", hugeUnknownLongRiff, WAVE_ERROR_TRUNCATED, 0, 0},
        {"pad byte of the last chunk missing", oddNoPad, WAVE_OK, 11025, 3},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, WAVE_ERROR_NOT_RIFF, 0, 0},
        {"not WAVE", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, WAVE_ERROR_NOT_WAVE, 0, 0},
        {"empty", Bytes{}, WAVE_ERROR_TRUNCATED, 0, 0},
    };
    // Rate and data size are only compared for accepted images. For rejected ones the contents of
    // info are not part of the contract.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Wave_Info info{};
        ASSERT_EQ(Wave_Parse(c.Image.data(), c.Image.size(), &info), c.Expected);
        if (c.Expected == WAVE_OK) {
            EXPECT_EQ(info.Format.SamplesPerSec, c.Rate);
            EXPECT_EQ(info.DataSize, c.DataSize);
            // The limit holds for every accepted case, including the one whose RIFF size runs past
            // the file. The parser must never report samples beyond the buffer it was given.
            EXPECT_LE(uint64_t{info.DataOffset} + info.DataSize, c.Image.size());
        }
    }
    // Fields the chunk does not hold are 0; an 18-byte chunk gives its extra size.
    Wave_Info info{};
    // info is reused without resetting. Each parse must therefore write every field itself, so a
    // field the chunk lacks reads 0 rather than a leftover value.
    const Bytes short14 = WavWriter::MakeImage({{"fmt ", fmt14}, {"data", data}});
    ASSERT_EQ(Wave_Parse(short14.data(), short14.size(), &info), WAVE_OK);
    EXPECT_EQ(info.Format.BitsPerSample, 0);
    EXPECT_EQ(info.Format.BlockAlign, 2);
    const Bytes long18 = WavWriter::MakeImage({{"fmt ", fmt18}, {"data", data}});
    ASSERT_EQ(Wave_Parse(long18.data(), long18.size(), &info), WAVE_OK);
    EXPECT_EQ(info.Format.ExtraSize, 0x1234);
}

TEST(WaveTest, TruncatedPrefixesFail)
{
    // Every prefix shorter than the full image is refused, including cuts inside the samples,
    // where the data size then runs past the end. n = 0 passes an empty range.
    for (size_t n = 0; n < kGolden.size(); ++n) {
        SCOPED_TRACE(n);
        const Bytes prefix(kGolden.begin(), kGolden.begin() + static_cast<long>(n));
        Wave_Info info{};
        EXPECT_NE(Wave_Parse(prefix.data(), prefix.size(), &info), WAVE_OK);
    }
}

TEST(WaveTest, FlippedHeaderBytes)
{
    // Flips each of the 44 header bytes in turn. Bytes 4 to 7, the RIFF size, and the fmt body may
    // be accepted or refused, but any accepted image must still keep its data inside the buffer.
    for (size_t i = 0; i < 44; ++i) {
        SCOPED_TRACE(i);
        Bytes image = kGolden;
        image[i] ^= 0xFF;
        Wave_Info info{};
        const Wave_Result result = Wave_Parse(image.data(), image.size(), &info);
        if (i < 4) {
            EXPECT_EQ(result, WAVE_ERROR_NOT_RIFF);
        } else if (i >= 8 && i < 12) {
            EXPECT_EQ(result, WAVE_ERROR_NOT_WAVE);
        } else if (i >= 12 && i < 16) {
            EXPECT_EQ(result, WAVE_ERROR_NO_FORMAT); // the "fmt " id no longer matches
        } else if ((i >= 16 && i < 20) || (i >= 40 && i < 44)) {
            EXPECT_EQ(result, WAVE_ERROR_TRUNCATED); // a chunk size past the end
        } else if (result == WAVE_OK) {
            EXPECT_LE(uint64_t{info.DataOffset} + info.DataSize, image.size());
        }
    }
}

// ------------------------------------------------------- the sound system

constexpr int32_t kLevel = 10000;
// Source sample rate for the generated sounds. The null sink mixes at 44100 Hz, so each source
// frame lasts two output frames.
constexpr uint32_t kRate = 22050;

// Linear gain of an attenuation in hundredths of a decibel.
double Gain(double a_Hundredths)
{
    // Converts hundredths of a decibel to amplitude at 20 dB per factor of ten. For example, -2000
    // gives 0.1 and -5000 gives about 0.00316. At -10000 or below the result is treated as
    // silence.
    return a_Hundredths <= -10000 ? 0.0 : std::pow(10.0, a_Hundredths / 2000.0);
}

class SoundSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears any simulated missing device left by another test, so the fixture always gets the
        // null sink.
        PlatformSoundSimulateNoDevice(false);
        m_System = geSound_CreateSoundSystem(nullptr);
        ASSERT_NE(m_System, nullptr);
        m_Device = PlatformSoundCurrentDevice();
        ASSERT_NE(m_Device, nullptr);
        ASSERT_TRUE(PlatformSoundIsNullSink(m_Device));
        // Every frame count in the tests below assumes this 44100 Hz output rate.
        ASSERT_EQ(PlatformSoundOutputRate(m_Device), 44100u);
    }
    void TearDown() override
    {
        geSound_DestroySoundSystem(m_System);
    }

    // One mixed output frame (left, right) after a_Frames frames.
    std::pair<int, int> MixFrames(DWORD a_Frames)
    {
        // Output is interleaved left and right 16-bit samples. The last two entries are therefore
        // the final frame.
        std::vector<int16_t> out(static_cast<size_t>(a_Frames) * 2);
        EXPECT_EQ(PlatformSoundMix(m_Device, a_Frames, out.data()), DS_OK);
        return {out[out.size() - 2], out[out.size() - 1]};
    }

    geSound_Def LoadLevel(uint32_t a_Frames)
    {
        // One channel at kLevel for a_Frames source frames. A sound at full volume and centre pan
        // mixes to exactly kLevel on both sides.
        return Load(m_System, WavWriter::ConstantLevel(1, kRate, 16, a_Frames, kLevel));
    }

    geSound_System* m_System = nullptr;
    LPDIRECTSOUND m_Device = nullptr;
};

TEST_F(SoundSystemTest, ThreeOverlappingCopies)
{
    // One second at 22050 Hz, long enough to keep playing through every mix in this test.
    const geSound_Def def = LoadLevel(kRate);
    ASSERT_NE(def, 0u);
    const geSound a = geSound_PlaySoundDef(m_System, def, 1.0f, 0.0f, 0.0f, 0);
    const geSound b = geSound_PlaySoundDef(m_System, def, 1.0f, 0.0f, 0.0f, 0);
    const geSound c = geSound_PlaySoundDef(m_System, def, 1.0f, 0.0f, 0.0f, 0);
    // Later plays of a definition that is already playing get new ids for copies of its buffer.
    EXPECT_EQ(a, def); // an idle definition plays its own buffer
    ASSERT_NE(b, 0u);
    ASSERT_NE(c, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
    for (geSound id : {a, b, c}) {
        EXPECT_EQ(geSound_SoundIsPlaying(m_System, id), 1);
    }
    // Three full-volume copies at the constant level add up sample by sample, giving 3 × kLevel on
    // each side of a mono source.
    const auto [left, right] = MixFrames(100);
    EXPECT_EQ(left, 3 * kLevel);
    EXPECT_EQ(right, 3 * kLevel);
    // Stopping one copy leaves two.
    EXPECT_EQ(geSound_StopSound(m_System, b), 1);
    EXPECT_EQ(geSound_SoundIsPlaying(m_System, b), 0);
    EXPECT_EQ(MixFrames(10).first, 2 * kLevel);
}

TEST_F(SoundSystemTest, VolumeAndPanLevels)
{
    const geSound_Def def = LoadLevel(kRate);
    ASSERT_NE(def, 0u);
    struct Case {
        float Master, Volume, Pan;
        double Left, Right; // expected attenuation in hundredths of a decibel
    };
    // Volume maps to attenuation as (master - 1 + volume) × 10000 hundredths of a decibel. Pan
    // attenuates the opposite side by |pan| × 10000 more. For example, volume 0.75 and pan 0.2
    // give -2500 on the right and -2500 - 2000 = -4500 on the left.
    const Case cases[] = {
        {1.0f, 1.0f, 0.0f, 0, 0},
        {1.0f, 0.9f, 0.0f, -1000, -1000},
        {1.0f, 0.5f, 0.0f, -5000, -5000},
        {0.8f, 0.9f, 0.0f, -3000, -3000},     // master - 1 + volume = 0.7
        {0.8f, 0.1f, 0.0f, -10000, -10000},   // below 0: silent
        {1.0f, 1.0f, 0.5f, -5000, 0},         // pan right attenuates the left
        {1.0f, 1.0f, -0.25f, 0, -2500},
        {1.0f, 0.75f, 0.2f, -4500, -2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Master << " " << c.Volume << " " << c.Pan);
        ASSERT_EQ(geSound_SetMasterVolume(m_System, c.Master), 1);
        // The last argument asks for a looping play, so the sound is still running when the mix is
        // read. The idle definition answers with its own id every time, because each case stops it
        // before the next.
        const geSound id = geSound_PlaySoundDef(m_System, def, c.Volume, c.Pan, 0.0f, 1);
        ASSERT_EQ(id, def);
        const auto [left, right] = MixFrames(64);
        // A tolerance of 1.5 covers integer rounding of the mixed sample. The 0.3% part covers
        // gain rounding at larger levels.
        EXPECT_NEAR(left, kLevel * Gain(c.Left), 1.5 + kLevel * Gain(c.Left) * 0.003);
        EXPECT_NEAR(right, kLevel * Gain(c.Right), 1.5 + kLevel * Gain(c.Right) * 0.003);
        ASSERT_EQ(geSound_StopSound(m_System, id), 1);
    }
    // Master 1.0 and volume 1.2 is louder than allowed: nothing plays.
    ASSERT_EQ(geSound_SetMasterVolume(m_System, 1.0f), 1);
    EXPECT_EQ(geSound_PlaySoundDef(m_System, def, 1.2f, 0.0f, 0.0f, 0), 0u);
    EXPECT_EQ(geSound_SoundIsPlaying(m_System, def), 0);
    // Not a number is refused too, as is a pan outside -1..1.
    EXPECT_EQ(geSound_PlaySoundDef(m_System, def, std::nanf(""), 0.0f, 0.0f, 0), 0u);
    EXPECT_EQ(geSound_PlaySoundDef(m_System, def, 1.0f, 1.5f, 0.0f, 0), 0u);
    // A frequency factor of -1 is refused, while 0 is accepted and, as
    // FrequencyFactorSetsTheLength shows, plays at the original rate.
    EXPECT_EQ(geSound_PlaySoundDef(m_System, def, 1.0f, 0.0f, -1.0f, 0), 0u);
}

TEST_F(SoundSystemTest, ModifyChangesThePlayingSound)
{
    const geSound_Def def = LoadLevel(kRate);
    const geSound id = geSound_PlaySoundDef(m_System, def, 1.0f, 0.0f, 0.0f, 1);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(MixFrames(16).first, kLevel);
    // Volume 0.5 gives -5000 on both sides. Pan -0.5 adds -5000 on the right, reaching -10000, so
    // the right side is silent.
    EXPECT_EQ(geSound_ModifySound(m_System, id, 0.5f, -0.5f, 1.0f), 1);
    const auto [left, right] = MixFrames(16);
    EXPECT_NEAR(left, kLevel * Gain(-5000), 1.5);
    EXPECT_NEAR(right, kLevel * Gain(-10000), 1.5);
    // The same rule as playing: too loud changes nothing.
    EXPECT_EQ(geSound_ModifySound(m_System, id, 1.1f, 0.0f, 1.0f), 0);
    EXPECT_NEAR(MixFrames(16).first, kLevel * Gain(-5000), 1.5);
    // An id that was never handed out is refused.
    EXPECT_EQ(geSound_ModifySound(m_System, 9999, 1.0f, 0.0f, 1.0f), 0);
}

TEST_F(SoundSystemTest, FrequencyFactorSetsTheLength)
{
    // 2205 frames at 22050 Hz last 4410 output frames at 44100 Hz.
    const geSound_Def def = LoadLevel(2205);
    struct Case {
        float Factor;
        DWORD PlayingAfter; // output frames after which it still plays
        DWORD DoneAfter;
    };
    // 2205 source frames last 4410 output frames at factor 1, and factor 0 behaves the same.
    // Factor 2 halves this to 2205 and factor 0.5 doubles it to 8820. Each case checks just before
    // and just after that length.
    const Case cases[] = {{0.0f, 4400, 4420}, {1.0f, 4400, 4420}, {2.0f, 2200, 2210}, {0.5f, 8800, 8830}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Factor);
        ASSERT_EQ(geSound_PlaySoundDef(m_System, def, 1.0f, 0.0f, c.Factor, 0), def);
        EXPECT_EQ(MixFrames(c.PlayingAfter).first, kLevel);
        EXPECT_EQ(geSound_SoundIsPlaying(m_System, def), 1);
        // Mixes the remaining frames so that the total passes the sound's end. The next lines
        // check that it has stopped and that the output is silent.
        MixFrames(c.DoneAfter - c.PlayingAfter);
        EXPECT_EQ(geSound_SoundIsPlaying(m_System, def), 0);
        EXPECT_EQ(MixFrames(4).first, 0);
    }
}

TEST_F(SoundSystemTest, FinishedAndStoppedCopiesAreFreed)
{
    // 441 frames at 22050 Hz last 882 output frames, so the 1000-frame mix below ends both plays.
    const geSound_Def def = LoadLevel(441); // 882 output frames
    const geSound a = geSound_PlaySoundDef(m_System, def, 1.0f, 0.0f, 0.0f, 0);
    const geSound b = geSound_PlaySoundDef(m_System, def, 1.0f, 0.0f, 0.0f, 0);
    ASSERT_EQ(a, def);
    ASSERT_NE(b, 0u);
    // A finished copy keeps its id: the next line can still stop it.
    MixFrames(1000);
    EXPECT_EQ(geSound_SoundIsPlaying(m_System, b), 0);
    // Still known until the definition plays again.
    EXPECT_EQ(geSound_StopSound(m_System, b), 1);

    // The idle definition plays its own buffer; the finished copy is gone.
    EXPECT_EQ(geSound_PlaySoundDef(m_System, def, 1.0f, 0.0f, 0.0f, 1), def);
    ErrorLog_Clear();
    // Starting the definition again freed the finished copy b, so every call on its id fails and
    // logs an error.
    EXPECT_EQ(geSound_StopSound(m_System, b), 0);
    EXPECT_EQ(geSound_SoundIsPlaying(m_System, b), 0);
    EXPECT_EQ(geSound_ModifySound(m_System, b, 1.0f, 0.0f, 0.0f), 0);
    EXPECT_GE(ErrorLog_Count(), 1);

    // A stopped copy goes the same way; a playing one stays.
    const geSound c = geSound_PlaySoundDef(m_System, def, 1.0f, 0.0f, 0.0f, 1);
    const geSound d = geSound_PlaySoundDef(m_System, def, 1.0f, 0.0f, 0.0f, 1);
    ASSERT_NE(c, 0u);
    ASSERT_NE(d, 0u);
    EXPECT_NE(c, b);
    EXPECT_EQ(geSound_StopSound(m_System, c), 1);
    // Playing again also frees the copy c that was stopped by hand, while the still-playing d is
    // kept.
    const geSound e = geSound_PlaySoundDef(m_System, def, 1.0f, 0.0f, 0.0f, 1);
    ASSERT_NE(e, 0u);
    EXPECT_EQ(geSound_StopSound(m_System, c), 0);
    EXPECT_EQ(geSound_SoundIsPlaying(m_System, d), 1);
    EXPECT_EQ(geSound_SoundIsPlaying(m_System, e), 1);
    EXPECT_EQ(MixFrames(8).first, 3 * kLevel); // def, d and e loop
}

TEST_F(SoundSystemTest, FreeSoundDef)
{
    const geSound_Def def = LoadLevel(kRate);
    const geSound_Def other = LoadLevel(kRate);
    ASSERT_NE(def, 0u);
    ASSERT_NE(other, 0u);
    EXPECT_NE(def, other);
    ASSERT_EQ(geSound_PlaySoundDef(m_System, def, 1.0f, 0.0f, 0.0f, 1), def);
    const geSound copy = geSound_PlaySoundDef(m_System, def, 1.0f, 0.0f, 0.0f, 1);
    ASSERT_NE(copy, 0u);
    // A copy's id does not free the definition whose samples it plays.
    EXPECT_EQ(geSound_FreeSoundDef(m_System, copy), 0);
    EXPECT_EQ(geSound_SoundIsPlaying(m_System, copy), 1);
    EXPECT_EQ(geSound_FreeSoundDef(m_System, def), 1);
    // Freeing the definition also stops its copies, and the copy's id no longer names anything
    // that can play.
    EXPECT_EQ(geSound_SoundIsPlaying(m_System, def), 0);
    EXPECT_EQ(geSound_SoundIsPlaying(m_System, copy), 0);
    EXPECT_EQ(geSound_PlaySoundDef(m_System, copy, 1.0f, 0.0f, 0.0f, 0), 0u);
    EXPECT_EQ(MixFrames(8).first, 0);
    // A second free of the same id, and a free of id 0, both return 0 without affecting the other
    // definition.
    EXPECT_EQ(geSound_FreeSoundDef(m_System, def), 0);
    EXPECT_EQ(geSound_FreeSoundDef(m_System, 0), 0);
    EXPECT_EQ(geSound_PlaySoundDef(m_System, other, 1.0f, 0.0f, 0.0f, 0), other);
}

TEST_F(SoundSystemTest, BadFilesFailCleanly)
{
    ErrorLog_Clear();
    // An empty image, a bare "RIFF", a 14-byte fmt without bits per sample and a data chunk with
    // no samples are each refused. Each failure logs at least one error.
    EXPECT_EQ(Load(m_System, Bytes{}), 0u);
    EXPECT_EQ(Load(m_System, Bytes{'R', 'I', 'F', 'F'}), 0u);
    // 14-byte "fmt ": no bits per sample, which the device refuses.
    const Bytes fmt = WavWriter::PcmFormat(1, kRate, 16);
    EXPECT_EQ(Load(m_System, WavWriter::MakeImage({{"fmt ", Bytes(fmt.begin(), fmt.begin() + 14)},
                                                   {"data", {0, 0, 0, 0}}})),
              0u);
    EXPECT_EQ(Load(m_System, WavWriter::MakeImage({{"fmt ", fmt}, {"data", {}}})), 0u);
    EXPECT_GE(ErrorLog_Count(), 4);
    // A null file is refused directly.
    EXPECT_EQ(geSound_LoadSoundDef(m_System, nullptr), 0u);
    // Every prefix and every flipped header byte of a small file.
    for (size_t n = 0; n < kGolden.size(); ++n) {
        EXPECT_EQ(Load(m_System, Bytes(kGolden.begin(), kGolden.begin() + static_cast<long>(n))), 0u) << n;
    }
    for (size_t i = 0; i < 44; ++i) {
        Bytes image = kGolden;
        image[i] ^= 0xFF;
        const geSound_Def id = Load(m_System, image);
        // Some flipped bytes still give a loadable sound. Such a definition is freed at once, so
        // each iteration leaves the system as it found it.
        if (id != 0) {
            EXPECT_EQ(geSound_FreeSoundDef(m_System, id), 1);
        }
    }
    // After all these failures a good image still loads and plays, showing that failed loads did
    // not damage the system.
    const geSound_Def good = Load(m_System, kGolden);
    ASSERT_NE(good, 0u);
    EXPECT_EQ(geSound_PlaySoundDef(m_System, good, 1.0f, 0.0f, 0.0f, 0), good);
}

// A device that passes everything to a real one but fails the calls a test chooses.
struct FailingDevice final : IDirectSound {
    // The device every call is forwarded to. Release drops it once the last reference goes.
    LPDIRECTSOUND Real = nullptr;
    // Each HRESULT field is returned in place of forwarding when it holds a failure code; DS_OK
    // means forward the call.
    HRESULT Cooperative = DS_OK;
    HRESULT Primary = DS_OK;
    HRESULT Duplicate = DS_OK;
    // References held by the code under test. CreateFailing starts it at 1, and it must be back at
    // 0 once the system has given the device up.
    ULONG Refs = 0;

    ULONG AddRef() override { return ++Refs; }
    // When the count reaches zero the real device is released and Real is cleared. Every later
    // call into Real would then need a new device.
    ULONG Release() override
    {
        if (--Refs == 0 && Real != nullptr) {
            Real->Release();
            Real = nullptr;
        }
        return Refs;
    }
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC a_Desc, LPDIRECTSOUNDBUFFER* a_Buffer, LPUNKNOWN a_Outer) override
    {
        // Only creation of the primary buffer is failed. Secondary buffers are still created
        // through the real device.
        if ((a_Desc->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0 && FAILED(Primary)) {
            return Primary;
        }
        return Real->CreateSoundBuffer(a_Desc, a_Buffer, a_Outer);
    }
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER a_Original, LPDIRECTSOUNDBUFFER* a_Copy) override
    {
        return FAILED(Duplicate) ? Duplicate : Real->DuplicateSoundBuffer(a_Original, a_Copy);
    }
    HRESULT SetCooperativeLevel(HWND a_Window, DWORD a_Level) override
    {
        return FAILED(Cooperative) ? Cooperative : Real->SetCooperativeLevel(a_Window, a_Level);
    }
};

FailingDevice g_Failing;

HRESULT CreateFailing(LPCGUID, LPDIRECTSOUND* a_DirectSound, LPUNKNOWN)
{
    // Hands out the global device with one reference, as a create call does. The GUID and outer
    // arguments are ignored.
    g_Failing.Refs = 1;
    *a_DirectSound = &g_Failing;
    return DS_OK;
}

class FailingDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The real device is created before the override is installed. m_Real keeps the raw
        // pointer so a test can mix from it after g_Failing has dropped its own reference.
        ASSERT_EQ(DirectSoundCreate(nullptr, &g_Failing.Real, nullptr), DS_OK);
        m_Real = g_Failing.Real;
        // Resets the failure codes left by the previous test, since g_Failing is shared by every
        // test in this fixture.
        g_Failing.Cooperative = g_Failing.Primary = g_Failing.Duplicate = DS_OK;
        PlatformSoundSetCreateOverride(CreateFailing);
    }
    void TearDown() override
    {
        // Removes the override first, so later fixtures create real devices. Real is released only
        // if the code under test never dropped the last reference.
        PlatformSoundSetCreateOverride(nullptr);
        if (g_Failing.Real != nullptr) {
            g_Failing.Real->Release();
            g_Failing.Real = nullptr;
        }
    }
    LPDIRECTSOUND m_Real = nullptr;
};

TEST_F(FailingDeviceTest, CreationFailuresAreLoggedAndReleased)
{
    struct Case {
        HRESULT Cooperative, Primary;
        const char* Line;
    };
    // The log names the failing call, then the code as a signed decimal and its text. A code with
    // no known text, as in the third case, is logged as "error unidentified".
    const Case cases[] = {
        {DSERR_PRIOLEVELNEEDED, DS_OK,
         "CreateSoundManager(): IDirectSound_SetCooperativeLevel() failed (code -2005401530, caller "
         "doesn't have the priority level needed for this function)"},
        {DS_OK, DSERR_OUTOFMEMORY,
         "CreateSoundManager(): IDirectSound_CreateSoundBuffer() failed (code -2147024882, not enough "
         "memory free for the direct sound subsystem)"},
        {DS_OK, static_cast<HRESULT>(0x88780999u),
         "CreateSoundManager(): IDirectSound_CreateSoundBuffer() failed (code -2005399143, error "
         "unidentified)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        g_Failing.Cooperative = c.Cooperative;
        g_Failing.Primary = c.Primary;
        ErrorLog_Clear();
        EXPECT_EQ(geSound_CreateSoundSystem(nullptr), nullptr);
        EXPECT_GE(ErrorLog_Count(), 1);
        EXPECT_NE(ReadSoundLog().find(std::string(c.Line) + "\n"), std::string::npos);
        // The device was handed back.
        EXPECT_EQ(g_Failing.Refs, 0u);
        EXPECT_STREQ(geSound_GetModeText(), "Soundsystem not yet initialized.");
        // Each failed creation released the real device, so a new one is made for the next case.
        // The override is switched off around the call, matching SetUp, where the real device is
        // made before the override is installed.
        PlatformSoundSetCreateOverride(nullptr);
        ASSERT_EQ(DirectSoundCreate(nullptr, &g_Failing.Real, nullptr), DS_OK);
        PlatformSoundSetCreateOverride(CreateFailing);
    }
}

TEST_F(FailingDeviceTest, CopyFromTheImageWhenDuplicateFails)
{
    // Duplicating buffers is failed, so a second play of the definition must build its copy some
    // other way.
    g_Failing.Duplicate = DSERR_GENERIC;
    geSound_System* system = geSound_CreateSoundSystem(nullptr);
    ASSERT_NE(system, nullptr);
    const geSound_Def def = Load(system, WavWriter::ConstantLevel(1, kRate, 16, kRate, kLevel));
    ASSERT_NE(def, 0u);
    ASSERT_EQ(geSound_PlaySoundDef(system, def, 0.5f, 0.0f, 0.0f, 1), def);
    // The new buffer gets the values asked for, though the definition has them already.
    const geSound copy = geSound_PlaySoundDef(system, def, 0.5f, 0.0f, 0.0f, 1);
    ASSERT_NE(copy, 0u);
    EXPECT_NE(copy, def);
    std::vector<int16_t> out(2 * 32);
    // Mixes straight from the real device, because the secondary buffers were created on it
    // through the forwarding calls.
    ASSERT_EQ(PlatformSoundMix(m_Real, 32, out.data()), DS_OK);
    // out[62] is the left sample of frame 31, the last one. Two buffers at -5000 each sum to 2 ×
    // kLevel × Gain(-5000), which shows that the copy got volume 0.5 as well.
    EXPECT_NEAR(out[62], 2 * kLevel * Gain(-5000), 2.0);
    geSound_DestroySoundSystem(system);
}

// ----------------------------------------- no device, mode text, null system

TEST(SoundNoDeviceTest, NoSoundDevice)
{
    // Creation then fails as it would with no sound driver installed.
    PlatformSoundSimulateNoDevice(true);
    ErrorLog_Clear();
    geSound_System* system = geSound_CreateSoundSystem(nullptr);
    // The simulation is switched off before any assertion, so a failing check cannot leave it on
    // for later tests.
    PlatformSoundSimulateNoDevice(false);
    EXPECT_EQ(system, nullptr);
    EXPECT_GE(ErrorLog_Count(), 1);
    const std::string log = ReadSoundLog();
    const std::string failure =
        "CreateSoundManager(): DirectSoundCreate() failed (code -2005401480, no sound driver is "
        "installed/available)\n";
    // The failure is the log's last line, and the run's start line is written earlier in the same
    // log.
    ASSERT_GE(log.size(), failure.size());
    EXPECT_EQ(log.substr(log.size() - failure.size()), failure);
    EXPECT_NE(log.find("Start run "), std::string::npos);
    EXPECT_STREQ(geSound_GetModeText(), "Soundsystem not yet initialized.");
    // Every operation on the missing system fails quietly.
    EXPECT_EQ(geSound_SetMasterVolume(nullptr, 0.5f), 0);
    EXPECT_EQ(geSound_LoadSoundDef(nullptr, nullptr), 0u);
    EXPECT_EQ(geSound_PlaySoundDef(nullptr, 1, 1.0f, 0.0f, 0.0f, 0), 0u);
    EXPECT_EQ(geSound_ModifySound(nullptr, 1, 1.0f, 0.0f, 0.0f), 0);
    EXPECT_EQ(geSound_StopSound(nullptr, 1), 0);
    EXPECT_EQ(geSound_SoundIsPlaying(nullptr, 1), 0);
    EXPECT_EQ(geSound_FreeSoundDef(nullptr, 1), 0);
    geSound_DestroySoundSystem(nullptr);
}

TEST(SoundModeTest, ModeTextNamesTheQuality)
{
    EXPECT_STREQ(geSound_GetModeText(), "Soundsystem not yet initialized.");
    // The quality flag is read when the system is created, so each creation reports the mode
    // chosen just before it. Destroying the system returns the text to its uninitialised value.
    for (int high : {1, 0}) {
        geSound_SetHighQuality(high);
        geSound_System* system = geSound_CreateSoundSystem(nullptr);
        ASSERT_NE(system, nullptr);
        EXPECT_STREQ(geSound_GetModeText(), high ? "16bits, Stereo, 22KHz" : "8bits, Mono, 11KHz");
        geSound_DestroySoundSystem(system);
        EXPECT_STREQ(geSound_GetModeText(), "Soundsystem not yet initialized.");
    }
}

// ---------------------------------------------------------------- 3-D sound

struct FakeWorld {
    // The position FakeFindLeaf compares against exactly to tell the listener's point from the
    // sound's.
    Vec3d Listener{};
    // Each flag is the answer one query gives: whether a point lies in a leaf, whether the leaves
    // see each other, and whether the line hits something.
    bool ListenerInLeaf = true;
    bool SoundInLeaf = true;
    bool Visible = true;
    bool Wall = false;
    // Counts collision queries. Start, End, Mask and Flags record the arguments of the last query.
    int Collisions = 0;
    Vec3d Start{}, End{};
    uint32_t Mask = 0, Flags = 0;
};

FakeWorld* World(geWorld* a_World)
{
    return reinterpret_cast<FakeWorld*>(a_World);
}

int FakeFindLeaf(geWorld* a_World, const Vec3d* a_Point, int32_t* a_Leaf)
{
    FakeWorld* w = World(a_World);
    // Exact comparison with tolerance 0: the listener's point lies in leaf 1 and every other point
    // in leaf 2. The return value says whether the point was found in a leaf at all.
    const bool listener = Vec3d_Compare(a_Point, &w->Listener, 0.0f);
    *a_Leaf = listener ? 1 : 2;
    return listener ? w->ListenerInLeaf : w->SoundInLeaf;
}

int FakeLeafCanSeeLeaf(geWorld* a_World, int32_t a_From, int32_t a_To)
{
    // The visibility query must be asked from the listener's leaf towards the sound's leaf.
    EXPECT_EQ(a_From, 1);
    EXPECT_EQ(a_To, 2);
    return World(a_World)->Visible;
}

int FakeCollision(geWorld* a_World, const Vec3d* a_Start, const Vec3d* a_End, uint32_t a_Mask, uint32_t a_Flags)
{
    FakeWorld* w = World(a_World);
    ++w->Collisions;
    w->Start = *a_Start;
    w->End = *a_End;
    w->Mask = a_Mask;
    w->Flags = a_Flags;
    return w->Wall;
}

class Sound3DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installs the three queries in the order leaf lookup, visibility, collision. The code
        // under test passes the world pointer back to them unchanged, and World() casts it back.
        const geSound3D_WorldQueries queries{FakeFindLeaf, FakeLeafCanSeeLeaf, FakeCollision};
        geSound3D_SetWorldQueries(&queries);
        geSound3D_SetMaxDistanceFactor(10.0f);
    }
    void TearDown() override
    {
        geSound3D_SetWorldQueries(nullptr);
        // The factor is reset as well as the queries, because MaxDistanceFactor changes it and
        // later tests expect 10.
        geSound3D_SetMaxDistanceFactor(10.0f);
    }
};

TEST_F(Sound3DTest, ConfigTable)
{
    // Factor 10 with minimum 64 gives a silent distance of 640. Volume falls as 1 - log(d / 64) /
    // log(10) between the two distances.
    EXPECT_EQ(geSound3D_GetMaxDistanceFactor(), 10.0f);
    const Vec3d t{100.0f, 50.0f, -20.0f};
    Xform identity;
    Xform_SetIdentity(&identity);
    identity.Translation = t;
    // Turned a quarter round the y axis: the camera looks along world -x,
    // so world -z lies to its right.
    Xform turned = identity;
    const float m[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    std::copy(m, m + 9, turned.M);

    struct Case {
        const char* Name;
        const Xform* Camera;
        Vec3d Offset;
        float Speed;
        bool Visible, Wall, Occlusion;
        float Volume, Pan, Frequency;
    };
    // At 64 × √10 the log ratio is half of log 10, so the volume is 0.5. At 192 it is 1 - log 3 /
    // log 10 ≈ 0.5229, and at 128 it is 1 - log 2 / log 10 ≈ 0.699.
    const float far = 64.0f * std::sqrt(10.0f);
    // Pan is 0.1 × the sine of the angle from straight ahead, so 45° gives about 0.0707. A wall
    // makes the distance count 1.5 times, so 128 sounds like 192. Frequency is 1 + speed / 331:
    // 331 gives 2 and -100 gives about 0.6979.
    const Case cases[] = {
        {"inside the minimum", &identity, {0, 0, -32}, 0, true, false, true, 1.0f, 0.0f, 1.0f},
        {"at the minimum", &identity, {0, 0, -64}, 0, true, false, true, 1.0f, 0.0f, 1.0f},
        {"halfway on the log scale", &identity, {0, 0, -far}, 0, true, false, true, 0.5f, 0.0f, 1.0f},
        {"at minimum x factor", &identity, {0, 0, -640}, 0, true, false, true, 0.0f, 0.0f, 1.0f},
        {"beyond", &identity, {0, 0, -641}, 0, true, false, true, 0.0f, 0.0f, 1.0f},
        {"right", &identity, {192, 0, 0}, 0, true, false, true, 0.5228787f, 0.1f, 1.0f},
        {"left", &identity, {-192, 0, 0}, 0, true, false, true, 0.5228787f, -0.1f, 1.0f},
        {"front right", &identity, {100, 0, -100}, 0, true, false, true, 0.6556650f, 0.0707107f, 1.0f},
        {"above", &identity, {0, 100, 0}, 0, true, false, true, 0.806180f, 0.0f, 1.0f},
        {"behind a wall", &identity, {0, 0, -128}, 0, true, true, true, 0.5228787f, 0.0f, 1.0f},
        {"wall not tested", &identity, {0, 0, -128}, 0, true, true, false, 0.69897f, 0.0f, 1.0f},
        {"out of sight", &identity, {192, 0, 0}, 0, false, false, true, 0.0f, 0.1f, 1.0f},
        {"approaching", &identity, {0, 0, -32}, 331, true, false, true, 1.0f, 0.0f, 2.0f},
        {"leaving", &identity, {0, 0, -32}, -100, true, false, true, 1.0f, 0.0f, 0.6978852f},
        {"turned camera", &turned, {0, 0, -192}, 0, true, false, true, 0.5228787f, 0.1f, 1.0f},
    };
    // Each case gets a fresh FakeWorld, so the collision count starts at zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FakeWorld w;
        w.Listener = t;
        w.Visible = c.Visible;
        w.Wall = c.Wall;
        Vec3d position;
        Vec3d_Add(&t, &c.Offset, &position);
        float volume = -1, pan = -1, frequency = -1;
        if (c.Occlusion) {
            geSound3D_GetConfig(reinterpret_cast<geWorld*>(&w), c.Camera, &position, 64.0f, c.Speed,
                                &volume, &pan, &frequency);
        } else {
            Sound3D_GetConfigNoOcclusion(reinterpret_cast<geWorld*>(&w), c.Camera, &position, 64.0f,
                                         c.Speed, &volume, &pan, &frequency);
        }
        EXPECT_NEAR(volume, c.Volume, 2e-5f);
        EXPECT_NEAR(pan, c.Pan, 2e-6f);
        EXPECT_NEAR(frequency, c.Frequency, 2e-6f);
        // The line is tested once, from the listener to the sound, and only when occlusion is
        // asked for and the leaves see each other. Out of sight, the volume is set to 0 without
        // any collision query.
        if (c.Occlusion && c.Visible) {
            ASSERT_EQ(w.Collisions, 1);
            EXPECT_TRUE(Vec3d_Compare(&w.Start, &t, 0.0f));
            EXPECT_TRUE(Vec3d_Compare(&w.End, &position, 0.0f));
            // The mask and flags must reach the collision query exactly as shown. These tests take
            // them as fixed values.
            EXPECT_EQ(w.Mask, 67u);
            EXPECT_EQ(w.Flags, 2u);
        } else {
            EXPECT_EQ(w.Collisions, 0);
        }
    }
}

TEST_F(Sound3DTest, NothingWrittenOutsideTheLeaves)
{
    Xform camera;
    Xform_SetIdentity(&camera);
    const Vec3d position{0, 0, -10};
    // Case 0 puts the listener outside any leaf, case 1 the sound, and case 2 removes the queries.
    // In each case the outputs must keep their -1.
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        FakeWorld w;
        w.ListenerInLeaf = which != 0;
        w.SoundInLeaf = which != 1;
        if (which == 2) {
            geSound3D_SetWorldQueries(nullptr); // no world module to ask
        }
        float volume = -1, pan = -1, frequency = -1;
        geSound3D_GetConfig(reinterpret_cast<geWorld*>(&w), &camera, &position, 64.0f, 0.0f, &volume,
                            &pan, &frequency);
        EXPECT_EQ(volume, -1);
        EXPECT_EQ(pan, -1);
        EXPECT_EQ(frequency, -1);
    }
}

TEST_F(Sound3DTest, MaxDistanceFactor)
{
    Xform camera;
    Xform_SetIdentity(&camera);
    const Vec3d position{0, 0, -128};
    FakeWorld w;
    struct Case {
        float Factor, Volume;
    };
    // A factor of 1 or less leaves no room between the two distances.
    for (const Case& c : {Case{4.0f, 0.5f}, Case{2.0f, 0.0f}, Case{1.0f, 0.0f}, Case{0.5f, 0.0f}}) {
        SCOPED_TRACE(c.Factor);
        // 128 is twice the minimum of 64. Factor 4 puts silence at 256, giving 1 - log 2 / log 4 =
        // 0.5. Factor 2 puts it at exactly 128, and smaller factors put it below. Null pan and
        // frequency pointers are accepted.
        geSound3D_SetMaxDistanceFactor(c.Factor);
        EXPECT_EQ(geSound3D_GetMaxDistanceFactor(), c.Factor);
        float volume = -1;
        geSound3D_GetConfig(reinterpret_cast<geWorld*>(&w), &camera, &position, 64.0f, 0.0f, &volume,
                            nullptr, nullptr);
        EXPECT_NEAR(volume, c.Volume, 1e-6f);
    }
    // Even with no room between the distances, a sound at the minimum distance plays at full
    // volume, so the minimum check wins over the silence check.
    geSound3D_SetMaxDistanceFactor(1.0f);
    const Vec3d atMin{0, 0, -64};
    float volume = -1;
    geSound3D_GetConfig(reinterpret_cast<geWorld*>(&w), &camera, &atMin, 64.0f, 0.0f, &volume, nullptr, nullptr);
    EXPECT_EQ(volume, 1.0f);
}

} // namespace
