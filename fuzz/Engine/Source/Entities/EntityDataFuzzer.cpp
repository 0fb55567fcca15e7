// Fuzzes the entity-data reader: whatever builds is walked set by set, and
// every record field is read through its class's layout, text and record
// pointers followed, as the game reads them.
#include "Entities/Entity.h"
#include "Entities/EntitySet.h"
#include "Entities/EntityTypes.h"

#include <cstring>

namespace
{

// Elements of the table's model array. A model field read from a record is expected to point at
// one of these, so its Number can be read.
struct FakeModel
{
    int32_t Number;
};

// Touches every field of the entity's record at the offsets its class gives. The returned sum only
// keeps the reads in use.
uint32_t ReadRecord(const geEntity* a_Entity)
{
    uint32_t sum = 0;
    const EntityType* cls = a_Entity->Type;
    const uint8_t* record = static_cast<const uint8_t*>(geEntity_GetUserData(a_Entity));
    for (int32_t i = 0; i < cls->NumFields; ++i)
    {
        const EntityField& field = cls->Fields[i];
        const uint8_t* at = record + field.Offset;
        const void* pointer = nullptr;
        // Pointer fields are copied out with memcpy, which reads them whatever the alignment of
        // the field's offset.
        switch (field.Type->Kind)
        {
        case ENTITY_KIND_STRING:
            std::memcpy(&pointer, at, sizeof pointer);
            if (pointer != nullptr)
                sum += static_cast<uint32_t>(std::strlen(static_cast<const char*>(pointer)));
            break;
        case ENTITY_KIND_MODEL:
            std::memcpy(&pointer, at, sizeof pointer);
            if (pointer != nullptr)
                sum += static_cast<uint32_t>(static_cast<const FakeModel*>(pointer)->Number);
            break;
        case ENTITY_KIND_CLASS:
            // The target's record is of the field's class: its last byte is readable.
            std::memcpy(&pointer, at, sizeof pointer);
            if (pointer != nullptr && field.Type->Size > 0)
                sum += static_cast<const uint8_t*>(pointer)[field.Type->Size - 1];
            break;
        default:
            // Every other kind has each byte of its field size added.
            for (uint32_t b = 0; b < EntityTypes_FieldSize(field.Type); ++b)
                sum += at[b];
        }
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    if (a_Size > 1 << 18)
        return 0;
    // Eight models numbered 0 to 7 are handed to the table builder with their stride,
    // sizeof(FakeModel).
    FakeModel models[8];
    for (int32_t i = 0; i < 8; ++i)
        models[i].Number = i;
    const EntitySet_Models table_models = {models, sizeof(FakeModel), 8};
    EntitySet_Table table;
    // Returns at once when the bytes cannot be built into a table.
    if (!EntitySet_CreateTable(a_Data, static_cast<int32_t>(a_Size), &table_models, &table))
        return 0;
    uint32_t sum = 0;
    for (int32_t s = 0; s < table.Count; ++s)
    {
        geEntitySet* set = EntitySet_FindInTable(&table, table.Names[s]);
        // Iteration starts from null and ends when the next entity is null.
        for (geEntity* e = geEntitySet_GetNextEntity(set, nullptr); e != nullptr; e = geEntitySet_GetNextEntity(set, e))
        {
            char name[16];
            // The name goes into a 16-byte buffer. Both the call's result and the length of the
            // name are added.
            sum += static_cast<uint32_t>(geEntity_GetName(e, name, sizeof name)) + static_cast<uint32_t>(std::strlen(name));
            if (const char* cls = geEntity_GetValue(e, "classname"))
                sum += static_cast<uint32_t>(std::strlen(cls));
            if (e->Type != nullptr)
                sum += ReadRecord(e);
        }
    }
    // The volatile store keeps the sum used, so the reads are not optimised away.
    volatile uint32_t sink = sum;
    (void)sink;
    EntitySet_DestroyTable(&table);
    return 0;
}
