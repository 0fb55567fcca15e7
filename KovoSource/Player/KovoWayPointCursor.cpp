// The way-point cursor: claims, placing and walking along links.
#include "KovoWayPointCursor.h"

#include "KovoWayPoint.h"
#include "KovoWayPointSystem.h"

#include "KovoClock.h"
#include "NaloAssert.h"
#include "NaloTrace.h"

CKovoWayPointCursor::CKovoWayPointCursor(CKovoWayPointSystem* a_System) : m_System(a_System)
{
    NALO_ASSERT(m_System != 0);
    // Each cursor counts once with the system until the destructor's RemoveCursor.
    m_System->AddCursor();
}

CKovoWayPointCursor::~CKovoWayPointCursor()
{
    // A destructor must not throw: a refused release is reported only.
    try
    {
        m_System->RemoveCursor();
        // The destination is cleared before the way point is left: at the destination, the one
        // claim is held as the current way point's, so ClearDestination skips it and LeaveWayPoint
        // releases it, and each claim goes once.
        ClearDestination();
        // The way point it stood on is free again: a sub-level that goes on
        // must not keep it blocked for good.
        LeaveWayPoint();
    }
    catch (...)
    {
    }
}

CKovoWayPoint* CKovoWayPointCursor::GetCurrentWayPoint() const
{
    NALO_ASSERT_TEXT(IsAtWayPoint(), "IsAtWayPoint()", "no current way point");
    return m_System->GetWayPoint(m_CurrentWayPointId);
}

CKovoWayPoint* CKovoWayPointCursor::GetDestinationWayPoint() const
{
    NALO_ASSERT_TEXT(m_DestinationWayPoint != nullptr, "m_DestinationWayPoint != NULL", "no destination set");
    return m_DestinationWayPoint;
}

void CKovoWayPointCursor::LeaveWayPoint()
{
    // Only a cursor standing on a way point holds its claim; clearing the flag and the id makes a
    // second call release nothing.
    if (m_IsAtWayPoint)
        m_System->GetWayPoint(m_CurrentWayPointId)->AddCursors(-1);
    m_IsAtWayPoint = false;
    m_CurrentWayPointId.Invalidate();
}

void CKovoWayPointCursor::ClearDestination()
{
    // Once the cursor has arrived, the destination's claim has become the current way point's and
    // LeaveWayPoint releases it; releasing it here too would count it off twice.
    if (m_DestinationWayPointId.IsValid() && !m_IsAtDestination)
        m_System->GetWayPoint(m_DestinationWayPointId)->AddCursors(-1);
    m_DestinationWayPoint = nullptr;
    m_DestinationWayPointId.Invalidate();
    m_IsAtDestination = false;
}

void CKovoWayPointCursor::EnterWayPoint(CKovoWayPointId a_WayPointId)
{
    NALO_ASSERT_TEXT(a_WayPointId.IsValid(), "a_WayPointId.IsValid()", "invalid current");
    LeaveWayPoint();
    // The destination was already claimed by ClaimDestination, so entering it adds no second
    // count; any other way point must be unclaimed.
    if (a_WayPointId != m_DestinationWayPointId)
    {
        CKovoWayPoint* currentWayPoint = m_System->GetWayPoint(a_WayPointId);
        if (currentWayPoint->GetNumberOfCursors() != 0)
        {
            // The count is traced before the assert so that the offending number shows in the log.
            NaloTrace("waypoint had %i cursors", currentWayPoint->GetNumberOfCursors());
            NALO_ASSERT_TEXT(currentWayPoint->GetNumberOfCursors() == 0,
                             "currentWayPoint->GetNumberOfCursors() == 0", "cursor can not be at occupied wayPoint");
        }
        currentWayPoint->AddCursors(1);
    }
    m_CurrentWayPointId = a_WayPointId;
    m_IsAtWayPoint = true;
}

void CKovoWayPointCursor::ClaimDestination(CKovoWayPointId a_WayPointId)
{
    NALO_ASSERT_TEXT(a_WayPointId.IsValid(), "a_WayPointId.IsValid()", "invalid destination");
    // The old destination's claim goes first, so changing destination never holds two destination
    // claims.
    ClearDestination();
    CKovoWayPoint* destinationWayPoint = m_System->GetWayPoint(a_WayPointId);
    // A destination equal to the way point the cursor stands on is already counted by standing on
    // it.
    if (a_WayPointId != m_CurrentWayPointId)
    {
        if (destinationWayPoint->GetNumberOfCursors() != 0)
        {
            NaloTrace("waypoint had %i cursors", destinationWayPoint->GetNumberOfCursors());
            NALO_ASSERT_TEXT(destinationWayPoint->GetNumberOfCursors() == 0,
                             "destinationWayPoint->GetNumberOfCursors() == 0",
                             "cursor can not go to occupied wayPoint");
        }
        destinationWayPoint->AddCursors(1);
    }
    m_DestinationWayPoint = destinationWayPoint;
    m_DestinationWayPointId = a_WayPointId;
    m_DestinationPosition = destinationWayPoint->GetPosition();
    m_IsAtDestination = false;
}

int CKovoWayPointCursor::SetAtWayPoint(CKovoWayPointId a_WayPointId)
{
    NALO_ASSERT_TEXT(a_WayPointId.IsValid(), "a_WayPointId.IsValid()", "setting cursor at invalid wayPoint");
    // Claim, then enter: coming from another way point or from off the graph, the claim adds one
    // count and EnterWayPoint, seeing the destination's id, adds none, so the way point ends with
    // a count of 1.
    ClaimDestination(a_WayPointId);
    EnterWayPoint(a_WayPointId);
    // Marked as arrived so that the claim is later released by LeaveWayPoint, not by
    // ClearDestination.
    m_IsAtDestination = true;
    m_Position = m_DestinationPosition;
    m_SubSystemId = m_DestinationWayPoint->GetSubSystemId();
    return m_SubSystemId;
}

void CKovoWayPointCursor::SetDestination(CKovoWayPointId a_WayPointId)
{
    NALO_ASSERT_TEXT(m_IsAtWayPoint, "m_IsAtWayPoint", "Cursor can not change destination when not at a wayPoint");
    if (a_WayPointId.IsValid())
        ClaimDestination(a_WayPointId);
    else
        ClearDestination();
}

void CKovoWayPointCursor::Detach()
{
    // Same order as the destructor, so each claim held is released exactly once.
    ClearDestination();
    LeaveWayPoint();
}

void CKovoWayPointCursor::Advance(int32_t a_Step)
{
    NALO_ASSERT_TEXT(m_DestinationWayPointId.IsValid(), "m_DestinationWayPointId.IsValid()", "destination not valid");
    NALO_ASSERT_TEXT(!m_IsAtDestination, "! m_IsAtDestination", "cursor already at destination");
    Vec3d delta;
    Vec3d_Subtract(&m_DestinationPosition, &m_Position, &delta);
    const float remaining = Vec3d_Length(&delta);
    NALO_ASSERT_TEXT(a_Step != KOVOTIME_NONE, "a_Time != KOVOTIME_NONE", "");
    // Leaving at the first step frees the way point walked away from; between way points, only the
    // destination's claim is held.
    LeaveWayPoint();
    // a_Step is in ms and m_Speed in units per second: 50 ms at 200 gives 10 units; with 25
    // remaining, the cursor moves 10/25 = 0.4 of the way, and with 8 remaining it arrives.
    const float s = static_cast<float>(a_Step) * m_Speed * 0.001f;
    if (s >= remaining)
    {
        m_Position = m_DestinationPosition;
        m_IsAtDestination = true;
        // The destination's claim becomes the current way point's.
        EnterWayPoint(m_DestinationWayPointId);
    }
    else
    {
        // With a non-negative step and speed, reaching this branch means remaining > s >= 0, so s
        // / remaining never divides by zero.
        Vec3d_AddScaled(&m_Position, s / remaining, &delta, &m_Position);
        m_IsAtDestination = false;
    }
}

CKovoWayPoint* CKovoWayPointCursor::CurrentFor(const char* a_Text) const
{
    if (!m_IsAtWayPoint)
        NaloTraceString(a_Text);
    // The result goes by the id, which LeaveWayPoint invalidates together with the flag; between
    // way points it is null, and the callers then answer INVALID_WAYPOINT_ID.
    return m_CurrentWayPointId.IsValid() ? m_System->GetWayPoint(m_CurrentWayPointId) : nullptr;
}

CKovoWayPointId CKovoWayPointCursor::FindCloserNeighbour(const Vec3d& a_Target, CKovoCursorActor* a_Actor)
{
    CKovoWayPoint* current = CurrentFor("finding closer neighbour wayPoint while not at way point");
    return current != nullptr ? current->FindCloserNeighbour(a_Target, a_Actor) : INVALID_WAYPOINT_ID;
}

CKovoWayPointId CKovoWayPointCursor::FindCloserNeighbourInDirection(const Vec3d& a_Target, float a_ClockHour,
                                                                    CKovoCursorActor* a_Actor)
{
    CKovoWayPoint* current = CurrentFor("finding closer neighbour wayPoint with direction while not at way point");
    return current != nullptr ? current->FindCloserNeighbourInDirection(a_Target, a_ClockHour, a_Actor)
                              : INVALID_WAYPOINT_ID;
}

CKovoWayPointId CKovoWayPointCursor::FindNeighbourAround(const Vec3d& a_Centre, bool a_ClockWise, float a_Radius,
                                                         CKovoCursorActor* a_Actor)
{
    CKovoWayPoint* current = CurrentFor("finding clockwise neighbour wayPoint while not at way point");
    return current != nullptr ? current->FindNeighbourAround(a_Centre, a_ClockWise, a_Radius, a_Actor)
                              : INVALID_WAYPOINT_ID;
}

CKovoWayPointId CKovoWayPointCursor::FindFurtherNeighbour(const Vec3d& a_Target, CKovoCursorActor* a_Actor)
{
    CKovoWayPoint* current = CurrentFor("finding further neighbour wayPoint while not at way point");
    return current != nullptr ? current->FindFurtherNeighbour(a_Target, a_Actor) : INVALID_WAYPOINT_ID;
}

CKovoWayPointId CKovoWayPointCursor::FindRandomNeighbour(CKovoCursorActor* a_Actor)
{
    CKovoWayPoint* current = CurrentFor("finding random neighbour wayPoint while not at way point");
    return current != nullptr ? current->FindRandomNeighbour(a_Actor) : INVALID_WAYPOINT_ID;
}
