// Ring lists through a head link.
#include "List.h"

#include "ContainersPools.h"

namespace
{
// Builds a one-link ring whose Next and Prev point to the link itself, taken from the shared
// list-link pool. It gives null when the pool is unavailable or out of room. A lone ring has the
// same shape as an empty list's head, so List_Create uses it as is.
Link* NewLink(void* a_Data)
{
    MemPool* pool = Containers_ListLinkPool();
    if (pool == nullptr)
        return nullptr;
    Link* link = static_cast<Link*>(MemPool_Allocate(pool));
    if (link == nullptr)
        return nullptr;
    link->Next = link->Prev = link;
    link->Data = a_Data;
    return link;
}

void FreeLink(Link* a_Link)
{
    if (MemPool* pool = Containers_ListLinkPool())
        MemPool_Free(pool, a_Link);
}

// Splices a_Link in right after a_Where. a_Where->Next is read twice before it is overwritten, so
// the order of the four stores matters. With a_Where the head this adds at the front; with
// head->Prev it adds at the back.
void InsertAfter(Link* a_Where, Link* a_Link)
{
    a_Link->Prev = a_Where;
    a_Link->Next = a_Where->Next;
    a_Where->Next->Prev = a_Link;
    a_Where->Next = a_Link;
}
} // namespace

List* List_Create(void)
{
    // The head carries null data and is never counted, found or popped; every walk stops when it
    // gets back to it.
    return NewLink(nullptr);
}

void List_Destroy(List* a_List)
{
    if (a_List == nullptr)
        return;
    // Frees each data link and then the head; the stored data pointers are not touched.
    Link* link = a_List->Next;
    while (link != a_List)
    {
        // Next is read before the link goes back to the pool, because the pool zeroes an item when
        // it is freed.
        Link* next = link->Next;
        FreeLink(link);
        link = next;
    }
    FreeLink(a_List);
}

Link* List_AddHead(List* a_List, void* a_Data)
{
    Link* link = NewLink(a_Data);
    if (link != nullptr)
        InsertAfter(a_List, link);
    return link;
}

Link* List_AddTail(List* a_List, void* a_Data)
{
    Link* link = NewLink(a_Data);
    if (link != nullptr)
        InsertAfter(a_List->Prev, link);
    return link;
}

void* List_PopHead(List* a_List)
{
    Link* link = Link_RemoveFirst(a_List);
    if (link == nullptr)
        return nullptr;
    void* data = link->Data;
    FreeLink(link);
    return data;
}

void* List_PopTail(List* a_List)
{
    Link* link = Link_RemoveLast(a_List);
    if (link == nullptr)
        return nullptr;
    void* data = link->Data;
    FreeLink(link);
    return data;
}

void* List_PeekHead(const List* a_List)
{
    // An empty list is a head pointing at itself, so null here means either an empty list or a
    // stored null pointer.
    return a_List->Next == a_List ? nullptr : a_List->Next->Data;
}

void* List_PeekTail(const List* a_List)
{
    return a_List->Prev == a_List ? nullptr : a_List->Prev->Data;
}

// Compares pointers only, walking from head to tail; when the same pointer is stored twice, the
// one nearer the head is returned.
Link* List_Find(List* a_List, const void* a_Data)
{
    for (Link* link = a_List->Next; link != a_List; link = link->Next)
        if (link->Data == a_Data)
            return link;
    return nullptr;
}

int List_Count(const List* a_List)
{
    if (a_List == nullptr)
        return 0;
    int count = 0;
    for (const Link* link = a_List->Next; link != a_List; link = link->Next)
        ++count;
    return count;
}

void* Link_GetData(const Link* a_Link)
{
    return a_Link->Data;
}

Link* Link_GetNext(const Link* a_Link)
{
    return a_Link->Next;
}

Link* Link_GetPrev(const Link* a_Link)
{
    return a_Link->Prev;
}

void Link_Unlink(Link* a_Link)
{
    a_Link->Prev->Next = a_Link->Next;
    a_Link->Next->Prev = a_Link->Prev;
    a_Link->Next = a_Link->Prev = a_Link;
}

void Link_Delete(Link* a_Link)
{
    Link_Unlink(a_Link);
    FreeLink(a_Link);
}

Link* Link_RemoveFirst(Link* a_Head)
{
    if (a_Head->Next == a_Head)
        return nullptr;
    Link* link = a_Head->Next;
    Link_Unlink(link);
    return link;
}

Link* Link_RemoveLast(Link* a_Head)
{
    if (a_Head->Prev == a_Head)
        return nullptr;
    Link* link = a_Head->Prev;
    Link_Unlink(link);
    return link;
}
