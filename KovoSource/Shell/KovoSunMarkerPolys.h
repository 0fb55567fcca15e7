// The marker boxes drawn around the level's "Sun" entities while path
// rendering is on: one global list of lasting user polygons, made on the
// first request and dropped when path rendering goes off.
#pragma once

#include "NaloGeometry.h"
#include "NaloRCPointer.h"

bool SunMarkerPolyListExists();
// The list, made empty on the first call.
CNaloUserPolyList* GetSunMarkerPolyList();
// Frees the list (the polygons must already be out of their world).
void DeleteSunMarkerPolyList();

// Has the sub-level take every marker polygon out of its engine world
// (CKovoSubLevel::RemoveUserPolys with the list, which does nothing without a
// world), then frees the list. Asserts "m_Pointer" for a null sub-level.
template <class TSubLevel>
void RemoveSunMarkerPolys(CNaloRCPointer<TSubLevel> a_SubLevel)
{
    TSubLevel* subLevel = a_SubLevel.operator->();
    if (SunMarkerPolyListExists())
        subLevel->RemoveUserPolys(*GetSunMarkerPolyList());
    DeleteSunMarkerPolyList();
}
