// The navigation graph of one sub-level: its way points (id = list
// position), the numbering of its connected parts, the path query around
// claimed way points and the look-ups by id, name and distance. The graph
// is filled once while the sub-level loads, from the level's cache file or
// by building it (KovoWayPointSystem_Cache.cpp).
#pragma once

#include "KovoWayPoint.h"
#include "KovoWayPointId.h"

#include "NaloObject.h"

#include "Engine/Vec3d.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CKovoWayPointPlanIndex;
class IKovoNavigationSubLevel;
class IKovoWayPointBuilder;
struct KovoGrobberPathPointEntity;

class CKovoWayPointSystem : public CNaloObject
{
public:
    CKovoWayPointSystem();
    // Asserts "m_NrCursors==0", then deletes every way point.
    ~CKovoWayPointSystem() override;

    CKovoWayPointSystem(const CKovoWayPointSystem&) = delete;
    CKovoWayPointSystem& operator=(const CKovoWayPointSystem&) = delete;

    // ----- Registry
    // Takes ownership; the caller gave it the id equal to the current count.
    void AddWayPoint(CKovoWayPoint* a_WayPoint);
    void AddCursor() { ++m_NrCursors; }
    // Asserts "m_NrCursors >= 0".
    void RemoveCursor();
    int GetNrCursors() const { return m_NrCursors; }
    CKovoWayPoint* GetWayPoint(CKovoWayPointId a_Index) const;
    int GetNrWayPoints() const { return static_cast<int>(m_WayPoints.size()); }

    // Numbers the connected parts 0, 1, ... in the order of their first way point.
    void AssignSubSystemIds();

    // ----- Queries
    // The next way point from the start on a shortest path to the
    // destination that enters no claimed way point (the destination may be
    // claimed). False, traced under DebugWayPoint, for the same way point,
    // different subsystems or when all paths are blocked.
    bool FindPath(CKovoWayPoint* a_WayPoint1, CKovoWayPoint* a_WayPoint2, CKovoWayPointId& a_Next);
    // Breadth-first labelling from the origin; whether the target was reached.
    bool FloodDistances(CKovoWayPoint* a_Origin, CKovoWayPoint* a_Target);
    // Nearest with minimum <= distance < maximum; first in list order on ties.
    CKovoWayPointId FindNearestWayPoint(const Vec3d& a_Position, float a_MaxDistance, float a_MinDistance) const;
    // Nearest way point of kind 1 that the player cannot see, below the maximum.
    CKovoWayPointId FindNearestHiddenWayPoint(const Vec3d& a_Position, float a_MaxDistance, int32_t a_Now) const;
    // Exact name (case counts); null when none.
    CKovoWayPoint* FindWayPoint(const std::string& a_Name) const;
    // Draws the way points nearer than 2000 to the sub-level's player.
    void RenderNear(IKovoNavigationSubLevel* a_SubLevel) const;

    // ----- Filling while the sub-level loads
    // The builder used when no valid cache exists; not owned.
    void SetBuilder(IKovoWayPointBuilder* a_Builder) { m_Builder = a_Builder; }
    // Builds when the sub-level has way-point entities.
    void Initialize(IKovoNavigationSubLevel* a_SubLevel);
    // From the cache; else built and written to the cache.
    void Build(IKovoNavigationSubLevel* a_SubLevel);
    // The world file's path with the extension ".WPS".
    std::string GetCacheFileName(IKovoNavigationSubLevel* a_SubLevel) const;
    bool ReadCache(IKovoNavigationSubLevel* a_SubLevel);
    // The reading of ReadCache over the file's bytes.
    bool ReadCacheBytes(IKovoNavigationSubLevel* a_SubLevel, const uint8_t* a_Data, size_t a_Size);
    bool WriteCache(IKovoNavigationSubLevel* a_SubLevel);
    // The bytes WriteCache writes.
    std::vector<uint8_t> MakeCacheBytes(IKovoNavigationSubLevel* a_SubLevel) const;
    // Over the sub-level's way-point entities (traced under DebugWayPoint).
    int32_t ComputeCheckSum(IKovoNavigationSubLevel* a_SubLevel) const;

    // ----- Building from the level's way-point entities (KovoWayPointSystem_Build.cpp)
    // One way point per entity (id = entity position) with the links the
    // entities name; false, reported, when there is no entity.
    bool CreateFromEntities(IKovoNavigationSubLevel* a_SubLevel);
    // Links the way points that see each other within the distance, with
    // way points named "-" inserted on long links; ends with AssignSubSystemIds.
    void CreateLinksAutomatically(IKovoNavigationSubLevel* a_SubLevel, float a_ConnectionDistance,
                                  float a_WayPointDistance);
    // Hands each way point whose entity names a door to that door.
    void ConnectDoors(IKovoNavigationSubLevel* a_SubLevel);
    // The position of the record among the sub-level's way-point entities.
    static bool FindEntityIndex(IKovoNavigationSubLevel* a_SubLevel, const KovoGrobberPathPointEntity* a_Entity,
                                int& a_Index);
    // The nearest way point that may be linked to a_WayPoint, or null.
    CKovoWayPoint* FindBestCandidate(IKovoNavigationSubLevel* a_SubLevel, CKovoWayPoint* a_WayPoint,
                                     float a_ConnectionDistance, float a_WayPointDistance);
    // Links the two through way points no further apart than the distance;
    // the number of way points inserted.
    int LinkWithSteps(IKovoNavigationSubLevel* a_SubLevel, CKovoWayPoint* a_PointA, CKovoWayPoint* a_PointB,
                      float a_WayPointDistance);
    // Whether below some inner step point of the segment there is no floor
    // within MaxWayPointHeight.
    bool HasGapBelow(IKovoNavigationSubLevel* a_SubLevel, const Vec3d& a_From, const Vec3d& a_To,
                     float a_Step) const;
    // Whether the segment crosses a link in plan view.
    bool CrossesExistingLink(const Vec3d& a_From, const Vec3d& a_To) const;
    // Whether P and Q lie on the same side of the line through A and B in
    // plan view (a point on the line counts as on the same side).
    static bool IsOnSameSide(const Vec3d& a_A, const Vec3d& a_B, const Vec3d& a_P, const Vec3d& a_Q);
    // Whether a third way point lies nearer than MinPointToLineDistance to the segment.
    bool PassesCloseToWayPoint(const CKovoWayPoint* a_A, const CKovoWayPoint* a_B) const;
    static float PointToSegmentDistance(const Vec3d& a_P, const Vec3d& a_A, const Vec3d& a_B);
    // "Processing waypoint #%d", at most once every 2 seconds of real time.
    static void TraceProgress(const CKovoWayPoint* a_WayPoint);
    // The smallest number of pieces of a length no longer than the step.
    static int CountSteps(float a_Length, float a_Step);

    // Cache files larger than this are refused unread.
    static constexpr size_t MAX_CACHE_FILE_SIZE = 64u * 1024u * 1024u;

private:
    // Nearest below the maximum among those a_Accept (way point, distance)
    // takes; the first in list order on ties.
    template <typename Accept>
    CKovoWayPointId FindNearest(const Vec3d& a_Position, float a_MaxDistance, Accept a_Accept) const;
    void DeleteWayPoints();
    bool RejectCache(const char* a_Reason);

    // Ids of the way points that may lie in the plan-view area (all without an index).
    void FindWayPointsNear(float a_MinX, float a_MinZ, float a_MaxX, float a_MaxZ, std::vector<int32_t>& a_Ids) const;

    int m_NrCursors = 0;
    std::vector<std::unique_ptr<CKovoWayPoint>> m_WayPoints;
    IKovoWayPointBuilder* m_Builder = nullptr;
    // While the links are made automatically: the way points and links by place.
    CKovoWayPointPlanIndex* m_PlanIndex = nullptr;
};
