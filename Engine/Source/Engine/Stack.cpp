// Singly-linked stacks through a head link.
#include "Stack.h"

#include "ContainersPools.h"

// The head is a pool item, and pool items come out all zero, so Next and Data start null and the
// stack starts empty.
Stack* Stack_Create(void)
{
    MemPool* pool = Containers_StackLinkPool();
    return pool != nullptr ? static_cast<Stack*>(MemPool_Allocate(pool)) : nullptr;
}

int Stack_Push(Stack* a_Stack, void* a_Data)
{
    MemPool* pool = Containers_StackLinkPool();
    if (a_Stack == nullptr || pool == nullptr)
        return 0;
    // Each push links the new item right after the head, so the newest entry is always head->Next.
    StackLink* link = static_cast<StackLink*>(MemPool_Allocate(pool));
    if (link == nullptr)
        return 0;
    link->Data = a_Data;
    link->Next = a_Stack->Next;
    a_Stack->Next = link;
    return 1;
}

void* Stack_Pop(Stack* a_Stack)
{
    if (a_Stack == nullptr || a_Stack->Next == nullptr)
        return nullptr;
    StackLink* link = a_Stack->Next;
    void* data = link->Data;
    // The link is unhooked before its memory goes back to the pool, which zeroes it.
    a_Stack->Next = link->Next;
    if (MemPool* pool = Containers_StackLinkPool())
        MemPool_Free(pool, link);
    return data;
}

void* Stack_Peek(const Stack* a_Stack)
{
    if (a_Stack == nullptr || a_Stack->Next == nullptr)
        return nullptr;
    return a_Stack->Next->Data;
}

// Follows Next from a_Link onward, reading each next pointer before the current link is freed.
void Stack_Destroy(StackLink* a_Link)
{
    MemPool* pool = Containers_StackLinkPool();
    while (a_Link != nullptr)
    {
        StackLink* next = a_Link->Next;
        if (pool != nullptr)
            MemPool_Free(pool, a_Link);
        a_Link = next;
    }
}
