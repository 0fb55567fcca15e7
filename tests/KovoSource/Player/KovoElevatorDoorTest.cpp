// An elevator shuttling between two doors in a generated level, with the
// player under scripted input: called from the closed end door, ridden
// standing, and the doors linking and cutting the way points through them.
#include "MechanismsTestSupport.h"

#include "KovoDoorModel.h"
#include "KovoElevatorModel.h"
#include "KovoWayPointSystem.h"

#include <gtest/gtest.h>

using namespace mechtest;

namespace
{
// A hall at floor 0, a lift shaft with the platform in a pit (its top level
// with the hall floor, moving up 256 in 2 s) and an upper room at floor 256.
// Each station's door fills the opening and sinks into the floor in 0.5 s.
const char* const c_Lift = R"(
room 0 0 0 384 192 256
room 384 -16 0 512 448 256
room 512 256 0 768 448 256
door DoorLow 368 0 0 384 192 256  0 -192 0  0.5  DoorType=1 OpenOnTouch=1 CloseDelay=1 DoorAfterOpenCommand=x
door DoorHigh 512 256 0 528 448 256  0 -192 0  0.5  DoorType=1 OpenOnTouch=1 CloseDelay=1 DoorAfterOpenCommand=x
elevator Lift 384 -16 0 512 0 256  0 256 0  2  ElevatorType=1 WaitSeconds=1 DoorAtBegin=DoorLow DoorAtEnd=DoorHigh
start 700 256 128 -1.5707963
class GrobberPathPoint Origin:point Name:string SubSystem:int Kind:int Neighbour1:GrobberPathPoint Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint Neighbour4:GrobberPathPoint Door:model
entity GrobberPathPoint %Name%=LiftTop Origin="448 266 128" Name=LiftTop SubSystem=1
entity GrobberPathPoint %Name%=Upper Origin="600 266 128" Name=Upper SubSystem=2 Neighbour1=LiftTop Door=DoorHigh_model
)";
constexpr float c_EyeHeight = 54.08f;
} // namespace

TEST_F(MechanismsTest, PlayerAtTheEndDoorCallsTheElevatorRidesItAndTheDoorsLinkTheirWayPoints)
{
    LoadWithScript(c_Lift, {"DoorAfterOpenCommand"});
    auto* lift = Object<CKovoElevatorModel>("Lift");
    auto* low = Object<CKovoDoorModel>("DoorLow");
    auto* high = Object<CKovoDoorModel>("DoorHigh");
    ASSERT_NE(lift, nullptr);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    CKovoWayPointSystem* wayPoints = m_SubLevel->GetWayPointSystem();
    CKovoWayPoint* upper = wayPoints->FindWayPoint("Upper");
    CKovoWayPoint* liftTop = wayPoints->FindWayPoint("LiftTop");
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(liftTop, nullptr);
    // Closed doors cut the way points through them from the start.
    EXPECT_FALSE(upper->IsLinkedTo(liftTop->GetWayPointId()));
    EXPECT_EQ(lift->GetState(), CKovoElevatorModel::ELEVATOR_AT_BEGIN);

    // The player walks west to the upper door and touches it: the door
    // calls the elevator up.
    m_Player->Input().m_Direction = {0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(StepsUntil([&] { return high->IsWaitingForElevator(); }, 200));
    m_Player->Input().m_Direction = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(StepsUntil([&] { return lift->GetState() == CKovoElevatorModel::ELEVATOR_MOVING_TO_END; }, 5));
    EXPECT_TRUE(lift->IsMoveSoundPlaying());
    EXPECT_TRUE(high->IsWaitingForElevator()) << "the door waits while the lift rides up";

    // The door opens on the frame after the elevator rests at its station.
    ASSERT_TRUE(StepsUntil([&] { return lift->GetState() == CKovoElevatorModel::ELEVATOR_AT_END; }, 200));
    EXPECT_FALSE(lift->IsMoveSoundPlaying());
    EXPECT_NEAR(lift->GetPosition().y, -8.0f + 256.0f, 0.01f);
    EXPECT_FALSE(high->IsDoorAreaOpen());
    EXPECT_EQ(high->GetTime(), 0.0f);
    Step();
    EXPECT_EQ(high->GetState(), CKovoDoorModel::DOOR_OPENING);
    EXPECT_TRUE(high->IsDoorAreaOpen());
    ASSERT_TRUE(StepsUntil([&] { return high->GetState() == CKovoDoorModel::DOOR_OPEN; }, 100));
    EXPECT_EQ(CountEvents("DoorAfterOpenCommand"), 1);
    EXPECT_TRUE(upper->IsLinkedTo(liftTop->GetWayPointId())) << "open: the way points are linked";
    EXPECT_TRUE(high->IsDoorAreaOpen());

    // The player walks onto the platform and stands there.
    m_Player->Input().m_Direction = {0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(StepsUntil([&] { return m_Player->GetPosition().x < 470.0f; }, 200));
    m_Player->Input().m_Direction = {0.0f, 0.0f, 0.0f};
    Step();
    EXPECT_TRUE(m_Player->IsStandingOn(lift));
    EXPECT_NEAR(m_Player->GetPosition().y, 256.0f + c_EyeHeight, 0.5f);

    // Away from the door it closes after its delay, cutting the way points;
    // the elevator then goes down on its own, carrying the player.
    ASSERT_TRUE(StepsUntil([&] { return high->GetState() == CKovoDoorModel::DOOR_START_CLOSING; }, 200));
    Step();
    EXPECT_FALSE(upper->IsLinkedTo(liftTop->GetWayPointId())) << "closing: the way points are cut";
    ASSERT_TRUE(StepsUntil([&] { return lift->GetState() == CKovoElevatorModel::ELEVATOR_MOVING_TO_BEGIN; }, 200));
    Step();
    Step();
    const float liftY = lift->GetPosition().y;
    EXPECT_LT(liftY, 248.0f);
    EXPECT_NEAR(m_Player->GetPosition().y, liftY + 8.0f + c_EyeHeight, 1.0f) << "the player rides down standing";
    EXPECT_NEAR(lift->GetVelocity().y, -128.0f, 0.5f) << "256 units in 2 s";
    ASSERT_TRUE(StepsUntil([&] { return lift->GetState() == CKovoElevatorModel::ELEVATOR_AT_BEGIN; }, 200));
    Step();
    EXPECT_NEAR(m_Player->GetPosition().y, c_EyeHeight, 1.0f);
    EXPECT_TRUE(m_Player->IsStandingOn(lift));

    // At the bottom the player touches the lower door, which opens at once:
    // the elevator stands at it.
    m_Player->Input().m_Direction = {0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(StepsUntil([&] { return low->GetState() != CKovoDoorModel::DOOR_CLOSED; }, 200));
    EXPECT_EQ(low->GetState(), CKovoDoorModel::DOOR_START_OPENING);
    EXPECT_EQ(lift->GetState(), CKovoElevatorModel::ELEVATOR_AT_BEGIN);
}

TEST_F(MechanismsTest, ElevatorWaitsAtTheBeginAndResetReturnsToThePathStart)
{
    LoadWithScript(c_Lift, {});
    auto* lift = Object<CKovoElevatorModel>("Lift");
    ASSERT_NE(lift, nullptr);
    // Touched within its wait of 1 s at the begin station it stays.
    m_Player->SetPosition(Vec3d{448.0f, c_EyeHeight, 128.0f});
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_EQ(lift->GetState(), CKovoElevatorModel::ELEVATOR_AT_BEGIN);
    // After the wait, the player's touch with the begin door closed sends it.
    int frames = 20;
    ASSERT_TRUE(StepsUntil([&] { return ++frames, lift->GetState() != CKovoElevatorModel::ELEVATOR_AT_BEGIN; }, 150));
    EXPECT_NEAR(frames * 20, 1000, 60);
    ASSERT_TRUE(StepsUntil([&] { return lift->GetState() == CKovoElevatorModel::ELEVATOR_MOVING_TO_END; }, 5));
    for (int i = 0; i < 10; ++i)
        Step();

    StartPathAt(lift, 0.5f);
    EXPECT_TRUE(lift->OnCommand("Reset", nullptr, CNSArgList()));
    EXPECT_EQ(lift->GetState(), CKovoElevatorModel::ELEVATOR_AT_BEGIN);
    EXPECT_FALSE(lift->IsMoveSoundPlaying());
    EXPECT_EQ(lift->GetStartTime(), 0.5f);
    EXPECT_EQ(lift->GetTime(), 0.5f);
}

namespace
{
// The lift of c_Lift whose classes let the reference fields name a plain
// target: the loader accepts the records, and only their class tells that
// they are no doors.
const char* const c_WrongDoors = R"(
room 0 0 0 384 192 256
room 384 -16 0 512 448 256
room 512 256 0 768 448 256
class Target Origin:point
entity Target %Name%=T1 Origin="10 10 10"
class DoorModel Origin:point NaloName:string GroupName:string Model:model DoorType:int StartOpen:int OpenOnTouch:int CloseDelay:float OpenDistance:float KeyName:string Secret:int Enabled:int Locked:int Debug:int DoorBeforeOpenCommand:string DoorAfterOpenCommand:string DoorBeforeCloseCommand:string DoorAfterCloseCommand:string DoorIsLockedCommand:string Reserved:int ShowMessages:int LinkedDoor:Target
class ElevatorModel Origin:point NaloName:string GroupName:string DoorAtBegin:Target DoorAtEnd:DoorModel Model:model ElevatorType:int StartAtEnd:int WaitSeconds:float
door DoorLow 368 0 0 384 192 256  0 -192 0  0.5  DoorType=1 OpenOnTouch=1 CloseDelay=1 LinkedDoor=T1
door DoorHigh 512 256 0 528 448 256  0 -192 0  0.5  DoorType=1 OpenOnTouch=1 CloseDelay=1
elevator Lift 384 -16 0 512 0 256  0 256 0  2  ElevatorType=1 WaitSeconds=1 DoorAtBegin=T1 DoorAtEnd=DoorHigh
start 700 256 128 -1.5707963
)";

bool HasError(const std::vector<std::string>& a_Errors, const std::string& a_Part)
{
    for (const std::string& error : a_Errors)
        if (error.find(a_Part) != std::string::npos)
            return true;
    return false;
}
} // namespace

TEST_F(MechanismsTest, ReferenceFieldsThatReachNoDoorAreReportedByFieldAndNeverRead)
{
    LoadWithScript(c_WrongDoors, {});
    auto* lift = Object<CKovoElevatorModel>("Lift");
    auto* low = Object<CKovoDoorModel>("DoorLow");
    ASSERT_NE(lift, nullptr);
    ASSERT_NE(low, nullptr);
    const std::vector<std::string>& errors = m_Application.m_Errors;
    EXPECT_TRUE(HasError(errors, "'Lift': error: DoorAtBegin is not a DoorModel"));
    // Without both stations an elevator stays where it is.
    EXPECT_FALSE(lift->IsActive());
    // The door follows its link on its first frame.
    Step();
    EXPECT_TRUE(HasError(errors, "'DoorLow': error: LinkedDoor is not a DoorModel"));
    m_Player->SetPosition(Vec3d{448.0f, c_EyeHeight, 64.0f});
    for (int i = 0; i < 100; ++i)
        Step();
    EXPECT_EQ(lift->GetState(), CKovoElevatorModel::ELEVATOR_AT_BEGIN);
    // Reset follows the references again and reports again.
    EXPECT_TRUE(lift->OnCommand("Reset", nullptr, CNSArgList()));
    EXPECT_FALSE(lift->IsActive());
}
