// Builds WAV images byte by byte for tests and demo data: PCM tones and
// constant levels, or any list of chunks under a RIFF "WAVE" header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace WavWriter {

struct Chunk
{
    std::string Id;             // four characters
    std::vector<uint8_t> Data;  // written as is, then a pad byte when odd
};

// A RIFF "WAVE" image of the chunks. The RIFF size is the real one unless
// a_RiffSize is given.
std::vector<uint8_t> MakeImage(const std::vector<Chunk>& a_Chunks, int64_t a_RiffSize = -1);

// The 16 bytes of a PCM "fmt " chunk.
std::vector<uint8_t> PcmFormat(uint16_t a_Channels, uint32_t a_Rate, uint16_t a_Bits);

// Interleaved samples in the format's own encoding (8-bit samples are
// unsigned 0..255, 16-bit ones signed), as "data" chunk bytes.
std::vector<uint8_t> PcmData(uint16_t a_Bits, const std::vector<int32_t>& a_Samples);

// A PCM image with "fmt " then "data".
std::vector<uint8_t> MakePcm(uint16_t a_Channels, uint32_t a_Rate, uint16_t a_Bits,
                             const std::vector<int32_t>& a_Samples);

// a_Frames frames of one signed 16-bit level on every channel (for 8-bit
// output the level is scaled to 8 bits and offset to unsigned).
std::vector<uint8_t> ConstantLevel(uint16_t a_Channels, uint32_t a_Rate, uint16_t a_Bits,
                                   uint32_t a_Frames, int32_t a_Level);

// A sine tone of a_Hertz at a_Amplitude (0..1 of full scale).
std::vector<uint8_t> Tone(uint16_t a_Channels, uint32_t a_Rate, uint16_t a_Bits, double a_Hertz,
                          double a_Seconds, double a_Amplitude);

bool WriteFile(const std::string& a_Path, const std::vector<uint8_t>& a_Bytes);

} // namespace WavWriter
