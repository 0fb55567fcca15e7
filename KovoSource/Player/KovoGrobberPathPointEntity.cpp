// The layout check of the way-point entity record.
#include "KovoGrobberPathPointEntity.h"

#include "Entities/EntitySet.h"

// Returns whether the set's KOVO_GROBBER_PATH_POINT_CLASS matches KovoGrobberPathPointEntity. The
// field table, its entry count and the struct size all go to geEntitySet_CheckClassLayout.
bool CheckGrobberPathPointLayout(const geEntitySet* a_Set)
{
    static const geEntity_FieldLayout fields[] = {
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
    // The count is taken from the array size, so it follows any change to the table; for the nine
    // entries here it is 9.
    return geEntitySet_CheckClassLayout(a_Set, KOVO_GROBBER_PATH_POINT_CLASS, fields,
                                        static_cast<int32_t>(sizeof fields / sizeof fields[0]),
                                        sizeof(KovoGrobberPathPointEntity));
}
