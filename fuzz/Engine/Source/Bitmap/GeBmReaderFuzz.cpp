// Feeds arbitrary bytes to the GeBm reader; a bitmap that loads is written
// again, read back and converted, so the whole pixel path sees it.
#include "Bitmap.h"
#include "BitmapFile.h"
#include "Engine/ErrorLog.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    std::vector<uint8_t> file = {'G', 'e', 'B', 'm'};
    file.insert(file.end(), Data, Data + Size);
    geBitmap* bitmap = geBitmap_CreateFromMemory(file.data(), file.size());
    if (bitmap)
    {
        geBitmap_MemorySink sink;
        if (geBitmap_WriteToSink(bitmap, &sink))
        {
            geBitmap* again = geBitmap_CreateFromMemory(sink.Bytes.data(), sink.Bytes.size());
            geBitmap_Destroy(&again);
        }
        // Conversions only for small pictures, so the fuzzer stays fast.
        if (static_cast<int64_t>(geBitmap_Width(bitmap)) * geBitmap_Height(bitmap) <= 4096)
        {
            geBitmap_RefreshMips(bitmap);
            geBitmap_SetFormat(bitmap, GE_PIXELFORMAT_32BIT_ARGB, 0, 0, nullptr);
        }
        geBitmap_Destroy(&bitmap);
    }
    ErrorLog_Clear();
    return 0;
}
