// Checks on the records that level entities reference (a bolt's end point, a
// decal's normal, the planetoids' corona template): the entity loader only
// makes sure the record belongs to the class the level declares for the
// field, so before a record is read through a layout of ours, the world's
// class of that record must be checked to have it.
#pragma once

#include <cstddef>
#include <cstdint>

struct geEntity_FieldLayout;
struct geWorld;

class CKovoEntityReference
{
public:
    // True when a_Record is the record of one of a_World's entities whose
    // class has the fields at their offsets and kinds and is at least
    // a_RecordSize bytes.
    static bool HasLayout(geWorld* a_World, const void* a_Record, const geEntity_FieldLayout* a_Fields,
                          int32_t a_FieldCount, size_t a_RecordSize);
    // The record starts with its position, a point named "Origin".
    static bool HasOrigin(geWorld* a_World, const void* a_Record);
};
