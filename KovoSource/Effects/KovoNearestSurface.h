// The nearest wall, floor or ceiling around a point: level objects that
// stick to a surface (beams, auto-placed actors) cast rays from the point
// and keep the closest hit.
#pragma once

#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"

class CKovoSubLevel;

class CKovoNearestSurface
{
public:
    // Rays from a_Point − d to a_Point + a_Reach · d for each of the
    // a_Count directions, against the world's solid, window, clip and
    // flag-4 contents and its models. The hit closest to a_Point wins (the
    // first of equals); false when no ray hits.
    static bool Find(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel, const Vec3d& a_Point, const Vec3d* a_Directions,
                     int a_Count, float a_Reach, Vec3d& a_Hit, Vec3d& a_Normal);
};
