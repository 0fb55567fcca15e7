// Buckets of caller-owned links.
#include "LinkBuckets.h"

#include "List.h"
#include "Mem.h"

// Heads holds Count embedded ring heads. Lowest and Highest are search hints that bound the
// buckets that may be non-empty.
struct LinkBuckets
{
    Link* Heads;
    int Count; // n + 1
    int Lowest;
    int Highest;
};

namespace
{
// Widens the hint range so that it covers a bucket that has just received a link.
void Widen(LinkBuckets* a_Buckets, int a_Index)
{
    if (a_Index < a_Buckets->Lowest)
        a_Buckets->Lowest = a_Index;
    if (a_Index > a_Buckets->Highest)
        a_Buckets->Highest = a_Index;
}

// Scans downward from the hint and leaves Highest at the bucket it finds. When all buckets are
// empty it ends at -1, and the next add resets it.
Link* FindHighest(LinkBuckets* a_Buckets, int* a_Index)
{
    if (a_Buckets->Highest >= a_Buckets->Count)
        a_Buckets->Highest = a_Buckets->Count - 1;
    for (; a_Buckets->Highest >= 0; --a_Buckets->Highest)
    {
        Link* head = &a_Buckets->Heads[a_Buckets->Highest];
        if (head->Next != head)
        {
            *a_Index = a_Buckets->Highest;
            return head->Next;
        }
    }
    return nullptr;
}

// Mirror of FindHighest: scans upward, leaving Lowest at the bucket found, or at Count when all
// buckets are empty.
Link* FindLowest(LinkBuckets* a_Buckets, int* a_Index)
{
    if (a_Buckets->Lowest < 0)
        a_Buckets->Lowest = 0;
    for (; a_Buckets->Lowest < a_Buckets->Count; ++a_Buckets->Lowest)
    {
        Link* head = &a_Buckets->Heads[a_Buckets->Lowest];
        if (head->Next != head)
        {
            *a_Index = a_Buckets->Lowest;
            return head->Next;
        }
    }
    return nullptr;
}
} // namespace

LinkBuckets* LinkBuckets_Create(int a_Highest)
{
    // Accepts highest indices from 0 to 2^24, so there are at most 2^24 + 1 heads.
    if (a_Highest < 0 || a_Highest > (1 << 24))
        return nullptr;
    LinkBuckets* buckets = static_cast<LinkBuckets*>(Mem_AllocateClear(sizeof(LinkBuckets)));
    if (buckets == nullptr)
        return nullptr;
    buckets->Count = a_Highest + 1;
    buckets->Heads =
        static_cast<Link*>(Mem_AllocateClear(sizeof(Link) * static_cast<uint32_t>(buckets->Count)));
    if (buckets->Heads == nullptr)
    {
        Mem_Free(buckets);
        return nullptr;
    }
    // Each head starts as a ring of one, pointing at itself, which marks its bucket empty.
    for (int i = 0; i < buckets->Count; ++i)
        buckets->Heads[i].Next = buckets->Heads[i].Prev = &buckets->Heads[i];
    // Starting with Lowest above Highest marks the range as empty. Example: after Create(3), Count
    // is 4, Lowest 3 and Highest 0. An AddTail at index 2 then sets both to 2.
    buckets->Lowest = a_Highest;
    buckets->Highest = 0;
    return buckets;
}

int LinkBuckets_AddHead(LinkBuckets* a_Buckets, Link* a_Link, int a_Index)
{
    // An out-of-range index is rejected with 0, and the link is left untouched.
    if (a_Index < 0 || a_Index >= a_Buckets->Count)
        return 0;
    Link* head = &a_Buckets->Heads[a_Index];
    a_Link->Prev = head;
    a_Link->Next = head->Next;
    head->Next->Prev = a_Link;
    head->Next = a_Link;
    Widen(a_Buckets, a_Index);
    return 1;
}

int LinkBuckets_AddTail(LinkBuckets* a_Buckets, Link* a_Link, int a_Index)
{
    if (a_Index < 0 || a_Index >= a_Buckets->Count)
        return 0;
    Link* head = &a_Buckets->Heads[a_Index];
    a_Link->Next = head;
    a_Link->Prev = head->Prev;
    head->Prev->Next = a_Link;
    head->Prev = a_Link;
    Widen(a_Buckets, a_Index);
    return 1;
}

Link* LinkBuckets_PopHighest(LinkBuckets* a_Buckets, int* a_Index)
{
    Link* link = FindHighest(a_Buckets, a_Index);
    if (link != nullptr)
        Link_Unlink(link);
    return link;
}

Link* LinkBuckets_PopLowest(LinkBuckets* a_Buckets, int* a_Index)
{
    Link* link = FindLowest(a_Buckets, a_Index);
    if (link != nullptr)
        Link_Unlink(link);
    return link;
}

// A peek also moves the hints past empty buckets, which is why it takes a non-const pointer.
Link* LinkBuckets_PeekHighest(LinkBuckets* a_Buckets, int* a_Index)
{
    return FindHighest(a_Buckets, a_Index);
}

Link* LinkBuckets_PeekLowest(LinkBuckets* a_Buckets, int* a_Index)
{
    return FindLowest(a_Buckets, a_Index);
}

// Does not change the hints; later scans skip a bucket that has become empty.
Link* LinkBuckets_PopAt(LinkBuckets* a_Buckets, int a_Index)
{
    if (a_Index < 0 || a_Index >= a_Buckets->Count)
        return nullptr;
    return Link_RemoveFirst(&a_Buckets->Heads[a_Index]);
}

// Frees only the heads and the structure; the links belong to the caller and are not touched.
void LinkBuckets_Destroy(LinkBuckets* a_Buckets)
{
    if (a_Buckets == nullptr)
        return;
    Mem_Free(a_Buckets->Heads);
    Mem_Free(a_Buckets);
}
