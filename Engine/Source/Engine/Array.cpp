// Growing value array: 4096 values more at each growth.
#include "Array.h"

#include "Mem.h"

#include <cstring>

namespace
{
// Growth step in values, also the starting capacity.
constexpr uint32_t kStep = 4096;
}

// Start to End is the storage and Top the next free slot; Capacity counts values, End minus Start.
struct Array
{
    uint32_t* Start;
    uint32_t* End;
    uint32_t* Top;
    uint32_t Capacity;
};

Array* Array_Create(void)
{
    Array* array = static_cast<Array*>(Mem_AllocateClear(sizeof(Array)));
    if (array == nullptr)
        return nullptr;
    array->Start = static_cast<uint32_t*>(Mem_AllocateClear(kStep * sizeof(uint32_t)));
    if (array->Start == nullptr)
    {
        Mem_Free(array);
        return nullptr;
    }
    array->Capacity = kStep;
    array->End = array->Start + kStep;
    array->Top = array->Start;
    return array;
}

// Growth happens right after a write fills the last slot, so the first check fires only when that
// earlier growth failed; if growing fails again, the push returns 0 before writing.
int Array_Push(Array* a_Array, uint32_t a_Value)
{
    if (a_Array->Top == a_Array->End && !Array_Grow(a_Array))
        return 0;
    *a_Array->Top++ = a_Value;
    if (a_Array->Top == a_Array->End)
        Array_Grow(a_Array); // a failure here is met again by the next push
    return 1;
}

// Moves the values into a zeroed block of Capacity + 4096 values, so 4096 becomes 8192. Fails once
// the byte size would pass UINT32_MAX, since the allocator takes a 32-bit size.
int Array_Grow(Array* a_Array)
{
    const uint64_t capacity = static_cast<uint64_t>(a_Array->Capacity) + kStep;
    if (capacity * sizeof(uint32_t) > UINT32_MAX)
        return 0;
    uint32_t* storage = static_cast<uint32_t*>(
        Mem_AllocateClear(static_cast<uint32_t>(capacity * sizeof(uint32_t))));
    if (storage == nullptr)
        return 0;
    // Top is kept as an offset because the old pointers die with the old block.
    const size_t used = static_cast<size_t>(a_Array->Top - a_Array->Start);
    std::memcpy(storage, a_Array->Start, a_Array->Capacity * sizeof(uint32_t));
    Mem_Free(a_Array->Start);
    a_Array->Start = storage;
    a_Array->Capacity = static_cast<uint32_t>(capacity);
    a_Array->End = storage + capacity;
    a_Array->Top = storage + used;
    return 1;
}

// An empty array returns 0, which a caller cannot tell apart from a popped 0.
uint32_t Array_Pop(Array* a_Array)
{
    if (a_Array->Top == a_Array->Start)
        return 0;
    return *--a_Array->Top;
}

void Array_Destroy(Array* a_Array)
{
    if (a_Array == nullptr)
        return;
    Mem_Free(a_Array->Start);
    Mem_Free(a_Array);
}
