// The way-point graph: subsystem numbering, the path query around claims
// and the look-ups by distance, visibility and name.
#include "NavigationTestSupport.h"

#include "KovoClock.h"
#include "KovoDebugSwitches.h"
#include "KovoWayPointSystem.h"

#include "NaloGeometry.h"
#include "World/User.h"

#include <gtest/gtest.h>

using namespace navtest;

namespace
{
// 0 - 1 - 2 - 3, a longer way 0 - 4 - 5 - 2 round it, and an island 6 - 7.
class WayPointGraphTest : public NavigationTest
{
protected:
    // Builds eight way points whose ids equal their indices and links them into two parts.
    // Subsystem ids are assigned only after all links exist, so the island gets a number of its
    // own, which the path query's "different subsystems" case relies on.
    void SetUp() override
    {
        NavigationTest::SetUp();
        // Pairs are x and z, with y fixed at 10. Worked lengths: 0-1-2 is 100 + 100 = 200, while
        // 0-4-5-2 is 100 + 200 + 100 = 400. The top row is therefore the shortest way between its
        // ends.
        const float positions[8][2] = {{50, 50},   {150, 50},  {250, 50},  {350, 50},
                                       {50, 150},  {250, 150}, {50, 400},  {150, 400}};
        const char* names[8] = {"P0", "P1", "P2", "P3", "P4", "P5", "Island6", "Island7"};
        for (int i = 0; i < 8; ++i)
            AddWayPoint(m_System, positions[i][0], 10, positions[i][1], names[i]);
        const int links[][2] = {{0, 1}, {1, 2}, {2, 3}, {0, 4}, {4, 5}, {5, 2}, {6, 7}};
        // Link puts the link on both ends, so each pair is listed once.
        for (const auto& link : links)
            At(link[0])->Link(CKovoWayPointId(link[1]));
        m_System.AssignSubSystemIds();
    }

    // The id is the index, because AddWayPoint takes the system's current count as the new id.
    CKovoWayPoint* At(int a_Id) { return m_System.GetWayPoint(CKovoWayPointId(a_Id)); }

    CKovoWayPointSystem m_System;
};

// Numbers are handed out in the order of each part's lowest way point. The part holding 0 gets 0,
// and the part holding 6 gets 1.
TEST_F(WayPointGraphTest, ConnectedPartsAreNumberedInTheOrderOfTheirFirstWayPoint)
{
    // Wrong ids are set before the second assignment to show that it overwrites them rather than
    // keeping them.
    At(0)->SetSubSystemId(5);
    At(7)->SetSubSystemId(0);
    m_System.AssignSubSystemIds();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(At(i)->GetSubSystemId(), 0) << i;
    EXPECT_EQ(At(6)->GetSubSystemId(), 1);
    EXPECT_EQ(At(7)->GetSubSystemId(), 1);
    EXPECT_EQ(At(7)->GetColour().GetRed(), 255) << "subsystem 1 is drawn red";
}

TEST_F(WayPointGraphTest, FindPathGivesTheNextWayPointOfAShortestFreePath)
{
    // A path query case. The start is claimed for the query as the caller would, and the listed
    // way points are claimed too.
    struct Case
    {
        const char* what;
        int start;
        int destination;
        std::vector<int> claimed;
        // The no-path value is compared as CKovoWayPointId(-1), so FindPath must overwrite the 99
        // sentinel even when it fails.
        int next; // -1: no path
        // The suffix of the traced failure line, or null when no trace is expected.
        const char* reason;
    };
    const Case cases[] = {
        {"to a neighbour", 0, 1, {}, 1, nullptr},
        {"the shorter of two ways", 0, 3, {}, 1, nullptr},
        {"the shorter way from the other side", 3, 0, {}, 2, nullptr},
        {"round a claimed way point", 0, 3, {1}, 4, nullptr},
        {"a claimed destination is still reached", 0, 2, {2}, 1, nullptr},
        {"every way blocked", 0, 3, {1, 4}, -1, ": all paths blocked"},
        {"to an island", 0, 6, {}, -1, ": different subsystems"},
        {"to itself", 2, 2, {}, -1, ": same way point"},
    };
    // The switch turns on the failure lines that each case checks.
    SetSwitch(GET_GLOBAL_SETTING_DebugWayPoint(), true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared per case so a trace check sees only this query's lines.
        TraceLines().clear();
        for (int id : c.claimed)
            At(id)->AddCursors(1);
        // The caller stands on the start and so claims it.
        At(c.start)->AddCursors(1);
        CKovoWayPointId next(99);
        // In "round a claimed way point", the claim on 1 forces 0-4-5-2-3, so next is 4. In "every
        // way blocked", 1 and 4 are both neighbours of 0.
        const bool found = m_System.FindPath(At(c.start), At(c.destination), next);
        // Claims are released in every case, so the next case starts with all counts at zero, as
        // checked below.
        At(c.start)->AddCursors(-1);
        for (int id : c.claimed)
            At(id)->AddCursors(-1);

        EXPECT_EQ(found, c.next != -1);
        EXPECT_EQ(next, CKovoWayPointId(c.next));
        EXPECT_EQ(At(c.start)->GetNumberOfCursors(), 0);
        if (c.reason != nullptr)
        {
            EXPECT_TRUE(Traced("Can not create path between " + At(c.start)->GetDebugText() + " and " +
                               At(c.destination)->GetDebugText() + c.reason));
        }
        else
        {
            // Successful queries trace nothing even with the switch on.
            EXPECT_TRUE(TraceLines().empty());
        }
    }
}

// Start to North and Start to South are both about 141.4 (100 along x and 100 along z), so the two
// ways to End tie at about 282.8.
TEST_F(NavigationTest, FindPathTakesTheLowerSlotOfEqualWays)
{
    CKovoWayPointSystem system;
    CKovoWayPoint* start = AddWayPoint(system, 50, 10, 200, "Start");
    AddWayPoint(system, 150, 10, 100, "North");
    AddWayPoint(system, 150, 10, 300, "South");
    CKovoWayPoint* end = AddWayPoint(system, 250, 10, 200, "End");
    // Linking South first puts it into Start's slot 0. The tie then goes to it although its id is
    // the higher one.
    start->Link(CKovoWayPointId(2));
    start->Link(CKovoWayPointId(1));
    end->Link(CKovoWayPointId(1));
    end->Link(CKovoWayPointId(2));
    system.AssignSubSystemIds();
    // The start is claimed as a caller standing on it would claim it, and released afterwards.
    start->AddCursors(1);
    CKovoWayPointId next;
    EXPECT_TRUE(system.FindPath(start, end, next));
    EXPECT_EQ(next, CKovoWayPointId(2)) << "South sits in the start's slot 0";
    start->AddCursors(-1);
}

TEST_F(WayPointGraphTest, NearestWayPointWithinTheBounds)
{
    struct Case
    {
        const char* what;
        Vec3d position;
        float maximum;
        float minimum;
        int expected;
    };
    // Worked distances: from (150,10,60), P1 lies 10 away, so a maximum of 10.001 finds it and 10
    // does not. A minimum of 1 skips P1 at 0 and leaves P0 and P2 tied at 100, where P0 wins. A
    // distance equal to a minimum of 0 counts.
    const Case cases[] = {
        {"exactly at a way point", {150, 10, 50}, 100, 0, 1},
        {"the maximum is exclusive", {150, 10, 50}, 0, 0, -1},
        {"just beyond the distance", {150, 10, 60}, 10.001f, 0, 1},
        {"at the maximum", {150, 10, 60}, 10, 0, -1},
        {"the minimum skips the nearest", {150, 10, 50}, 1000, 1, 0},
        {"the first of two at the same distance", {100, 10, 50}, 1000, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_System.FindNearestWayPoint(c.position, c.maximum, c.minimum), CKovoWayPointId(c.expected))
            << c.what;
}

// Matching is case-sensitive and does not accept a prefix.
TEST_F(WayPointGraphTest, WayPointsAreFoundByTheirExactName)
{
    EXPECT_EQ(m_System.FindWayPoint("Island6"), At(6));
    EXPECT_EQ(m_System.FindWayPoint("island6"), nullptr);
    EXPECT_EQ(m_System.FindWayPoint("Island"), nullptr);
}

TEST_F(WayPointGraphTest, InvalidIdsAndCursorCountsFailTheirChecks)
{
    EXPECT_EQ(gametest::FailedCheck([&] { m_System.GetWayPoint(CKovoWayPointId()); }), "a_Index.IsValid()");
    EXPECT_TRUE(Traced("Trying to get invalid way point from WPSystem."));
    // Eight way points exist, so 8 is one past the end.
    EXPECT_EQ(gametest::FailedCheck([&] { m_System.GetWayPoint(CKovoWayPointId(8)); }),
              "a_Index<m_WayPoints->Count()");
    // A negative id fails a check with a different text from the one past the end.
    EXPECT_EQ(gametest::FailedCheck([&] { m_System.GetWayPoint(CKovoWayPointId(-7)); }),
              "a_Index>=0 && a_Index<Count()");
    EXPECT_EQ(gametest::FailedCheck([&] { m_System.RemoveCursor(); }), "m_NrCursors >= 0");
    m_System.AddCursor();
    {
        // A system destroyed with an open cursor still finishes its destructor after reporting the
        // check.
        CKovoWayPointSystem left;
        left.AddCursor();
    }
    EXPECT_EQ(FailedChecks().back(), "m_NrCursors==0") << "reported, and the system is still deleted";
}

// Distances from (200,10,100): HiddenButKindZero is about 63.2, Hidden about 76.2 and Seen about
// 168.8. The nearer kind-zero point is passed over. With a maximum of 70, Hidden at 76.2 is out of
// range and nothing else qualifies.
TEST_F(NavigationTest, TheNearestHiddenWayPointIsOneOfKindOneThePlayerCannotSee)
{
    LoadLevel("room 0 0 0 256 128 256\nroom 0 0 256 128 128 512\n");
    m_SubLevel.m_Player = {64, 40, 450};
    CKovoWayPointSystem system;
    AddWayPoint(system, 220, 10, 40, "HiddenButKindZero");
    CKovoWayPoint* hidden = AddWayPoint(system, 230, 10, 30, "Hidden");
    CKovoWayPoint* seen = AddWayPoint(system, 64, 10, 200, "Seen");
    hidden->SetKind(1);
    seen->SetKind(1);
    const Vec3d from = {200, 10, 100};
    EXPECT_EQ(system.FindNearestHiddenWayPoint(from, 1000, 3000), hidden->GetWayPointId());
    // KOVOTIME_NONE reads the cached record without refreshing it, so these lines show what the
    // search stored for the player at (64,40,450) in the arm.
    EXPECT_FALSE(hidden->GetPlayerInfo(KOVOTIME_NONE).m_LineOfSightFree);
    EXPECT_TRUE(seen->GetPlayerInfo(KOVOTIME_NONE).m_LineOfSightFree);
    EXPECT_FALSE(system.FindNearestHiddenWayPoint(from, 70, 3000).IsValid());
}
} // namespace

namespace
{
// Lines drawn while the list is set, counted as polygons and removed again.
class CLineCapture
{
public:
    // Swaps its own list in as the target of line drawing and keeps the previous one to restore.
    explicit CLineCapture(geWorld* a_World) : m_World(a_World) { m_Old = SetLinePolyList(&m_List); }
    ~CLineCapture()
    {
        // The previous list is restored before the captured polygons are removed from the world,
        // so later drawing does not land in a list that is being emptied.
        SetLinePolyList(m_Old);
        for (int i = 0; i < m_List.Count(); ++i)
            geWorld_RemoveUserPoly(m_World, m_List[i]);
    }
    int Polys() const { return m_List.Count(); }

private:
    geWorld* m_World;
    CNaloUserPolyList m_List;
    CNaloUserPolyList* m_Old = nullptr;
};

TEST_F(NavigationTest, AWayPointDrawsItsCrossAndItsTwoWayLinksNearThePlayer)
{
    // One line's polygon count is measured first, so the expectations below count lines regardless
    // of how many polygons a line takes.
    int perLine = 0;
    {
        CLineCapture one(m_World);
        AddLinePolysRGB(m_World, {0, 0, 0}, {10, 0, 0}, 1, 2, 3, 1, 2, 3);
        perLine = one.Polys();
    }
    ASSERT_GT(perLine, 0);
    CKovoWayPointSystem system;
    CKovoWayPoint* w = AddWayPoint(system, 100, 10, 100, "W");
    AddWayPoint(system, 200, 10, 100, "TwoWay");
    AddWayPoint(system, 100, 10, 200, "OneWay");
    w->Link(CKovoWayPointId(1));
    // The one-way link goes only from W to OneWay, so OneWay has no link of its own.
    w->AddLinkOneWay(CKovoWayPointId(2));
    {
        CLineCapture lines(m_World);
        // Only the two-way link is drawn, not the one-way one.
        w->Render();
        EXPECT_EQ(lines.Polys(), 4 * perLine) << "three for the cross, one for the two-way link";
    }
    {
        CLineCapture lines(m_World);
        // Distances from the player: W is 2050, TwoWay about 2052.4 and OneWay 1950.
        m_SubLevel.m_Player = {100, 10, 2150};
        system.RenderNear(&m_SubLevel);
        EXPECT_EQ(lines.Polys(), 3 * perLine) << "only OneWay is nearer than 2000, and it has no link";
    }
}
} // namespace
