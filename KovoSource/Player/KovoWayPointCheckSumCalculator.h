// The checksum that ties a way-point cache file to the level's way-point
// entities: their positions, names, partitions and explicit neighbours.
#pragma once

#include "KovoCheckSumCalculator.h"

struct KovoGrobberPathPointEntity;

class CKovoWayPointCheckSumCalculator : public CKovoCheckSumCalculator
{
public:
    CKovoWayPointCheckSumCalculator() = default;
    ~CKovoWayPointCheckSumCalculator() override = default;

    // Origin (12 bytes), Name without its zero, SubSystem (4 bytes), then
    // with neighbours the same fields of each neighbour (without theirs).
    // Kind and Door stay out. Nothing for null.
    void AddEntity(const KovoGrobberPathPointEntity* a_Entity, bool a_WithNeighbours);
};
