// Reading the entity data, building the class types and the entities'
// records, and the sets that group them. The data is read through a memory
// file with a bounded reader: counts and lengths are checked against the
// bytes left before anything is allocated, and every text is terminated.
#include "EntitySet.h"

#include "Engine/ErrorLog.h"
#include "Engine/Mem.h"
#include "Engine/VFile.h"
#include "Entity.h"
#include "EntityTypes.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{

void Fail(int32_t a_Number, const char* a_Format, ...) __attribute__((format(printf, 2, 3)));

// A message longer than the 200-byte buffer is cut by vsnprintf; the log entry carries this
// function's own file and line.
void Fail(int32_t a_Number, const char* a_Format, ...)
{
    char message[200];
    va_list args;
    va_start(args, a_Format);
    std::vsnprintf(message, sizeof message, a_Format, args);
    va_end(args);
    ErrorLog_Add(a_Number, "Entities", __FILE__, __LINE__, message, nullptr);
}

// Field readers over the memory file; each knows the bytes left.
class DataReader
{
public:
    // m_Left starts at the whole data size and shrinks with each successful read.
    DataReader(geVFile* a_File, int64_t a_Size) : m_File(a_File), m_Left(a_Size) {}

    // Little-endian: the bytes 01 02 00 00 give 0x0201 = 513. The bytes left drop only on a
    // successful read.
    bool I32(int32_t* a_Value)
    {
        uint8_t b[4];
        if (m_Left < 4 || !geVFile_Read(m_File, b, 4))
            return false;
        m_Left -= 4;
        *a_Value = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                        static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    // A counted text: its length (terminating zero included), then its bytes.
    // The copy always ends in a zero, whatever the bytes hold.
    bool Text(char** a_Text)
    {
        int32_t length = 0;
        // Checked after the length word is consumed, against the bytes still left, so a huge
        // length fails before any allocation.
        if (!I32(&length) || length < 0 || length > m_Left)
            return false;
        // One byte more than the data gives room for the added zero; a length of 0 yields an empty
        // text.
        char* text = static_cast<char*>(Mem_Allocate(static_cast<uint32_t>(length) + 1));
        if (text == nullptr)
            return false;
        if (length > 0 && !geVFile_Read(m_File, text, length))
        {
            Mem_Free(text);
            return false;
        }
        m_Left -= length;
        text[length] = '\0';
        *a_Text = text;
        return true;
    }
    // Whether a_Count items of at least a_MinSize bytes each can still follow.
    bool CanHold(int32_t a_Count, int64_t a_MinSize) const
    {
        // The product is 64-bit, so a count near INT32_MAX cannot overflow; for example, 1000
        // items of 8 bytes need 8000 bytes left.
        return a_Count >= 0 && static_cast<int64_t>(a_Count) * a_MinSize <= m_Left;
    }

private:
    geVFile* m_File;
    int64_t m_Left;
};

// Frees only the first NumPairs pairs, the ones ReadEntity counted.
void FreeEntity(geEntity* a_Entity)
{
    for (int32_t i = 0; i < a_Entity->NumPairs; ++i)
    {
        Mem_Free(a_Entity->Pairs[i].Key);
        Mem_Free(a_Entity->Pairs[i].Value);
    }
    Mem_Free(a_Entity->Pairs);
    Mem_Free(a_Entity->UserData);
    Mem_Free(a_Entity);
}

geEntitySet* NewSet(bool a_Owner, EntityTypeSet* a_Types)
{
    geEntitySet* set = static_cast<geEntitySet*>(Mem_AllocateClear(sizeof(geEntitySet)));
    if (set == nullptr)
        return nullptr;
    // -1 means geEntitySet_GetNextEntity has no cached position.
    set->Last = -1;
    // Only an owning set frees its entities and the type set on destroy.
    set->Owner = a_Owner;
    set->Types = a_Types;
    return set;
}

bool Append(geEntitySet* a_Set, geEntity* a_Entity)
{
    if (a_Set->Count == a_Set->Max)
    {
        // Capacity grows 16, 32, 64 and so on; the byte size must fit the uint32 that Mem_Realloc
        // takes.
        const int64_t max = a_Set->Max == 0 ? 16 : static_cast<int64_t>(a_Set->Max) * 2;
        if (max * static_cast<int64_t>(sizeof(geEntity*)) > UINT32_MAX)
            return false;
        void* grown = Mem_Realloc(a_Set->Entities, static_cast<uint32_t>(sizeof(geEntity*) * max));
        if (grown == nullptr)
            return false;
        a_Set->Entities = static_cast<geEntity**>(grown);
        a_Set->Max = static_cast<int32_t>(max);
    }
    // Count grows only once room exists, so on failure the set is unchanged and the caller still
    // holds the entity.
    a_Set->Entities[a_Set->Count++] = a_Entity;
    return true;
}

bool ReadEntity(DataReader& a_Reader, geEntity** a_Entity)
{
    int32_t pairs = 0;
    // A pair takes at least its two length words.
    if (!a_Reader.I32(&pairs) || !a_Reader.CanHold(pairs, 8))
        return false;
    geEntity* entity = static_cast<geEntity*>(Mem_AllocateClear(sizeof(geEntity)));
    if (entity == nullptr)
        return false;
    if (pairs > 0)
    {
        // Cleared, so keys and values not yet read stay null.
        entity->Pairs = static_cast<EntityPair*>(Mem_AllocateClear(static_cast<uint32_t>(sizeof(EntityPair) * pairs)));
        if (entity->Pairs == nullptr)
        {
            Mem_Free(entity);
            return false;
        }
    }
    bool ok = true;
    for (int32_t i = 0; ok && i < pairs; ++i)
    {
        EntityPair& pair = entity->Pairs[i];
        // Counted as soon as its key exists, so that freeing finds it.
        ok = a_Reader.Text(&pair.Key);
        if (ok)
        {
            entity->NumPairs = i + 1;
            ok = a_Reader.Text(&pair.Value);
        }
    }
    if (!ok)
    {
        // Frees the keys and values read so far and then the entity; the caller gets nothing.
        FreeEntity(entity);
        return false;
    }
    *a_Entity = entity;
    return true;
}

bool ReadEntities(const void* a_Data, int32_t a_Size, geEntitySet* a_Set)
{
    static uint8_t s_Empty = 0;
    // A zero-size block still gets a non-null address.
    VFile_MemoryBlock block = {a_Size > 0 ? const_cast<void*>(a_Data) : &s_Empty, a_Size};
    geVFile* file = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    if (file == nullptr)
    {
        Fail(ENTITY_ERR_BUILD, "entity data: cannot open a memory file on it");
        return false;
    }
    DataReader reader(file, a_Size);
    int32_t count = 0;
    // An entity takes at least its pair-count word.
    bool ok = reader.I32(&count) && reader.CanHold(count, 4);
    for (int32_t i = 0; ok && i < count; ++i)
    {
        geEntity* entity = nullptr;
        ok = ReadEntity(reader, &entity);
        // On failure, the entities already appended stay in a_Set, and the caller frees them with
        // the set.
        if (ok && !Append(a_Set, entity))
        {
            FreeEntity(entity);
            ok = false;
        }
    }
    geVFile_Close(file);
    if (!ok)
        Fail(ENTITY_ERR_BUILD, "entity data: short or malformed after %d entities", a_Set->Count);
    return ok;
}

bool IsTypedef(const geEntity* a_Entity)
{
    const char* className = geEntity_GetValue(a_Entity, "classname");
    // Matching ignores letter case, as Entity_SameText does for keys.
    return className != nullptr && Entity_SameText(className, "%typedef%");
}

// Classes of every typedef first, so that fields may name classes defined later.
bool BuildTypes(geEntitySet* a_All)
{
    EntityTypeSet* types = a_All->Types;
    for (int32_t i = 0; i < a_All->Count; ++i)
    {
        const geEntity* entity = a_All->Entities[i];
        if (!IsTypedef(entity))
            continue;
        const char* name = geEntity_GetValue(entity, "%typename%");
        if (name == nullptr)
        {
            Fail(ENTITY_ERR_BUILD, "entity %d: a %%typedef%% without %%typename%%", i);
            return false;
        }
        // A second class of one name, or a class named like a built-in type,
        // would leave the entities' layout ambiguous.
        if (EntityTypes_Find(types, name) != nullptr)
        {
            Fail(ENTITY_ERR_BUILD, "class %s: defined twice or named like a built-in type", name);
            return false;
        }
        // Only the name is registered here; the fields follow in the second pass.
        if (EntityTypes_AddClass(types, name) == nullptr)
        {
            Fail(ENTITY_ERR_BUILD, "class %s: out of memory", name);
            return false;
        }
    }
    for (int32_t i = 0; i < a_All->Count; ++i)
    {
        const geEntity* entity = a_All->Entities[i];
        if (!IsTypedef(entity))
            continue;
        // Never null, because the first pass added the name of every typedef.
        EntityType* cls = EntityTypes_Find(types, geEntity_GetValue(entity, "%typename%"));
        for (int32_t p = 0; p < entity->NumPairs; ++p)
        {
            const EntityPair& pair = entity->Pairs[p];
            // These two keys describe the typedef itself; every other key names a field, and its
            // value names the field's type, either a built-in type or any class from the first
            // pass.
            if (Entity_SameText(pair.Key, "classname") || Entity_SameText(pair.Key, "%typename%"))
                continue;
            EntityType* fieldType = EntityTypes_Find(types, pair.Value);
            if (fieldType == nullptr)
            {
                Fail(ENTITY_ERR_BUILD, "class %s: field %s has the unknown type %s", cls->Name, pair.Key, pair.Value);
                return false;
            }
            if (!EntityTypes_AddField(cls, pair.Key, fieldType))
            {
                Fail(ENTITY_ERR_BUILD, "class %s: field %s cannot be added", cls->Name, pair.Key);
                return false;
            }
            // The pair after each field is passed over unread.
            ++p;
        }
        // Called once per class after all its fields, in the order the typedefs appear.
        EntityTypes_FinishClass(cls);
    }
    return true;
}

// Entities by "%Name%" (letter case ignored); of equal names the first in
// reading order is found.
class NameIndex
{
public:
    bool Build(const geEntitySet* a_All)
    {
        // Counting first lets the array be allocated once at its exact size.
        for (int32_t i = 0; i < a_All->Count; ++i)
            if (geEntity_GetValue(a_All->Entities[i], "%Name%") != nullptr)
                ++m_Count;
        // With no names there is no array, so Find sees an empty range and returns null.
        if (m_Count == 0)
            return true;
        m_Entries = static_cast<Entry*>(Mem_Allocate(static_cast<uint32_t>(sizeof(Entry) * m_Count)));
        if (m_Entries == nullptr)
            return false;
        int32_t n = 0;
        for (int32_t i = 0; i < a_All->Count; ++i)
            if (const char* name = geEntity_GetValue(a_All->Entities[i], "%Name%"))
                m_Entries[n++] = {name, i, a_All->Entities[i]};
        std::sort(m_Entries, m_Entries + m_Count, [](const Entry& a, const Entry& b) {
            const int order = strcasecmp(a.Name, b.Name);
            // Ties are broken by reading order, so among equal names the lowest index sorts first
            // and lower_bound reaches it.
            return order != 0 ? order < 0 : a.Index < b.Index;
        });
        return true;
    }
    ~NameIndex() { Mem_Free(m_Entries); }

    geEntity* Find(const char* a_Name) const
    {
        const Entry* begin = m_Entries;
        const Entry* end = m_Entries + m_Count;
        const Entry* it = std::lower_bound(begin, end, a_Name,
                                           [](const Entry& e, const char* name) { return strcasecmp(e.Name, name) < 0; });
        // lower_bound gives the first entry not below the name, which matches only if it is equal
        // when case is ignored.
        return it != end && strcasecmp(it->Name, a_Name) == 0 ? it->Entity : nullptr;
    }

private:
    struct Entry
    {
        // Points at the entity's own value text, so the index must not outlive the set.
        const char* Name;
        int32_t Index;
        geEntity* Entity;
    };
    Entry* m_Entries = nullptr;
    int32_t m_Count = 0;
};

int32_t ParseInt(const char* a_Text)
{
    errno = 0;
    // Text with no digits gives 0, and values beyond the int32 range are clamped: "3000000000"
    // gives INT32_MAX.
    const long long value = std::strtoll(a_Text, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Up to a_Count numbers as "%lf %lf %lf" reads them; those that do not parse
// stay as they are (zero in a new record).
void ParseFloats(const char* a_Text, int a_Count, float* a_Values)
{
    const char* p = a_Text;
    for (int i = 0; i < a_Count; ++i)
    {
        char* end = nullptr;
        // strtod skips leading blanks, so "1 2 3" fills three values, while "1.5 x 3" stops after
        // 1.5.
        const double value = std::strtod(p, &end);
        if (end == p)
            return;
        a_Values[i] = static_cast<float>(value);
        p = end;
    }
}

// The record of the world model that the entity named by a "model" value holds.
bool ResolveModel(const NameIndex& a_Names, const EntitySet_Models* a_Models, const char* a_Value, void** a_Record)
{
    const geEntity* target = a_Names.Find(a_Value);
    if (target == nullptr)
    {
        Fail(ENTITY_ERR_MODEL_TARGET, "model field: no entity is named %s", a_Value);
        return false;
    }
    const char* number = geEntity_GetValue(target, "Model");
    if (number == nullptr)
    {
        Fail(ENTITY_ERR_MODEL_VALUE, "model field: entity %s has no Model key", a_Value);
        return false;
    }
    // An optional leading '*' is dropped, so "*3" names model 3.
    const char* digits = number[0] == '*' ? number + 1 : number;
    errno = 0;
    char* end = nullptr;
    const long long index = std::strtoll(digits, &end, 10);
    // Fails on no digits, on overflow, when there is no model table, or when the index lies
    // outside 0..Count-1.
    if (end == digits || errno == ERANGE || a_Models == nullptr || a_Models->Records == nullptr || index < 0 ||
        index >= a_Models->Count)
    {
        Fail(ENTITY_ERR_MODEL_VALUE, "model field: entity %s has Model %s, which names no model (%d models)", a_Value,
             number, a_Models != nullptr ? a_Models->Count : 0);
        return false;
    }
    *a_Record = static_cast<uint8_t*>(a_Models->Records) + static_cast<size_t>(index) * a_Models->RecordSize;
    return true;
}

bool FillField(const NameIndex& a_Names, const EntitySet_Models* a_Models, const EntityType* a_Class,
               const EntityField& a_Field, const char* a_Value, uint8_t* a_Record)
{
    // The offset comes from the class layout; the memcpy calls below write each value whatever the
    // offset's alignment.
    uint8_t* at = a_Record + a_Field.Offset;
    switch (a_Field.Type->Kind)
    {
    case ENTITY_KIND_INT: {
        const int32_t value = ParseInt(a_Value);
        std::memcpy(at, &value, sizeof value);
        return true;
    }
    case ENTITY_KIND_FLOAT:
    case ENTITY_KIND_COLOR:
    case ENTITY_KIND_POINT: {
        // Color keeps its fourth float 0.
        const int count = a_Field.Type->Kind == ENTITY_KIND_FLOAT ? 1 : 3;
        float values[3] = {0, 0, 0};
        // The current values are read first, so numbers missing from the text keep what the record
        // held: zero in a new record, or a value from an earlier pair with the same key.
        std::memcpy(values, at, sizeof(float) * count);
        ParseFloats(a_Value, count, values);
        std::memcpy(at, values, sizeof(float) * count);
        return true;
    }
    case ENTITY_KIND_STRING: {
        const char* text = a_Value;
        // Stores a pointer to the pair's own value text, which lives as long as the entity does.
        std::memcpy(at, &text, sizeof text);
        return true;
    }
    case ENTITY_KIND_MODEL: {
        void* model = nullptr;
        if (!ResolveModel(a_Names, a_Models, a_Value, &model))
            return false;
        std::memcpy(at, &model, sizeof model);
        return true;
    }
    case ENTITY_KIND_CLASS: {
        // The target must be of the field's class, or the game would read its
        // record through the wrong layout.
        const geEntity* target = a_Names.Find(a_Value);
        if (target == nullptr || target->Type != a_Field.Type)
        {
            Fail(ENTITY_ERR_BUILD, "class %s: field %s names %s, which is no entity of class %s", a_Class->Name,
                 a_Field.Name, a_Value, a_Field.Type->Name);
            return false;
        }
        // This record already exists, because BuildRecords creates every record before filling
        // any.
        void* record = target->UserData;
        std::memcpy(at, &record, sizeof record);
        return true;
    }
    case ENTITY_KIND_PTR: {
        void* none = nullptr;
        // The value text is ignored and the field is set to null.
        std::memcpy(at, &none, sizeof none);
        return true;
    }
    default:
        Fail(ENTITY_ERR_KIND, "class %s: field %s has kind %d", a_Class->Name, a_Field.Name, a_Field.Type->Kind);
        return false;
    }
}

// Records of many fields for many short entities could ask for far more
// memory than the data holds; a world's records stay well inside this.
constexpr int64_t kRecordBytesPerDataByte = 64;
constexpr int64_t kRecordBytesExtra = 1 << 20;

// Every record exists before any is filled, so class fields may name later entities.
bool BuildRecords(geEntitySet* a_All, const EntitySet_Models* a_Models, int32_t a_DataSize)
{
    int64_t total = 0;
    for (int32_t i = 0; i < a_All->Count; ++i)
    {
        const char* className = geEntity_GetValue(a_All->Entities[i], "classname");
        const EntityType* type = className != nullptr ? EntityTypes_Find(a_All->Types, className) : nullptr;
        // Entities with no class name, or whose name is no class, get no record and add nothing;
        // the sum is kept in 64 bits.
        if (type != nullptr && type->Kind == ENTITY_KIND_CLASS)
            total += type->Size;
    }
    // For example, 1000 bytes of data allow 64 000 + 1 048 576 bytes of records.
    if (total > kRecordBytesPerDataByte * a_DataSize + kRecordBytesExtra)
    {
        Fail(ENTITY_ERR_BUILD, "the records would take %lld bytes for %d bytes of data", static_cast<long long>(total),
             a_DataSize);
        return false;
    }
    for (int32_t i = 0; i < a_All->Count; ++i)
    {
        geEntity* entity = a_All->Entities[i];
        const char* className = geEntity_GetValue(entity, "classname");
        if (className == nullptr)
            continue;
        EntityType* type = EntityTypes_Find(a_All->Types, className);
        if (type == nullptr || type->Kind != ENTITY_KIND_CLASS)
            continue;
        entity->Type = type;
        // At least one byte is requested, so a class of size 0 still gets a record.
        entity->UserData = Mem_AllocateClear(std::max<uint32_t>(type->Size, 1));
        // Records made before this point stay on their entities and are freed with the set.
        if (entity->UserData == nullptr)
        {
            Fail(ENTITY_ERR_BUILD, "class %s: out of memory for a record", type->Name);
            return false;
        }
    }
    NameIndex names;
    if (!names.Build(a_All))
    {
        Fail(ENTITY_ERR_BUILD, "out of memory for the name index");
        return false;
    }
    for (int32_t i = 0; i < a_All->Count; ++i)
    {
        geEntity* entity = a_All->Entities[i];
        if (entity->Type == nullptr)
            continue;
        for (int32_t p = 0; p < entity->NumPairs; ++p)
        {
            const EntityPair& pair = entity->Pairs[p];
            // Keys starting with '%' and the class name are not fields and are skipped.
            if (pair.Key[0] == '%' || Entity_SameText(pair.Key, "classname"))
                continue;
            const EntityField* field = EntityTypes_FindField(entity->Type, pair.Key);
            if (field == nullptr)
            {
                // Any key the class lacks fails the whole build.
                Fail(ENTITY_ERR_BUILD, "entity %d: class %s has no field %s", i, entity->Type->Name, pair.Key);
                return false;
            }
            if (!FillField(names, a_Models, entity->Type, *field, pair.Value,
                           static_cast<uint8_t*>(entity->UserData)))
            {
                Fail(ENTITY_ERR_BUILD, "entity %d: field %s of class %s cannot be filled", i, pair.Key,
                     entity->Type->Name);
                return false;
            }
        }
    }
    return true;
}

} // namespace

geEntitySet* EntitySet_CreateFromData(const void* a_Data, int32_t a_Size, const EntitySet_Models* a_Models)
{
    // Null data is allowed only with size 0, and such data then fails in ReadEntities.
    if (a_Size < 0 || (a_Data == nullptr && a_Size > 0))
    {
        Fail(ENTITY_ERR_BUILD, "entity data: no data");
        return nullptr;
    }
    EntityTypeSet* types = EntityTypes_Create();
    // The set of all entities owns both the entities and the type set.
    geEntitySet* all = types != nullptr ? NewSet(true, types) : nullptr;
    if (all == nullptr)
    {
        EntityTypes_Destroy(types);
        Fail(ENTITY_ERR_BUILD, "out of memory");
        return nullptr;
    }
    // The stages run in order and stop at the first failure: types need the entities, and records
    // need the types.
    if (!ReadEntities(a_Data, a_Size, all) || !BuildTypes(all) || !BuildRecords(all, a_Models, a_Size))
    {
        // Frees whatever the stages built, since the set owns it.
        EntitySet_Destroy(all);
        return nullptr;
    }
    return all;
}

void EntitySet_Destroy(geEntitySet* a_Set)
{
    if (a_Set == nullptr)
        return;
    if (a_Set->Owner)
    {
        // A non-owning set drops only its array, because its entities belong to the set of all.
        for (int32_t i = 0; i < a_Set->Count; ++i)
            FreeEntity(a_Set->Entities[i]);
        EntityTypes_Destroy(a_Set->Types);
    }
    Mem_Free(a_Set->Entities);
    Mem_Free(a_Set);
}

geEntity* geEntitySet_GetNextEntity(geEntitySet* a_Set, geEntity* a_Entity)
{
    if (a_Set == nullptr)
        return nullptr;
    int32_t next = 0;
    if (a_Entity != nullptr)
    {
        // Cached position: when a_Entity is the one returned last, the next index follows at once.
        // After index 4 is returned, passing that entity yields index 5 without a search.
        if (a_Set->Last >= 0 && a_Set->Last < a_Set->Count && a_Set->Entities[a_Set->Last] == a_Entity)
            next = a_Set->Last + 1;
        else
        {
            // Otherwise a linear search is made; an entity not in the set ends the walk with null.
            next = -1;
            for (int32_t i = 0; i < a_Set->Count; ++i)
                if (a_Set->Entities[i] == a_Entity)
                {
                    next = i + 1;
                    break;
                }
            if (next < 0)
                return nullptr;
        }
    }
    if (next >= a_Set->Count)
        return nullptr;
    // Remembered so that the next call in a forward walk skips the search.
    a_Set->Last = next;
    return a_Set->Entities[next];
}

bool EntitySet_CreateTable(const void* a_Data, int32_t a_Size, const EntitySet_Models* a_Models,
                           EntitySet_Table* a_Table)
{
    std::memset(a_Table, 0, sizeof *a_Table);
    // No data is not an error; the table stays empty with a Count of 0.
    if (a_Data == nullptr || a_Size == 0)
        return true;
    geEntitySet* all = EntitySet_CreateFromData(a_Data, a_Size, a_Models);
    if (all == nullptr)
        return false;
    // Slot 0 always holds the set of all entities, with no name.
    a_Table->Names[0] = nullptr;
    a_Table->Sets[0] = all;
    a_Table->Count = 1;
    for (int32_t i = 0; i < all->Count; ++i)
    {
        geEntity* entity = all->Entities[i];
        if (entity->Type == nullptr)
            continue;
        // Only entities with a record reach this point; each class gets its own set on its first
        // entity.
        geEntitySet* set = EntitySet_FindInTable(a_Table, entity->Type->Name);
        if (set == nullptr)
        {
            // When the table is full, entities of further classes stay only in the set of all.
            if (a_Table->Count == ENTITYSET_MAX_SETS)
                continue;
            // Class sets share the type set but own neither it nor the entities.
            set = NewSet(false, all->Types);
            if (set == nullptr)
            {
                EntitySet_DestroyTable(a_Table);
                Fail(ENTITY_ERR_BUILD, "out of memory for the class sets");
                return false;
            }
            // Stores the type's own name pointer, which lives in the shared type set.
            a_Table->Names[a_Table->Count] = entity->Type->Name;
            a_Table->Sets[a_Table->Count] = set;
            ++a_Table->Count;
        }
        if (!Append(set, entity))
        {
            EntitySet_DestroyTable(a_Table);
            Fail(ENTITY_ERR_BUILD, "out of memory for the class sets");
            return false;
        }
    }
    return true;
}

geEntitySet* EntitySet_FindInTable(const EntitySet_Table* a_Table, const char* a_ClassName)
{
    if (a_Table == nullptr || a_Table->Count == 0)
        return nullptr;
    // A null class name asks for the set of all entities.
    if (a_ClassName == nullptr)
        return a_Table->Sets[0];
    // The search starts at 1 because slot 0 has no name.
    for (int32_t i = 1; i < a_Table->Count; ++i)
        if (Entity_SameText(a_Table->Names[i], a_ClassName))
            return a_Table->Sets[i];
    return nullptr;
}

void EntitySet_DestroyTable(EntitySet_Table* a_Table)
{
    if (a_Table == nullptr)
        return;
    // Class sets first: the set of all entities owns what they list.
    for (int32_t i = a_Table->Count - 1; i >= 0; --i)
        EntitySet_Destroy(a_Table->Sets[i]);
    // Cleared so that a second destroy finds a Count of 0 and does nothing.
    std::memset(a_Table, 0, sizeof *a_Table);
}

bool geEntitySet_CheckClassLayout(const geEntitySet* a_Set, const char* a_ClassName,
                                  const geEntity_FieldLayout* a_Fields, int32_t a_FieldCount, size_t a_RecordSize)
{
    if (a_Set == nullptr || a_Set->Types == nullptr || a_ClassName == nullptr)
    {
        Fail(ENTITY_ERR_BUILD, "class %s: no entity set to check it against", a_ClassName ? a_ClassName : "(null)");
        return false;
    }
    // The lookup also finds built-in type names, but only a class passes the check.
    const EntityType* cls = EntityTypes_Find(a_Set->Types, a_ClassName);
    if (cls == nullptr || cls->Kind != ENTITY_KIND_CLASS)
    {
        Fail(ENTITY_ERR_BUILD, "class %s: the world defines no such class", a_ClassName);
        return false;
    }
    // Only the listed fields are checked; other fields of the class are not examined.
    for (int32_t i = 0; i < a_FieldCount; ++i)
    {
        const geEntity_FieldLayout& expected = a_Fields[i];
        const EntityField* field = EntityTypes_FindField(cls, expected.Name);
        if (field == nullptr)
        {
            Fail(ENTITY_ERR_BUILD, "class %s: field %s is not in the world's class", cls->Name, expected.Name);
            return false;
        }
        // Offsets must match exactly.
        if (field->Offset != expected.Offset)
        {
            Fail(ENTITY_ERR_BUILD, "class %s: field %s lies at %u in the world's class, at %zu in the record",
                 cls->Name, expected.Name, field->Offset, expected.Offset);
            return false;
        }
        // A negative expected kind skips the kind check.
        if (expected.Kind >= 0 && field->Type->Kind != expected.Kind)
        {
            Fail(ENTITY_ERR_BUILD, "class %s: field %s is of kind %d in the world's class, %d in the record",
                 cls->Name, expected.Name, field->Type->Kind, expected.Kind);
            return false;
        }
    }
    // The record may be smaller than the class but not larger, because records are allocated at
    // the class's size.
    if (a_RecordSize > cls->Size)
    {
        Fail(ENTITY_ERR_BUILD, "class %s: the record has %zu bytes, the world's class %u", cls->Name, a_RecordSize,
             cls->Size);
        return false;
    }
    return true;
}
