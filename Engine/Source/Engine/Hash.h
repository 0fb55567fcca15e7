// Hash table of address-sized keys with 1009 buckets; a key may be present
// more than once (the newest is found first). Nodes come from the shared
// pool, so Containers_Start must be in effect.
#pragma once

#include <cstdint>

struct HashNode
{
    HashNode* Next;
    HashNode* Prev;
    uintptr_t Key;
    uintptr_t Value;
    int32_t Bucket;
};

struct Hash;

Hash* Hash_Create(void);
HashNode* Hash_Add(Hash* a_Table, uintptr_t a_Key, uintptr_t a_Value);
HashNode* Hash_Get(const Hash* a_Table, uintptr_t a_Key, uintptr_t* a_Value);
void Hash_Delete(Hash* a_Table, HashNode* a_Node);
// The node after a_Node (after the start when null); null at the end.
HashNode* Hash_WalkNext(const Hash* a_Table, const HashNode* a_Node);
int Hash_Count(const Hash* a_Table);
int Hash_Destroy(Hash* a_Table);
uint32_t Hash_StringToKey(const char* a_Text);

uintptr_t HashNode_GetKey(const HashNode* a_Node);
uintptr_t HashNode_GetValue(const HashNode* a_Node);
void HashNode_GetKeyValue(const HashNode* a_Node, uintptr_t* a_Key, uintptr_t* a_Value);
void HashNode_SetValue(HashNode* a_Node, uintptr_t a_Value);
