// The place of one cursor actor on the way-point graph: the way point it
// stands on, the one it walks to and its position on the link between
// them. It claims the way point it stands on and the one it heads for, so
// that no two cursors share a way point and paths route around them.
#pragma once

#include "KovoWayPointId.h"

#include "NaloObject.h"

#include "Engine/Vec3d.h"

#include <cstdint>

class CKovoCursorActor;
class CKovoWayPoint;
class CKovoWayPointSystem;

class CKovoWayPointCursor : public CNaloObject
{
public:
    // Registers with the system; on no way point yet.
    explicit CKovoWayPointCursor(CKovoWayPointSystem* a_System);
    // Unregisters and gives up every claim it holds.
    ~CKovoWayPointCursor() override;

    CKovoWayPointCursor(const CKovoWayPointCursor&) = delete;
    CKovoWayPointCursor& operator=(const CKovoWayPointCursor&) = delete;

    CKovoWayPointSystem* GetWayPointSystem() const { return m_System; }
    const Vec3d& GetPosition() const { return m_Position; }
    const Vec3d& GetDestinationPosition() const { return m_DestinationPosition; }
    CKovoWayPointId GetDestinationWayPointId() const { return m_DestinationWayPointId; }
    // Invalid while between way points.
    CKovoWayPointId GetWayPointId() const { return m_CurrentWayPointId; }
    bool IsAtWayPoint() const { return m_IsAtWayPoint; }
    bool IsAtDestination() const { return m_IsAtDestination; }
    float GetSpeed() const { return m_Speed; }
    int GetSubSystemId() const { return m_SubSystemId; }
    // Asserts "IsAtWayPoint()".
    CKovoWayPoint* GetCurrentWayPoint() const;
    // Asserts "m_DestinationWayPoint != NULL".
    CKovoWayPoint* GetDestinationWayPoint() const;

    // Units per second along links.
    void SetSpeed(float a_Speed) { m_Speed = a_Speed; }
    // Stands on the way point (claimed once); its subsystem id.
    int SetAtWayPoint(CKovoWayPointId a_WayPointId);
    // Only while on a way point; an invalid id clears the destination.
    void SetDestination(CKovoWayPointId a_WayPointId);
    void ClearDestination();
    void LeaveWayPoint();
    // Off the graph: no claim is held afterwards.
    void Detach();
    // Walks a_Step ms towards the destination; arriving stands it on it.
    void Advance(int32_t a_Step);

    // The current way point's choices (traced when between way points, then invalid).
    CKovoWayPointId FindCloserNeighbour(const Vec3d& a_Target, CKovoCursorActor* a_Actor);
    CKovoWayPointId FindCloserNeighbourInDirection(const Vec3d& a_Target, float a_ClockHour,
                                                   CKovoCursorActor* a_Actor);
    CKovoWayPointId FindNeighbourAround(const Vec3d& a_Centre, bool a_ClockWise, float a_Radius,
                                        CKovoCursorActor* a_Actor);
    CKovoWayPointId FindFurtherNeighbour(const Vec3d& a_Target, CKovoCursorActor* a_Actor);
    CKovoWayPointId FindRandomNeighbour(CKovoCursorActor* a_Actor);

private:
    void EnterWayPoint(CKovoWayPointId a_WayPointId);
    void ClaimDestination(CKovoWayPointId a_WayPointId);
    // The current way point, tracing a_Text when the cursor stands on none.
    CKovoWayPoint* CurrentFor(const char* a_Text) const;

    CKovoWayPointSystem* m_System;
    CKovoWayPoint* m_DestinationWayPoint = nullptr;
    CKovoWayPointId m_DestinationWayPointId;
    Vec3d m_DestinationPosition = {0.0f, 0.0f, 0.0f};
    bool m_IsAtDestination = false;
    CKovoWayPointId m_CurrentWayPointId;
    bool m_IsAtWayPoint = false;
    float m_Speed = 0.0f;
    Vec3d m_Position = {0.0f, 0.0f, 0.0f};
    int m_SubSystemId = -1;
};
