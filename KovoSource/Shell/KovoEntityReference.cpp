// Referenced entity records are read only through a layout their class has.
#include "KovoEntityReference.h"

#include "Engine/Vec3d.h"
#include "Entities/Entity.h"
#include "Entities/EntitySet.h"
#include "World/World.h"

namespace
{
// The only shape HasOrigin checks: a Vec3d at offset 0.
struct OriginRecord
{
    Vec3d Origin;
};
} // namespace

// Walks the entity set that the world returns for a null name, looking for the entity whose user
// data is a_Record, then checks the class named by that entity's classname value. Returns false
// for a null record, a missing set, or a record that no entity in the set has. The cost grows with
// the set's size.
bool CKovoEntityReference::HasLayout(geWorld* a_World, const void* a_Record, const geEntity_FieldLayout* a_Fields,
                                     int32_t a_FieldCount, size_t a_RecordSize)
{
    geEntitySet* all = geWorld_GetEntitySet(a_World, nullptr);
    if (all == nullptr || a_Record == nullptr)
        return false;
    for (geEntity* entity = geEntitySet_GetNextEntity(all, nullptr); entity != nullptr;
         entity = geEntitySet_GetNextEntity(all, entity))
        if (geEntity_GetUserData(entity) == a_Record)
        {
            const char* className = geEntity_GetValue(entity, "classname");
            return className != nullptr &&
                   geEntitySet_CheckClassLayout(all, className, a_Fields, a_FieldCount, a_RecordSize);
        }
    return false;
}

bool CKovoEntityReference::HasOrigin(geWorld* a_World, const void* a_Record)
{
    // Static, so the layout is built once.
    static const geEntity_FieldLayout fields[] = {GE_ENTITY_FIELD(OriginRecord, Origin, ENTITY_KIND_POINT)};
    return HasLayout(a_World, a_Record, fields, 1, sizeof(OriginRecord));
}
