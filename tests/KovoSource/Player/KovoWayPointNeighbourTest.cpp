// The way points' choice of a neighbour for a cursor actor, on a ring of
// four way points around a centre: closer, further, around either way, in a
// direction, at random, the next on a path, and what the player and other
// cursors take out of the choice.
#include "CursorTestSupport.h"

#include "KovoWayPointSystem.h"

#include "PlatformRandom.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace cursortest;

namespace
{
class WayPointNeighbours : public CursorTest
{
protected:
    void SetUp() override
    {
        CursorTest::SetUp();
        LoadLevel(c_Ladder);
        m_N = Add(300, 156, "N");
        m_E = Add(400, 256, "E");
        m_S = Add(300, 356, "S");
        m_W = Add(200, 256, "W");
        m_N->Link(m_E->GetWayPointId());
        m_E->Link(m_S->GetWayPointId());
        m_S->Link(m_W->GetWayPointId());
        m_W->Link(m_N->GetWayPointId());
        m_Ring.AssignSubSystemIds();
        CKovoCursorViewSettings view;
        view.m_KeepAwayDistance = 100.0f;
        m_Actor = std::make_unique<CWalkingActor>("ringwalker", m_ActorDef, &m_Ring, m_N->GetWayPointId(), view);
        m_Actor->SetPosition(m_N->GetPosition());
        m_Actor->GetWayPointCursor().SetAtWayPoint(m_N->GetWayPointId());
    }
    void TearDown() override
    {
        m_Other.reset();
        m_Actor.reset();
        CursorTest::TearDown();
    }
    CKovoWayPoint* Add(float a_X, float a_Z, const std::string& a_Name)
    {
        auto* wayPoint = new CKovoWayPoint(m_SubLevel->GetEngineWorld(), a_X, 10.0f, a_Z, a_Name,
                                           CKovoWayPointId(m_Ring.GetNrWayPoints()), &m_Ring);
        m_Ring.AddWayPoint(wayPoint);
        return wayPoint;
    }
    // The player where its eyes are level with the way point's marker.
    void PlayerAt(const CKovoWayPoint* a_WayPoint) { m_Player->SetPosition(a_WayPoint->GetPosition()); }
    CKovoWayPointId Id(const CKovoWayPoint* a_WayPoint) const { return a_WayPoint->GetWayPointId(); }

    const Vec3d m_Centre = {300.0f, 10.0f, 256.0f};
    CKovoWayPointSystem m_Ring;
    CKovoWayPoint* m_N = nullptr;
    CKovoWayPoint* m_E = nullptr;
    CKovoWayPoint* m_S = nullptr;
    CKovoWayPoint* m_W = nullptr;
    std::unique_ptr<CWalkingActor> m_Actor;
    std::unique_ptr<CKovoWayPointCursor> m_Other;
};

TEST_F(WayPointNeighbours, CloserFurtherAndInADirection)
{
    CKovoWayPointCursor& cursor = m_Actor->GetWayPointCursor();
    const Vec3d east = {700.0f, 10.0f, 256.0f};
    EXPECT_EQ(cursor.FindCloserNeighbour(east, m_Actor.get()), Id(m_E));
    EXPECT_EQ(cursor.FindFurtherNeighbour(east, m_Actor.get()), Id(m_W));
    // Both neighbours as far from the centre as N: none is further.
    EXPECT_FALSE(cursor.FindFurtherNeighbour(m_Centre, m_Actor.get()).IsValid());
    EXPECT_FALSE(cursor.FindCloserNeighbour(m_Centre, m_Actor.get()).IsValid());

    // Seen from far south, E lies at 77 degrees and W at 103.
    const Vec3d south = {300.0f, 10.0f, 700.0f};
    EXPECT_EQ(cursor.FindCloserNeighbourInDirection(south, 1.0f, m_Actor.get()), Id(m_E));
    EXPECT_EQ(cursor.FindCloserNeighbourInDirection(south, 11.0f, m_Actor.get()), Id(m_W));

    // Between way points the cursor has no neighbours to offer.
    cursor.SetDestination(Id(m_E));
    cursor.Advance(0);
    EXPECT_FALSE(cursor.FindCloserNeighbour(east, m_Actor.get()).IsValid());
    EXPECT_TRUE(Traced("finding closer neighbour wayPoint while not at way point"));
}

TEST_F(WayPointNeighbours, AroundTheCentreOnTheRequestedSideOnly)
{
    CKovoWayPointCursor& cursor = m_Actor->GetWayPointCursor();
    // From 12 o'clock clockwise is towards 3 (E), anticlockwise towards 9 (W).
    EXPECT_EQ(cursor.FindNeighbourAround(m_Centre, true, 100.0f, m_Actor.get()), Id(m_E));
    EXPECT_EQ(cursor.FindNeighbourAround(m_Centre, false, 100.0f, m_Actor.get()), Id(m_W));
    // Another cursor on E leaves nothing on the clockwise side.
    m_Other = std::make_unique<CKovoWayPointCursor>(&m_Ring);
    m_Other->SetAtWayPoint(Id(m_E));
    EXPECT_FALSE(cursor.FindNeighbourAround(m_Centre, true, 100.0f, m_Actor.get()).IsValid());
    EXPECT_EQ(cursor.FindNeighbourAround(m_Centre, false, 100.0f, m_Actor.get()), Id(m_W));
}

TEST_F(WayPointNeighbours, AWayPointThePlayerStandsNearIsNeverChosen)
{
    CKovoWayPointCursor& cursor = m_Actor->GetWayPointCursor();
    std::set<int> chosen;
    for (int i = 0; i < 40; ++i)
        chosen.insert(cursor.FindRandomNeighbour(m_Actor.get()).GetIndex());
    EXPECT_EQ(chosen, (std::set<int>{Id(m_E).GetIndex(), Id(m_W).GetIndex()}));

    PlayerAt(m_E);
    EXPECT_FALSE(m_E->IsFreeFor(m_Actor.get(), false));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(cursor.FindRandomNeighbour(m_Actor.get()), Id(m_W));
    EXPECT_EQ(cursor.FindCloserNeighbour({700.0f, 10.0f, 256.0f}, m_Actor.get()), INVALID_WAYPOINT_ID);
}

TEST_F(WayPointNeighbours, TheNextWayPointToADestinationStepsAsideAroundABlockedOne)
{
    EXPECT_EQ(m_N->FindNextWayPointTo(Id(m_S), m_Actor.get()), Id(m_E));
    EXPECT_FALSE(m_N->FindNextWayPointTo(Id(m_N), m_Actor.get()).IsValid());

    // The player at E: around E, W lies on the anticlockwise side only, so
    // the random side gives W or nothing.
    PlayerAt(m_E);
    std::set<int> results;
    for (unsigned seed = 1; seed <= 16; ++seed)
    {
        PlatformSRand(seed);
        results.insert(m_N->FindNextWayPointTo(Id(m_S), m_Actor.get()).GetIndex());
    }
    EXPECT_EQ(results, (std::set<int>{-1, Id(m_W).GetIndex()}));
}
} // namespace
