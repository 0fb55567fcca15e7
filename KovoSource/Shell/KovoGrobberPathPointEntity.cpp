// The layout check of the way-point entity record.
#include "KovoGrobberPathPointEntity.h"

#include "Entities/EntitySet.h"

#include <iterator>

namespace
{
// Entries follow the struct's member order, each with the kind the loader must report for it; the
// four neighbours are class links to other way points and Door is a model.
const geEntity_FieldLayout c_PathPointFields[] = {
    GE_ENTITY_FIELD(KovoGrobberPathPointEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoGrobberPathPointEntity, Name, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoGrobberPathPointEntity, SubSystem, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoGrobberPathPointEntity, Kind, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoGrobberPathPointEntity, Neighbour1, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(KovoGrobberPathPointEntity, Neighbour2, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(KovoGrobberPathPointEntity, Neighbour3, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(KovoGrobberPathPointEntity, Neighbour4, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(KovoGrobberPathPointEntity, Door, ENTITY_KIND_MODEL),
};
} // namespace

// The count comes from the array itself, so adding an entry needs no other change; the size is the
// struct's, 72 bytes by the header's assertion.
const CEntityLayout g_GrobberPathPointLayout = {c_PathPointFields, static_cast<int32_t>(std::size(c_PathPointFields)),
                                                sizeof(KovoGrobberPathPointEntity)};

bool CheckGrobberPathPointLayout(const geEntitySet* a_Set)
{
    // Uses the same table the entity list gets through g_GrobberPathPointLayout, so both checks
    // describe one record.
    return geEntitySet_CheckClassLayout(a_Set, KOVO_GROBBER_PATH_POINT_CLASS, g_GrobberPathPointLayout.Fields,
                                        g_GrobberPathPointLayout.FieldCount, g_GrobberPathPointLayout.RecordSize);
}
