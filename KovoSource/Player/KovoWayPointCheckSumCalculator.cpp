// The checksum over way-point entity records.
#include "KovoWayPointCheckSumCalculator.h"

#include "KovoGrobberPathPointEntity.h"
#include "KovoWayPointCacheFile.h"

void CKovoWayPointCheckSumCalculator::AddEntity(const KovoGrobberPathPointEntity* a_Entity, bool a_WithNeighbours)
{
    if (a_Entity == nullptr)
        return;
    // Origin and SubSystem go through the cache file's little-endian writers, so the bytes fed to
    // the checksum are the same on any host.
    uint8_t origin[12];
    // The bytes as the entity stores them, in file order.
    CKovoWayPointCacheFile::PutFloat32(origin + 0, a_Entity->Origin.x);
    CKovoWayPointCacheFile::PutFloat32(origin + 4, a_Entity->Origin.y);
    CKovoWayPointCacheFile::PutFloat32(origin + 8, a_Entity->Origin.z);
    AddBytes(origin, sizeof origin);
    AddString(a_Entity->Name);
    uint8_t subSystem[4];
    CKovoWayPointCacheFile::PutInt32(subSystem, a_Entity->SubSystem);
    AddBytes(subSystem, sizeof subSystem);
    if (!a_WithNeighbours)
        return;
    // Neighbours are added with false, so the recursion stops after one level; a null neighbour
    // adds nothing, and the four are always taken in the same order.
    AddEntity(a_Entity->Neighbour1, false);
    AddEntity(a_Entity->Neighbour2, false);
    AddEntity(a_Entity->Neighbour3, false);
    AddEntity(a_Entity->Neighbour4, false);
}
