// Building the way-point graph from the level's way-point entities: one way
// point per entity with the links drawn in the level, then automatic links
// between way points that see each other, with way points named "-"
// inserted on long links; and handing the door-controlled way points to
// their doors once the sub-level's objects exist.
#include "KovoWayPointSystem.h"

#include "IKovoDoorModel.h"
#include "IKovoNavigationSubLevel.h"
#include "KovoGrobberPathPointEntity.h"
#include "KovoWayPointPlanIndex.h"
#include "KovoWayPointSettings.h"
#include "KovoWorldLineTests.h"

#include "KovoClock.h"
#include "KovoDebugSwitches.h"
#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
// On when the DebugWayPoint setting is anything but 0.
bool DebugWayPoint() { return GET_GLOBAL_SETTING_DebugWayPoint().GetInt() != 0; }

// The entity at this position among the sub-level's path-point entities, the position that way
// point ids follow while building from entities.
const KovoGrobberPathPointEntity* PathPoint(IKovoNavigationSubLevel* a_SubLevel, int a_Index)
{
    return static_cast<const KovoGrobberPathPointEntity*>(a_SubLevel->GetEntity(KOVO_GROBBER_PATH_POINT_CLASS, a_Index));
}

// t = 0 gives a_A and t = 1 gives a_B, with each coordinate moved by the same fraction.
Vec3d Lerp(const Vec3d& a_A, const Vec3d& a_B, float a_T)
{
    return {a_A.x + (a_B.x - a_A.x) * a_T, a_A.y + (a_B.y - a_A.y) * a_T, a_A.z + (a_B.z - a_A.z) * a_T};
}

float Distance(const Vec3d& a_A, const Vec3d& a_B) { return Vec3d_Distance(&a_A, &a_B); }

// Plan view: the segments' boxes in x and z must overlap for them to cross.
bool PlanBoxesOverlap(const Vec3d& a_A, const Vec3d& a_B, const Vec3d& a_P, const Vec3d& a_Q)
{
    // The bounds are inclusive, so boxes that only touch count as overlapping. This only rules out
    // segments far apart before the side tests.
    return std::fmin(a_A.x, a_B.x) <= std::fmax(a_P.x, a_Q.x) && std::fmin(a_P.x, a_Q.x) <= std::fmax(a_A.x, a_B.x) &&
           std::fmin(a_A.z, a_B.z) <= std::fmax(a_P.z, a_Q.z) && std::fmin(a_P.z, a_Q.z) <= std::fmax(a_A.z, a_B.z);
}

// Whether the segments a-b and p-q cross in plan view; sharing an end point
// or touching the other's line is no crossing.
bool SegmentsCross(const Vec3d& a_A, const Vec3d& a_B, const Vec3d& a_P, const Vec3d& a_Q)
{
    // Each segment must have the other's ends strictly on opposite sides of its line. For a
    // (0,0)-(10,0) and p (5,-5), q (5,5) in x, z, the sides are 50 and -50, a product below 0, and
    // the reverse test gives -50 and 50, so they cross. A shared end gives a side of 0, which
    // counts as the same side.
    return PlanBoxesOverlap(a_A, a_B, a_P, a_Q) && !CKovoWayPointSystem::IsOnSameSide(a_A, a_B, a_P, a_Q) &&
           !CKovoWayPointSystem::IsOnSameSide(a_P, a_Q, a_A, a_B);
}

bool IsWithinHeight(const Vec3d& a_P, const Vec3d& a_From, const Vec3d& a_To, float a_MaxHeight)
{
    // A point counts when its height is within the limit of either end of the new segment.
    return std::fabs(a_P.y - a_From.y) <= a_MaxHeight || std::fabs(a_P.y - a_To.y) <= a_MaxHeight;
}

// Puts the index in place for the time of one automatic linking.
class CPlanIndexInUse
{
public:
    // The slot is set here and cleared by the destructor, so m_PlanIndex is null again when the
    // linking leaves scope, by return or by exception, and never refers to the local index
    // afterwards.
    CPlanIndexInUse(CKovoWayPointPlanIndex*& a_Slot, CKovoWayPointPlanIndex* a_Index) : m_Slot(a_Slot)
    {
        m_Slot = a_Index;
    }
    ~CPlanIndexInUse() { m_Slot = nullptr; }
    CPlanIndexInUse(const CPlanIndexInUse&) = delete;
    CPlanIndexInUse& operator=(const CPlanIndexInUse&) = delete;

private:
    // Refers to the system's own member, not to a copy.
    CKovoWayPointPlanIndex*& m_Slot;
};

// The first call always traces, whatever s_LastProgressTrace holds.
bool s_ProgressTraced = false;
DWORD s_LastProgressTrace = 0;
} // namespace

bool CKovoWayPointSystem::CreateFromEntities(IKovoNavigationSubLevel* a_SubLevel)
{
    NALO_ASSERT(a_SubLevel != 0);
    NALO_ASSERT_TEXT(a_SubLevel->FindEngineWorld() != nullptr, "a_SubLevel->TestEngineObject()", "");
    const int count = a_SubLevel->GetEntityCount(KOVO_GROBBER_PATH_POINT_CLASS);
    // An empty level is reported and nothing is built; the caller gets false.
    if (count == 0)
    {
        NaloError(__FILE__, __LINE__, "no GrobberPathPoints to create waypoint system from");
        return false;
    }
    const float tooClose = CKovoWayPointSettings::Instance().GetMinPointToLineDistance();
    geWorld* world = a_SubLevel->GetEngineWorld();
    for (int i = 0; i < count; ++i)
    {
        const KovoGrobberPathPointEntity* entity = PathPoint(a_SubLevel, i);
        // A minimum of 0 accepts any earlier way point nearer than MinPointToLineDistance. The
        // clash is only reported, and the new way point is still added.
        const CKovoWayPointId near = FindNearestWayPoint(entity->Origin, tooClose, 0.0f);
        if (near.IsValid())
        {
            const CKovoWayPoint* other = GetWayPoint(near);
            // Under 1 unit apart counts as the same position.
            if (other->DistanceTo(entity->Origin) < 1.0f)
                NaloError(__FILE__, __LINE__, "Found two way points at the same position " + other->GetDebugText());
            else
                NaloError(__FILE__, __LINE__,
                          "Found a way point that is too close to existing way point " + other->GetDebugText());
        }
        // The id is the current count. The second loop reads way point i as entity i's, which
        // holds when the list starts empty.
        auto* wayPoint = new CKovoWayPoint(world, entity->Origin.x, entity->Origin.y, entity->Origin.z,
                                           entity->Name != nullptr ? entity->Name : "",
                                           CKovoWayPointId(GetNrWayPoints()), this);
        // The level's subsystem number is kept for now. FindBestCandidate only pairs way points
        // whose numbers match, and CreateLinksAutomatically renumbers at its end.
        wayPoint->SetSubSystemId(entity->SubSystem);
        wayPoint->SetKind(entity->Kind);
        AddWayPoint(wayPoint);
    }
    // A second pass is needed because a neighbour may be an entity later in the list, whose way
    // point the first pass had not yet made.
    for (int i = 0; i < count; ++i)
    {
        const KovoGrobberPathPointEntity* entity = PathPoint(a_SubLevel, i);
        CKovoWayPoint* wayPoint = GetWayPoint(CKovoWayPointId(i));
        const KovoGrobberPathPointEntity* neighbours[MAX_WAYPOINT_REFERENCES] = {
            entity->Neighbour1, entity->Neighbour2, entity->Neighbour3, entity->Neighbour4};
        for (int slot = 0; slot < MAX_WAYPOINT_REFERENCES; ++slot)
        {
            if (neighbours[slot] == nullptr)
                continue;
            int j = -1;
            // j stays -1 when the search fails; the continue below keeps it from being used.
            if (!FindEntityIndex(a_SubLevel, neighbours[slot], j))
            {
                // Level data that names anything else has no way point to link.
                NaloError(__FILE__, __LINE__,
                          NaloFormat("Neighbour%d of %s is not a GrobberPathPoint", slot + 1,
                                     wayPoint->GetDebugText().c_str()));
                continue;
            }
            wayPoint->Link(CKovoWayPointId(j));
            // The slot keeps the neighbour's number from the entity, so Neighbour1 goes in slot 0.
            wayPoint->SetReference(slot, CKovoWayPointId(j));
        }
    }
    return true;
}

bool CKovoWayPointSystem::FindEntityIndex(IKovoNavigationSubLevel* a_SubLevel,
                                          const KovoGrobberPathPointEntity* a_Entity, int& a_Index)
{
    // Entity addresses are compared, so only that very record matches; a_Index is left as it was
    // when none does.
    const int count = a_SubLevel->GetEntityCount(KOVO_GROBBER_PATH_POINT_CLASS);
    for (int i = 0; i < count; ++i)
    {
        if (PathPoint(a_SubLevel, i) == a_Entity)
        {
            a_Index = i;
            return true;
        }
    }
    return false;
}

void CKovoWayPointSystem::CreateLinksAutomatically(IKovoNavigationSubLevel* a_SubLevel, float a_ConnectionDistance,
                                                   float a_WayPointDistance)
{
    NALO_ASSERT(a_SubLevel!=0);
    if (DebugWayPoint())
        NaloTrace("CKovoWayPointSystem::CreateLinksAutomatically( ), connection and way point distance %f and %f "
                  "texels",
                  a_ConnectionDistance, a_WayPointDistance);
    // Candidates, crossings and nearby way points are looked for by place.
    CKovoWayPointPlanIndex index(std::max(a_ConnectionDistance * 0.5f, 32.0f));
    // The index cells chosen above are half the connection distance but at least 32, so 300 gives
    // 150 and 40 gives 32. Every way point enters the index before any search, along with the
    // links drawn in the level.
    for (const auto& wayPoint : m_WayPoints)
    {
        const int32_t id = wayPoint->GetWayPointId().GetIndex();
        index.AddPoint(id, wayPoint->GetPosition());
        for (int slot = 0; slot < MAX_WAYPOINT_LINKS; ++slot)
        {
            const CKovoWayPointId link = wayPoint->GetLink(slot);
            // Each link is added once, from its end with the lower id.
            if (link.IsValid() && link.GetIndex() > id)
                index.AddSegment(id, link.GetIndex(), wayPoint->GetPosition(), GetWayPoint(link)->GetPosition());
        }
    }
    // From here until the function returns, FindWayPointsNear, CrossesExistingLink,
    // PassesCloseToWayPoint and LinkWithSteps use the index.
    const CPlanIndexInUse inUse(m_PlanIndex, &index);
    // The count is read again each time: the way points this pass inserts are visited too.
    for (int i = 0; i < GetNrWayPoints(); ++i)
    {
        CKovoWayPoint* wayPoint = GetWayPoint(CKovoWayPointId(i));
        TraceProgress(wayPoint);
        // Each pass links the way point to one candidate, possibly through inserted way points, or
        // stops when FindBestCandidate finds none.
        while (wayPoint->CountLinks() < MAX_WAYPOINT_LINKS)
        {
            CKovoWayPoint* candidate = FindBestCandidate(a_SubLevel, wayPoint, a_ConnectionDistance, a_WayPointDistance);
            if (candidate == nullptr)
                break;
            LinkWithSteps(a_SubLevel, wayPoint, candidate, a_WayPointDistance);
        }
        // A way point left with no link at all is traced even without DebugWayPoint.
        if (wayPoint->CountLinks() == 0)
            NaloTraceString("Could not create any link for " + wayPoint->GetDebugText());
    }
    // Renumbered from the links as they now stand.
    AssignSubSystemIds();
}

CKovoWayPoint* CKovoWayPointSystem::FindBestCandidate(IKovoNavigationSubLevel* a_SubLevel, CKovoWayPoint* a_WayPoint,
                                                      float a_ConnectionDistance, float a_WayPointDistance)
{
    NALO_ASSERT(a_WayPoint!=0);
    CKovoWayPointSettings& settings = CKovoWayPointSettings::Instance();
    const float maxDegrees = settings.GetMaxDegreesBetweenLinks();
    const float maxHeight = settings.GetMaxWayPointHeight();
    const Vec3d& from = a_WayPoint->GetPosition();
    // Every test must pass, so their order only decides the cost: the
    // cheapest ones for every way point within reach, then what is left
    // nearest first (the first in list order among equals) through the
    // others, the world's last, until one passes.
    // Kept from call to call: building asks this thousands of times.
    static std::vector<int32_t> ids;
    static std::vector<std::pair<float, int32_t>> candidates;
    candidates.clear();
    // A square of twice the connection distance around the way point. Ids just outside the circle
    // are dropped by the distance test below.
    FindWayPointsNear(from.x - a_ConnectionDistance, from.z - a_ConnectionDistance, from.x + a_ConnectionDistance,
                      from.z + a_ConnectionDistance, ids);
    // The directions of the way point's own links, as HasLinkWithinAngle takes them.
    const float limit = std::cos(maxDegrees * 0.017453292f);
    Vec3d ownLinks[MAX_WAYPOINT_LINKS];
    int nrOwnLinks = 0;
    for (int slot = 0; slot < MAX_WAYPOINT_LINKS; ++slot)
    {
        const CKovoWayPointId link = a_WayPoint->GetLink(slot);
        if (!link.IsValid())
            continue;
        // Unit directions, so each dot product below is a cosine.
        Vec3d_Subtract(&GetWayPoint(link)->GetPosition(), &from, &ownLinks[nrOwnLinks]);
        Vec3d_Normalize(&ownLinks[nrOwnLinks]);
        ++nrOwnLinks;
    }
    for (int32_t id : ids)
    {
        // The ids come from this list.
        CKovoWayPoint* iteratedWayPoint = m_WayPoints[static_cast<size_t>(id)].get();
        NALO_ASSERT(iteratedWayPoint!=0);
        const Vec3d& to = iteratedWayPoint->GetPosition();
        const float d = Distance(from, to);
        // !(d <= max) also drops a NaN distance. A height difference above MaxWayPointHeight is
        // never linked.
        if (!(d <= a_ConnectionDistance) || std::fabs(from.y - to.y) > maxHeight)
            continue;
        // Only way points of the same subsystem that still have a free slot and are not yet linked
        // from this one.
        if (iteratedWayPoint == a_WayPoint || iteratedWayPoint->GetSubSystemId() != a_WayPoint->GetSubSystemId() ||
            iteratedWayPoint->CountLinks() >= MAX_WAYPOINT_LINKS ||
            a_WayPoint->IsLinkedTo(iteratedWayPoint->GetWayPointId()))
            continue;
        Vec3d direction;
        Vec3d_Subtract(&to, &from, &direction);
        Vec3d_Normalize(&direction);
        bool tooNear = false;
        for (int i = 0; i < nrOwnLinks && !tooNear; ++i)
            tooNear = limit < Vec3d_DotProduct(&direction, &ownLinks[i]);
        if (!tooNear)
            candidates.emplace_back(d, id);
    }
    // Pairs sort by distance and then by id, so equal distances keep list order.
    std::sort(candidates.begin(), candidates.end());
    for (const auto& [d, id] : candidates)
    {
        CKovoWayPoint* candidate = GetWayPoint(CKovoWayPointId(id));
        const Vec3d& to = candidate->GetPosition();
        // The candidate's own links are checked against a_WayPoint.
        if (candidate->HasLinkWithinAngle(a_WayPoint, maxDegrees))
            continue;
        if (CrossesExistingLink(from, to) || PassesCloseToWayPoint(a_WayPoint, candidate))
            continue;
        // The world tests come last because they cost the most; the first candidate through all of
        // them is returned.
        if (!IsBoxPathFreeInSubLevel(a_SubLevel, from, to) || HasGapBelow(a_SubLevel, from, to, a_WayPointDistance))
            continue;
        return candidate;
    }
    return nullptr;
}

void CKovoWayPointSystem::FindWayPointsNear(float a_MinX, float a_MinZ, float a_MaxX, float a_MaxZ,
                                            std::vector<int32_t>& a_Ids) const
{
    // The index exists only during CreateLinksAutomatically; otherwise every id is listed.
    if (m_PlanIndex != nullptr)
    {
        m_PlanIndex->FindPoints(a_MinX, a_MinZ, a_MaxX, a_MaxZ, a_Ids);
        return;
    }
    // Ids 0 to count - 1, in order.
    a_Ids.resize(m_WayPoints.size());
    for (size_t i = 0; i < a_Ids.size(); ++i)
        a_Ids[i] = static_cast<int32_t>(i);
}

int CKovoWayPointSystem::CountSteps(float a_Length, float a_Step)
{
    // Truncation, then rounding up: 250 with step 100 gives 2, then 200 < 250 makes it 3; 200
    // gives exactly 2; a length of 0 gives 0.
    int n = static_cast<int>(a_Length / a_Step);
    if (static_cast<float>(n) * a_Step < a_Length)
        ++n;
    return n;
}

int CKovoWayPointSystem::LinkWithSteps(IKovoNavigationSubLevel* a_SubLevel, CKovoWayPoint* a_PointA,
                                       CKovoWayPoint* a_PointB, float a_WayPointDistance)
{
    NALO_ASSERT_TEXT(a_PointA->GetSubSystemId() == a_PointB->GetSubSystemId(),
                     "a_PointA->GetSubSystemId() == a_PointB->GetSubSystemId()",
                     "Two way points with different SubSystemId's are trying to be connected");
    const Vec3d a = a_PointA->GetPosition();
    const Vec3d b = a_PointB->GetPosition();
    // n pieces need n - 1 way points between them, so 250 with step 100 puts them at 1/3 and 2/3
    // of the way.
    const int n = CountSteps(Distance(a, b), a_WayPointDistance);
    CKovoWayPoint* previous = a_PointA;
    for (int k = 1; k < n; ++k)
    {
        geWorld* world = a_SubLevel->GetEngineWorld();
        const Vec3d p = Lerp(a, b, static_cast<float>(k) / static_cast<float>(n));
        // Each inserted way point takes the next id and the name "-".
        auto* inserted = new CKovoWayPoint(world, p.x, p.y, p.z, "-", CKovoWayPointId(GetNrWayPoints()), this);
        // Copied so the inserted chain keeps A's subsystem, which the assertion above requires to
        // equal B's.
        inserted->SetSubSystemId(previous->GetSubSystemId());
        AddWayPoint(inserted);
        previous->Link(inserted->GetWayPointId());
        // The index is kept current, so later candidate searches and crossing tests see the new
        // way points and links.
        if (m_PlanIndex != nullptr)
        {
            m_PlanIndex->AddPoint(inserted->GetWayPointId().GetIndex(), p);
            m_PlanIndex->AddSegment(previous->GetWayPointId().GetIndex(), inserted->GetWayPointId().GetIndex(),
                                    previous->GetPosition(), p);
        }
        previous = inserted;
    }
    // The last piece ends on B; with n of 0 or 1, A is linked to B directly.
    previous->Link(a_PointB->GetWayPointId());
    if (m_PlanIndex != nullptr)
        m_PlanIndex->AddSegment(previous->GetWayPointId().GetIndex(), a_PointB->GetWayPointId().GetIndex(),
                                previous->GetPosition(), b);
    if (DebugWayPoint())
        NaloTrace("Created %i links between way point %i and %i.", n, a_PointA->GetWayPointId().GetIndex(),
                  a_PointB->GetWayPointId().GetIndex());
    // The number of inserted way points, never below 0.
    return n > 0 ? n - 1 : 0;
}

bool CKovoWayPointSystem::HasGapBelow(IKovoNavigationSubLevel* a_SubLevel, const Vec3d& a_From, const Vec3d& a_To,
                                      float a_Step) const
{
    const float depth = CKovoWayPointSettings::Instance().GetMaxWayPointHeight();
    // The inner points split the segment into pieces no longer than the step; the ends are not
    // sampled.
    const int n = CountSteps(Distance(a_From, a_To), a_Step);
    for (int k = 1; k < n; ++k)
    {
        const Vec3d s = Lerp(a_From, a_To, static_cast<float>(k) / static_cast<float>(n));
        // A free line from the sample down by MaxWayPointHeight means no floor within that depth,
        // so the first such sample ends the search.
        if (IsLineFreeInSubLevel(a_SubLevel, s, {s.x, s.y - depth, s.z}))
            return true;
    }
    return false;
}

bool CKovoWayPointSystem::CrossesExistingLink(const Vec3d& a_From, const Vec3d& a_To) const
{
    const float maxHeight = CKovoWayPointSettings::Instance().GetMaxWayPointHeight();
    if (m_PlanIndex != nullptr)
    {
        // A link is met from both of its ends: from either one near enough in height.
        static std::vector<std::pair<int32_t, int32_t>> segments;
        // The query uses the segment's own box. Segments the index returns from around it are
        // weeded out by the crossing test.
        m_PlanIndex->FindSegments(std::fmin(a_From.x, a_To.x), std::fmin(a_From.z, a_To.z),
                                  std::fmax(a_From.x, a_To.x), std::fmax(a_From.z, a_To.z), segments);
        for (const auto& [a, b] : segments)
        {
            const Vec3d& p = GetWayPoint(CKovoWayPointId(a))->GetPosition();
            const Vec3d& q = GetWayPoint(CKovoWayPointId(b))->GetPosition();
            // The link counts if either of its ends is near enough in height, as in the search
            // without an index.
            if ((IsWithinHeight(p, a_From, a_To, maxHeight) || IsWithinHeight(q, a_From, a_To, maxHeight)) &&
                SegmentsCross(a_From, a_To, p, q))
                return true;
        }
        return false;
    }
    // Without an index, each way point's links are tested from that way point. A link listed at
    // both ends is therefore met from either end that lies within height.
    for (const auto& wayPoint : m_WayPoints)
    {
        const Vec3d& p = wayPoint->GetPosition();
        if (!IsWithinHeight(p, a_From, a_To, maxHeight))
            continue;
        for (int slot = 0; slot < MAX_WAYPOINT_LINKS; ++slot)
        {
            const CKovoWayPointId link = wayPoint->GetLink(slot);
            if (link.IsValid() && SegmentsCross(a_From, a_To, p, GetWayPoint(link)->GetPosition()))
                return true;
        }
    }
    return false;
}

bool CKovoWayPointSystem::IsOnSameSide(const Vec3d& a_A, const Vec3d& a_B, const Vec3d& a_P, const Vec3d& a_Q)
{
    // Only x and z enter, so the test is in plan view.
    const float vx = a_B.x - a_A.x;
    const float vz = a_B.z - a_A.z;
    // The horizontal normal (v.z, 0, -v.x).
    const float sideP = vz * (a_P.x - a_A.x) - vx * (a_P.z - a_A.z);
    // The signs give the side, and 0 means on the line.
    const float sideQ = vz * (a_Q.x - a_A.x) - vx * (a_Q.z - a_A.z);
    // A product of 0 puts a point on the line, which counts as the same side.
    return sideP * sideQ >= 0.0f;
}

bool CKovoWayPointSystem::PassesCloseToWayPoint(const CKovoWayPoint* a_A, const CKovoWayPoint* a_B) const
{
    const float limit = CKovoWayPointSettings::Instance().GetMinPointToLineDistance();
    const Vec3d& a = a_A->GetPosition();
    const Vec3d& b = a_B->GetPosition();
    static std::vector<int32_t> ids;
    // The segment's box grown by the limit on every side holds every point nearer than the limit,
    // so the search misses none.
    FindWayPointsNear(std::fmin(a.x, b.x) - limit, std::fmin(a.z, b.z) - limit, std::fmax(a.x, b.x) + limit,
                      std::fmax(a.z, b.z) + limit, ids);
    for (int32_t id : ids)
    {
        const CKovoWayPoint* wayPoint = GetWayPoint(CKovoWayPointId(id));
        // The segment's own ends are not third way points.
        if (wayPoint == a_A || wayPoint == a_B)
            continue;
        // The distance is in three dimensions, heights included.
        if (PointToSegmentDistance(wayPoint->GetPosition(), a, b) < limit)
            return true;
    }
    return false;
}

float CKovoWayPointSystem::PointToSegmentDistance(const Vec3d& a_P, const Vec3d& a_A, const Vec3d& a_B)
{
    // The three side lengths of the triangle A, B, P.
    const float a = Distance(a_P, a_A);
    const float b = Distance(a_P, a_B);
    const float l = Distance(a_A, a_B);
    // A point on an end, or a segment of no length, has no angle to measure:
    // the distance is the one to the end.
    if (a == 0.0f || l == 0.0f)
        return a;
    // P lies on B.
    if (b == 0.0f)
        return 0.0f;
    Vec3d ab, ap, ba, bp;
    Vec3d_Subtract(&a_B, &a_A, &ab);
    Vec3d_Subtract(&a_P, &a_A, &ap);
    Vec3d_Subtract(&a_A, &a_B, &ba);
    Vec3d_Subtract(&a_P, &a_B, &bp);
    // q is the cosine of the angle at A; below 0, P lies behind A and A is nearest. For A (0,0,0),
    // B (10,0,0) and P (5,0,5), a is about 7.07, q about 0.707, and a·sqrt(1 - q²) gives 5.
    const float q = Vec3d_DotProduct(&ab, &ap) / (a * l);
    if (q < 0.0f)
        return a;
    // The same test at B: an obtuse angle there makes B nearest.
    if (Vec3d_DotProduct(&ba, &bp) / (b * l) < 0.0f)
        return b;
    // Rounding can carry the cosine just past 1.
    return a * std::sqrt(std::fmax(0.0f, 1.0f - q * q));
}

void CKovoWayPointSystem::TraceProgress(const CKovoWayPoint* a_WayPoint)
{
    // Real time, not the game clock: the build runs inside one loading step.
    const DWORD now = CKovoClock::GetSystemTime();
    // The unsigned subtraction gives the elapsed milliseconds even when the system clock counter
    // wraps.
    if (s_ProgressTraced && static_cast<DWORD>(now - s_LastProgressTrace) <= 2000)
        return;
    s_ProgressTraced = true;
    s_LastProgressTrace = now;
    // A null way point is traced as -1.
    NaloTrace("Processing waypoint #%d", a_WayPoint != nullptr ? a_WayPoint->GetWayPointId().GetIndex() : -1);
}

void CKovoWayPointSystem::ConnectDoors(IKovoNavigationSubLevel* a_SubLevel)
{
    NALO_ASSERT(a_SubLevel != 0);
    const int count = a_SubLevel->GetEntityCount(KOVO_GROBBER_PATH_POINT_CLASS);
    for (int i = 0; i < count; ++i)
    {
        const KovoGrobberPathPointEntity* entity = PathPoint(a_SubLevel, i);
        // Only named entities that refer to a door are handed over.
        if (entity->Name == nullptr || entity->Door == nullptr)
            continue;
        // Looked up by name, so with repeated names the first way point in list order is the one
        // handed over.
        CKovoWayPoint* wayPoint = FindWayPoint(entity->Name);
        if (wayPoint == nullptr)
            continue;
        // A null result is skipped.
        if (IKovoDoorModel* door = IKovoDoorModel::FromEngineModel(entity->Door))
            door->AddWayPoint(wayPoint);
    }
}
