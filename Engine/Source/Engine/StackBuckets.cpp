// Buckets of link stacks with embedded heads.
#include "StackBuckets.h"

#include "Mem.h"
#include "Stack.h"

#include <cstring>

// Heads holds one embedded stack head per bucket index. Lowest and Highest bound the buckets that
// may be non-empty; the pops narrow them lazily and pushes widen them.
struct StackBuckets
{
    StackLink* Heads;
    int Count; // n + 1
    int Lowest;
    int Highest;
};

namespace
{
constexpr int kMaxBuckets = 1 << 24;
}

StackBuckets* StackBuckets_Create(int a_Highest)
{
    if (a_Highest < 0 || a_Highest >= kMaxBuckets)
        return nullptr;
    StackBuckets* buckets = static_cast<StackBuckets*>(Mem_AllocateClear(sizeof(StackBuckets)));
    if (buckets == nullptr)
        return nullptr;
    buckets->Count = a_Highest + 1;
    buckets->Heads = static_cast<StackLink*>(
        Mem_AllocateClear(sizeof(StackLink) * static_cast<uint32_t>(buckets->Count)));
    if (buckets->Heads == nullptr)
    {
        Mem_Free(buckets);
        return nullptr;
    }
    // Highest = -1 and Lowest = Count mark an empty set, so the first push sets both bounds to its
    // own index.
    buckets->Highest = -1;
    buckets->Lowest = a_Highest + 1;
    return buckets;
}

int StackBuckets_Grow(StackBuckets* a_Buckets, int a_Highest)
{
    // Shrinking is refused. A size equal to the current one is accepted and simply reallocates.
    if (a_Highest < a_Buckets->Count - 1 || a_Highest >= kMaxBuckets)
        return 0;
    const int count = a_Highest + 1;
    StackLink* heads = static_cast<StackLink*>(
        Mem_AllocateClear(sizeof(StackLink) * static_cast<uint32_t>(count)));
    if (heads == nullptr)
        return 0;
    // Copying the head structs carries every stack over intact, since only the heads live in this
    // array and their links stay in the pool.
    std::memcpy(heads, a_Buckets->Heads, sizeof(StackLink) * static_cast<size_t>(a_Buckets->Count));
    Mem_Free(a_Buckets->Heads);
    a_Buckets->Heads = heads;
    a_Buckets->Count = count;
    return 1;
}

int StackBuckets_Push(StackBuckets* a_Buckets, void* a_Data, int a_Index)
{
    if (a_Index < 0 || a_Index >= kMaxBuckets)
        return 0;
    // Grows with a quarter of headroom: a push to index 40 into 10 buckets grows the array to 51.
    if (a_Index >= a_Buckets->Count && !StackBuckets_Grow(a_Buckets, a_Index + a_Index / 4))
        return 0;
    if (!Stack_Push(&a_Buckets->Heads[a_Index], a_Data))
        return 0;
    if (a_Index < a_Buckets->Lowest)
        a_Buckets->Lowest = a_Index;
    if (a_Index > a_Buckets->Highest)
        a_Buckets->Highest = a_Index;
    return 1;
}

void* StackBuckets_PopHighest(StackBuckets* a_Buckets, int* a_Index)
{
    // Empty buckets passed over are dropped from the range for good, so later pops do not scan
    // them again. When every bucket is empty, Highest ends at -1 and *a_Index is left unchanged.
    for (; a_Buckets->Highest >= 0; --a_Buckets->Highest)
    {
        StackLink* head = &a_Buckets->Heads[a_Buckets->Highest];
        if (head->Next != nullptr)
        {
            *a_Index = a_Buckets->Highest;
            return Stack_Pop(head);
        }
    }
    return nullptr;
}

void* StackBuckets_PopLowest(StackBuckets* a_Buckets, int* a_Index)
{
    // Mirrors PopHighest from the other end; when every bucket is empty, Lowest ends at Count.
    for (; a_Buckets->Lowest < a_Buckets->Count; ++a_Buckets->Lowest)
    {
        StackLink* head = &a_Buckets->Heads[a_Buckets->Lowest];
        if (head->Next != nullptr)
        {
            *a_Index = a_Buckets->Lowest;
            return Stack_Pop(head);
        }
    }
    return nullptr;
}

void* StackBuckets_PopAt(StackBuckets* a_Buckets, int a_Index)
{
    if (a_Index < 0 || a_Index >= a_Buckets->Count)
        return nullptr;
    // Leaves Lowest and Highest as they are; the other pops skip over any bucket this empties.
    return Stack_Pop(&a_Buckets->Heads[a_Index]);
}

void StackBuckets_Destroy(StackBuckets* a_Buckets)
{
    if (a_Buckets == nullptr)
        return;
    // Each head is an element of the Heads array, so only the links after it go back to the pool.
    for (int i = 0; i < a_Buckets->Count; ++i)
        Stack_Destroy(a_Buckets->Heads[i].Next);
    Mem_Free(a_Buckets->Heads);
    Mem_Free(a_Buckets);
}

int StackBuckets_Count(const StackBuckets* a_Buckets)
{
    return a_Buckets->Count;
}
