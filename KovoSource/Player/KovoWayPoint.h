// One node of a sub-level's navigation graph: a named position with up to
// eight links (kept on both ends), the links the level designer named, the
// number of its connected part, how many claims rest on it, the scratch
// distance of the path query and a cached view of the player.
#pragma once

#include "KovoObject.h"
#include "KovoWayPointCacheFile.h"
#include "KovoWayPointColour.h"
#include "KovoWayPointId.h"
#include "KovoWayPointPlayerInfo.h"

#include "Engine/Vec3d.h"

#include <cstdint>
#include <string>

struct geWorld;
struct KovoSunEntity;
class CKovoCursorActor;
class CKovoWayPointSystem;
class IKovoNavigationSubLevel;

inline constexpr int MAX_WAYPOINT_LINKS = 8;
inline constexpr int MAX_WAYPOINT_REFERENCES = 4;

class CKovoWayPoint : public CKovoObject
{
public:
    // Asserts "m_WayPointId.IsValid()" and "a_World != 0".
    CKovoWayPoint(geWorld* a_World, float a_X, float a_Y, float a_Z, const std::string& a_Name,
                  CKovoWayPointId a_Id, CKovoWayPointSystem* a_System);
    ~CKovoWayPoint() override = default;

    const std::string& GetName() const { return m_Name; }
    const Vec3d& GetPosition() const { return m_Position; }
    CKovoWayPointId GetWayPointId() const { return m_WayPointId; }
    // Asserts "a_NewId.IsValid()".
    void SetWayPointId(CKovoWayPointId a_NewId);
    CKovoWayPointSystem* GetSystem() const { return m_System; }
    geWorld* GetWorld() const { return m_World; }

    float DistanceTo(const Vec3d& a_Position) const;
    float DistanceTo(const CKovoWayPoint* a_WayPoint) const;
    float DistanceTo(CKovoWayPointId a_WayPointId) const;
    // "waypoint \"name\"#id at (x,y,z)" with the coordinates truncated.
    std::string GetDebugText() const;

    // ----- Links
    CKovoWayPointId GetLink(int a_LinkId) const;
    // Overwrites the slot without any other check (the cache reader).
    void SetLink(int a_LinkId, CKovoWayPointId a_Id);
    int CountLinks() const;
    bool IsLinkedTo(CKovoWayPointId a_Id) const;
    // Links both ends.
    void Link(CKovoWayPointId a_IdToBeLinked);
    // Unlinks both ends; the result of the other end's removal.
    bool RemoveLink(CKovoWayPointId a_IdToBeRemoved);
    // Into the first empty slot; a link to itself or a second link to the
    // same way point stores nothing (traced under DebugWayPoint).
    void AddLinkOneWay(CKovoWayPointId a_Id);
    // Empties the first slot holding the id; false when none does.
    bool RemoveLinkOneWay(CKovoWayPointId a_WayPointId);
    // Whether some link leaves within the angle (degrees) of the direction
    // towards a_CheckWayPoint.
    bool HasLinkWithinAngle(const CKovoWayPoint* a_CheckWayPoint, float a_Degrees) const;

    // ----- The links the level designer named (doors cut and restore them)
    CKovoWayPointId GetReference(int a_Slot) const;
    void SetReference(int a_Slot, CKovoWayPointId a_Id);
    void LinkReferences();
    void UnlinkReferences();

    // ----- Subsystem, claims and the path query's scratch
    int GetSubSystemId() const { return m_SubSystemId; }
    // Sets the colour too: white below 0, else by n mod 5.
    void SetSubSystemId(int a_SubSystemId);
    // Flood fill over the links.
    void SpreadSubSystemId(int a_SubSystemId);
    int GetNumberOfCursors() const { return m_NumberOfCursors; }
    // Refuses (asserting "m_NumberOfCursors >= 0") a change below 0 and
    // leaves the count as it was.
    void AddCursors(int a_Delta);
    int GetFloodDistance() const { return m_FloodDistance; }
    void SetFloodDistance(int a_Distance) { m_FloodDistance = a_Distance; }
    // Of the linked way points already flooded, the one with the smallest
    // distance (the lower slot on ties); null when none.
    CKovoWayPoint* GetLowestFloodNeighbour() const;

    // ----- Kind, sun, player info, output
    int GetKind() const { return m_Kind; }
    void SetKind(int a_Kind) { m_Kind = a_Kind; }
    KovoSunEntity* GetSunEntity() const { return m_SunEntity; }
    void SetSunEntity(KovoSunEntity* a_Entity) { m_SunEntity = a_Entity; }
    const CKovoWayPointColour& GetColour() const { return m_Colour; }
    const CKovoWayPointColour& GetMarkerColour() const { return m_MarkerColour; }

    // The cached player info, refreshed when older than CacheTime (never for
    // KOVOTIME_NONE) from the game's current sub-level.
    const CKovoWayPointPlayerInfo& GetPlayerInfo(int32_t a_Now);
    // The game's current sub-level; asserts that there is one and that it has a player.
    static IKovoNavigationSubLevel* GetSubLevelWithPlayer();
    int32_t GetPlayerInfoTime() const { return m_PlayerInfoTime; }

    // ----- Neighbour choice for cursor actors (KovoWayPoint_Neighbours.cpp,
    // library kovo_cursor_actors). Each answers an invalid id when no
    // neighbour qualifies; only way points free for the actor qualify.
    // Free: no claim, the player not within the actor's keep-away distance
    // and, with a_TestObstacles, in sight of the actor's centre.
    bool IsFreeFor(CKovoCursorActor* a_Actor, bool a_TestObstacles);
    // At random among the neighbours nearer to the target than this way point.
    CKovoWayPointId FindCloserNeighbour(const Vec3d& a_Target, CKovoCursorActor* a_Actor);
    // The neighbour farthest from the target among those farther than this way point.
    CKovoWayPointId FindFurtherNeighbour(const Vec3d& a_Target, CKovoCursorActor* a_Actor);
    CKovoWayPointId FindRandomNeighbour(CKovoCursorActor* a_Actor);
    // On the requested side around the centre, the neighbour whose distance
    // from the centre is nearest the radius.
    CKovoWayPointId FindNeighbourAround(const Vec3d& a_Centre, bool a_ClockWise, float a_Radius,
                                        CKovoCursorActor* a_Actor);
    // Of the neighbours nearer to the target, the one whose bearing from the
    // target is nearest the clock hour.
    CKovoWayPointId FindCloserNeighbourInDirection(const Vec3d& a_Target, float a_ClockHour,
                                                   CKovoCursorActor* a_Actor);
    // The next way point on a path to the destination, or one around it when
    // it is not free.
    CKovoWayPointId FindNextWayPointTo(CKovoWayPointId a_DestinationId, CKovoCursorActor* a_Actor);

    void FillCacheRecord(CKovoWayPointCacheFile::Record& a_Record) const;
    // Debug lines for one frame: a cross in the marker colour and each
    // two-way link in the subsystem colour.
    void Render() const;

private:
    std::string m_Name;
    Vec3d m_Position;
    CKovoWayPointId m_Links[MAX_WAYPOINT_LINKS];
    CKovoWayPointId m_References[MAX_WAYPOINT_REFERENCES];
    int m_SubSystemId = -1;
    CKovoWayPointId m_WayPointId;
    CKovoWayPointSystem* m_System = nullptr;
    int m_FloodDistance = -1;
    int m_NumberOfCursors = 0;
    CKovoWayPointColour m_Colour;
    CKovoWayPointColour m_MarkerColour;
    geWorld* m_World = nullptr;
    KovoSunEntity* m_SunEntity = nullptr;
    int m_Kind = 0;
    int32_t m_PlayerInfoTime = -1;
    CKovoWayPointPlayerInfo m_PlayerInfo;
};
