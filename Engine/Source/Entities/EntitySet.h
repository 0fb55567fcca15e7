// Entity sets: the placed objects of a world's entity data, each a list of
// key/value texts with a typed record built from its class's "%typedef%",
// grouped into one set per class.
//
// Records are laid out with the host's sizes and natural alignment: int 4,
// float 4, color 16 (four floats), point 12 (three floats), and string,
// model, class and ptr fields as pointers (8 bytes, aligned to 8); a record's
// size is rounded up to its largest field alignment, as a struct's is. The
// game declares the same fields in the same order and checks its struct
// against the loaded class with geEntitySet_CheckClassLayout.
#pragma once

#include <cstddef>
#include <cstdint>

struct geEntity;
struct geEntitySet;

// Error numbers of the entity builder's error-log entries.
constexpr int32_t ENTITY_ERR_BUILD = 45;        // the build (or a record, or a layout check) failed
constexpr int32_t ENTITY_ERR_KIND = 46;         // a field of an unknown kind
constexpr int32_t ENTITY_ERR_MODEL_TARGET = 47; // a "model" value names no entity
constexpr int32_t ENTITY_ERR_MODEL_VALUE = 48;  // the named entity's "Model" is missing or names no model

// Field kinds.
constexpr int32_t ENTITY_KIND_INT = 0;
constexpr int32_t ENTITY_KIND_FLOAT = 1;
constexpr int32_t ENTITY_KIND_COLOR = 2;
constexpr int32_t ENTITY_KIND_POINT = 3;
constexpr int32_t ENTITY_KIND_STRING = 4;
constexpr int32_t ENTITY_KIND_MODEL = 5;
constexpr int32_t ENTITY_KIND_CLASS = 6;
constexpr int32_t ENTITY_KIND_PTR = 7;

// The world's model records that "model" fields point at: record i lies at
// Records + i × RecordSize, for i below Count.
struct EntitySet_Models
{
    void* Records;
    uint32_t RecordSize;
    int32_t Count;
};

// Reads the entity data (a memory file over the bytes), builds the class
// types and every entity's record. Null, with error-log entries, on failure.
// a_Models may be null when the world has no model records.
geEntitySet* EntitySet_CreateFromData(const void* a_Data, int32_t a_Size, const EntitySet_Models* a_Models);
// The set of all entities frees its entities, texts, records and types; a
// class set frees only its list.
void EntitySet_Destroy(geEntitySet* a_Set);

// The entity after a_Entity (the first for null), null at the end. Walking in
// order costs one step per call; another entity is looked up from the start.
geEntity* geEntitySet_GetNextEntity(geEntitySet* a_Set, geEntity* a_Entity);

// The world's table of sets: entry 0 the set of all entities (no name), then
// one set per class name in the order the classes first occur.
constexpr int32_t ENTITYSET_MAX_SETS = 256;

struct EntitySet_Table
{
    int32_t Count;
    const char* Names[ENTITYSET_MAX_SETS]; // the class names (entry 0: null)
    geEntitySet* Sets[ENTITYSET_MAX_SETS];
};

// Builds the table from the entity data; without data (null or size 0) the
// table stays empty and the call succeeds. Entities of classes beyond the
// table's 256 entries are only in the set of all entities.
bool EntitySet_CreateTable(const void* a_Data, int32_t a_Size, const EntitySet_Models* a_Models,
                           EntitySet_Table* a_Table);
// The set of a class (name compared without regard to case), the set of all
// entities for null, null when absent.
geEntitySet* EntitySet_FindInTable(const EntitySet_Table* a_Table, const char* a_ClassName);
void EntitySet_DestroyTable(EntitySet_Table* a_Table);

// One field of the game's record struct.
struct geEntity_FieldLayout
{
    const char* Name;
    size_t Offset;
    int32_t Kind; // -1: not compared
};

#define GE_ENTITY_FIELD(Record, Member, Kind) \
    geEntity_FieldLayout { #Member, offsetof(Record, Member), (Kind) }

// Compares a record struct with the loaded class a_ClassName (any set of the
// world will do): every field must exist with the same offset and kind, and
// the class's record must be at least a_RecordSize bytes. A mismatch adds an
// error entry naming the class and field and gives false.
bool geEntitySet_CheckClassLayout(const geEntitySet* a_Set, const char* a_ClassName,
                                  const geEntity_FieldLayout* a_Fields, int32_t a_FieldCount, size_t a_RecordSize);
