// The types of entity records: the built-in field types and the classes that
// "%typedef%" entities define, with their fields at host-aligned offsets.
#include "EntityTypes.h"

#include "Engine/Mem.h"
#include "EntitySet.h"

#include <cstring>
#include <strings.h>

namespace
{

// Pointer-sized fields (string, ptr, model and class references) take the host's pointer size, 8
// bytes on a 64-bit host, as both their size and their alignment.
constexpr uint32_t kPointerSize = sizeof(void*);

// A built-in field type: the name a typedef uses for it, its kind, and its size as a record
// member.
struct BuiltIn
{
    const char* Name;
    int32_t Kind;
    uint32_t Size;
};

// In the order they are registered.
constexpr BuiltIn kBuiltIns[] = {
    {"int", ENTITY_KIND_INT, 4},          {"float", ENTITY_KIND_FLOAT, 4},
    {"color", ENTITY_KIND_COLOR, 16},     {"point", ENTITY_KIND_POINT, 12},
    {"string", ENTITY_KIND_STRING, kPointerSize}, {"ptr", ENTITY_KIND_PTR, kPointerSize},
    {"model", ENTITY_KIND_MODEL, kPointerSize},
};

// Frees a type with its field names and field array; the field types belong to the set and are
// freed with it, not here.
void FreeType(EntityType* a_Type)
{
    for (int32_t i = 0; i < a_Type->NumFields; ++i)
        Mem_Free(a_Type->Fields[i].Name);
    Mem_Free(a_Type->Fields);
    Mem_Free(a_Type->Name);
    Mem_Free(a_Type);
}

// Appends a new type with no fields and alignment 1; the table grows to 16, then 32, 64 and so on.
// On a failed growth the set is unchanged; on a failed name copy the table may have grown but the
// count has not.
EntityType* AddType(EntityTypeSet* a_Types, const char* a_Name, int32_t a_Kind, uint32_t a_Size)
{
    if (a_Types->Count == a_Types->Max)
    {
        const int32_t max = a_Types->Max == 0 ? 16 : a_Types->Max * 2;
        void* grown = Mem_Realloc(a_Types->Types, static_cast<uint32_t>(sizeof(EntityType*) * max));
        if (grown == nullptr)
            return nullptr;
        a_Types->Types = static_cast<EntityType**>(grown);
        a_Types->Max = max;
    }
    EntityType* type = static_cast<EntityType*>(Mem_AllocateClear(sizeof(EntityType)));
    if (type == nullptr)
        return nullptr;
    type->Name = Entity_CopyText(a_Name, static_cast<int32_t>(std::strlen(a_Name)));
    if (type->Name == nullptr)
    {
        Mem_Free(type);
        return nullptr;
    }
    type->Kind = a_Kind;
    type->Size = a_Size;
    type->Align = 1;
    a_Types->Types[a_Types->Count++] = type;
    return type;
}

} // namespace

// Copies exactly a_Length bytes, which need not end in a terminator, and adds one; the copy is
// freed with Mem_Free.
char* Entity_CopyText(const char* a_Text, int32_t a_Length)
{
    char* copy = static_cast<char*>(Mem_Allocate(static_cast<uint32_t>(a_Length) + 1));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, a_Text, static_cast<size_t>(a_Length));
    copy[a_Length] = '\0';
    return copy;
}

bool Entity_SameText(const char* a_A, const char* a_B)
{
    return strcasecmp(a_A, a_B) == 0;
}

EntityTypeSet* EntityTypes_Create(void)
{
    EntityTypeSet* types = static_cast<EntityTypeSet*>(Mem_AllocateClear(sizeof(EntityTypeSet)));
    if (types == nullptr)
        return nullptr;
    // Built-ins are registered in table order; if one fails, the partly filled set is destroyed,
    // which frees just the Count types added so far.
    for (const BuiltIn& builtIn : kBuiltIns)
        if (AddType(types, builtIn.Name, builtIn.Kind, builtIn.Size) == nullptr)
        {
            EntityTypes_Destroy(types);
            return nullptr;
        }
    return types;
}

void EntityTypes_Destroy(EntityTypeSet* a_Types)
{
    if (a_Types == nullptr)
        return;
    for (int32_t i = 0; i < a_Types->Count; ++i)
        FreeType(a_Types->Types[i]);
    Mem_Free(a_Types->Types);
    Mem_Free(a_Types);
}

EntityType* EntityTypes_Find(const EntityTypeSet* a_Types, const char* a_Name)
{
    // The search runs in registration order, so a built-in is found before a later class whose
    // name differs from it only in case.
    for (int32_t i = 0; i < a_Types->Count; ++i)
        if (Entity_SameText(a_Types->Types[i]->Name, a_Name))
            return a_Types->Types[i];
    return nullptr;
}

EntityType* EntityTypes_AddClass(EntityTypeSet* a_Types, const char* a_Name)
{
    return AddType(a_Types, a_Name, ENTITY_KIND_CLASS, 0);
}

uint32_t EntityTypes_FieldSize(const EntityType* a_Type)
{
    // A field of a class type holds a pointer to another record, not the record itself.
    return a_Type->Kind == ENTITY_KIND_CLASS ? kPointerSize : a_Type->Size;
}

uint32_t EntityTypes_FieldAlign(const EntityType* a_Type)
{
    switch (a_Type->Kind)
    {
    case ENTITY_KIND_STRING:
    case ENTITY_KIND_MODEL:
    case ENTITY_KIND_CLASS:
    case ENTITY_KIND_PTR:
        return kPointerSize;
    default:
        return 4;
    }
}

bool EntityTypes_AddField(EntityType* a_Class, const char* a_Name, EntityType* a_Type)
{
    if (a_Class->NumFields == a_Class->MaxFields)
    {
        const int32_t max = a_Class->MaxFields == 0 ? 8 : a_Class->MaxFields * 2;
        void* grown = Mem_Realloc(a_Class->Fields, static_cast<uint32_t>(sizeof(EntityField) * max));
        if (grown == nullptr)
            return false;
        a_Class->Fields = static_cast<EntityField*>(grown);
        a_Class->MaxFields = max;
    }
    const uint32_t align = EntityTypes_FieldAlign(a_Type);
    // Example: a class holding an int (Size 4) gets a string at (4 + 7) / 8 × 8 = 8, ending at 16,
    // and its Align becomes 8; a float after it would lie at 16. The sum is done in 64 bits so
    // that an end beyond INT32_MAX is refused instead of wrapping.
    const uint64_t offset = (static_cast<uint64_t>(a_Class->Size) + align - 1) / align * align;
    const uint64_t end = offset + EntityTypes_FieldSize(a_Type);
    if (end > INT32_MAX)
        return false;
    char* name = Entity_CopyText(a_Name, static_cast<int32_t>(std::strlen(a_Name)));
    if (name == nullptr)
        return false;
    a_Class->Fields[a_Class->NumFields++] = {name, static_cast<uint32_t>(offset), a_Type};
    a_Class->Size = static_cast<uint32_t>(end);
    if (align > a_Class->Align)
        a_Class->Align = align;
    return true;
}

const EntityField* EntityTypes_FindField(const EntityType* a_Class, const char* a_Name)
{
    for (int32_t i = a_Class->NumFields - 1; i >= 0; --i)
        if (Entity_SameText(a_Class->Fields[i].Name, a_Name))
            return &a_Class->Fields[i];
    return nullptr;
}

void EntityTypes_FinishClass(EntityType* a_Class)
{
    // Example: fields ending at 12 with Align 8 give 16; a class with no fields keeps size 0,
    // since Align starts at 1.
    a_Class->Size = (a_Class->Size + a_Class->Align - 1) / a_Class->Align * a_Class->Align;
}
