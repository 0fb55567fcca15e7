// Bitmap files: the engine's "GeBm" format (read and write) and uncompressed
// Windows BMP (read). The readers take any bounded byte source, so virtual
// files, memory blocks and fuzzers feed the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct geBitmap;
struct Palette;
struct geVFile;

// A byte source that knows how much is left: reads are all or nothing.
class geBitmap_Source
{
public:
    virtual ~geBitmap_Source() = default;
    virtual bool Read(void* Buffer, uint32_t Count) = 0;
    // An upper bound of the bytes still to come.
    virtual uint64_t Remaining() const = 0;
};

class geBitmap_Sink
{
public:
    virtual ~geBitmap_Sink() = default;
    virtual bool Write(const void* Buffer, uint32_t Count) = 0;
};

class geBitmap_MemorySource : public geBitmap_Source
{
public:
    geBitmap_MemorySource(const void* Data, size_t Size);
    bool Read(void* Buffer, uint32_t Count) override;
    uint64_t Remaining() const override;
    size_t Position() const { return m_Position; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

class geBitmap_MemorySink : public geBitmap_Sink
{
public:
    bool Write(const void* Buffer, uint32_t Count) override;
    std::vector<uint8_t> Bytes;
};

// A GeBm or BMP bitmap, or null (with an error-log entry) for any fault.
geBitmap* geBitmap_CreateFromSource(geBitmap_Source* Source);
// Writes the bitmap as GeBm; 1 or 0.
int geBitmap_WriteToSink(const geBitmap* Bitmap, geBitmap_Sink* Sink);
geBitmap* geBitmap_CreateFromMemory(const void* Data, size_t Size);

// The same through virtual files. The file's position ends after the bitmap.
geBitmap* geBitmap_CreateFromFile(geVFile* File);
int geBitmap_WriteToFile(const geBitmap* Bitmap, geVFile* File);
// Opens the name inside the file system, or as a plain file without one.
geBitmap* geBitmap_CreateFromFileName(geVFile* FileSystem, const char* Name);
int geBitmap_WriteToFileName(const geBitmap* Bitmap, geVFile* FileSystem, const char* Name);

// The palette block of a GeBm file.
Palette* Palette_ReadFromSource(geBitmap_Source* Source);
int Palette_WriteToSink(const Palette* Pal, geBitmap_Sink* Sink);
