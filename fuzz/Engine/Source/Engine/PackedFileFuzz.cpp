// Opens a packed file from fuzz bytes (through a memory file), walks its
// directory tree, reads every file whole and by lines, and writes one more
// file into an updated copy.
#include "DirTree.h"
#include "VFile.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Recurses into sub-folders down to depth 16 and handles at most 63 entries per folder, because
// the count is checked after it is raised.
void Walk(geVFile* a_Folder, int a_Depth)
{
    if (a_Depth > 16)
        return;
    VFile_Finder* finder = geVFile_CreateFinder(a_Folder, "*.*");
    if (finder == nullptr)
        return;
    VFile_FileInfo info;
    int count = 0;
    while (geVFile_FinderGetNextFile(finder) && ++count < 64)
    {
        // Entries whose properties cannot be read are skipped.
        if (!geVFile_FinderGetProperties(finder, &info))
            continue;
        if (info.Attributes & VFILE_ATTRIB_DIRECTORY)
        {
            if (geVFile* sub = geVFile_Open(a_Folder, info.Name, VFILE_OPEN_READONLY | VFILE_OPEN_DIRECTORY))
            {
                Walk(sub, a_Depth + 1);
                geVFile_Close(sub);
            }
            continue;
        }
        geVFile* file = geVFile_Open(a_Folder, info.Name, VFILE_OPEN_READONLY);
        if (file == nullptr)
            continue;
        int32_t size = 0;
        // Whole-file reads are done only for sizes from 1 to 65535 bytes, which keeps the
        // allocation bounded.
        if (geVFile_Size(file, &size) && size > 0 && size < (1 << 16))
        {
            std::vector<char> bytes(static_cast<size_t>(size));
            geVFile_Read(file, bytes.data(), size);
        }
        // Rewinds so the line reads start at the beginning, whether or not the whole read ran.
        geVFile_Seek(file, 0, VFILE_SEEK_START);
        char line[64];
        // Up to 64 lines are read, each into a 64-byte buffer.
        for (int i = 0; i < 64 && geVFile_ReadLine(file, line, sizeof line); ++i)
        {
        }
        geVFile_GetProperties(file, &info);
        geVFile_Close(file);
    }
    geVFile_DestroyFinder(finder);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    // Inputs over 1 MiB are skipped.
    if (a_Size > (1 << 20))
        return 0;
    // The copy gives the memory file a buffer that lives for the whole call. Empty input returns
    // at once, because the block's data is then null.
    std::vector<uint8_t> copy(a_Data, a_Data + a_Size);
    VFile_MemoryBlock block = {copy.empty() ? nullptr : copy.data(), static_cast<int32_t>(copy.size())};
    if (block.Data == nullptr)
        return 0;
    geVFile* base = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    // The packed system is opened on top of the memory file. If that fails, nothing is walked.
    if (geVFile* packed = geVFile_OpenNewSystem(base, VFILE_TYPE_PACKED, nullptr, nullptr,
                                                VFILE_OPEN_READONLY | VFILE_OPEN_DIRECTORY))
    {
        Walk(packed, 0);
        geVFile_Close(packed);
    }
    geVFile_Close(base);

    // The same bytes in a writable file, opened for update: one file more.
    VFile_MemoryBlock empty = {nullptr, 0};
    // Second pass: the same bytes are written into an empty, growable memory file. It is rewound
    // before it is opened for update as a packed file.
    geVFile* writable = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &empty, VFILE_OPEN_CREATE);
    geVFile_Write(writable, copy.data(), static_cast<int32_t>(copy.size()));
    geVFile_Seek(writable, 0, VFILE_SEEK_START);
    if (geVFile* packed = geVFile_OpenNewSystem(writable, VFILE_TYPE_PACKED, nullptr, nullptr,
                                                VFILE_OPEN_UPDATE | VFILE_OPEN_DIRECTORY))
    {
        // A file named under a sub-folder is created and given three bytes.
        if (geVFile* file = geVFile_Open(packed, "Fuzz\\New", VFILE_OPEN_CREATE))
        {
            geVFile_Write(file, "new", 3);
            geVFile_Close(file);
        }
        geVFile_Close(packed);
    }
    geVFile_Close(writable);
    return 0;
}
