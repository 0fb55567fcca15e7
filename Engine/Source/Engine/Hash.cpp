// All nodes lie on one ring, sorted by bucket, between a start node (bucket
// 0) and an end node (bucket 1010); a bucket's slot points at its first node.
#include "Hash.h"

#include "Checksum32.h"
#include "ContainersPools.h"
#include "Mem.h"

#include <cstring>

namespace
{
// Real buckets use slots 1 to 1009. Slot 0 is never filled, and slot 1010 holds the start node;
// kSlots covers 0 to 1010.
constexpr int kBuckets = 1009;
constexpr int kSlots = 1011;
constexpr int kStartSlot = 1010;

// Folds the high bits into the low ones, then maps to 1..1009. Example: key 65536 gives 65536 ^ 2
// = 65538; 65538 % 1009 is 962, so the bucket is 963.
int32_t BucketOf(uintptr_t a_Key)
{
    return static_cast<int32_t>((a_Key ^ (a_Key >> 15)) % kBuckets) + 1;
}

// Returns null when the shared pool is absent or exhausted; every caller checks for it.
HashNode* NewNode()
{
    MemPool* pool = Containers_HashNodePool();
    return pool != nullptr ? static_cast<HashNode*>(MemPool_Allocate(pool)) : nullptr;
}

void FreeNode(HashNode* a_Node)
{
    if (MemPool* pool = Containers_HashNodePool())
        MemPool_Free(pool, a_Node);
}
} // namespace

// Slots[b] points at the first node of bucket b, or is null when bucket b is empty. End is the end
// node.
struct Hash
{
    HashNode* Slots[kSlots];
    HashNode* End;
};

Hash* Hash_Create(void)
{
    // Zeroed memory leaves every bucket slot null, so the table starts empty.
    Hash* table = static_cast<Hash*>(Mem_AllocateClear(sizeof(Hash)));
    if (table == nullptr)
        return nullptr;
    HashNode* start = NewNode();
    HashNode* end = NewNode();
    if (start == nullptr || end == nullptr)
    {
        if (start != nullptr)
            FreeNode(start);
        if (end != nullptr)
            FreeNode(end);
        Mem_Free(table);
        return nullptr;
    }
    // Bucket 0 and bucket 1010 bracket the real buckets 1 to 1009. The search in Hash_Add
    // therefore stops at the end node at the latest.
    start->Bucket = 0;
    end->Bucket = kStartSlot;
    start->Next = start->Prev = end;
    end->Next = end->Prev = start;
    table->Slots[kStartSlot] = start;
    table->End = end;
    return table;
}

HashNode* Hash_Add(Hash* a_Table, uintptr_t a_Key, uintptr_t a_Value)
{
    HashNode* node = NewNode();
    if (node == nullptr)
        return nullptr;
    const int32_t bucket = BucketOf(a_Key);
    node->Key = a_Key;
    node->Value = a_Value;
    node->Bucket = bucket;
    HashNode* q = a_Table->Slots[bucket];
    // For an empty bucket, the ring is walked from the start to the first node of a higher bucket,
    // which keeps the ring sorted by bucket.
    if (q == nullptr)
    {
        q = a_Table->Slots[kStartSlot];
        while (q->Bucket < bucket)
            q = q->Next;
    }
    // The node goes in before q and becomes its bucket's first node. This is why the newest of
    // several equal keys is found first.
    node->Next = q;
    node->Prev = q->Prev;
    q->Prev->Next = node;
    q->Prev = node;
    a_Table->Slots[bucket] = node;
    return node;
}

HashNode* Hash_Get(const Hash* a_Table, uintptr_t a_Key, uintptr_t* a_Value)
{
    const int32_t bucket = BucketOf(a_Key);
    // A bucket's nodes sit next to each other on the ring, so the search stops at the first node
    // of another bucket.
    for (HashNode* node = a_Table->Slots[bucket]; node != nullptr && node->Bucket == bucket;
         node = node->Next)
    {
        if (node->Key == a_Key)
        {
            if (a_Value != nullptr)
                *a_Value = node->Value;
            return node;
        }
    }
    return nullptr;
}

void Hash_Delete(Hash* a_Table, HashNode* a_Node)
{
    const int32_t bucket = a_Node->Bucket;
    // If the first node of the bucket leaves, the slot passes to the next node when that node
    // shares the bucket; otherwise the bucket becomes empty.
    if (a_Table->Slots[bucket] == a_Node)
        a_Table->Slots[bucket] = a_Node->Next->Bucket == bucket ? a_Node->Next : nullptr;
    a_Node->Prev->Next = a_Node->Next;
    a_Node->Next->Prev = a_Node->Prev;
    FreeNode(a_Node);
}

HashNode* Hash_WalkNext(const Hash* a_Table, const HashNode* a_Node)
{
    const HashNode* from = a_Node != nullptr ? a_Node : a_Table->Slots[kStartSlot];
    HashNode* next = from->Next;
    // The walk follows ring order, which is bucket order, not insertion order.
    return next == a_Table->End ? nullptr : next;
}

int Hash_Count(const Hash* a_Table)
{
    int count = 0;
    // Counts by walking the whole ring; no count is stored.
    for (const HashNode* node = a_Table->Slots[kStartSlot]->Next; node != a_Table->End;
         node = node->Next)
        ++count;
    return count;
}

int Hash_Destroy(Hash* a_Table)
{
    if (a_Table == nullptr)
        return 0;
    HashNode* start = a_Table->Slots[kStartSlot];
    HashNode* node = start->Next;
    // The loop frees every node, including the end node, until it comes back to the start; the
    // start node is freed last.
    while (node != start)
    {
        HashNode* next = node->Next;
        FreeNode(node);
        node = next;
    }
    FreeNode(start);
    Mem_Free(a_Table);
    return 1;
}

uint32_t Hash_StringToKey(const char* a_Text)
{
    return Checksum32_Buffer(a_Text, static_cast<uint32_t>(std::strlen(a_Text)));
}

uintptr_t HashNode_GetKey(const HashNode* a_Node)
{
    return a_Node->Key;
}

uintptr_t HashNode_GetValue(const HashNode* a_Node)
{
    return a_Node->Value;
}

void HashNode_GetKeyValue(const HashNode* a_Node, uintptr_t* a_Key, uintptr_t* a_Value)
{
    *a_Key = a_Node->Key;
    *a_Value = a_Node->Value;
}

void HashNode_SetValue(HashNode* a_Node, uintptr_t a_Value)
{
    a_Node->Value = a_Value;
}
