// The way point's choice of a neighbour for a cursor actor: closer to or
// further from a target, at random, around a centre, closer in a direction,
// or the next on a path; only way points free for the actor qualify.
#include "KovoWayPoint.h"

#include "IKovoNavigationSubLevel.h"
#include "KovoCursorActor.h"
#include "KovoWayPointSettings.h"
#include "KovoWayPointSystem.h"
#include "KovoWorldLineTests.h"

#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloGeometry.h"
#include "PlatformRandom.h"

#include <cmath>
#include <vector>

namespace
{
// Half a turn in radians; the heading tests below compare and fold angle differences against it
// and twice it.
constexpr float c_Pi = 3.14159265f;

// One number of the game's random sequence picks among the n candidates.
CKovoWayPointId PickAtRandom(const std::vector<CKovoWayPointId>& a_Candidates)
{
    // With no candidates the invalid id comes back, so callers pass "none found" on without a
    // check of their own.
    if (a_Candidates.empty())
        return INVALID_WAYPOINT_ID;
    // Example: three candidates and a draw of 7 give 7 % 3 = 1, the second candidate.
    return a_Candidates[static_cast<size_t>(PlatformRand()) % a_Candidates.size()];
}

// The actor's own sub-level when it has one, else the current one; here only the line-of-sight
// test uses it.
IKovoNavigationSubLevel* SubLevelOf(CKovoCursorActor* a_Actor)
{
    if (a_Actor->TestSubLevel())
        return a_Actor->GetSubLevel().Get();
    return IKovoNavigationSubLevel::GetCurrent();
}
} // namespace

bool CKovoWayPoint::IsFreeFor(CKovoCursorActor* a_Actor, bool a_TestObstacles)
{
    // The claim count first, then the player, the world query last.
    if (m_NumberOfCursors > 0)
        return false;
    // The player test uses the sub-level found with the player, looked up apart from the actor's,
    // and measures from the way point raised to eye height.
    IKovoNavigationSubLevel* subLevel = GetSubLevelWithPlayer();
    const Vec3d p = subLevel->AddPlayerEyeHeight(m_Position);
    const Vec3d player = subLevel->GetPlayerPosition();
    if (Vec3d_Distance(&p, &player) < a_Actor->GetViewSettings().m_KeepAwayDistance)
        return false;
    // The sight line runs from the actor's centre to that raised point.
    if (a_TestObstacles && !IsLineOfSightFreeInSubLevel(SubLevelOf(a_Actor), a_Actor->GetCentre(), p))
        return false;
    return true;
}

CKovoWayPointId CKovoWayPoint::FindCloserNeighbour(const Vec3d& a_Target, CKovoCursorActor* a_Actor)
{
    // Only neighbours strictly closer to the target than this point qualify; one at the same
    // distance drops out.
    const float own = DistanceTo(a_Target);
    const bool testObstacles = GetTestForObstacles();
    std::vector<CKovoWayPointId> candidates;
    for (const CKovoWayPointId& link : m_Links)
    {
        if (!link.IsValid())
            continue;
        CKovoWayPoint* neighbour = m_System->GetWayPoint(link);
        // Distance is tested first, so the free test, with its possible world query, runs only for
        // neighbours that are closer.
        if (neighbour->DistanceTo(a_Target) < own && neighbour->IsFreeFor(a_Actor, testObstacles))
            candidates.push_back(link);
    }
    return PickAtRandom(candidates);
}

CKovoWayPointId CKovoWayPoint::FindFurtherNeighbour(const Vec3d& a_Target, CKovoCursorActor* a_Actor)
{
    const bool testObstacles = GetTestForObstacles();
    // The best distance starts at this point's own, so only strictly further neighbours win, and
    // of equal ones the first in link order stays; with none the default-constructed id is
    // returned.
    float best = DistanceTo(a_Target);
    CKovoWayPointId result;
    for (const CKovoWayPointId& link : m_Links)
    {
        if (!link.IsValid())
            continue;
        CKovoWayPoint* neighbour = m_System->GetWayPoint(link);
        const float d = neighbour->DistanceTo(a_Target);
        if (d > best && neighbour->IsFreeFor(a_Actor, testObstacles))
        {
            result = link;
            best = d;
        }
    }
    return result;
}

CKovoWayPointId CKovoWayPoint::FindRandomNeighbour(CKovoCursorActor* a_Actor)
{
    const bool testObstacles = GetTestForObstacles();
    std::vector<CKovoWayPointId> candidates;
    for (const CKovoWayPointId& link : m_Links)
        if (link.IsValid() && m_System->GetWayPoint(link)->IsFreeFor(a_Actor, testObstacles))
            candidates.push_back(link);
    return PickAtRandom(candidates);
}

CKovoWayPointId CKovoWayPoint::FindNeighbourAround(const Vec3d& a_Centre, bool a_ClockWise, float a_Radius,
                                                   CKovoCursorActor* a_Actor)
{
    const bool testObstacles = GetTestForObstacles();
    const float a0 = HeadingFromTo(a_Centre, m_Position);
    CKovoWayPointId result;
    float bestDifference = 99999.9f;
    for (const CKovoWayPointId& link : m_Links)
    {
        if (!link.IsValid())
            continue;
        CKovoWayPoint* neighbour = m_System->GetWayPoint(link);
        if (!neighbour->IsFreeFor(a_Actor, testObstacles))
            continue;
        const float d = HeadingFromTo(a_Centre, neighbour->m_Position) - a0;
        // The heading falls clockwise (12 o'clock is -z, 3 o'clock +x).
        const bool clockWise = (d >= -c_Pi && d < 0.0f) || (d >= c_Pi && d < 2.0f * c_Pi);
        // Example: a0 = -3.0 and a neighbour at 3.0 give d = 6.0, inside [pi, 2pi), so the wrap
        // round the back counts as clockwise.
        if (clockWise != a_ClockWise)
            continue;
        // On the wanted side, the neighbour whose distance to the centre is nearest the radius
        // wins; a gap of 99999.9 or more is never picked.
        const float g = std::fabs(neighbour->DistanceTo(a_Centre) - a_Radius);
        if (g < bestDifference)
        {
            result = link;
            bestDifference = g;
        }
    }
    return result;
}

CKovoWayPointId CKovoWayPoint::FindCloserNeighbourInDirection(const Vec3d& a_Target, float a_ClockHour,
                                                              CKovoCursorActor* a_Actor)
{
    const bool testObstacles = GetTestForObstacles();
    const float wanted = ClockHourToAngle(a_ClockHour);
    const float own = DistanceTo(a_Target);
    float bestDifference = 99999.9f;
    CKovoWayPointId result;
    for (const CKovoWayPointId& link : m_Links)
    {
        if (!link.IsValid())
            continue;
        CKovoWayPoint* neighbour = m_System->GetWayPoint(link);
        // Only neighbours strictly closer to the target count, and their heading is taken from the
        // target, not from this point.
        if (!(neighbour->DistanceTo(a_Target) < own) || !neighbour->IsFreeFor(a_Actor, testObstacles))
            continue;
        // The gap is folded to at most pi: wanted 0.1 and heading 6.1 give 6.0, folded to about
        // 0.28.
        float diff = std::fabs(HeadingFromTo(a_Target, neighbour->m_Position) - wanted);
        if (diff > c_Pi)
            diff = 2.0f * c_Pi - diff;
        if (diff < bestDifference)
        {
            result = link;
            bestDifference = diff;
        }
    }
    return result;
}

CKovoWayPointId CKovoWayPoint::FindNextWayPointTo(CKovoWayPointId a_DestinationId, CKovoCursorActor* a_Actor)
{
    CKovoWayPointId next;
    // FindPath fills next with the first step towards the destination; when no path is found the
    // invalid id is returned.
    if (!m_System->FindPath(this, m_System->GetWayPoint(a_DestinationId), next))
        return INVALID_WAYPOINT_ID;
    CKovoWayPoint* nextWayPoint = m_System->GetWayPoint(next);
    // The next step is always tested for obstacles, whatever GetTestForObstacles says.
    if (nextWayPoint->IsFreeFor(a_Actor, true))
        return next;
    // Blocked (by the player, say): step aside around it, either way at random.
    const bool clockWise = PlatformRand() % 2 == 0;
    // The radius is this point's distance to the blocked one, so the detour favours neighbours
    // about as far from it as this point is.
    return FindNeighbourAround(nextWayPoint->m_Position, clockWise, DistanceTo(nextWayPoint->m_Position), a_Actor);
}
