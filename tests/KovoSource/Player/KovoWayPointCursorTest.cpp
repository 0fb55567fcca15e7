// Way-point cursors on hand-built graphs: placing, claiming, walking,
// arriving, detaching and dying without leaving a claim behind.
#include "NavigationTestSupport.h"

#include "KovoWayPointCursor.h"

#include "KovoClock.h"

#include <gtest/gtest.h>

#include <memory>

using namespace navtest;

namespace
{
// Three way points on one line at x 100, 200 and 240, linked A to B and B to C; the cursor is
// registered with m_System from construction.
class WayPointCursor : public NavigationTest
{
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        m_A = AddWayPoint(m_System, 100, 10, 100, "A");
        m_B = AddWayPoint(m_System, 200, 10, 100, "B");
        m_C = AddWayPoint(m_System, 240, 10, 100, "C");
        m_A->Link(m_B->GetWayPointId());
        m_B->Link(m_C->GetWayPointId());
    }
    void TearDown() override
    {
        // The cursor goes first so its claims and its registration are released while the system
        // and way points still exist.
        m_Cursor.reset();
        NavigationTest::TearDown();
    }
    std::vector<int> Claims() const
    {
        // Cursors claiming A, B and C, in that order.
        return {m_A->GetNumberOfCursors(), m_B->GetNumberOfCursors(), m_C->GetNumberOfCursors()};
    }

    CKovoWayPointSystem m_System;
    CKovoWayPoint* m_A = nullptr;
    CKovoWayPoint* m_B = nullptr;
    CKovoWayPoint* m_C = nullptr;
    // Constructing the cursor registers it with the system, so GetNrCursors is 1 from the start.
    std::unique_ptr<CKovoWayPointCursor> m_Cursor = std::make_unique<CKovoWayPointCursor>(&m_System);
};

TEST_F(WayPointCursor, PlacedWalkingAndArrivingItHoldsOneClaimWhereItStandsAndOneWhereItGoes)
{
    EXPECT_EQ(m_System.GetNrCursors(), 1);
    m_A->SetSubSystemId(4);
    // Placing returns the way point's sub-system id, 4 here, and claims A.
    EXPECT_EQ(m_Cursor->SetAtWayPoint(m_A->GetWayPointId()), 4);
    EXPECT_TRUE(m_Cursor->IsAtWayPoint());
    EXPECT_TRUE(m_Cursor->IsAtDestination());
    EXPECT_EQ(m_Cursor->GetPosition().x, 100.0f);
    EXPECT_EQ(Claims(), (std::vector<int>{1, 0, 0}));

    // A destination is claimed at once, before any movement.
    m_Cursor->SetDestination(m_B->GetWayPointId());
    EXPECT_EQ(Claims(), (std::vector<int>{1, 1, 0}));
    m_Cursor->SetSpeed(100.0f);
    // At speed 100 a step of 500 moves 50 units, speed times step over 1000; leaving A gives up
    // its claim while B's stays.
    m_Cursor->Advance(500);
    EXPECT_FLOAT_EQ(m_Cursor->GetPosition().x, 150.0f);
    EXPECT_FALSE(m_Cursor->IsAtWayPoint());
    EXPECT_EQ(Claims(), (std::vector<int>{0, 1, 0}));
    // 50 remain: a step of 60 lands exactly on B, whose claim passes over.
    m_Cursor->Advance(600);
    EXPECT_EQ(m_Cursor->GetPosition().x, 200.0f);
    EXPECT_TRUE(m_Cursor->IsAtDestination());
    EXPECT_EQ(m_Cursor->GetWayPointId(), m_B->GetWayPointId());
    EXPECT_EQ(Claims(), (std::vector<int>{0, 1, 0}));

    // An invalid destination clears it and keeps the cursor where it stands.
    m_Cursor->SetDestination(m_C->GetWayPointId());
    // The claim on C taken by the first call is dropped again; B's stays.
    m_Cursor->SetDestination(INVALID_WAYPOINT_ID);
    EXPECT_FALSE(m_Cursor->GetDestinationWayPointId().IsValid());
    EXPECT_EQ(Claims(), (std::vector<int>{0, 1, 0}));

    // A step of 0 only leaves the way point.
    m_Cursor->SetDestination(m_C->GetWayPointId());
    m_Cursor->Advance(0);
    EXPECT_FALSE(m_Cursor->IsAtWayPoint());
    EXPECT_EQ(m_Cursor->GetPosition().x, 200.0f);
    EXPECT_EQ(Claims(), (std::vector<int>{0, 0, 1}));

    // Detaching drops the destination claim as well.
    m_Cursor->Detach();
    EXPECT_EQ(Claims(), (std::vector<int>{0, 0, 0}));
}

TEST_F(WayPointCursor, ADestroyedCursorLeavesNoClaimBehind)
{
    m_Cursor->SetAtWayPoint(m_A->GetWayPointId());
    m_Cursor->SetDestination(m_B->GetWayPointId());
    // Destroying the cursor at A with B as destination releases both claims and unregisters it.
    m_Cursor.reset();
    EXPECT_EQ(Claims(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(m_System.GetNrCursors(), 0);
}

TEST_F(WayPointCursor, OccupiedWayPointsAndMisuseAreRefused)
{
    // other holds B, so B cannot be placed on or chosen as a destination.
    CKovoWayPointCursor other(&m_System);
    other.SetAtWayPoint(m_B->GetWayPointId());
    m_Cursor->SetAtWayPoint(m_A->GetWayPointId());
    EXPECT_EQ(gametest::FailedCheck([&] { m_Cursor->SetDestination(m_B->GetWayPointId()); }),
              "destinationWayPoint->GetNumberOfCursors() == 0 | cursor can not go to occupied wayPoint");
    EXPECT_TRUE(Traced("waypoint had 1 cursors"));
    // The temporary cursor is refused too, and unregisters when it is destroyed.
    EXPECT_EQ(gametest::FailedCheck([&] { CKovoWayPointCursor(&m_System).SetAtWayPoint(m_B->GetWayPointId()); }),
              "destinationWayPoint->GetNumberOfCursors() == 0 | cursor can not go to occupied wayPoint");
    // The refused calls left no claims: A by m_Cursor, B by other.
    EXPECT_EQ(Claims(), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(gametest::FailedCheck([&] { m_Cursor->Advance(20); }),
              "m_DestinationWayPointId.IsValid() | destination not valid");
    EXPECT_EQ(gametest::FailedCheck([&] { m_Cursor->GetDestinationWayPoint(); }),
              "m_DestinationWayPoint != NULL | no destination set");

    other.Detach();
    // With B free again, m_Cursor may head there; Advance(0) takes it off A.
    m_Cursor->SetDestination(m_B->GetWayPointId());
    m_Cursor->Advance(0);
    // Between way points the destination is fixed and there is no current way point.
    EXPECT_EQ(gametest::FailedCheck([&] { m_Cursor->SetDestination(m_C->GetWayPointId()); }),
              "m_IsAtWayPoint | Cursor can not change destination when not at a wayPoint");
    EXPECT_EQ(gametest::FailedCheck([&] { m_Cursor->GetCurrentWayPoint(); }), "IsAtWayPoint() | no current way point");
}
} // namespace
