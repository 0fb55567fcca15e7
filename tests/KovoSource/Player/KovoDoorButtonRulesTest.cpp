// The rules of doors and buttons with the player standing by: locks and
// keys, "open" and "Lock", the close delay with the player near, a button's
// nearness, its limit, and its commands while it moves.
#include "MechanismsTestSupport.h"

#include "KovoButtonModel.h"
#include "KovoDoorModel.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace mechtest;

namespace
{
// Three doors side by side along z (near enough to one at a time at 40),
// and a button far off with a short path.
const char* const c_Doors = R"(
room 0 0 0 768 256 256
start 64 0 128 -1.5707963
door Locked 300 0 0 316 128 64  0 -128 0  0.5  DoorType=1 Locked=1 ShowMessages=1 OpenDistance=40 DoorIsLockedCommand=x
door Keyed 300 0 96 316 128 160  0 -128 0  0.5  DoorType=2 KeyName=RedKey ShowMessages=1 OpenDistance=40 CloseDelay=-1
door Timed 300 0 192 316 128 256  0 -128 0  0.5  DoorType=1 OpenDistance=40 CloseDelay=2
model Button 700 0 100 716 64 156  8 0 0  0.25
entity ButtonModel Origin="708 32 128" NaloName=Button Model=Button_model ButtonType=2 Enabled=1 SwitchDistance=20 MaxSwitchTimes=1
model Lever 700 0 200 716 64 240  8 0 0  0.25
entity ButtonModel Origin="708 32 220" NaloName=Lever Model=Lever_model ButtonType=9 Enabled=1
)";
} // namespace

// Every test starts from the c_Doors level with the three script commands registered, so
// CountEvents can count DoorIsLockedCommand, SwitchOnCommand and SwitchOffCommand.
class DoorRulesTest : public MechanismsTest
{
protected:
    void SetUp() override
    {
        MechanismsTest::SetUp();
        LoadWithScript(c_Doors, {"DoorIsLockedCommand", "SwitchOnCommand", "SwitchOffCommand"});
        // The height loading gave the player is kept, so StandAt moves the player over the floor
        // only.
        m_Eye = m_Player->GetPosition().y;
    }
    void StandAt(float a_X, float a_Z) { m_Player->SetPosition(Vec3d{a_X, m_Eye, a_Z}); }
    float m_Eye = 0.0f;
};

TEST_F(DoorRulesTest, LockedDoorTellsTheScriptEachFrameAndOpensOnlyOnCommand)
{
    auto* door = Object<CKovoDoorModel>("Locked");
    ASSERT_NE(door, nullptr);
    // x 260 is 40 short of the doors' near face at 300, their OpenDistance, and z 32 is the middle
    // of Locked's 0..64 span, well away from Keyed at 96.
    StandAt(260.0f, 32.0f);
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_TRUE(door->IsClosed());
    // Three frames near the locked door give three events: it tells the script on every frame, not
    // once.
    EXPECT_EQ(CountEvents("DoorIsLockedCommand"), 3);
    // At least one error sound is asked for, not exactly one, because the count per frame is not
    // pinned here.
    EXPECT_TRUE(std::count_if(m_Engine.m_Sounds.begin(), m_Engine.m_Sounds.end(), [](const std::string& a_File) {
        return a_File.find("ErrorSound.wav") != std::string::npos;
    }) >= 1);

    EXPECT_TRUE(door->OnCommand("open", nullptr, CNSArgList()));
    ASSERT_TRUE(StepsUntil([&] { return door->GetState() == CKovoDoorModel::DOOR_OPEN; }, 100));
    // "Lock" is accepted while the door stands open, and the next frame shows it stays open.
    EXPECT_TRUE(door->OnCommand("Lock", nullptr, CNSArgList()));
    Step();
    EXPECT_EQ(door->GetState(), CKovoDoorModel::DOOR_OPEN) << "locking does not close it";
}

TEST_F(DoorRulesTest, DoorWithAKeyOpensForAPlayerWhoHoldsItAndStaysOpen)
{
    auto* door = Object<CKovoDoorModel>("Keyed");
    ASSERT_NE(door, nullptr);
    // z 128 is the middle of Keyed's 96..160 span.
    StandAt(260.0f, 128.0f);
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_TRUE(door->IsClosed());
    // The key is given as "redkey" while the door asks for "RedKey", and the door still opens, so
    // the names match without regard to case.
    m_Player->GetGameProperties()->GiveKeyItem("redkey");
    ASSERT_TRUE(StepsUntil([&] { return door->GetState() == CKovoDoorModel::DOOR_OPEN; }, 100));
    StandAt(64.0f, 128.0f);
    // 300 frames of 20 ms are 6 s away from the door, far past any delay.
    for (int i = 0; i < 300; ++i)
        Step();
    EXPECT_EQ(door->GetState(), CKovoDoorModel::DOOR_OPEN) << "a close delay of -1 keeps it open";
}

TEST_F(DoorRulesTest, DoorClosesAfterItsDelayButNotWhileThePlayerIsNear)
{
    auto* door = Object<CKovoDoorModel>("Timed");
    ASSERT_NE(door, nullptr);
    // z 224 is inside Timed's 192..256 span.
    StandAt(260.0f, 224.0f);
    ASSERT_TRUE(StepsUntil([&] { return door->GetState() == CKovoDoorModel::DOOR_OPEN; }, 100));
    // 150 frames of 20 ms are 3 s, longer than the 2 s CloseDelay.
    for (int i = 0; i < 150; ++i)
        Step();
    EXPECT_EQ(door->GetState(), CKovoDoorModel::DOOR_OPEN) << "3 s open with the player near";
    StandAt(64.0f, 224.0f);
    Step();
    // The delay has already run out while the player stood near, so one frame away is enough to
    // start closing.
    EXPECT_EQ(door->GetState(), CKovoDoorModel::DOOR_START_CLOSING);
    ASSERT_TRUE(StepsUntil([&] { return door->IsClosed(); }, 100));
    EXPECT_FALSE(door->IsDoorAreaOpen());

    // Opened again, it waits its 2 s before closing.
    EXPECT_TRUE(door->OnCommand("open", nullptr, CNSArgList()));
    ASSERT_TRUE(StepsUntil([&] { return door->GetState() == CKovoDoorModel::DOOR_OPEN; }, 100));
    int frames = 0;
    // The comma operator counts each test of the predicate, one per step, so frames times 20 ms is
    // the time spent open; 40 ms of tolerance is two frames.
    ASSERT_TRUE(StepsUntil([&] { return ++frames, door->GetState() != CKovoDoorModel::DOOR_OPEN; }, 200));
    EXPECT_NEAR(frames * 20, 2000, 40);
}

TEST_F(DoorRulesTest, ButtonSwitchedByNearnessOnceAndThenNeverAgain)
{
    auto* button = Object<CKovoButtonModel>("Button");
    ASSERT_NE(button, nullptr);
    // x 680 is 20 from the button's near face at 700, its SwitchDistance.
    StandAt(680.0f, 128.0f);
    ASSERT_TRUE(StepsUntil([&] { return button->IsOn(); }, 100));
    EXPECT_EQ(CountEvents("SwitchOnCommand"), 1);
    // The command is accepted, but MaxSwitchTimes=1 keeps the button on and the count at 1.
    EXPECT_TRUE(button->OnCommand("switch", nullptr, CNSArgList()));
    for (int i = 0; i < 50; ++i)
        Step();
    EXPECT_TRUE(button->IsOn()) << "MaxSwitchTimes 1";
    EXPECT_EQ(button->GetTimesSwitched(), 1);
    EXPECT_EQ(CountEvents("SwitchOffCommand"), 0);
}

TEST_F(DoorRulesTest, ButtonCommandsFollowItsState)
{
    auto* lever = Object<CKovoButtonModel>("Lever");
    ASSERT_NE(lever, nullptr);
    // SwitchOff on a lever that is already off is accepted and changes nothing.
    EXPECT_TRUE(lever->OnCommand("SwitchOff", nullptr, CNSArgList()));
    Step();
    EXPECT_EQ(lever->GetState(), CKovoButtonModel::BUTTON_OFF) << "SwitchOff on an off button";
    EXPECT_TRUE(lever->OnCommand("SwitchOn", nullptr, CNSArgList()));
    ASSERT_TRUE(StepsUntil([&] { return lever->IsOn(); }, 100));
    EXPECT_TRUE(lever->OnCommand("SwitchOff", nullptr, CNSArgList()));
    ASSERT_TRUE(StepsUntil([&] { return lever->GetState() == CKovoButtonModel::BUTTON_MOVING_OFF; }, 10));
    // SwitchOn sent while the lever is moving off is held: the lever first ends up off, and only
    // on the next frame does it start switching on.
    EXPECT_TRUE(lever->OnCommand("SwitchOn", nullptr, CNSArgList()));
    ASSERT_TRUE(StepsUntil([&] { return lever->GetState() == CKovoButtonModel::BUTTON_OFF; }, 100));
    Step();
    EXPECT_EQ(lever->GetState(), CKovoButtonModel::BUTTON_SWITCHING_ON) << "the request made while moving off";
    // The second switching on has not raised the event yet, so the count is still 1.
    EXPECT_EQ(CountEvents("SwitchOnCommand"), 1);

    // Reset goes back to the path's start, also where that is not 0.
    StartPathAt(lever, 0.1f);
    // Reset acts at once, with no Step: its state and times are read straight after.
    lever->OnCommand("Reset", nullptr, CNSArgList());
    EXPECT_EQ(lever->GetState(), CKovoButtonModel::BUTTON_OFF);
    EXPECT_EQ(lever->GetStartTime(), 0.1f);
    EXPECT_EQ(lever->GetTime(), 0.1f);
}
