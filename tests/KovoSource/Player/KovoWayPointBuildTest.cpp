// Building the way-point graph from way-point entities over generated
// levels: explicit links, automatic links with their limits and inserted
// "-" points, the geometry tests, the door hand-over and the progress trace.
#include "NavigationTestSupport.h"

#include "IKovoDoorModel.h"
#include "KovoWayPointSettings.h"
#include "KovoWayPointSystemBuilder.h"

#include "KovoClock.h"
#include "KovoDebugSwitches.h"
#include "KovoGameObject.h"

#include "World/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace navtest;

namespace
{
// Fixture helpers: build a way-point system from the fake sub-level's entities, search the trace
// and error log, count named points and follow a chain of links.
class WayPointBuild : public NavigationTest
{
protected:
    // True if any trace line or error-log line holds the text, so a message counts wherever it was
    // written.
    bool Reported(const std::string& a_Text) const
    {
        for (const std::string& line : TraceLines())
            if (line.find(a_Text) != std::string::npos)
                return true;
        for (const std::string& line : ErrorLogLines())
            if (line.find(a_Text) != std::string::npos)
                return true;
        return false;
    }
    // Builds in the two steps the system needs: way points from the entities first, then the
    // automatic links with the distance limits from the settings; the ASSERT only leaves this
    // helper, so the caller goes on after a failed creation.
    void Build(CKovoWayPointSystem& a_System, IKovoNavigationSubLevel& a_SubLevel)
    {
        ASSERT_TRUE(a_System.CreateFromEntities(&a_SubLevel));
        CKovoWayPointSettings& settings = CKovoWayPointSettings::Instance();
        a_System.CreateLinksAutomatically(&a_SubLevel, settings.GetMaxConnectionDistance(),
                                          settings.GetMaxWayPointDistance());
    }
    // Counts by exact name; the points the build inserts on a long link all carry the name "-".
    int CountNamed(const CKovoWayPointSystem& a_System, const std::string& a_Name) const
    {
        int count = 0;
        for (int i = 0; i < a_System.GetNrWayPoints(); ++i)
            if (a_System.GetWayPoint(CKovoWayPointId(i))->GetName() == a_Name)
                ++count;
        return count;
    }
    // Way points reached from the first by walking its links.
    std::vector<int> Chain(const CKovoWayPointSystem& a_System, int a_From) const
    {
        // Follows links from a_From without stepping back to the point just left; where a point
        // has two onward links the one in the highest slot wins, and the walk ends at a point with
        // no other link. For A(0), inserted points 2 and 3, then B(1): 0, 2, 3, 1.
        std::vector<int> chain{a_From};
        int previous = -1;
        for (int at = a_From;;)
        {
            const CKovoWayPoint* w = a_System.GetWayPoint(CKovoWayPointId(at));
            int next = -1;
            for (int slot = 0; slot < MAX_WAYPOINT_LINKS; ++slot)
                if (w->GetLink(slot).IsValid() && w->GetLink(slot).GetIndex() != previous)
                    next = w->GetLink(slot).GetIndex();
            if (next == -1)
                return chain;
            chain.push_back(next);
            previous = at;
            at = next;
        }
    }
};

// One open-floor case: how far apart the two points lie along x, and how many "-" points the link
// between them gets.
struct PairCase
{
    float m_Apart;
    int m_Inserted; // -1: no link
};

TEST_F(WayPointBuild, TwoPointsOverAnOpenFloorAreLinkedInPiecesOfAtMostTheWayPointDistance)
{
    // 300 apart still links in three pieces of 100, 301 gets no link at all, 250 gets three pieces
    // of about 83.3, and 90 links directly.
    const PairCase cases[] = {{250.0f, 2}, {300.0f, 2}, {301.0f, -1}, {90.0f, 0}};
    for (const PairCase& c : cases)
    {
        SCOPED_TRACE(c.m_Apart);
        // Each case starts from an empty entity list and a fresh system, so no point or link
        // carries over.
        m_SubLevel.m_PathPoints.clear();
        m_SubLevel.AddPathPoint(100.0f, 10.0f, 256.0f, "A");
        m_SubLevel.AddPathPoint(100.0f + c.m_Apart, 10.0f, 256.0f, "B");
        CKovoWayPointSystem system;
        Build(system, m_SubLevel);
        if (c.m_Inserted < 0)
        {
            EXPECT_EQ(system.GetNrWayPoints(), 2);
            EXPECT_EQ(system.GetWayPoint(CKovoWayPointId(0))->CountLinks(), 0);
            EXPECT_TRUE(Reported("Could not create any link for waypoint \"A\"#0"));
            continue;
        }
        ASSERT_EQ(system.GetNrWayPoints(), 2 + c.m_Inserted);
        EXPECT_EQ(CountNamed(system, "-"), c.m_Inserted);
        // A, the inserted points in order, B; evenly spaced; one part.
        std::vector<int> expected{0};
        for (int i = 0; i < c.m_Inserted; ++i)
            expected.push_back(2 + i);
        expected.push_back(1);
        EXPECT_EQ(Chain(system, 0), expected);
        // Even spacing: for 250 apart with two inserted points, x = 100 + 250 x 1/3 = 183.33 and
        // 100 + 250 x 2/3 = 266.67.
        for (int i = 0; i < c.m_Inserted; ++i)
            EXPECT_NEAR(system.GetWayPoint(CKovoWayPointId(2 + i))->GetPosition().x,
                        100.0f + c.m_Apart * static_cast<float>(i + 1) / static_cast<float>(c.m_Inserted + 1),
                        0.01f);
        // Every point, inserted ones included, ends in sub-system 0: the pieces form one connected
        // part.
        for (int i = 0; i < system.GetNrWayPoints(); ++i)
            EXPECT_EQ(system.GetWayPoint(CKovoWayPointId(i))->GetSubSystemId(), 0);
    }
}

TEST_F(WayPointBuild, TooCloseEntitiesAreReportedAndStillMade)
{
    // B lies 20 from A and C lies 0.5 from A; both messages name A as the existing point, and
    // creation still makes all three.
    m_SubLevel.AddPathPoint(100.0f, 10.0f, 100.0f, "A");
    m_SubLevel.AddPathPoint(120.0f, 10.0f, 100.0f, "B");
    m_SubLevel.AddPathPoint(100.5f, 10.0f, 100.0f, "C");
    CKovoWayPointSystem system;
    ASSERT_TRUE(system.CreateFromEntities(&m_SubLevel));
    EXPECT_EQ(system.GetNrWayPoints(), 3);
    EXPECT_TRUE(Reported("Found a way point that is too close to existing way point waypoint \"A\"#0"));
    EXPECT_TRUE(Reported("Found two way points at the same position waypoint \"A\"#0"));

    // With no path-point entities, creation fails and says so.
    CKovoWayPointSystem empty;
    m_SubLevel.m_PathPoints.clear();
    EXPECT_FALSE(empty.CreateFromEntities(&m_SubLevel));
    EXPECT_TRUE(Reported("no GrobberPathPoints to create waypoint system from"));
}

TEST_F(WayPointBuild, ExplicitNeighboursLinkAcrossSubSystemsAndBadOnesAreSkipped)
{
    // A is in SubSystem 1, and B and C in 2; Neighbour n fills reference slot n - 1, so A's
    // Neighbour3 becomes reference 2.
    KovoGrobberPathPointEntity& a = m_SubLevel.AddPathPoint(100.0f, 10.0f, 100.0f, "A", 1);
    m_SubLevel.AddPathPoint(300.0f, 10.0f, 100.0f, "B", 2);
    KovoGrobberPathPointEntity& c = m_SubLevel.AddPathPoint(100.0f, 10.0f, 400.0f, "C", 2);
    KovoGrobberPathPointEntity notAPathPoint{};
    a.Neighbour3 = &m_SubLevel.m_PathPoints[1];
    a.Neighbour1 = &a;             // itself: the reference is kept, no link
    c.Neighbour2 = &notAPathPoint; // reported and skipped
    CKovoWayPointSystem system;
    Build(system, m_SubLevel);
    const CKovoWayPoint* wa = system.GetWayPoint(CKovoWayPointId(0));
    EXPECT_TRUE(wa->IsLinkedTo(CKovoWayPointId(1)));
    EXPECT_EQ(wa->GetReference(2), CKovoWayPointId(1));
    EXPECT_EQ(wa->GetReference(0), CKovoWayPointId(0));
    EXPECT_FALSE(wa->IsLinkedTo(CKovoWayPointId(0)));
    // A neighbour that is not a path point leaves its slot invalid and is named in the report with
    // its position.
    EXPECT_EQ(system.GetWayPoint(CKovoWayPointId(2))->GetReference(1), INVALID_WAYPOINT_ID);
    EXPECT_TRUE(Reported("Neighbour2 of waypoint \"C\"#2 at (100,10,400) is not a GrobberPathPoint"));
    // A and C share no SubSystem and stay unlinked (B and C lie 360 apart);
    // the explicit link joins A's part to B's.
    EXPECT_EQ(wa->GetSubSystemId(), system.GetWayPoint(CKovoWayPointId(1))->GetSubSystemId());
    EXPECT_NE(wa->GetSubSystemId(), system.GetWayPoint(CKovoWayPointId(2))->GetSubSystemId());
}

TEST_F(WayPointBuild, ALinkTooNearInDirectionToAnotherIsRefusedEvenWhenNearest)
{
    // W links east to E (explicitly); N lies 20 degrees off east and nearer.
    KovoGrobberPathPointEntity& w = m_SubLevel.AddPathPoint(100.0f, 10.0f, 256.0f, "W");
    m_SubLevel.AddPathPoint(380.0f, 10.0f, 256.0f, "E");
    // 20 degrees in radians; N lies 90 from W, while E lies 280 away.
    const float angle = 20.0f * 0.0174533f;
    m_SubLevel.AddPathPoint(100.0f + 90.0f * std::cos(angle), 10.0f, 256.0f - 90.0f * std::sin(angle), "N");
    w.Neighbour1 = &m_SubLevel.m_PathPoints[1];
    CKovoWayPointSystem system;
    Build(system, m_SubLevel);
    // N, though nearest, is refused because its direction lies only 20 degrees from the explicit
    // link to E.
    EXPECT_FALSE(system.GetWayPoint(CKovoWayPointId(0))->IsLinkedTo(CKovoWayPointId(2)));
}

TEST_F(WayPointBuild, HolesAndSteepStepsRefuseALink)
{
    // A trench 100 wide and 200 deep across the floor between x 200 and 300.
    LoadLevel("room 0 0 0 512 128 512\nroom 200 -200 0 300 0 512\n");
    // A to B crosses the trench from x 200 to 300.
    m_SubLevel.AddPathPoint(100.0f, 10.0f, 100.0f, "A");
    m_SubLevel.AddPathPoint(350.0f, 10.0f, 100.0f, "B");
    // Over the open floor but 60 higher.
    m_SubLevel.AddPathPoint(100.0f, 10.0f, 450.0f, "C");
    m_SubLevel.AddPathPoint(180.0f, 70.0f, 450.0f, "D");
    CKovoWayPointSystem system;
    Build(system, m_SubLevel);
    EXPECT_EQ(system.GetNrWayPoints(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(system.GetWayPoint(CKovoWayPointId(i))->CountLinks(), 0) << i;
    // The line from A to B crosses the trench; the line from x 10 to 190 ends before the trench at
    // x 200, so it has no gap.
    EXPECT_TRUE(system.HasGapBelow(&m_SubLevel, {100, 10, 100}, {350, 10, 100}, 100.0f));
    EXPECT_FALSE(system.HasGapBelow(&m_SubLevel, {10, 10, 400}, {190, 10, 400}, 50.0f));
}

TEST_F(WayPointBuild, PlanViewGeometry)
{
    using S = CKovoWayPointSystem;
    // Crossing diagonals; touching at an end; parallel.
    EXPECT_FALSE(S::IsOnSameSide({0, 0, 0}, {10, 0, 10}, {0, 0, 10}, {10, 0, 0}));
    EXPECT_TRUE(S::IsOnSameSide({0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {20, 0, 5}));
    EXPECT_TRUE(S::IsOnSameSide({0, 0, 0}, {10, 0, 0}, {0, 0, 5}, {10, 0, 5}));
    // Heights do not matter in plan view.
    EXPECT_FALSE(S::IsOnSameSide({0, 0, 0}, {10, 0, 10}, {0, 500, 10}, {10, -500, 0}));

    // With the foot of the perpendicular inside the segment the distance is 3; past either end it
    // is the distance to that end: (-4, 3) to (0, 0) and (13, 4) to (10, 0) are both 5.
    EXPECT_FLOAT_EQ(S::PointToSegmentDistance({5, 0, 3}, {0, 0, 0}, {10, 0, 0}), 3.0f);
    EXPECT_FLOAT_EQ(S::PointToSegmentDistance({-4, 0, 3}, {0, 0, 0}, {10, 0, 0}), 5.0f);
    EXPECT_FLOAT_EQ(S::PointToSegmentDistance({13, 0, 4}, {0, 0, 0}, {10, 0, 0}), 5.0f);
    // On an end point the distance is 0, not undefined.
    EXPECT_FLOAT_EQ(S::PointToSegmentDistance({0, 0, 0}, {0, 0, 0}, {10, 0, 0}), 0.0f);
    EXPECT_FLOAT_EQ(S::PointToSegmentDistance({10, 0, 0}, {0, 0, 0}, {10, 0, 0}), 0.0f);

    CKovoWayPointSystem system;
    CKovoWayPoint* a = AddWayPoint(system, 0, 10, 0, "a");
    CKovoWayPoint* b = AddWayPoint(system, 100, 10, 100, "b");
    a->Link(b->GetWayPointId());
    // The new line from (0, 100) to (100, 0) crosses a to b at (50, 50); here heights count,
    // unlike in IsOnSameSide.
    EXPECT_TRUE(system.CrossesExistingLink({0, 10, 100}, {100, 10, 0}));
    EXPECT_FALSE(system.CrossesExistingLink({0, 10, 0}, {100, 10, 0})); // shares the end a
    EXPECT_FALSE(system.CrossesExistingLink({0, 200, 100}, {100, 200, 0})); // far above
    // "near" at (50, -20) lies 20 from the line a to c along x, but about 49.5 from the diagonal a
    // to b, so only a to c passes close to it.
    AddWayPoint(system, 50, 10, -20, "near");
    CKovoWayPoint* c = AddWayPoint(system, 100, 10, 0, "c");
    EXPECT_TRUE(system.PassesCloseToWayPoint(a, c));
    EXPECT_FALSE(system.PassesCloseToWayPoint(a, b));
}

// A clock the test drives by hand, put in through CKovoClock::SetTimeSource.
DWORD g_RealTime = 100000;
DWORD RealTime() { return g_RealTime; }

TEST_F(WayPointBuild, ProgressIsTracedAtMostOnceEveryTwoSeconds)
{
    const KovoTimeSourceFunc old = CKovoClock::SetTimeSource(RealTime);
    CKovoWayPointSystem system;
    CKovoWayPoint* w = AddWayPoint(system, 0, 10, 0, "w");
    g_RealTime += 100000; // whatever traced before lies far behind
    TraceLines().clear();
    CKovoWayPointSystem::TraceProgress(w);
    g_RealTime += 2000;
    // Exactly 2000 after the last trace is enough for another line; a null way point is traced as
    // #-1.
    CKovoWayPointSystem::TraceProgress(nullptr);
    g_RealTime += 1;
    // One tick later is too soon, so this call adds nothing.
    CKovoWayPointSystem::TraceProgress(nullptr);
    // The old source goes back before the checks, so later tests read the usual clock.
    CKovoClock::SetTimeSource(old);
    EXPECT_EQ(TraceLines(), (std::vector<std::string>{"Processing waypoint #0", "Processing waypoint #-1"}));
}

// The Gate door stands between x 240 and 256, between West at 150 and East at 350; only West names
// it through Door, and West's Neighbour1 is East.
const char* const c_DoorLevel = R"(
room 0 0 0 512 128 512
door Gate 240 0 0 256 128 512  0 120 0  1
class GrobberPathPoint Origin:point Name:string SubSystem:int Kind:int Neighbour1:GrobberPathPoint Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint Neighbour4:GrobberPathPoint Door:model
entity GrobberPathPoint %Name%=West Origin="150 10 256" Name=West Neighbour1=East Door=Gate_model
entity GrobberPathPoint %Name%=East Origin="350 10 256" Name=East
)";

// A door that records the way points it is handed.
class CRecordingDoor : public CKovoGO, public IKovoDoorModel
{
public:
    // Bound to the world as model user data through its CKovoGO base; it only records the way
    // points ConnectDoors hands it.
    CRecordingDoor() : CKovoGO("door") {}
    Vec3d GetPosition() override { return {0, 0, 0}; }
    bool SetPosition(const Vec3d&) override { return true; }
    void AddWayPoint(CKovoWayPoint* a_WayPoint) override { m_WayPoints.push_back(a_WayPoint); }
    // Pointers to the system's way points, not owned here.
    std::vector<CKovoWayPoint*> m_WayPoints;
};

TEST_F(WayPointBuild, DoorsGetTheirNamedWayPoints)
{
    LoadLevel(c_DoorLevel);
    CWorldEntitySubLevel subLevel(m_World);
    // West is the first path-point entity, and its Door field holds the Gate model.
    auto* west = static_cast<KovoGrobberPathPointEntity*>(subLevel.GetEntity(KOVO_GROBBER_PATH_POINT_CLASS, 0));
    ASSERT_NE(west->Door, nullptr);
    CKovoWayPointSystem system;
    Build(system, subLevel);
    // Without a door bound to the model nothing happens.
    system.ConnectDoors(&subLevel);
    CRecordingDoor door;
    // ConnectDoors finds the door through the model's user data; it is cleared right after, so the
    // world holds no pointer to this local door once the test ends.
    geWorld_SetModelUserData(west->Door, static_cast<CKovoGO*>(&door));
    system.ConnectDoors(&subLevel);
    geWorld_SetModelUserData(west->Door, nullptr);
    // Only West names the door, so one point arrives, with East (id 1) as its first reference.
    ASSERT_EQ(door.m_WayPoints.size(), 1u);
    EXPECT_EQ(door.m_WayPoints[0]->GetName(), "West");
    EXPECT_EQ(door.m_WayPoints[0]->GetReference(0), CKovoWayPointId(1));
}

TEST_F(WayPointBuild, AGeneratedLevelIsBuiltOnceCachedAndReadBackUnchanged)
{
    LoadLevel(R"(
room 0 0 0 1024 128 512
class GrobberPathPoint Origin:point Name:string SubSystem:int Kind:int Neighbour1:GrobberPathPoint Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint Neighbour4:GrobberPathPoint Door:model
entity GrobberPathPoint %Name%=P0 Origin="100 10 100" Name=P0
entity GrobberPathPoint %Name%=P1 Origin="350 10 100" Name=P1
entity GrobberPathPoint %Name%=P2 Origin="600 10 100" Name=P2 Kind=1
)");
    CWorldEntitySubLevel subLevel(m_World);
    // The cache file is named after the world file: Built.bsp gives Built.WPS.
    subLevel.m_WorldFilePath = "Built.bsp";
    CKovoWayPointSystem built;
    built.SetBuilder(&CKovoWayPointSystemBuilder::Instance());
    // With the builder set, Initialize builds the system and writes the cache.
    built.Initialize(&subLevel);
    // Two links of 250 with two "-" points each.
    ASSERT_EQ(built.GetNrWayPoints(), 7);
    EXPECT_EQ(CountNamed(built, "-"), 4);
    // The chain runs P0, its two "-" points 3 and 4, P1, then 5 and 6, then P2.
    EXPECT_EQ(Chain(built, 0), (std::vector<int>{0, 3, 4, 1, 5, 6, 2}));
    ASSERT_TRUE(std::filesystem::exists("Built.WPS"));
    std::ifstream file("Built.WPS", std::ios::binary);
    const std::vector<uint8_t> written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The file holds exactly the bytes MakeCacheBytes gives for this sub-level.
    EXPECT_EQ(written, built.MakeCacheBytes(&subLevel));

    // This builder counts its create calls; none means the second system came from the cache, and
    // P2's Kind of 1 survives the trip.
    CRecordingBuilder never;
    CKovoWayPointSystem read;
    read.SetBuilder(&never);
    read.Initialize(&subLevel);
    EXPECT_EQ(never.m_CreateCalls, 0);
    EXPECT_EQ(read.MakeCacheBytes(&subLevel), written);
    EXPECT_EQ(read.GetWayPoint(CKovoWayPointId(2))->GetKind(), 1);
}
} // namespace
