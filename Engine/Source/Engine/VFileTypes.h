// Internal to the virtual files: the operation tables of the built-in types.
#pragma once

#include "VFile.h"

const VFile_SystemOps* VFilePlain_Ops(void);
const VFile_SystemOps* VFileMemory_Ops(void);
const VFile_SystemOps* VFilePacked_Ops(void);

// The end, position and size queries of the types that keep an open file's
// position and size in int32_t fields Position and Size; a null file (not an
// open file of the type) answers 0.
template <class File>
int VFile_EndOfFileOf(const File* a_File)
{
    return (a_File != nullptr && a_File->Position == a_File->Size) ? 1 : 0;
}

template <class File>
int VFile_TellOf(const File* a_File, int32_t* a_Position)
{
    if (a_File == nullptr)
        return 0;
    *a_Position = a_File->Position;
    return 1;
}

template <class File>
int VFile_SizeOf(const File* a_File, int32_t* a_Size)
{
    if (a_File == nullptr)
        return 0;
    *a_Size = a_File->Size;
    return 1;
}
