// Internal to the entity modules: entities, sets, and the types that lay out
// the records (the built-in field types and the classes of the typedefs).
#pragma once

#include <cstdint>

struct EntityType;

struct EntityField
{
    char* Name;
    uint32_t Offset;
    EntityType* Type;
};

struct EntityType
{
    int32_t Kind;
    char* Name;
    uint32_t Size;  // classes: the record size; others: the field size
    uint32_t Align; // classes: the largest field alignment
    EntityField* Fields;
    int32_t NumFields;
    int32_t MaxFields;
};

struct EntityTypeSet
{
    EntityType** Types;
    int32_t Count;
    int32_t Max;
};

struct EntityPair
{
    char* Key;
    char* Value;
};

struct geEntity
{
    EntityType* Type; // null: the class has no typedef
    EntityPair* Pairs;
    int32_t NumPairs;
    void* UserData;
};

struct geEntitySet
{
    geEntity** Entities;
    int32_t Count;
    int32_t Max;
    int32_t Last; // index of the entity returned last, -1 none
    bool Owner;   // the set of all entities: owns entities and types
    EntityTypeSet* Types;
};

// Type registry.
EntityTypeSet* EntityTypes_Create(void);
void EntityTypes_Destroy(EntityTypeSet* a_Types);
// Looked up without regard to case; null when absent.
EntityType* EntityTypes_Find(const EntityTypeSet* a_Types, const char* a_Name);
EntityType* EntityTypes_AddClass(EntityTypeSet* a_Types, const char* a_Name);
// Appends a field at the class's next aligned offset.
bool EntityTypes_AddField(EntityType* a_Class, const char* a_Name, EntityType* a_Type);
// The newest field of that name (without regard to case), or null.
const EntityField* EntityTypes_FindField(const EntityType* a_Class, const char* a_Name);
// Field size and alignment of a type as a member of a record.
uint32_t EntityTypes_FieldSize(const EntityType* a_Type);
uint32_t EntityTypes_FieldAlign(const EntityType* a_Type);
// Rounds the class's size up to its alignment once all fields are in.
void EntityTypes_FinishClass(EntityType* a_Class);

// Texts.
char* Entity_CopyText(const char* a_Text, int32_t a_Length);
bool Entity_SameText(const char* a_A, const char* a_B);
