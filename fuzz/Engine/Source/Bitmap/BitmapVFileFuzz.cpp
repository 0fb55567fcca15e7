// Reads arbitrary bytes as a bitmap file through the virtual files: from a
// plain file on disk by name and from a read-only memory file. The first
// byte picks the signature put in front of the rest ("BM" when even, "GeBm"
// when odd). All sources must agree with the in-memory reader.
#include "Bitmap.h"
#include "BitmapFile.h"
#include "Engine/ErrorLog.h"
#include "Engine/VFile.h"
#include "FuzzInputFile.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Width and height of what a reader made, -1 for nothing; the bitmap is freed.
std::pair<int, int> Shape(geBitmap* a_Bitmap)
{
    if (a_Bitmap == nullptr)
        return {-1, -1};
    const std::pair<int, int> shape{geBitmap_Width(a_Bitmap), geBitmap_Height(a_Bitmap)};
    geBitmap_Destroy(&a_Bitmap);
    return shape;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
        return 0;
    std::vector<uint8_t> file;
    if (Data[0] & 1)
        file = {'G', 'e', 'B', 'm'};
    else
        file = {'B', 'M'};
    file.insert(file.end(), Data + 1, Data + Size);

    const auto expected = Shape(geBitmap_CreateFromMemory(file.data(), file.size()));

    VFile_MemoryBlock block = {file.data(), static_cast<int32_t>(file.size())};
    geVFile* memory = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    if (memory == nullptr)
        std::abort();
    if (Shape(geBitmap_CreateFromFile(memory)) != expected)
        std::abort();
    geVFile_Close(memory);

    static const std::string name = FuzzInputFileName("bitmap", ".bmp");
    if (WriteFuzzInputFile(name, file.data(), file.size()))
    {
        if (Shape(geBitmap_CreateFromFileName(nullptr, name.c_str())) != expected)
            std::abort();
        ::unlink(name.c_str());
    }
    ErrorLog_Clear();
    return 0;
}
