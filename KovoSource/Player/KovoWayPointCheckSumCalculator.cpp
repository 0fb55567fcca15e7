// The checksum over way-point entity records.
#include "KovoWayPointCheckSumCalculator.h"

#include "KovoGrobberPathPointEntity.h"

#include <cstring>

namespace
{
// The bytes of a 32-bit value in file order (little-endian), whatever the host.
void PutLittleEndian(uint8_t* a_Out, uint32_t a_Value)
{
    a_Out[0] = static_cast<uint8_t>(a_Value);
    a_Out[1] = static_cast<uint8_t>(a_Value >> 8);
    a_Out[2] = static_cast<uint8_t>(a_Value >> 16);
    a_Out[3] = static_cast<uint8_t>(a_Value >> 24);
}

uint32_t FloatBits(float a_Value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &a_Value, sizeof bits);
    return bits;
}
} // namespace

void CKovoWayPointCheckSumCalculator::AddEntity(const KovoGrobberPathPointEntity* a_Entity, bool a_WithNeighbours)
{
    if (a_Entity == nullptr)
        return;
    uint8_t origin[12];
    PutLittleEndian(origin + 0, FloatBits(a_Entity->Origin.x));
    PutLittleEndian(origin + 4, FloatBits(a_Entity->Origin.y));
    PutLittleEndian(origin + 8, FloatBits(a_Entity->Origin.z));
    AddBytes(origin, sizeof origin);
    AddString(a_Entity->Name);
    uint8_t subSystem[4];
    PutLittleEndian(subSystem, static_cast<uint32_t>(a_Entity->SubSystem));
    AddBytes(subSystem, sizeof subSystem);
    if (!a_WithNeighbours)
        return;
    AddEntity(a_Entity->Neighbour1, false);
    AddEntity(a_Entity->Neighbour2, false);
    AddEntity(a_Entity->Neighbour3, false);
    AddEntity(a_Entity->Neighbour4, false);
}
