// Building the way-point graph from the level's way-point entities: one way
// point per entity with the links drawn in the level, then automatic links
// between way points that see each other, with way points named "-"
// inserted on long links; and handing the door-controlled way points to
// their doors once the sub-level's objects exist.
#include "KovoWayPointSystem.h"

#include "IKovoDoorModel.h"
#include "IKovoNavigationSubLevel.h"
#include "KovoGrobberPathPointEntity.h"
#include "KovoWayPointSettings.h"
#include "KovoWorldLineTests.h"

#include "KovoClock.h"
#include "KovoDebugSwitches.h"
#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloTrace.h"

#include <cmath>
#include <cstdint>

namespace
{
bool DebugWayPoint() { return GET_GLOBAL_SETTING_DebugWayPoint().GetInt() != 0; }

const KovoGrobberPathPointEntity* PathPoint(IKovoNavigationSubLevel* a_SubLevel, int a_Index)
{
    return static_cast<const KovoGrobberPathPointEntity*>(a_SubLevel->GetEntity(KOVO_GROBBER_PATH_POINT_CLASS, a_Index));
}

Vec3d Lerp(const Vec3d& a_A, const Vec3d& a_B, float a_T)
{
    return {a_A.x + (a_B.x - a_A.x) * a_T, a_A.y + (a_B.y - a_A.y) * a_T, a_A.z + (a_B.z - a_A.z) * a_T};
}

float Distance(const Vec3d& a_A, const Vec3d& a_B) { return Vec3d_Distance(&a_A, &a_B); }

// Plan view: the segments' boxes in x and z must overlap for them to cross.
bool PlanBoxesOverlap(const Vec3d& a_A, const Vec3d& a_B, const Vec3d& a_P, const Vec3d& a_Q)
{
    return std::fmin(a_A.x, a_B.x) <= std::fmax(a_P.x, a_Q.x) && std::fmin(a_P.x, a_Q.x) <= std::fmax(a_A.x, a_B.x) &&
           std::fmin(a_A.z, a_B.z) <= std::fmax(a_P.z, a_Q.z) && std::fmin(a_P.z, a_Q.z) <= std::fmax(a_A.z, a_B.z);
}

bool s_ProgressTraced = false;
DWORD s_LastProgressTrace = 0;
} // namespace

bool CKovoWayPointSystem::CreateFromEntities(IKovoNavigationSubLevel* a_SubLevel)
{
    NALO_ASSERT(a_SubLevel != 0);
    NALO_ASSERT_TEXT(a_SubLevel->FindEngineWorld() != nullptr, "a_SubLevel->TestEngineObject()", "");
    const int count = a_SubLevel->GetEntityCount(KOVO_GROBBER_PATH_POINT_CLASS);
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
        const CKovoWayPointId near = FindNearestWayPoint(entity->Origin, tooClose, 0.0f);
        if (near.IsValid())
        {
            const CKovoWayPoint* other = GetWayPoint(near);
            if (other->DistanceTo(entity->Origin) < 1.0f)
                NaloError(__FILE__, __LINE__, "Found two way points at the same position " + other->GetDebugText());
            else
                NaloError(__FILE__, __LINE__,
                          "Found a way point that is too close to existing way point " + other->GetDebugText());
        }
        auto* wayPoint = new CKovoWayPoint(world, entity->Origin.x, entity->Origin.y, entity->Origin.z,
                                           entity->Name != nullptr ? entity->Name : "",
                                           CKovoWayPointId(GetNrWayPoints()), this);
        wayPoint->SetSubSystemId(entity->SubSystem);
        wayPoint->SetKind(entity->Kind);
        AddWayPoint(wayPoint);
    }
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
            if (!FindEntityIndex(a_SubLevel, neighbours[slot], j))
            {
                // Level data that names anything else has no way point to link.
                NaloError(__FILE__, __LINE__,
                          NaloFormat("Neighbour%d of %s is not a GrobberPathPoint", slot + 1,
                                     wayPoint->GetDebugText().c_str()));
                continue;
            }
            wayPoint->Link(CKovoWayPointId(j));
            wayPoint->SetReference(slot, CKovoWayPointId(j));
        }
    }
    return true;
}

bool CKovoWayPointSystem::FindEntityIndex(IKovoNavigationSubLevel* a_SubLevel,
                                          const KovoGrobberPathPointEntity* a_Entity, int& a_Index)
{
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
    // The count is read again each time: the way points this pass inserts are visited too.
    for (int i = 0; i < GetNrWayPoints(); ++i)
    {
        CKovoWayPoint* wayPoint = GetWayPoint(CKovoWayPointId(i));
        TraceProgress(wayPoint);
        while (wayPoint->CountLinks() < MAX_WAYPOINT_LINKS)
        {
            CKovoWayPoint* candidate = FindBestCandidate(a_SubLevel, wayPoint, a_ConnectionDistance, a_WayPointDistance);
            if (candidate == nullptr)
                break;
            LinkWithSteps(a_SubLevel, wayPoint, candidate, a_WayPointDistance);
        }
        if (wayPoint->CountLinks() == 0)
            NaloTraceString("Could not create any link for " + wayPoint->GetDebugText());
    }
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
    CKovoWayPoint* best = nullptr;
    float bestDistance = 0.0f;
    // The cheap tests first, the world queries last.
    for (const auto& iterated : m_WayPoints)
    {
        CKovoWayPoint* iteratedWayPoint = iterated.get();
        NALO_ASSERT(iteratedWayPoint!=0);
        if (iteratedWayPoint == a_WayPoint || iteratedWayPoint->CountLinks() >= MAX_WAYPOINT_LINKS ||
            iteratedWayPoint->GetSubSystemId() != a_WayPoint->GetSubSystemId() ||
            a_WayPoint->IsLinkedTo(iteratedWayPoint->GetWayPointId()))
            continue;
        const Vec3d& to = iteratedWayPoint->GetPosition();
        const float d = Distance(from, to);
        // Nothing beyond the best so far can win (the first wins ties).
        if (d > a_ConnectionDistance || (best != nullptr && d >= bestDistance))
            continue;
        if (a_WayPoint->HasLinkWithinAngle(iteratedWayPoint, maxDegrees) ||
            iteratedWayPoint->HasLinkWithinAngle(a_WayPoint, maxDegrees))
            continue;
        if (CrossesExistingLink(from, to) || PassesCloseToWayPoint(a_WayPoint, iteratedWayPoint))
            continue;
        if (!IsBoxPathFreeInSubLevel(a_SubLevel, from, to))
            continue;
        if (std::fabs(from.y - to.y) > maxHeight)
            continue;
        if (HasGapBelow(a_SubLevel, from, to, a_WayPointDistance))
            continue;
        best = iteratedWayPoint;
        bestDistance = d;
    }
    return best;
}

int CKovoWayPointSystem::CountSteps(float a_Length, float a_Step)
{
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
    const int n = CountSteps(Distance(a, b), a_WayPointDistance);
    CKovoWayPoint* previous = a_PointA;
    for (int k = 1; k < n; ++k)
    {
        geWorld* world = a_SubLevel->GetEngineWorld();
        const Vec3d p = Lerp(a, b, static_cast<float>(k) / static_cast<float>(n));
        auto* inserted = new CKovoWayPoint(world, p.x, p.y, p.z, "-", CKovoWayPointId(GetNrWayPoints()), this);
        inserted->SetSubSystemId(previous->GetSubSystemId());
        AddWayPoint(inserted);
        previous->Link(inserted->GetWayPointId());
        previous = inserted;
    }
    previous->Link(a_PointB->GetWayPointId());
    if (DebugWayPoint())
        NaloTrace("Created %i links between way point %i and %i.", n, a_PointA->GetWayPointId().GetIndex(),
                  a_PointB->GetWayPointId().GetIndex());
    return n > 0 ? n - 1 : 0;
}

bool CKovoWayPointSystem::HasGapBelow(IKovoNavigationSubLevel* a_SubLevel, const Vec3d& a_From, const Vec3d& a_To,
                                      float a_Step) const
{
    const float depth = CKovoWayPointSettings::Instance().GetMaxWayPointHeight();
    const int n = CountSteps(Distance(a_From, a_To), a_Step);
    for (int k = 1; k < n; ++k)
    {
        const Vec3d s = Lerp(a_From, a_To, static_cast<float>(k) / static_cast<float>(n));
        if (IsLineFreeInSubLevel(a_SubLevel, s, {s.x, s.y - depth, s.z}))
            return true;
    }
    return false;
}

bool CKovoWayPointSystem::CrossesExistingLink(const Vec3d& a_From, const Vec3d& a_To) const
{
    const float maxHeight = CKovoWayPointSettings::Instance().GetMaxWayPointHeight();
    for (const auto& wayPoint : m_WayPoints)
    {
        const Vec3d& p = wayPoint->GetPosition();
        if (std::fabs(p.y - a_From.y) > maxHeight && std::fabs(p.y - a_To.y) > maxHeight)
            continue;
        for (int slot = 0; slot < MAX_WAYPOINT_LINKS; ++slot)
        {
            const CKovoWayPointId link = wayPoint->GetLink(slot);
            if (!link.IsValid())
                continue;
            const Vec3d& q = GetWayPoint(link)->GetPosition();
            if (!PlanBoxesOverlap(a_From, a_To, p, q))
                continue;
            if (!IsOnSameSide(a_From, a_To, p, q) && !IsOnSameSide(p, q, a_From, a_To))
                return true;
        }
    }
    return false;
}

bool CKovoWayPointSystem::IsOnSameSide(const Vec3d& a_A, const Vec3d& a_B, const Vec3d& a_P, const Vec3d& a_Q)
{
    const float vx = a_B.x - a_A.x;
    const float vz = a_B.z - a_A.z;
    // The horizontal normal (v.z, 0, -v.x).
    const float sideP = vz * (a_P.x - a_A.x) - vx * (a_P.z - a_A.z);
    const float sideQ = vz * (a_Q.x - a_A.x) - vx * (a_Q.z - a_A.z);
    return sideP * sideQ >= 0.0f;
}

bool CKovoWayPointSystem::PassesCloseToWayPoint(const CKovoWayPoint* a_A, const CKovoWayPoint* a_B) const
{
    const float limit = CKovoWayPointSettings::Instance().GetMinPointToLineDistance();
    const Vec3d& a = a_A->GetPosition();
    const Vec3d& b = a_B->GetPosition();
    for (const auto& wayPoint : m_WayPoints)
    {
        if (wayPoint.get() == a_A || wayPoint.get() == a_B)
            continue;
        if (PointToSegmentDistance(wayPoint->GetPosition(), a, b) < limit)
            return true;
    }
    return false;
}

float CKovoWayPointSystem::PointToSegmentDistance(const Vec3d& a_P, const Vec3d& a_A, const Vec3d& a_B)
{
    const float a = Distance(a_P, a_A);
    const float b = Distance(a_P, a_B);
    const float l = Distance(a_A, a_B);
    // A point on an end, or a segment of no length, has no angle to measure:
    // the distance is the one to the end.
    if (a == 0.0f || l == 0.0f)
        return a;
    if (b == 0.0f)
        return 0.0f;
    Vec3d ab, ap, ba, bp;
    Vec3d_Subtract(&a_B, &a_A, &ab);
    Vec3d_Subtract(&a_P, &a_A, &ap);
    Vec3d_Subtract(&a_A, &a_B, &ba);
    Vec3d_Subtract(&a_P, &a_B, &bp);
    const float q = Vec3d_DotProduct(&ab, &ap) / (a * l);
    if (q < 0.0f)
        return a;
    if (Vec3d_DotProduct(&ba, &bp) / (b * l) < 0.0f)
        return b;
    // Rounding can carry the cosine just past 1.
    return a * std::sqrt(std::fmax(0.0f, 1.0f - q * q));
}

void CKovoWayPointSystem::TraceProgress(const CKovoWayPoint* a_WayPoint)
{
    // Real time, not the game clock: the build runs inside one loading step.
    const DWORD now = CKovoClock::GetSystemTime();
    if (s_ProgressTraced && static_cast<DWORD>(now - s_LastProgressTrace) <= 2000)
        return;
    s_ProgressTraced = true;
    s_LastProgressTrace = now;
    NaloTrace("Processing waypoint #%d", a_WayPoint != nullptr ? a_WayPoint->GetWayPointId().GetIndex() : -1);
}

void CKovoWayPointSystem::ConnectDoors(IKovoNavigationSubLevel* a_SubLevel)
{
    NALO_ASSERT(a_SubLevel != 0);
    const int count = a_SubLevel->GetEntityCount(KOVO_GROBBER_PATH_POINT_CLASS);
    for (int i = 0; i < count; ++i)
    {
        const KovoGrobberPathPointEntity* entity = PathPoint(a_SubLevel, i);
        if (entity->Name == nullptr || entity->Door == nullptr)
            continue;
        CKovoWayPoint* wayPoint = FindWayPoint(entity->Name);
        if (wayPoint == nullptr)
            continue;
        if (IKovoDoorModel* door = IKovoDoorModel::FromEngineModel(entity->Door))
            door->AddWayPoint(wayPoint);
    }
}
