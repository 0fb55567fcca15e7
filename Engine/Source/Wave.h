// Reader of WAV images held in memory: finds the wave format and the sample
// bytes of a RIFF "WAVE" image, checking every size against the image.
#pragma once

#include <cstddef>
#include <cstdint>

// The "fmt " chunk's fields, little-endian in the file. Fields past the
// chunk's end (a 14- or 16-byte chunk) are 0.
struct Wave_Format
{
    uint16_t FormatTag;
    uint16_t Channels;
    uint32_t SamplesPerSec;
    uint32_t AvgBytesPerSec;
    uint16_t BlockAlign;
    uint16_t BitsPerSample;
    uint16_t ExtraSize;
};

struct Wave_Info
{
    Wave_Format Format;
    uint32_t FormatSize; // bytes of the "fmt " chunk's data
    uint32_t DataOffset; // where the samples start in the image
    uint32_t DataSize;   // bytes of samples, all inside the image
};

enum Wave_Result
{
    WAVE_OK = 0,
    WAVE_ERROR_TRUNCATED = 1,    // a header or chunk runs past the end of the image
    WAVE_ERROR_NOT_RIFF = 2,     // bytes 0-3 are not "RIFF"
    WAVE_ERROR_NOT_WAVE = 3,     // bytes 8-11 are not "WAVE"
    WAVE_ERROR_FORMAT_SHORT = 4, // the "fmt " chunk has fewer than 14 bytes
    WAVE_ERROR_NO_FORMAT = 5,    // no "fmt " chunk before the RIFF end
    WAVE_ERROR_NO_DATA = 6,      // no "data" chunk before the RIFF end
};

// The smallest "fmt " chunk that is accepted.
constexpr uint32_t WAVE_MIN_FORMAT_SIZE = 14;

// Chunks are visited while one would start before the end that the RIFF
// size gives; the first "fmt " and the first "data" chunk count, others are
// passed over. a_Info is written only on success.
Wave_Result Wave_Parse(const void* a_Image, size_t a_Size, Wave_Info* a_Info);
