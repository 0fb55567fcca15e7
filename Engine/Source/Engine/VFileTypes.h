// Internal to the virtual files: the operation tables of the built-in types.
#pragma once

#include "VFile.h"

#include <cstdint>

const VFile_SystemOps* VFilePlain_Ops(void);
const VFile_SystemOps* VFileMemory_Ops(void);
const VFile_SystemOps* VFilePacked_Ops(void);

// The seek, end, position and size operations of the types that keep an
// open file's position and size in int32_t fields Position and Size. As(own)
// is the open file of the type (null for anything else, which answers 0);
// MayReach(file, place) says whether the file may go to a place past its
// end as the type allows, growing what it needs. A seek counts a_Offset from
// the start, the position or back from the end (VFILE_SEEK_*); a place
// before the start or past INT32_MAX is refused, and one past the end
// grows the size to it.
template <auto As, auto MayReach>
struct VFile_PositionOps
{
    static int Seek(void* a_Own, int32_t a_Offset, int a_Origin)
    {
        auto* file = As(a_Own);
        if (file == nullptr)
            return 0;
        int64_t target;
        switch (a_Origin)
        {
        case VFILE_SEEK_CURRENT:
            target = static_cast<int64_t>(file->Position) + a_Offset;
            break;
        case VFILE_SEEK_END:
            target = static_cast<int64_t>(file->Size) - a_Offset;
            break;
        case VFILE_SEEK_START:
            target = a_Offset;
            break;
        default:
            return 0;
        }
        if (target < 0 || target > INT32_MAX || !MayReach(file, target))
            return 0;
        file->Position = static_cast<int32_t>(target);
        if (file->Position > file->Size)
            file->Size = file->Position;
        return 1;
    }

    static int EndOfFile(void* a_Own)
    {
        const auto* file = As(a_Own);
        return (file != nullptr && file->Position == file->Size) ? 1 : 0;
    }

    static int Tell(void* a_Own, int32_t* a_Position)
    {
        const auto* file = As(a_Own);
        if (file == nullptr)
            return 0;
        *a_Position = file->Position;
        return 1;
    }

    static int Size(void* a_Own, int32_t* a_Size)
    {
        const auto* file = As(a_Own);
        if (file == nullptr)
            return 0;
        *a_Size = file->Size;
        return 1;
    }
};
