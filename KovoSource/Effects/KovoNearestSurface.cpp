/*
 * Finds the nearest surface with one collision query per direction, keeping the closest impact
 * point and its plane normal. The outputs are written only when some ray hits, so with no hit, or
 * with a_Count of zero or less, they keep the caller's values.
 */
#include "KovoNearestSurface.h"

#include "KovoCollision.h"
#include "KovoSubLevel.h"

bool CKovoNearestSurface::Find(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel, const Vec3d& a_Point,
                               const Vec3d* a_Directions, int a_Count, float a_Reach, Vec3d& a_Hit, Vec3d& a_Normal)
{
    bool found = false;
    float best = 0.0f;
    for (int i = 0; i < a_Count; ++i)
    {
        const Vec3d& d = a_Directions[i];
        // Each ray gets a fresh query, so no result from an earlier ray carries over.
        CKovoCollision query(a_SubLevel);
        query.m_TestModels = true;
        query.m_Contents1 = query.m_Contents2 = query.m_Contents4 = query.m_Contents64 = true;
        query.m_TestActors = false;
        query.m_TestPlayer = false;
        query.m_ImpactOffset = 0.0f;
        // The ray starts one direction length behind the point, so a surface at the point itself
        // is still met.
        const Vec3d from = {a_Point.x - d.x, a_Point.y - d.y, a_Point.z - d.z};
        const Vec3d to = {a_Point.x + a_Reach * d.x, a_Point.y + a_Reach * d.y, a_Point.z + a_Reach * d.z};
        if (!query.Check(from, to))
            continue;
        const float distance = Vec3d_Distance(&a_Point, &query.m_ImpactPoint);
        if (!found || distance < best)
        {
            found = true;
            best = distance;
            a_Hit = query.m_ImpactPoint;
            a_Normal = query.m_Collision.Plane.Normal;
        }
    }
    return found;
}
