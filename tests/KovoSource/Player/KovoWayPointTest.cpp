// Way points: links on both ends, colours, the angle test, claims and the
// cached player info.
#include "NavigationTestSupport.h"

#include "KovoClock.h"
#include "KovoDebugSwitches.h"
#include "KovoWayPoint.h"
#include "KovoWayPointSettings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace navtest;

namespace
{
// Gives each test a system for the helper's AddWayPoint, which numbers way points by the system's
// count.
class WayPointTest : public NavigationTest
{
protected:
    CKovoWayPointSystem m_System;
};

TEST_F(WayPointTest, AFreshWayPointAndTheColoursOfItsSubsystem)
{
    CKovoWayPoint* w = AddWayPoint(m_System, 10.7f, -3.9f, 0.2f, "Hall");
    EXPECT_EQ(w->CountLinks(), 0);
    EXPECT_EQ(w->GetSubSystemId(), -1);
    EXPECT_EQ(w->GetColour().GetBlue(), 255);
    EXPECT_EQ(w->GetMarkerColour().GetGreen(), 255);
    EXPECT_EQ(w->GetPlayerInfo(KOVOTIME_NONE).m_Distance, 999999.0f);
    // The debug text truncates coordinates toward zero: 10.7 becomes 10, -3.9 becomes -3 and 0.2
    // becomes 0.
    EXPECT_EQ(w->GetDebugText(), "waypoint \"Hall\"#0 at (10,-3,0)");

    struct Case
    {
        int subSystem;
        int r, g, b;
    };
    // Subsystem to colour: -1 is white, 0 blue, 1 red, 7 green, 3 yellow and 9 grey.
    const Case cases[] = {{-1, 255, 255, 255}, {0, 0, 0, 255}, {1, 255, 0, 0}, {7, 0, 255, 0},
                          {3, 255, 255, 0},    {9, 100, 100, 100}};
    for (const Case& c : cases)
    {
        w->SetSubSystemId(c.subSystem);
        EXPECT_EQ(w->GetColour().GetRed(), c.r) << c.subSystem;
        EXPECT_EQ(w->GetColour().GetGreen(), c.g) << c.subSystem;
        EXPECT_EQ(w->GetColour().GetBlue(), c.b) << c.subSystem;
    }
    // A null world and a default id each fail their constructor check.
    EXPECT_EQ(gametest::FailedCheck([&] { CKovoWayPoint bad(nullptr, 0, 0, 0, "x", CKovoWayPointId(1), &m_System); }),
              "a_World != 0");
    EXPECT_EQ(gametest::FailedCheck([&] { CKovoWayPoint bad(m_World, 0, 0, 0, "x", CKovoWayPointId(), &m_System); }),
              "m_WayPointId.IsValid()");
}

TEST_F(WayPointTest, LinksAreKeptOnBothEndsInTheFirstEmptySlot)
{
    CKovoWayPoint* a = AddWayPoint(m_System, 0, 0, 0, "A");
    CKovoWayPoint* b = AddWayPoint(m_System, 100, 0, 0, "B");
    CKovoWayPoint* c = AddWayPoint(m_System, 0, 0, 100, "C");
    SetSwitch(GET_GLOBAL_SETTING_DebugWayPoint(), true);

    a->Link(b->GetWayPointId());
    a->Link(c->GetWayPointId());
    EXPECT_EQ(a->GetLink(0), b->GetWayPointId());
    EXPECT_EQ(a->GetLink(1), c->GetWayPointId());
    EXPECT_EQ(b->GetLink(0), a->GetWayPointId());

    // Linking an existing pair again is traced and adds no slot.
    a->Link(b->GetWayPointId());
    EXPECT_EQ(a->CountLinks(), 2);
    EXPECT_TRUE(Traced("WayPoint 0 (\"A\") and WayPoint 1 (\"B\"), are already linked with each other! *grmpf*"));
    // A self-link is refused with a trace, and the count stays 2.
    a->AddLinkOneWay(a->GetWayPointId());
    EXPECT_EQ(a->CountLinks(), 2);
    EXPECT_TRUE(Traced("You've tried to link WayPoint A(0x0) with WayPoint A(0x0), very stupid..."));

    // Removing a link clears both ends and returns true. A second removal finds nothing and
    // returns false.
    EXPECT_TRUE(a->RemoveLink(b->GetWayPointId()));
    EXPECT_FALSE(a->GetLink(0).IsValid());
    EXPECT_FALSE(b->IsLinkedTo(a->GetWayPointId()));
    EXPECT_FALSE(a->RemoveLink(b->GetWayPointId()));
    // The slot is reused, not compacted.
    b->Link(a->GetWayPointId());
    EXPECT_EQ(a->GetLink(0), b->GetWayPointId());
    EXPECT_EQ(a->GetLink(1), c->GetWayPointId());
}

TEST_F(WayPointTest, ANinthLinkIsRefused)
{
    CKovoWayPoint* hub = AddWayPoint(m_System, 0, 0, 0, "Hub");
    for (int i = 0; i < 9; ++i)
        AddWayPoint(m_System, 50.0f * std::cos(i * 0.6f), 0, 50.0f * std::sin(i * 0.6f), "Spoke");
    for (int i = 1; i <= 8; ++i)
        hub->Link(CKovoWayPointId(i));
    EXPECT_EQ(hub->CountLinks(), 8);
    // Eight slots are the limit, so a ninth link fails its check.
    EXPECT_EQ(gametest::FailedCheck([&] { hub->AddLinkOneWay(CKovoWayPointId(9)); }),
              "false | can not add more links to this way point");
    // Valid slots are 0 to 7.
    EXPECT_EQ(gametest::FailedCheck([&] { hub->GetLink(8); }), "a_LinkId >= 0 && a_LinkId < MAX_WAYPOINT_LINKS");
}

TEST_F(WayPointTest, ReferencesAreUnlinkedAndLinkedAgainAsDoorsDo)
{
    CKovoWayPoint* a = AddWayPoint(m_System, 0, 0, 0, "A");
    CKovoWayPoint* b = AddWayPoint(m_System, 100, 0, 0, "B");
    // Slot 2 of the references holds b's id. LinkReferences turns it into a link on both ends.
    a->SetReference(2, b->GetWayPointId());
    a->LinkReferences();
    EXPECT_TRUE(b->IsLinkedTo(a->GetWayPointId()));
    // Unlinking removes the links but keeps the stored reference, so the pair can be linked again.
    a->UnlinkReferences();
    EXPECT_EQ(a->CountLinks() + b->CountLinks(), 0);
    EXPECT_EQ(a->GetReference(2), b->GetWayPointId());
}

TEST_F(WayPointTest, LinkWithinAngleAt29And31Degrees)
{
    CKovoWayPoint* w = AddWayPoint(m_System, 0, 0, 0, "W");
    CKovoWayPoint* linked = AddWayPoint(m_System, 100, 0, 0, "Linked");
    // 0.017453292 is pi / 180, so these are 29 and 31 degrees from the +x axis, where Linked lies.
    const float r29 = 29.0f * 0.017453292f;
    const float r31 = 31.0f * 0.017453292f;
    CKovoWayPoint* at29 = AddWayPoint(m_System, 100 * std::cos(r29), 0, 100 * std::sin(r29), "At29");
    CKovoWayPoint* at31 = AddWayPoint(m_System, 100 * std::cos(r31), 0, 100 * std::sin(r31), "At31");
    // With no link there is nothing to measure the angle against, so the answer is false.
    EXPECT_FALSE(w->HasLinkWithinAngle(at29, 30.0f)) << "no link yet";
    w->Link(linked->GetWayPointId());
    EXPECT_TRUE(w->HasLinkWithinAngle(at29, 30.0f));
    EXPECT_FALSE(w->HasLinkWithinAngle(at31, 30.0f));
}

TEST_F(WayPointTest, AReleaseBelowZeroIsRefusedAndLeavesTheCountIntact)
{
    CKovoWayPoint* w = AddWayPoint(m_System, 0, 0, 0, "W");
    w->AddCursors(1);
    w->AddCursors(-1);
    // The refused release leaves the count at 0, not -1.
    EXPECT_EQ(gametest::FailedCheck([&] { w->AddCursors(-1); }), "m_NumberOfCursors >= 0");
    EXPECT_EQ(w->GetNumberOfCursors(), 0);
}

TEST_F(WayPointTest, PlayerInfoIsKeptForCacheTimeAndNeverRefreshedWithoutATime)
{
    CKovoWayPoint* w = AddWayPoint(m_System, 100, 10, 100, "W");
    m_SubLevel.m_Player = {400, 64, 100};
    // KOVOTIME_NONE returns the stored record unrefreshed. Before any refresh, that record has no
    // free line of sight.
    CKovoWayPointPlayerInfo info = w->GetPlayerInfo(KOVOTIME_NONE);
    EXPECT_EQ(w->GetPlayerInfoTime(), KOVOTIME_NONE);
    EXPECT_FALSE(info.m_LineOfSightFree);

    info = w->GetPlayerInfo(2000);
    EXPECT_TRUE(info.m_LineOfSightFree);
    // The player is 300 along x and 54 higher. The distance is 300, not about 304.8, so the height
    // difference does not count.
    EXPECT_FLOAT_EQ(info.m_Distance, 300.0f) << "from the way point raised by the eye height";
    EXPECT_NEAR(info.m_Heading, 0.0f, 1e-5f);

    m_SubLevel.m_Player = {100, 64, 400};
    EXPECT_FLOAT_EQ(w->GetPlayerInfo(2500).m_Distance, 300.0f);
    // The cache time of 0.5 s is 500 ms. At 2500, 500 ms after 2000, the record from 2000 is still
    // returned.
    EXPECT_FLOAT_EQ(w->GetPlayerInfo(2500).m_Heading, 0.0f) << "within 500 ms the record stays";
    info = w->GetPlayerInfo(2501);
    // At 2501 the record is refreshed. The player now lies 300 along +z, giving a heading of minus
    // pi / 2.
    EXPECT_NEAR(info.m_Heading, -1.5707963f, 1e-5f);
    EXPECT_EQ(w->GetPlayerInfoTime(), 2501);

    m_SubLevel.m_HasPlayer = false;
    // A refresh with no player in the sub-level fails its check.
    EXPECT_EQ(gametest::FailedCheck([&] { w->GetPlayerInfo(9000); }), "player != NULL | no player found in sublevel");
    // Without a game (the program's source of the current sub-level) and
    // with the test's own sub-level unpinned there is none.
    IKovoNavigationSubLevel::SetCurrent(nullptr);
    EXPECT_EQ(gametest::FailedCheck([&] { w->GetPlayerInfo(9000); }), "! subLevel.IsNull() | no current sublevel");
}

TEST_F(WayPointTest, SettingsHaveTheirDefaultsInTheGameSettingsFile)
{
    CKovoWayPointSettings& s = CKovoWayPointSettings::Instance();
    EXPECT_FLOAT_EQ(s.GetCacheTime(), 0.5f);
    EXPECT_FLOAT_EQ(s.GetDistanceToWalls(), 15.0f);
    EXPECT_FLOAT_EQ(s.GetPickRadius(), 300.0f);
    EXPECT_FLOAT_EQ(s.GetMaxConnectionDistance(), 300.0f);
    EXPECT_FLOAT_EQ(s.GetMaxDegreesBetweenLinks(), 30.0f);
    EXPECT_FLOAT_EQ(s.GetMaxWayPointDistance(), 100.0f);
    EXPECT_FLOAT_EQ(s.GetMinPointToLineDistance(), 30.0f);
    EXPECT_FLOAT_EQ(s.GetMaxWayPointHeight(), 50.0f);
    EXPECT_FALSE(GetTestForObstacles());
    // Instance returns the same object on each call.
    EXPECT_EQ(&s, &CKovoWayPointSettings::Instance());
}
} // namespace
