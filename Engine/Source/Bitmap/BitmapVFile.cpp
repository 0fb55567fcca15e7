// Bitmap files through the engine's virtual files: a bounded source and a
// sink over an open geVFile.
#include "BitmapFile.h"

#include "Engine/ErrorLog.h"
#include "Engine/VFile.h"

namespace
{
class VFileSource : public geBitmap_Source
{
public:
    explicit VFileSource(geVFile* a_File) : m_File(a_File) {}

    bool Read(void* a_Buffer, uint32_t a_Count) override
    {
        // A count above 0x7FFFFFFF is refused rather than cast to a negative int32_t. A read
        // succeeds only when geVFile_Read answers non-zero.
        return a_Count <= 0x7FFFFFFF && geVFile_Read(m_File, a_Buffer, static_cast<int32_t>(a_Count)) != 0;
    }

    uint64_t Remaining() const override
    {
        // The result is size minus the current position. A failed query, or a position past the
        // end, reports 0, meaning nothing is left.
        int32_t size = 0, position = 0;
        if (!geVFile_Size(m_File, &size) || !geVFile_Tell(m_File, &position) || size < position)
            return 0;
        return static_cast<uint64_t>(size - position);
    }

private:
    geVFile* m_File;
};

class VFileSink : public geBitmap_Sink
{
public:
    explicit VFileSink(geVFile* a_File) : m_File(a_File) {}

    bool Write(const void* a_Buffer, uint32_t a_Count) override
    {
        return a_Count <= 0x7FFFFFFF && geVFile_Write(m_File, a_Buffer, static_cast<int32_t>(a_Count)) != 0;
    }

private:
    geVFile* m_File;
};
} // namespace

geBitmap* geBitmap_CreateFromFile(geVFile* File)
{
    if (!File)
    {
        ERRORLOG_ADD(130);
        return nullptr;
    }
    // The source exists only for this call, and the file's position advances by however much the
    // reader consumed.
    VFileSource source(File);
    return geBitmap_CreateFromSource(&source);
}

int geBitmap_WriteToFile(const geBitmap* Bitmap, geVFile* File)
{
    if (!File)
    {
        ERRORLOG_ADD(131);
        return 0;
    }
    VFileSink sink(File);
    return geBitmap_WriteToSink(Bitmap, &sink);
}

geBitmap* geBitmap_CreateFromFileName(geVFile* FileSystem, const char* Name)
{
    if (!Name)
        return nullptr;
    // Without a file system, the name is opened as a plain file.
    geVFile* file = FileSystem ? geVFile_Open(FileSystem, Name, VFILE_OPEN_READONLY)
                               : geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PLAIN, Name, nullptr, VFILE_OPEN_READONLY);
    if (!file)
    {
        ERRORLOG_ADD(132);
        return nullptr;
    }
    geBitmap* bitmap = geBitmap_CreateFromFile(file);
    // The file is closed whether or not a bitmap was read from it.
    geVFile_Close(file);
    return bitmap;
}

int geBitmap_WriteToFileName(const geBitmap* Bitmap, geVFile* FileSystem, const char* Name)
{
    if (!Bitmap || !Name)
        return 0;
    geVFile* file = FileSystem ? geVFile_Open(FileSystem, Name, VFILE_OPEN_CREATE)
                               : geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PLAIN, Name, nullptr, VFILE_OPEN_CREATE);
    if (!file)
    {
        ERRORLOG_ADD(133);
        return 0;
    }
    const int ok = geBitmap_WriteToFile(Bitmap, file);
    // ok is computed before the close, so the close runs even after a failed write; the call
    // returns 1 only when both succeed.
    return geVFile_Close(file) && ok;
}
