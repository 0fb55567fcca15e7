// Fuzzes the events reader ("TKEB" and "TKEV"): whatever loads is walked,
// changed and written back in both forms.
#include "FuzzMemoryFile.h"
#include "TKEvents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    if (a_Size > 1 << 16)
        return 0;
    geVFile* in = ActorFuzz::OpenInput(a_Data, a_Size);
    TKEvents* events = TKEvents_CreateFromFile(in);
    geVFile_Close(in);
    if (events == nullptr)
        return 0;
    float first = 0.0f, last = 0.0f, time;
    const char* text;
    TKEvents_GetExtents(events, &first, &last);
    TKEvents_SetupIterator(events, first, last + 1.0f);
    while (TKEvents_GetNextEvent(events, &time, &text))
    {
    }
    TKEvents_Insert(events, (first + last) * 0.5f, "fuzz");
    TKEvents_Delete(events, first);
    geVFile* out = ActorFuzz::OpenOutput();
    TKEvents_WriteToFile(events, out);
    TKEvents_WriteToBinaryFile(events, out);
    geVFile_Close(out);
    TKEvents_Destroy(&events);
    return 0;
}
