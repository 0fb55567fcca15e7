// Buckets of lists; popping from the highest or lowest one moves its marker
// past buckets found empty.
#include "BucketList.h"

#include "List.h"
#include "Mem.h"

// Lowest and Highest bound the buckets that may hold data: every non-empty bucket lies between
// them, but the buckets at either bound may be empty.
struct BucketList
{
    List** Lists;
    int Count; // n + 1
    int Lowest;
    int Highest;
};

// Accepts indices 0 to a_Highest; the limit of 1 << 24 keeps the pointer array's byte size within
// the 32-bit allocator size.
BucketList* BucketList_Create(int a_Highest)
{
    if (a_Highest < 0 || a_Highest > (1 << 24))
        return nullptr;
    BucketList* buckets = static_cast<BucketList*>(Mem_AllocateClear(sizeof(BucketList)));
    if (buckets == nullptr)
        return nullptr;
    buckets->Count = a_Highest + 1;
    buckets->Lists =
        static_cast<List**>(Mem_AllocateClear(sizeof(List*) * static_cast<uint32_t>(buckets->Count)));
    // The zeroed pointer array lets BucketList_Destroy skip lists never created when a later
    // List_Create fails.
    if (buckets->Lists == nullptr)
    {
        Mem_Free(buckets);
        return nullptr;
    }
    for (int i = 0; i < buckets->Count; ++i)
    {
        buckets->Lists[i] = List_Create();
        if (buckets->Lists[i] == nullptr)
        {
            BucketList_Destroy(buckets);
            return nullptr;
        }
    }
    // Highest below every index and Lowest above, so both pop loops end at once on an empty set;
    // the first Add sets both.
    buckets->Highest = -1;
    buckets->Lowest = a_Highest + 1;
    return buckets;
}

// Fails for an index outside 0 to Count - 1 or when the list cannot take the link; the markers
// move only on success.
int BucketList_Add(BucketList* a_Buckets, void* a_Data, int a_Index)
{
    if (a_Index < 0 || a_Index >= a_Buckets->Count)
        return 0;
    if (List_AddTail(a_Buckets->Lists[a_Index], a_Data) == nullptr)
        return 0;
    if (a_Index < a_Buckets->Lowest)
        a_Buckets->Lowest = a_Index;
    if (a_Index > a_Buckets->Highest)
        a_Buckets->Highest = a_Index;
    return 1;
}

// Walks down from Highest, dropping the marker past each empty bucket, and leaves it on the bucket
// it popped from even if that is now empty. Returns null with Highest at -1 when all are empty;
// a_Index is written only on success.
void* BucketList_PopHighest(BucketList* a_Buckets, int* a_Index)
{
    for (; a_Buckets->Highest >= 0; --a_Buckets->Highest)
    {
        if (void* data = List_PopHead(a_Buckets->Lists[a_Buckets->Highest]))
        {
            *a_Index = a_Buckets->Highest;
            return data;
        }
    }
    return nullptr;
}

// Walks upward the same way; once everything is drained, Lowest equals Count.
void* BucketList_PopLowest(BucketList* a_Buckets, int* a_Index)
{
    for (; a_Buckets->Lowest < a_Buckets->Count; ++a_Buckets->Lowest)
    {
        if (void* data = List_PopHead(a_Buckets->Lists[a_Buckets->Lowest]))
        {
            *a_Index = a_Buckets->Lowest;
            return data;
        }
    }
    return nullptr;
}

// Leaves the markers alone, since removing data cannot put data outside them.
void* BucketList_PopAt(BucketList* a_Buckets, int a_Index)
{
    if (a_Index < 0 || a_Index >= a_Buckets->Count)
        return nullptr;
    return List_PopHead(a_Buckets->Lists[a_Index]);
}

void BucketList_Destroy(BucketList* a_Buckets)
{
    if (a_Buckets == nullptr)
        return;
    for (int i = 0; i < a_Buckets->Count; ++i)
        if (a_Buckets->Lists[i] != nullptr)
            List_Destroy(a_Buckets->Lists[i]);
    Mem_Free(a_Buckets->Lists);
    Mem_Free(a_Buckets);
}
