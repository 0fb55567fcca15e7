// Engine allocation over the C heap, retried through the critical callback.
#include "Mem.h"

#include <cstdlib>
#include <cstring>

namespace
{
Mem_CriticalCallback s_Callback = nullptr;
int32_t s_CriticalCount = 0;

// True when the callback says it freed something and the heap is worth a retry.
bool RetryAfterFailure()
{
    return s_CriticalCount != 0 && s_Callback != nullptr && s_Callback() != 0;
}
} // namespace

void* Mem_Allocate(uint32_t a_Size)
{
    for (;;)
    {
        // malloc(0) may give null; a block of at least one byte keeps
        // "null means failure" true for every size.
        void* block = std::malloc(a_Size == 0 ? 1 : a_Size);
        if (block != nullptr)
            return block;
        if (!RetryAfterFailure())
            return nullptr;
    }
}

void* Mem_AllocateClear(uint32_t a_Size)
{
    const uint64_t rounded = (static_cast<uint64_t>(a_Size) + 3u) & ~static_cast<uint64_t>(3u);
    if (rounded > UINT32_MAX)
        return nullptr;
    void* block = Mem_Allocate(static_cast<uint32_t>(rounded));
    if (block != nullptr)
        std::memset(block, 0, static_cast<size_t>(rounded));
    return block;
}

void Mem_Free(void* a_Block)
{
    std::free(a_Block);
}

void* Mem_Realloc(void* a_Block, uint32_t a_Size)
{
    if (a_Block == nullptr)
        return Mem_Allocate(a_Size);
    if (a_Size == 0)
    {
        Mem_Free(a_Block);
        return nullptr;
    }
    for (;;)
    {
        void* block = std::realloc(a_Block, a_Size);
        if (block != nullptr)
            return block;
        if (!RetryAfterFailure())
            return nullptr;
    }
}

Mem_CriticalCallback Mem_SetCriticalCallback(Mem_CriticalCallback a_Callback)
{
    const Mem_CriticalCallback previous = s_Callback;
    s_Callback = a_Callback;
    return previous;
}

int32_t Mem_AdjustCriticalCount(int32_t a_Delta)
{
    s_CriticalCount += a_Delta;
    return s_CriticalCount;
}
