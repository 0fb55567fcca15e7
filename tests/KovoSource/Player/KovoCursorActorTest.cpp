// Cursor actors on a loaded sub-level whose graph the standard builder
// makes: walking a path at their speed with one claim per cursor, going
// around a claimed way point, waiting at a closed door, the moves' finished
// and failed reports, the view of the player, boxes and heading.
#include "CursorTestSupport.h"

#include "KovoDoorModel.h"
#include "KovoModelMechanismsLink.h"
#include "KovoWayPointSystem.h"

#include "KovoActorSettings.h"

#include "NaloGeometry.h"
#include "NaloIniFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

using namespace cursortest;

namespace
{
constexpr float c_Pi = 3.14159265f;

float Distance(const Vec3d& a_A, const Vec3d& a_B) { return Vec3d_Distance(&a_A, &a_B); }

TEST_F(CursorTest, AnActorWalksThePathAtItsSpeedHoldingOneClaimAndReportsArrival)
{
    LoadLevel(c_Ladder);
    CWalkingActor* actor = AddActor("P0");
    CKovoWayPointCursor& cursor = actor->GetWayPointCursor();
    const CKovoWayPointId p0 = IdOf("P0");
    const CKovoWayPointId p2 = IdOf("P2");
    EXPECT_EQ(cursor.GetWayPointId(), p0);
    EXPECT_EQ(WayPoints().GetWayPoint(p0)->GetNumberOfCursors(), 1);
    EXPECT_EQ(Distance(actor->GetPosition(), WayPoints().GetWayPoint(p0)->GetPosition()), 0.0f);

    actor->GetMoveCommand().MoveToWayPoint(p2);
    // Off P0 at once, the first way point along claimed instead.
    EXPECT_FALSE(actor->GetMoveCommand().HasFailed());
    EXPECT_FALSE(cursor.IsAtWayPoint());
    EXPECT_EQ(WayPoints().GetWayPoint(p0)->GetNumberOfCursors(), 0);
    EXPECT_EQ(TotalClaims(), 1);

    for (int frame = 0; frame < 50; ++frame)
        Step();
    // 2 units a frame: the first "-" point (83.3 on) is reached in the 42nd
    // frame, which ends there; the next frames walk on from it.
    EXPECT_NEAR(cursor.GetPosition().x, 100.0f + 250.0f / 3.0f + 8 * 2.0f, 0.01f);
    EXPECT_NEAR(cursor.GetPosition().z, 128.0f, 0.01f);
    EXPECT_NEAR(actor->GetDirection().x, 1.0f, 1e-4f);

    int frames = 50;
    bool claimsHeld = true;
    while (!actor->GetMoveCommand().IsFinished() && frames < 1000)
    {
        Step();
        ++frames;
        claimsHeld = claimsHeld && TotalClaims() == 1 && MostClaims() == 1;
    }
    EXPECT_TRUE(claimsHeld);
    // Six links of 42 frames each, and the frame in which arrival is seen.
    EXPECT_EQ(frames, 6 * 42 + 1);
    EXPECT_EQ(cursor.GetWayPointId(), p2);
    EXPECT_EQ(WayPoints().GetWayPoint(p2)->GetNumberOfCursors(), 1);
    EXPECT_EQ(Distance(actor->GetPosition(), WayPoints().GetWayPoint(p2)->GetPosition()), 0.0f);
}

TEST_F(CursorTest, ACursorGoesAroundAClaimedWayPoint)
{
    LoadLevel(c_Ladder);
    AddActor("P1"); // stands still on P1
    CWalkingActor* actor = AddActor("P0");
    const Vec3d p1 = WayPoints().GetWayPoint(IdOf("P1"))->GetPosition();
    actor->GetMoveCommand().MoveToWayPoint(IdOf("P2"));
    float nearest = 99999.0f;
    bool oneEach = true;
    bool onP1 = false;
    const bool arrived = StepUntil([&] {
        nearest = std::fmin(nearest, Distance(actor->GetWayPointCursor().GetPosition(), p1));
        oneEach = oneEach && MostClaims() == 1;
        onP1 = onP1 || actor->GetWayPointCursor().GetWayPointId() == IdOf("P1");
        return actor->GetMoveCommand().IsFinished();
    });
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(oneEach);
    EXPECT_EQ(actor->GetWayPointCursor().GetWayPointId(), IdOf("P2"));
    // Never through P1: the way leads past it.
    EXPECT_FALSE(onP1);
    EXPECT_GT(nearest, 30.0f);
}

const char* const c_DoorLevel = R"(
room 0 0 0 512 128 512
room 2000 0 0 2200 128 200
start 2100 0 100
door Gate 240 0 0 256 128 512  0 120 0  1  CloseDelay=-1
class GrobberPathPoint Origin:point Name:string SubSystem:int Kind:int Neighbour1:GrobberPathPoint Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint Neighbour4:GrobberPathPoint Door:model
entity GrobberPathPoint %Name%=West Origin="150 10 256" Name=West Neighbour1=East Door=Gate_model
entity GrobberPathPoint %Name%=East Origin="350 10 256" Name=East
)";

// The doors of the level are the world mechanisms' own.
class CursorDoorTest : public CursorTest
{
protected:
    void SetUp() override
    {
        CursorTest::SetUp();
        for (const CNaloRCPointer<CKovoGOFactory>& factory : CKovoModelMechanismsLink::CreateFactories())
            m_Game.m_Factories.push_back(factory);
        std::sort(m_Game.m_Factories.begin(), m_Game.m_Factories.end(),
                  [](const CNaloRCPointer<CKovoGOFactory>& a_A, const CNaloRCPointer<CKovoGOFactory>& a_B) {
                      return a_A->GetEntityName().GetName() < a_B->GetEntityName().GetName();
                  });
        CKovoPlayerMechanismsLink::Install(&m_ModelMechanisms);
    }
    // The sub-level's own frame: the door and the actors.
    void SubLevelStep()
    {
        Advance(20);
        m_SubLevel->OnFrameCall();
    }

    CKovoModelMechanismsLink m_ModelMechanisms;
};

TEST_F(CursorDoorTest, ACursorWaitsAtAClosedDoorAndPassesItOpen)
{
    LoadLevel(c_DoorLevel);
    auto* door = dynamic_cast<CKovoDoorModel*>(m_SubLevel->FindGameObjectByNaloName("Gate"));
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(door->IsClosed());
    // Loading handed West to the door, which cut its link through the door.
    EXPECT_FALSE(WayPoints().GetWayPoint(IdOf("West"))->IsLinkedTo(IdOf("East")));

    CWalkingActor* actor = AddActor("West");
    CKovoCursorMoveCommand& move = actor->GetMoveCommand();
    move.MoveToWayPoint(IdOf("East"));
    for (int i = 0; i < 20; ++i)
        SubLevelStep();
    EXPECT_TRUE(move.HasFailed());
    EXPECT_FALSE(move.IsFinished());
    EXPECT_EQ(actor->GetWayPointCursor().GetWayPointId(), IdOf("West"));

    EXPECT_TRUE(door->OnCommand("open", nullptr, CNSArgList()));
    bool opened = false;
    for (int i = 0; i < 400 && !move.IsFinished(); ++i)
    {
        SubLevelStep();
        // Not a step through the door before it stands open.
        if (door->GetState() == CKovoDoorModel::DOOR_OPEN)
            opened = true;
        else if (!opened)
        {
            EXPECT_EQ(actor->GetWayPointCursor().GetWayPointId(), IdOf("West"));
        }
    }
    EXPECT_TRUE(move.IsFinished());
    EXPECT_EQ(actor->GetWayPointCursor().GetWayPointId(), IdOf("East"));
}

TEST_F(CursorTest, StandingStillAndMovesThatCannotStartReportAsTheyShould)
{
    LoadLevel(c_Ladder);
    CWalkingActor* actor = AddActor("P0");
    CKovoCursorMoveCommand& move = actor->GetMoveCommand();
    EXPECT_TRUE(move.IsDone());

    // Standing still: failed at once (no destination), finished after its time.
    move.MoveStandStill(1000);
    EXPECT_TRUE(move.HasFailed());
    Step();
    const int32_t first = m_Now;
    while (m_Now - first <= 1000)
    {
        EXPECT_FALSE(move.IsFinished());
        Step();
    }
    EXPECT_TRUE(move.IsFinished());
    EXPECT_EQ(actor->GetWayPointCursor().GetWayPointId(), IdOf("P0"));

    move.MoveStandStill(KOVOTIME_NONE);
    for (int i = 0; i < 200; ++i)
        Step();
    EXPECT_FALSE(move.IsFinished());

    // To the way point it stands on: failed at once, finished at its first frame.
    move.MoveToWayPoint(IdOf("P0"));
    EXPECT_TRUE(move.HasFailed());
    EXPECT_FALSE(move.IsFinished());
    Step();
    EXPECT_TRUE(move.IsFinished());

    // Closer to a target already near: finished at the first frame, but the
    // cursor has left its way point for a neighbour already.
    m_Player->SetPosition(Vec3d{160.0f, 10.0f, 128.0f});
    move.SetTarget(m_Player->GetReference());
    move.MoveCloser(150.0f);
    EXPECT_FALSE(move.HasFailed());
    Step();
    EXPECT_TRUE(move.IsFinished());
    EXPECT_FALSE(actor->GetWayPointCursor().IsAtWayPoint());
    EXPECT_EQ(TotalClaims(), 1);

    // A new move set between way points keeps the old destination.
    const CKovoWayPointId heading = actor->GetWayPointCursor().GetDestinationWayPointId();
    move.MoveRandom(KOVOTIME_NONE);
    EXPECT_EQ(actor->GetWayPointCursor().GetDestinationWayPointId(), heading);
    move.Clear();
    EXPECT_FALSE(move.IsInitialized());
    EXPECT_TRUE(move.IsDone());
}

TEST_F(CursorTest, CirclingGoesTheRequestedWayRoundTheTargetForItsTime)
{
    LoadLevel(c_Ladder);
    CWalkingActor* actor = AddActor("P0");
    CKovoCursorMoveCommand& move = actor->GetMoveCommand();
    // The target in the middle of the ladder: P0 is at about 10 o'clock.
    m_Player->SetPosition(Vec3d{350.0f, 10.0f, 256.0f});
    move.SetTarget(m_Player->GetReference());
    move.MoveAntiClockWise(250.0f, 500);
    // Anticlockwise: down the side of the ladder (towards 9 o'clock).
    EXPECT_EQ(move.GetMoveKind(), KOVO_MOVE_ANTICLOCKWISE);
    EXPECT_NEAR(actor->GetWayPointCursor().GetDestinationPosition().x, 100.0f, 0.01f);
    EXPECT_GT(actor->GetWayPointCursor().GetDestinationPosition().z, 128.0f);

    // Clockwise from P2 (at about 2 o'clock): down its column (towards 3).
    CWalkingActor* other = AddActor("P2");
    other->GetMoveCommand().SetTarget(m_Player->GetReference());
    other->GetMoveCommand().MoveClockWise(250.0f, 500);
    EXPECT_NEAR(other->GetWayPointCursor().GetDestinationPosition().z, 128.0f + 256.0f / 3.0f, 0.01f);
    EXPECT_NEAR(other->GetWayPointCursor().GetDestinationPosition().x, 600.0f, 0.01f);
    EXPECT_FALSE(other->GetMoveCommand().HasFailed());
    EXPECT_TRUE(StepUntil([&] { return other->GetMoveCommand().IsFinished(); }, 100));
}

TEST_F(CursorTest, FollowingAGameObjectEndsWhenItIsGoneOrReached)
{
    LoadLevel(c_Ladder);
    CWalkingActor* actor = AddActor("P0");
    CWalkingActor* followed = AddActor("S2");
    CKovoCursorMoveCommand& move = actor->GetMoveCommand();
    move.FollowGameObject(followed->GetReference());
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_FALSE(move.IsFinished());

    // The followed object dies: finished at the next frame.
    m_SubLevel->RemoveGameObject(followed);
    m_Actors.pop_back();
    delete followed;
    Step();
    EXPECT_TRUE(move.IsFinished());
}

TEST_F(CursorTest, ThePlayerIsSeenNearbyOrInsideTheViewConeWithAFreeLine)
{
    LoadLevel(c_Ladder);
    CKovoCursorViewSettings view;
    view.m_ClockHour = 3.0f; // facing +x
    view.m_NearDistance = 100.0f;
    view.m_ViewDistance = 500.0f;
    view.m_ViewAngle = c_Pi / 2.0f;
    CWalkingActor* actor = AddActor("P1", view);
    EXPECT_NEAR(VectorToHeading(actor->GetDirection()), 0.0f, 1e-5f);
    actor->GetMoveCommand().MoveStandStill(KOVOTIME_NONE);
    const Vec3d eye = m_SubLevel->AddPlayerEyeHeight(WayPoints().GetWayPoint(IdOf("P1"))->GetPosition());
    struct Case
    {
        Vec3d m_Offset;
        bool m_Visible;
    };
    const Case cases[] = {
        {{200.0f, 0.0f, 0.0f}, true},    // ahead, inside the view distance
        {{-60.0f, 0.0f, 0.0f}, true},    // behind, but nearer than the near distance
        {{-150.0f, 0.0f, 0.0f}, false},  // behind and farther
        {{0.0f, 0.0f, 100.0f}, false},   // exactly at the near distance, outside the cone
        {{90.0f, 0.0f, 80.0f}, true},    // inside the cone (41.6 degrees off)
        {{200.0f, 0.0f, 250.0f}, false}, // outside the cone
    };
    for (const Case& c : cases)
    {
        m_Player->SetPosition(Vec3d{eye.x + c.m_Offset.x, eye.y + c.m_Offset.y, eye.z + c.m_Offset.z});
        m_Now += 1000; // past the way point's cached view of the player
        actor->UpdateTargetInfo(m_Now);
        const CKovoCursorTargetInfo info = actor->GetTargetInfo();
        EXPECT_EQ(info.m_Visible, c.m_Visible) << c.m_Offset.x << " " << c.m_Offset.z;
        EXPECT_TRUE(info.m_LineOfSightFree);
        EXPECT_EQ(info.m_WayPointId, IdOf("P1"));
        EXPECT_NEAR(info.m_Distance, std::hypot(c.m_Offset.x, c.m_Offset.z), 0.01f);
    }

    // A hidden player: a fresh record, traced with the debug flag.
    m_Player->SetVisible(false);
    actor->SetTraceCommands(true);
    actor->UpdateTargetInfo(m_Now += 1000);
    const CKovoCursorTargetInfo hidden = actor->GetTargetInfo();
    EXPECT_FALSE(hidden.m_WayPointId.IsValid());
    EXPECT_FALSE(hidden.m_Visible);
    EXPECT_EQ(hidden.m_Distance, 999999.0f);
    EXPECT_TRUE(Traced("CursorActor " + actor->GetName() + " has no target or target is invisible"));
    const geRGBA colour = actor->GetTargetColour();
    EXPECT_EQ(colour.b, 255.0f); // no free line
    EXPECT_EQ(colour.r, 0.0f);
}

class CRecordingState : public CKovoAIState
{
public:
    using CKovoAIState::CKovoAIState;
    void DoInitialize() override {}
    void DoFrameCall(int32_t a_Step, int32_t) override { m_Steps.push_back(a_Step); }
    std::string GetName() const override { return "recording"; }
    std::vector<int32_t> m_Steps;
};

TEST_F(CursorTest, EnteringPlacesAndTurnsTheActorWithASquareBoxAndOneMainState)
{
    LoadLevel(c_Ladder);
    CKovoCursorViewSettings view;
    view.m_ClockHour = 12.0f;
    CWalkingActor* actor = AddActor("S1", view);
    EXPECT_NEAR(VectorToHeading(actor->GetDirection()), c_Pi / 2.0f, 1e-5f);
    EXPECT_EQ(actor->GetWayPointCursor().GetWayPointId(), IdOf("S1"));
    EXPECT_EQ(actor->GetWayPointId(), IdOf("S1"));
    // Actor user flags: blocks the player (1) and flag 4 only.
    EXPECT_EQ(actor->GetUserFlags(), 1u + 4u);

    const ExtentBox local = actor->ComputeLocalBoundingBox();
    const float e = std::fmax(std::fmax(std::fabs(local.Min.x), std::fabs(local.Max.x)),
                              std::fmax(std::fabs(local.Min.z), std::fabs(local.Max.z)));
    const ExtentBox& box = actor->GetExtBox();
    EXPECT_FLOAT_EQ(box.Min.x, -e);
    EXPECT_FLOAT_EQ(box.Max.x, e);
    EXPECT_FLOAT_EQ(box.Min.z, -e);
    EXPECT_FLOAT_EQ(box.Max.z, e);
    EXPECT_FLOAT_EQ(box.Min.y, local.Min.y);
    EXPECT_FLOAT_EQ(box.Max.y, local.Max.y);
    EXPECT_NEAR(actor->GetCentre().y, actor->GetPosition().y + box.Max.y * 0.5f, 1e-4f);

    EXPECT_EQ(gametest::FailedCheck([&] { actor->GetMainState(); }), "m_MainState != NULL | main state not initialized");
    auto* state = new CRecordingState(actor);
    actor->SetMainState(state);
    auto* second = new CRecordingState(actor);
    EXPECT_EQ(gametest::FailedCheck([&] { actor->SetMainState(second); }), "m_MainState == NULL | main state is already set");
    delete second;
    Step(20);
    Step(30);
    EXPECT_EQ(state->m_Steps, (std::vector<int32_t>{20, 30}));
}
} // namespace

namespace
{
// The actor settings' initial rotation stands a figure upright facing +z;
// the heading turns it after that, whatever axes the figure was made in.
struct FigureAxesRow
{
    const char* Rotation; // ActorInitialRotationX/Y/Z, degrees
    Vec3d Up;             // the figure's up and ahead in its own axes
    Vec3d Ahead;
};

Vec3d Turned(const Xform& a_X, const Vec3d& a_V)
{
    Vec3d turned;
    Xform_Rotate(&a_X, &a_V, &turned);
    return turned;
}
} // namespace

TEST_F(CursorTest, TheHeadingTurnsAFigureAfterItsInitialRotationUprightAndAheadAlongItsDirection)
{
    const FigureAxesRow rows[] = {
        {"X=0 Y=0 Z=0", {0, 1, 0}, {0, 0, 1}},
        {"X=-90 Y=0 Z=0", {0, 0, 1}, {0, -1, 0}}, // the settings' default: modelled z up, facing -y
        {"X=90 Y=0 Z=0", {0, 0, -1}, {0, 1, 0}},  // the hero's axes
        {"X=0 Y=90 Z=0", {0, 1, 0}, {-1, 0, 0}},
        {"X=-90 Y=180 Z=0", {0, 0, 1}, {0, 1, 0}},
    };
    LoadLevel(c_Ladder);
    for (const FigureAxesRow& row : rows)
    {
        SCOPED_TRACE(row.Rotation);
        float x = 0.0f, y = 0.0f, z = 0.0f;
        ASSERT_EQ(std::sscanf(row.Rotation, "X=%f Y=%f Z=%f", &x, &y, &z), 3);
        CKovoActorSettings::DeleteAll();
        CNaloIniFileSystem::DeleteInstance();
        std::ofstream("Actors/crate.ini") << "[Actor]\nActorInitialRotationX=" << x << "\nActorInitialRotationY=" << y
                                          << "\nActorInitialRotationZ=" << z << "\n";
        CWalkingActor* actor = AddActor("S1");
        for (float heading : {0.0f, c_Pi / 2.0f, 2.0f, -c_Pi + 0.25f})
        {
            actor->SetHeading(heading, 0.0f);
            const Xform& xform = actor->GetXform();
            const Vec3d up = Turned(xform, row.Up);
            const Vec3d ahead = Turned(xform, row.Ahead);
            EXPECT_NEAR(up.y, 1.0f, 1e-4f) << heading;
            EXPECT_NEAR(ahead.x, std::cos(heading), 1e-4f) << heading;
            EXPECT_NEAR(ahead.y, 0.0f, 1e-4f) << heading;
            EXPECT_NEAR(ahead.z, -std::sin(heading), 1e-4f) << heading;
            EXPECT_NEAR(VectorToHeading(ahead), VectorToHeading(actor->GetDirection()), 1e-4f);
            // Turned in place.
            EXPECT_NEAR(Distance(xform.Translation, WayPoints().GetWayPoint(IdOf("S1"))->GetPosition()), 0.0f, 1e-3f);
        }
        // Walking, it faces the way point it walks to.
        actor->GetMoveCommand().MoveToWayPoint(IdOf("S2"));
        Step();
        Step();
        const Vec3d ahead = Turned(actor->GetXform(), row.Ahead);
        EXPECT_NEAR(ahead.x, 1.0f, 1e-3f);
        EXPECT_NEAR(Turned(actor->GetXform(), row.Up).y, 1.0f, 1e-4f);
        m_SubLevel->RemoveGameObject(actor);
        m_Actors.pop_back();
        delete actor;
    }
}
