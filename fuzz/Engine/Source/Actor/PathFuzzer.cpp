// Fuzzes the path reader (binary and "PATH" text with their key blocks):
// whatever loads is sampled around its extent and written back in both forms.
#include "FuzzMemoryFile.h"
#include "Path.h"

#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    if (a_Size > 1 << 16)
        return 0;
    geVFile* in = ActorFuzz::OpenInput(a_Data, a_Size);
    gePath* path = gePath_CreateFromFile(in);
    geVFile_Close(in);
    if (path == nullptr)
        return 0;
    float start = 0.0f, end = 1.0f;
    gePath_GetTimeExtents(path, &start, &end);
    Xform x;
    for (float t : {start - 1.0f, start, (start + end) * 0.5f, end, end + 2.5f})
        gePath_Sample(path, t, &x);
    geVFile* out = ActorFuzz::OpenOutput();
    gePath_WriteToFile(path, out);
    gePath_WriteToBinaryFile(path, out);
    geVFile_Close(out);
    gePath_Destroy(&path);
    return 0;
}
