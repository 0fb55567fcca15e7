// WAV images written field by field, little-endian.
#include "WavWriter/WavWriter.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace WavWriter {

namespace {

// Low byte first. Only the low 16 bits of a_Value reach the output.
void Put16(std::vector<uint8_t>& a_Out, uint32_t a_Value)
{
    a_Out.push_back(static_cast<uint8_t>(a_Value));
    a_Out.push_back(static_cast<uint8_t>(a_Value >> 8));
}

// Low half first, so 0x12345678 is written as 78 56 34 12.
void Put32(std::vector<uint8_t>& a_Out, uint32_t a_Value)
{
    Put16(a_Out, a_Value & 0xFFFFu);
    Put16(a_Out, a_Value >> 16);
}

// Ids shorter than four characters are padded with spaces, and longer ones are cut to four.
void PutId(std::vector<uint8_t>& a_Out, const std::string& a_Id)
{
    for (size_t i = 0; i < 4; ++i) {
        a_Out.push_back(i < a_Id.size() ? static_cast<uint8_t>(a_Id[i]) : ' ');
    }
}

} // namespace

// Each chunk's size field holds its unpadded length, but odd data gets a zero pad byte. A 3-byte
// chunk takes 8+4 bytes with size 3. A non-negative a_RiffSize is written as given; otherwise the
// size is the body, "WAVE" and pad bytes included.
std::vector<uint8_t> MakeImage(const std::vector<Chunk>& a_Chunks, int64_t a_RiffSize)
{
    std::vector<uint8_t> body;
    PutId(body, "WAVE");
    for (const Chunk& chunk : a_Chunks) {
        PutId(body, chunk.Id);
        Put32(body, static_cast<uint32_t>(chunk.Data.size()));
        body.insert(body.end(), chunk.Data.begin(), chunk.Data.end());
        if (chunk.Data.size() % 2 != 0) {
            body.push_back(0);
        }
    }
    std::vector<uint8_t> image;
    PutId(image, "RIFF");
    Put32(image, a_RiffSize >= 0 ? static_cast<uint32_t>(a_RiffSize) : static_cast<uint32_t>(body.size()));
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

std::vector<uint8_t> PcmFormat(uint16_t a_Channels, uint32_t a_Rate, uint16_t a_Bits)
{
    // Two channels of 16 bits give a block of 4 bytes, so at 44100 Hz the byte rate is 176400.
    const uint32_t blockAlign = a_Channels * a_Bits / 8u;
    std::vector<uint8_t> out;
    Put16(out, 1); // PCM
    Put16(out, a_Channels);
    Put32(out, a_Rate);
    Put32(out, a_Rate * blockAlign);
    Put16(out, blockAlign);
    Put16(out, a_Bits);
    return out;
}

// With 8 bits each sample gives its low byte. Any other width is cut to int16 and written as two
// bytes.
std::vector<uint8_t> PcmData(uint16_t a_Bits, const std::vector<int32_t>& a_Samples)
{
    std::vector<uint8_t> out;
    for (int32_t s : a_Samples) {
        if (a_Bits == 8) {
            out.push_back(static_cast<uint8_t>(s));
        } else {
            Put16(out, static_cast<uint16_t>(static_cast<int16_t>(s)));
        }
    }
    return out;
}

std::vector<uint8_t> MakePcm(uint16_t a_Channels, uint32_t a_Rate, uint16_t a_Bits,
                             const std::vector<int32_t>& a_Samples)
{
    return MakeImage({{"fmt ", PcmFormat(a_Channels, a_Rate, a_Bits)}, {"data", PcmData(a_Bits, a_Samples)}});
}

namespace {

// The level is on the 16-bit scale and is clamped to it first. For 8 bits it is divided by 256 and
// offset by 128: level 0 gives 128, 16384 gives 192.
int32_t Encode(uint16_t a_Bits, double a_Level16)
{
    const double clamped = std::fmax(-32768.0, std::fmin(32767.0, a_Level16));
    if (a_Bits == 8) {
        return static_cast<int32_t>(std::lround(clamped / 256.0)) + 128;
    }
    return static_cast<int32_t>(std::lround(clamped));
}

} // namespace

// Every sample of every channel gets the same encoded value.
std::vector<uint8_t> ConstantLevel(uint16_t a_Channels, uint32_t a_Rate, uint16_t a_Bits,
                                   uint32_t a_Frames, int32_t a_Level)
{
    std::vector<int32_t> samples(static_cast<size_t>(a_Frames) * a_Channels, Encode(a_Bits, a_Level));
    return MakePcm(a_Channels, a_Rate, a_Bits, samples);
}

// 0.5 s at 8000 Hz gives 4000 frames. Each frame repeats its sample for every channel,
// interleaved.
std::vector<uint8_t> Tone(uint16_t a_Channels, uint32_t a_Rate, uint16_t a_Bits, double a_Hertz,
                          double a_Seconds, double a_Amplitude)
{
    const size_t frames = static_cast<size_t>(std::lround(a_Seconds * a_Rate));
    std::vector<int32_t> samples;
    samples.reserve(frames * a_Channels);
    for (size_t i = 0; i < frames; ++i) {
        const double v = a_Amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * a_Hertz * static_cast<double>(i) / a_Rate);
        for (uint16_t c = 0; c < a_Channels; ++c) {
            samples.push_back(Encode(a_Bits, v));
        }
    }
    return MakePcm(a_Channels, a_Rate, a_Bits, samples);
}

// True only when all bytes were written and the file closed without error.
bool WriteFile(const std::string& a_Path, const std::vector<uint8_t>& a_Bytes)
{
    std::FILE* file = std::fopen(a_Path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(a_Bytes.data(), 1, a_Bytes.size(), file) == a_Bytes.size();
    return std::fclose(file) == 0 && ok;
}

} // namespace WavWriter
