// WAV images through one bounded reader: every read knows how many bytes
// remain and fails short, offsets are 64-bit, nothing is copied as a struct.
#include "Wave.h"

namespace {

class WaveReader
{
public:
    WaveReader(const uint8_t* a_Bytes, size_t a_Size) : m_Bytes(a_Bytes), m_Size(a_Size) {}

    uint64_t Position() const { return m_Position; }
    uint64_t Size() const { return m_Size; }

    // Moves to an absolute offset; fails when it lies past the end.
    bool Seek(uint64_t a_Offset)
    {
        if (a_Offset > m_Size) {
            return false;
        }
        m_Position = a_Offset;
        return true;
    }

    bool Has(uint64_t a_Count) const { return a_Count <= m_Size - m_Position; }

    bool Skip(uint64_t a_Count)
    {
        if (!Has(a_Count)) {
            return false;
        }
        m_Position += a_Count;
        return true;
    }

    bool ReadU16(uint16_t* a_Value)
    {
        if (!Has(2)) {
            return false;
        }
        const uint8_t* p = m_Bytes + m_Position;
        *a_Value = static_cast<uint16_t>(p[0] | (p[1] << 8));
        m_Position += 2;
        return true;
    }

    bool ReadU32(uint32_t* a_Value)
    {
        if (!Has(4)) {
            return false;
        }
        const uint8_t* p = m_Bytes + m_Position;
        *a_Value = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                   static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        m_Position += 4;
        return true;
    }

    // Reads four bytes and tells whether they are the given tag.
    bool ReadTag(char* a_Tag)
    {
        if (!Has(4)) {
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            a_Tag[i] = static_cast<char>(m_Bytes[m_Position + i]);
        }
        m_Position += 4;
        return true;
    }

private:
    const uint8_t* m_Bytes;
    uint64_t m_Size;
    uint64_t m_Position = 0;
};

bool SameTag(const char* a_Tag, const char* a_Expected)
{
    return a_Tag[0] == a_Expected[0] && a_Tag[1] == a_Expected[1] && a_Tag[2] == a_Expected[2] &&
           a_Tag[3] == a_Expected[3];
}

// Reads the format fields that the chunk's size covers; the reader stands at
// the chunk's data, which is known to lie inside the image.
bool ReadFormat(WaveReader& a_Reader, uint32_t a_ChunkSize, Wave_Format* a_Format)
{
    *a_Format = Wave_Format{};
    if (!a_Reader.ReadU16(&a_Format->FormatTag) || !a_Reader.ReadU16(&a_Format->Channels) ||
        !a_Reader.ReadU32(&a_Format->SamplesPerSec) || !a_Reader.ReadU32(&a_Format->AvgBytesPerSec) ||
        !a_Reader.ReadU16(&a_Format->BlockAlign)) {
        return false;
    }
    if (a_ChunkSize >= 16 && !a_Reader.ReadU16(&a_Format->BitsPerSample)) {
        return false;
    }
    if (a_ChunkSize >= 18 && !a_Reader.ReadU16(&a_Format->ExtraSize)) {
        return false;
    }
    return true;
}

} // namespace

Wave_Result Wave_Parse(const void* a_Image, size_t a_Size, Wave_Info* a_Info)
{
    if (a_Image == nullptr || a_Info == nullptr) {
        return WAVE_ERROR_TRUNCATED;
    }
    WaveReader reader(static_cast<const uint8_t*>(a_Image), a_Size);
    char tag[4];
    uint32_t riffSize = 0;
    if (!reader.ReadTag(tag)) {
        return WAVE_ERROR_TRUNCATED;
    }
    if (!SameTag(tag, "RIFF")) {
        return WAVE_ERROR_NOT_RIFF;
    }
    if (!reader.ReadU32(&riffSize) || !reader.ReadTag(tag)) {
        return WAVE_ERROR_TRUNCATED;
    }
    if (!SameTag(tag, "WAVE")) {
        return WAVE_ERROR_NOT_WAVE;
    }

    const uint64_t riffEnd = 8 + static_cast<uint64_t>(riffSize);
    bool haveFormat = false;
    bool haveData = false;
    Wave_Info info{};
    // Once both chunks are found nothing later can change the answer, so a
    // file cut after its samples still loads.
    while (reader.Position() < riffEnd && !(haveFormat && haveData)) {
        uint32_t chunkSize = 0;
        if (!reader.ReadTag(tag) || !reader.ReadU32(&chunkSize)) {
            return WAVE_ERROR_TRUNCATED;
        }
        const uint64_t dataStart = reader.Position();
        const uint64_t next = dataStart + chunkSize + (chunkSize & 1u);
        if (SameTag(tag, "fmt ") && !haveFormat) {
            if (chunkSize < WAVE_MIN_FORMAT_SIZE) {
                return WAVE_ERROR_FORMAT_SHORT;
            }
            if (!reader.Has(chunkSize) || !ReadFormat(reader, chunkSize, &info.Format)) {
                return WAVE_ERROR_TRUNCATED;
            }
            info.FormatSize = chunkSize;
            haveFormat = true;
        } else if (SameTag(tag, "data") && !haveData) {
            if (!reader.Has(chunkSize)) {
                return WAVE_ERROR_TRUNCATED;
            }
            // Offsets are kept in 32 bits; an image that large is refused.
            if (dataStart > UINT32_MAX) {
                return WAVE_ERROR_TRUNCATED;
            }
            info.DataOffset = static_cast<uint32_t>(dataStart);
            info.DataSize = chunkSize;
            haveData = true;
        }
        // A chunk that ends past the image ends the walk at the next header
        // read; the pad byte of the last chunk may be missing.
        if (next >= reader.Size()) {
            if (!(haveFormat && haveData) && next < riffEnd) {
                return WAVE_ERROR_TRUNCATED;
            }
            break;
        }
        reader.Seek(next);
    }
    if (!haveFormat) {
        return WAVE_ERROR_NO_FORMAT;
    }
    if (!haveData) {
        return WAVE_ERROR_NO_DATA;
    }
    *a_Info = info;
    return WAVE_OK;
}
