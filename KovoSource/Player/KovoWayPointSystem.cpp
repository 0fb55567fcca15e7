// The way-point graph: registry, subsystem numbering, path query, look-ups.
#include "KovoWayPointSystem.h"

#include "IKovoNavigationSubLevel.h"

#include "KovoDebugSwitches.h"
#include "NaloAssert.h"
#include "NaloTrace.h"

namespace
{
// Way points at or beyond this distance from the player are not drawn by RenderNear.
constexpr float c_RenderDistance = 2000.0f;
}

CKovoWayPointSystem::CKovoWayPointSystem() = default;

CKovoWayPointSystem::~CKovoWayPointSystem()
{
    // A destructor must not throw: the failed check is reported and the way
    // points go all the same.
    try
    {
        NALO_ASSERT(m_NrCursors==0);
    }
    catch (...)
    {
    }
    DeleteWayPoints();
}

// The list owns each way point, so clearing it destroys them.
void CKovoWayPointSystem::DeleteWayPoints() { m_WayPoints.clear(); }

void CKovoWayPointSystem::AddWayPoint(CKovoWayPoint* a_WayPoint)
{
    NALO_ASSERT(a_WayPoint != 0);
    // GetWayPoint indexes the list by id, so the id handed in must equal the position taken here.
    m_WayPoints.emplace_back(a_WayPoint);
}

void CKovoWayPointSystem::RemoveCursor()
{
    // Lowered first, then checked, so a surplus call is reported once the count goes negative.
    --m_NrCursors;
    NALO_ASSERT(m_NrCursors >= 0);
}

CKovoWayPoint* CKovoWayPointSystem::GetWayPoint(CKovoWayPointId a_Index) const
{
    if (!a_Index.IsValid())
    {
        NaloTrace("Trying to get invalid way point from WPSystem.");
        NALO_ASSERT(a_Index.IsValid());
    }
    NALO_ASSERT_TEXT(a_Index.GetIndex() < GetNrWayPoints(), "a_Index<m_WayPoints->Count()", "");
    NALO_ASSERT_TEXT(a_Index.GetIndex() >= 0, "a_Index>=0 && a_Index<Count()", "");
    return m_WayPoints[static_cast<size_t>(a_Index.GetIndex())].get();
}

void CKovoWayPointSystem::AssignSubSystemIds()
{
    // Every id is reset first, so ids read from the level or left by an earlier numbering do not
    // count as already numbered.
    for (auto& wayPoint : m_WayPoints)
        wayPoint->SetSubSystemId(-1);
    int counter = 0;
    for (auto& wayPoint : m_WayPoints)
    {
        // A way point still at -1 after the earlier spreads starts the next number; spreading it
        // is left to SpreadSubSystemId.
        if (wayPoint->GetSubSystemId() != -1)
            continue;
        wayPoint->SpreadSubSystemId(counter);
        ++counter;
    }
}

bool CKovoWayPointSystem::FindPath(CKovoWayPoint* a_WayPoint1, CKovoWayPoint* a_WayPoint2, CKovoWayPointId& a_Next)
{
    // Every false return leaves a_Next invalid.
    a_Next = INVALID_WAYPOINT_ID;
    NALO_ASSERT(a_WayPoint1 != 0);
    NALO_ASSERT(a_WayPoint2 != 0);
    const char* reason = nullptr;
    if (a_WayPoint1 == a_WayPoint2)
        reason = ": same way point";
    else if (a_WayPoint1->GetSubSystemId() != a_WayPoint2->GetSubSystemId())
        reason = ": different subsystems";
    else
    {
        // The start carries the caller's own claim, which must not block it.
        a_WayPoint1->AddCursors(-1);
        // Flooding from the destination labels way points by their step count to it. The
        // destination is labelled directly and is never tested for claims.
        const bool reached = FloodDistances(a_WayPoint2, a_WayPoint1);
        a_WayPoint1->AddCursors(1);
        if (reached)
        {
            // The next step is picked from the labels the flood has just set.
            CKovoWayPoint* neighbourWayPoint = a_WayPoint1->GetLowestFloodNeighbour();
            NALO_ASSERT(neighbourWayPoint != 0);
            a_Next = neighbourWayPoint->GetWayPointId();
            return true;
        }
        reason = ": all paths blocked";
    }
    if (GET_GLOBAL_SETTING_DebugWayPoint().GetInt() != 0)
        NaloTraceString("Can not create path between " + a_WayPoint1->GetDebugText() + " and " +
                        a_WayPoint2->GetDebugText() + reason);
    return false;
}

bool CKovoWayPointSystem::FloodDistances(CKovoWayPoint* a_Origin, CKovoWayPoint* a_Target)
{
    // -1 marks a way point as unvisited, so every label from a previous flood is cleared.
    for (auto& wayPoint : m_WayPoints)
        wayPoint->SetFloodDistance(-1);
    a_Origin->SetFloodDistance(0);
    std::vector<CKovoWayPoint*> queue{a_Origin};
    bool found = false;
    // The queue grows while it is read, so an index is used: push_back may reallocate, which would
    // invalidate iterators.
    for (size_t position = 0; position < queue.size(); ++position)
    {
        CKovoWayPoint* p = queue[position];
        for (int slot = 0; slot < MAX_WAYPOINT_LINKS; ++slot)
        {
            const CKovoWayPointId link = p->GetLink(slot);
            if (!link.IsValid())
                continue;
            CKovoWayPoint* q = GetWayPoint(link);
            // Claimed way points are neither labelled nor expanded, so no path runs through them.
            if (q->GetFloodDistance() != -1 || q->GetNumberOfCursors() != 0)
                continue;
            q->SetFloodDistance(p->GetFloodDistance() + 1);
            // The target is labelled but never queued, and once it is found nothing more is
            // queued. For example, a chain O-A-T gives O 0, A 1 and T 2.
            if (q == a_Target)
                found = true;
            else if (!found)
                queue.push_back(q);
        }
    }
    return found;
}

template <typename Accept>
CKovoWayPointId CKovoWayPointSystem::FindNearest(const Vec3d& a_Position, float a_MaxDistance, Accept a_Accept) const
{
    // Starts invalid, so the first accepted way point is taken whatever bestDistance holds.
    CKovoWayPointId best;
    float bestDistance = 0.0f;
    for (const auto& wayPoint : m_WayPoints)
    {
        const float d = wayPoint->DistanceTo(a_Position);
        // Written as !(d < max) so that a NaN distance is rejected as well; a_Accept runs only for
        // way points below the maximum.
        if (!(d < a_MaxDistance) || !a_Accept(*wayPoint, d))
            continue;
        if (!best.IsValid() || d < bestDistance)
        {
            best = wayPoint->GetWayPointId();
            bestDistance = d;
        }
    }
    return best;
}

CKovoWayPointId CKovoWayPointSystem::FindNearestWayPoint(const Vec3d& a_Position, float a_MaxDistance,
                                                         float a_MinDistance) const
{
    return FindNearest(a_Position, a_MaxDistance,
                       [a_MinDistance](CKovoWayPoint&, float a_Distance) { return a_Distance >= a_MinDistance; });
}

CKovoWayPointId CKovoWayPointSystem::FindNearestHiddenWayPoint(const Vec3d& a_Position, float a_MaxDistance,
                                                               int32_t a_Now) const
{
    return FindNearest(a_Position, a_MaxDistance, [a_Now](CKovoWayPoint& a_WayPoint, float) {
        // Kind 1 only, and only when the player info for a_Now says the line of sight is not free.
        return a_WayPoint.GetKind() == 1 && !a_WayPoint.GetPlayerInfo(a_Now).m_LineOfSightFree;
    });
}

// A linear scan; with repeated names, the first in list order wins.
CKovoWayPoint* CKovoWayPointSystem::FindWayPoint(const std::string& a_Name) const
{
    for (const auto& wayPoint : m_WayPoints)
        if (wayPoint->GetName() == a_Name)
            return wayPoint.get();
    return nullptr;
}

void CKovoWayPointSystem::RenderNear(IKovoNavigationSubLevel* a_SubLevel) const
{
    // Nothing is drawn without a sub-level or without a player in it.
    if (a_SubLevel == nullptr || !a_SubLevel->HasPlayer())
        return;
    const Vec3d player = a_SubLevel->GetPlayerPosition();
    for (const auto& wayPoint : m_WayPoints)
        if (wayPoint->DistanceTo(player) < c_RenderDistance)
            wayPoint->Render();
}
