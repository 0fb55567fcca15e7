// The id of a way point: its index in the list of its way-point system.
#pragma once

#include <cstdint>

class CKovoWayPointId
{
public:
    CKovoWayPointId() = default;
    explicit CKovoWayPointId(int32_t a_Index) : m_Index(a_Index) {}

    bool IsValid() const { return m_Index != -1; }
    int32_t GetIndex() const { return m_Index; }
    void Invalidate() { m_Index = -1; }

    bool operator==(const CKovoWayPointId& a_Other) const { return m_Index == a_Other.m_Index; }
    bool operator!=(const CKovoWayPointId& a_Other) const { return m_Index != a_Other.m_Index; }

private:
    int32_t m_Index = -1;
};

inline const CKovoWayPointId INVALID_WAYPOINT_ID;
