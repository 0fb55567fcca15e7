// Fuzzes the string-block reader ("SBKB" and "SBLK"): whatever loads is
// searched, changed and written back in both forms.
#include "FuzzMemoryFile.h"
#include "StrBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    if (a_Size > 1 << 16)
        return 0;
    geVFile* in = ActorFuzz::OpenInput(a_Data, a_Size);
    StrBlock* block = StrBlock_CreateFromFile(in);
    geVFile_Close(in);
    if (block == nullptr)
        return 0;
    StrBlock_Checksum(block);
    if (StrBlock_GetCount(block) > 0)
    {
        int32_t index;
        StrBlock_Find(block, StrBlock_GetString(block, StrBlock_GetCount(block) - 1), &index);
        StrBlock_Delete(&block, 0);
    }
    StrBlock_Append(&block, "fuzz");
    geVFile* out = ActorFuzz::OpenOutput();
    StrBlock_WriteToFile(block, out);
    StrBlock_WriteToBinaryFile(block, out);
    geVFile_Close(out);
    StrBlock_Destroy(&block);
    return 0;
}
