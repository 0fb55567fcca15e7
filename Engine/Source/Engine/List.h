// Circular doubly-linked lists of pointers built from the shared link pool
// (Containers_Start must be in effect).
#pragma once

#include "Link.h"

List* List_Create(void);
void List_Destroy(List* a_List);
Link* List_AddHead(List* a_List, void* a_Data);
Link* List_AddTail(List* a_List, void* a_Data);
void* List_PopHead(List* a_List);
void* List_PopTail(List* a_List);
void* List_PeekHead(const List* a_List);
void* List_PeekTail(const List* a_List);
Link* List_Find(List* a_List, const void* a_Data);
int List_Count(const List* a_List);

void* Link_GetData(const Link* a_Link);
Link* Link_GetNext(const Link* a_Link);
Link* Link_GetPrev(const Link* a_Link);
// Takes the link out of its ring; it then points to itself.
void Link_Unlink(Link* a_Link);
// Unlinks the link and returns it to the pool.
void Link_Delete(Link* a_Link);
// For a ring whose head is embedded in another record: unlink the first /
// last link and return it, null when the ring is empty.
Link* Link_RemoveFirst(Link* a_Head);
Link* Link_RemoveLast(Link* a_Head);
