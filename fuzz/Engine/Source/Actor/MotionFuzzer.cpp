// Fuzzes the motion reader ("MOTN" and "MTNB" with their nested events, name
// blocks and paths): whatever loads is sampled, its events walked and it is
// written back in both forms.
#include "FuzzMemoryFile.h"
#include "Motion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    if (a_Size > 1 << 16)
        return 0;
    geVFile* in = ActorFuzz::OpenInput(a_Data, a_Size);
    geMotion* motion = geMotion_CreateFromFile(in);
    geVFile_Close(in);
    if (motion == nullptr)
        return 0;
    float start = 0.0f, end = 1.0f;
    geMotion_GetTimeExtents(motion, &start, &end);
    Quat q;
    Vec3d v;
    for (int32_t i = 0; i < geMotion_GetPathCount(motion) && i < 64; ++i)
    {
        geMotion_SampleChannelsByIndex(motion, i, (start + end) * 0.5f, &q, &v);
        const char* name = geMotion_GetNameOfPath(motion, i);
        if (name != nullptr)
            geMotion_SampleChannels(motion, name, end + 1.0f, &q, &v);
    }
    geMotion_SetupEventIterator(motion, start - 1.0f, end + 1.0f);
    float time;
    const char* text;
    while (geMotion_GetNextEvent(motion, &time, &text))
    {
    }
    geVFile* out = ActorFuzz::OpenOutput();
    geMotion_WriteToFile(motion, out);
    geMotion_WriteToBinaryFile(motion, out);
    geVFile_Close(out);
    geMotion_Destroy(&motion);
    return 0;
}
