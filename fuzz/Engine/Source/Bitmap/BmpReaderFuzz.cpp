// Feeds arbitrary bytes to the BMP reader; a bitmap that loads is converted
// and written as GeBm.
#include "Bitmap.h"
#include "BitmapFile.h"
#include "Engine/ErrorLog.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    std::vector<uint8_t> file = {'B', 'M'};
    file.insert(file.end(), Data, Data + Size);
    geBitmap* bitmap = geBitmap_CreateFromMemory(file.data(), file.size());
    if (bitmap)
    {
        if (static_cast<int64_t>(geBitmap_Width(bitmap)) * geBitmap_Height(bitmap) <= 4096)
            geBitmap_SetFormat(bitmap, GE_PIXELFORMAT_16BIT_565_RGB, 1, 0xF81F, nullptr);
        geBitmap_MemorySink sink;
        geBitmap_WriteToSink(bitmap, &sink);
        geBitmap_Destroy(&bitmap);
    }
    ErrorLog_Clear();
    return 0;
}
