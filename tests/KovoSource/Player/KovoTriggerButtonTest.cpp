// Triggers and buttons in a generated level with the player under scripted
// input: the trigger's push lifts the player and is taken back on leaving
// (and on Reset), its events and counts; a button pressed by touch fires
// its script events and plays its sound.
#include "MechanismsTestSupport.h"

#include "KovoButtonModel.h"
#include "KovoTriggerModel.h"

#include "KovoSubLevelSettings.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace mechtest;

namespace
{
// Walking +x from the start at x 64, the player meets the Lifter box (x 192 to 320, the full room
// height) first and the Button model at x 600 to 616 later; the trigger's enter and leave commands
// are both set, and the tests expect their events.
const char* const c_Hall = R"(
room 0 0 0 768 384 256
start 64 0 128 -1.5707963
trigger Lifter 192 0 0 320 384 256 PushVelocity="0 50 0" CommandOnEnter=x CommandOnLeave=x
model Button 600 0 96 616 64 160  8 0 0  0.25
entity ButtonModel Origin="608 32 128" NaloName=Button Model=Button_model ButtonType=1 Enabled=1 SwitchOnTouch=1
)";
// The event names handed to LoadWithScript; Events() and CountEvents report which of them fired.
const std::vector<std::string> c_Events = {"CommandOnEnter", "CommandOnLeave", "SwitchOnCommand",
                                           "AfterSwitchOnCommand"};

// Exact comparison: taking the push back must leave it at zero, not merely near it.
bool IsZero(const Vec3d& a_V)
{
    return a_V.x == 0.0f && a_V.y == 0.0f && a_V.z == 0.0f;
}
} // namespace

TEST_F(MechanismsTest, TriggerWithAnUpwardPushLiftsThePlayerAndTakesThePushBackOnLeaving)
{
    LoadWithScript(c_Hall, c_Events);
    auto* trigger = Object<CKovoTriggerModel>("Lifter");
    ASSERT_NE(trigger, nullptr);
    const float floorEye = m_Player->GetPosition().y;
    // Forward input walks the player +x toward the trigger; 100 steps is the bound for reaching it
    // from x 64.
    m_Player->Input().m_Direction = {0.0f, 0.0f, -1.0f};
    ASSERT_TRUE(StepsUntil([&] { return trigger->GetState() == CKovoTriggerModel::TS_START_TRIGGERING; }, 100));
    // Entering fires only the enter event and hands the player the trigger's push of 50 upward.
    EXPECT_EQ(Events(), std::vector<std::string>{"CommandOnEnter"});
    EXPECT_EQ(m_Player->GetPushVector().y, 50.0f);
    // Standing still keeps the player inside, so over 10 steps the push alone must raise the eye
    // more than 5 above the floor while the state settles to TS_TRIGGERED.
    m_Player->Input().m_Direction = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_GT(m_Player->GetPosition().y, floorEye + 5.0f) << "the push lifts the player";
    EXPECT_EQ(trigger->GetState(), CKovoTriggerModel::TS_TRIGGERED);

    // Walking on carries the player out past x 320; leaving clears the push and adds the leave
    // event after the enter one.
    m_Player->Input().m_Direction = {0.0f, 0.0f, -1.0f};
    ASSERT_TRUE(StepsUntil([&] { return trigger->GetState() == CKovoTriggerModel::TS_STOP_TRIGGERING; }, 600));
    EXPECT_TRUE(IsZero(m_Player->GetPushVector())) << "leaving takes the push back";
    EXPECT_EQ(Events(), (std::vector<std::string>{"CommandOnEnter", "CommandOnLeave"}));
    // One more step ends the stop state; the count stays at 1 for the one pass through.
    Step();
    EXPECT_EQ(trigger->GetState(), CKovoTriggerModel::TS_NOT_TRIGGERED);
    EXPECT_EQ(trigger->GetTimesTriggered(), 1);
}

TEST_F(MechanismsTest, TriggerResetWhileThePlayerIsInsideTakesThePushBack)
{
    LoadWithScript(c_Hall, c_Events);
    auto* trigger = Object<CKovoTriggerModel>("Lifter");
    ASSERT_NE(trigger, nullptr);
    m_Player->Input().m_Direction = {0.0f, 0.0f, -1.0f};
    ASSERT_TRUE(StepsUntil([&] { return trigger->GetState() == CKovoTriggerModel::TS_TRIGGERED; }, 100));
    EXPECT_EQ(m_Player->GetPushVector().y, 50.0f);
    // Reset with the player still inside clears the push, the state and the count at once, without
    // the leave event that walking out fires.
    EXPECT_TRUE(trigger->OnCommand("Reset", nullptr, CNSArgList()));
    EXPECT_TRUE(IsZero(m_Player->GetPushVector()));
    EXPECT_EQ(trigger->GetState(), CKovoTriggerModel::TS_NOT_TRIGGERED);
    EXPECT_EQ(trigger->GetTimesTriggered(), 0);
    EXPECT_EQ(CountEvents("CommandOnLeave"), 0) << "Reset fires no leave event";
}

TEST_F(MechanismsTest, TriggerCommandsCountCodeLockAndLimits)
{
    LoadWithScript(c_Hall + std::string("trigger Once 600 0 0 700 64 64 MaxTriggerTimes=1 CommandOnEnter=x "
                                        "CommandOnLeave=x\n"),
                   c_Events);
    auto* once = Object<CKovoTriggerModel>("Once");
    ASSERT_NE(once, nullptr);
    // Once allows one time; the code AbCd is entered as ab then CD, and only the second part,
    // matched without regard to case, opens the lock and fires both events.
    EXPECT_TRUE(once->OnCommand("ResetCode", nullptr, CNSArgList(CNSVnt(std::string("AbCd")))));
    EXPECT_TRUE(once->OnCommand("AddCode", nullptr, CNSArgList(CNSVnt(std::string("ab")))));
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(once->OnCommand("AddCode", nullptr, CNSArgList(CNSVnt(std::string("CD")))));
    EXPECT_EQ(Events(), (std::vector<std::string>{"CommandOnEnter", "CommandOnLeave"})) << "code without case";
    // A further trigger command fires nothing, since the one allowed time is used up.
    once->OnCommand("trigger", nullptr, CNSArgList());
    EXPECT_EQ(Events().size(), 2u) << "the maximum of one is reached";
    // ResetCode returns false for an integer argument.
    EXPECT_FALSE(once->OnCommand("ResetCode", nullptr, CNSArgList(CNSVnt(int32_t{3}))));

    // Reset restores the allowed count; the new code 12 entered as 2 then 12 leaves the lock shut,
    // but the trigger command afterwards fires both events again.
    EXPECT_TRUE(once->OnCommand("Reset", nullptr, CNSArgList()));
    EXPECT_TRUE(once->OnCommand("ResetCode", nullptr, CNSArgList(CNSVnt(std::string("12")))));
    EXPECT_TRUE(once->OnCommand("AddCode", nullptr, CNSArgList(CNSVnt(std::string("2")))));
    EXPECT_TRUE(once->OnCommand("AddCode", nullptr, CNSArgList(CNSVnt(std::string("12")))));
    EXPECT_EQ(Events().size(), 2u) << "a wrong first part keeps the lock shut";
    once->OnCommand("trigger", nullptr, CNSArgList());
    EXPECT_EQ(Events().size(), 4u) << "Reset gave the count back";
}

TEST(KovoTriggerModel, SubLevelTextStaysASubLevelName)
{
    // Plain names are accepted; relative paths, separators of either kind, a drive letter and an
    // absolute path are all refused.
    EXPECT_TRUE(CKovoTriggerModel::IsPlainSubLevelName("SubLevel2_1"));
    EXPECT_TRUE(CKovoTriggerModel::IsPlainSubLevelName("next"));
    for (const char* bad : {"../SubLevel1_1", "Levels/Other", "C:\\x", "..\\..\\etc", "/etc/passwd"})
        EXPECT_FALSE(CKovoTriggerModel::IsPlainSubLevelName(bad)) << bad;
}

TEST_F(MechanismsTest, TriggerRequestsItsSubLevelOnlyWhenItIsAName)
{
    // Exit names a plain sub-level and Escape a path; after both are triggered only Exit's name is
    // requested, and the sub-level is marked completed.
    LoadWithScript(c_Hall + std::string("trigger Exit 600 0 0 700 64 64 SubLevel=SubLevel1_2\n"
                                        "trigger Escape 600 0 100 700 64 164 SubLevel=../../Secret\n"),
                   c_Events);
    Object<CKovoTriggerModel>("Exit")->OnCommand("trigger", nullptr, CNSArgList());
    Object<CKovoTriggerModel>("Escape")->OnCommand("trigger", nullptr, CNSArgList());
    EXPECT_EQ(m_PlayerGame.m_Requested, std::vector<std::string>{"SubLevel1_2"});
    EXPECT_TRUE(m_SubLevel->GetSubLevelSettings().GetCompleted());
}

TEST_F(MechanismsTest, ButtonPressedByTouchFiresItsEventsAndSound)
{
    LoadWithScript(c_Hall, c_Events);
    auto* button = Object<CKovoButtonModel>("Button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetState(), CKovoButtonModel::BUTTON_OFF);
    // Moving the player to x 520 puts the button at x 600 a short walk ahead, so touch presses it
    // within 100 steps.
    m_Player->SetPosition(Vec3d{520.0f, m_Player->GetPosition().y, 128.0f});
    m_Player->Input().m_Direction = {0.0f, 0.0f, -1.0f};
    ASSERT_TRUE(StepsUntil([&] { return CountEvents("SwitchOnCommand") == 1; }, 100));
    m_Player->Input().m_Direction = {0.0f, 0.0f, 0.0f};
    // The press sound shows up in the engine's sound list, matched by file name anywhere within
    // the played path.
    EXPECT_TRUE(std::any_of(m_Engine.m_Sounds.begin(), m_Engine.m_Sounds.end(),
                            [](const std::string& a_File) { return a_File.find("SwitchPushButton.wav") != std::string::npos; }));
    // The button counts as on only once its time has run to the end time; by then the after-switch
    // event has fired once.
    ASSERT_TRUE(StepsUntil([&] { return button->IsOn(); }, 100));
    EXPECT_EQ(CountEvents("AfterSwitchOnCommand"), 1);
    EXPECT_EQ(button->GetTime(), button->GetEndTime());
    EXPECT_EQ(button->GetTimesSwitched(), 1);
}

TEST_F(MechanismsTest, TriggerStartsAtItsMinimumCountAndHurtsPerSecondInside)
{
    // Pain covers the start (x 0 to 128), so the player is inside from the first step.
    LoadWithScript(c_Hall + std::string("trigger Pain 0 0 0 128 256 256 MinTriggerTimes=3 DamagePerSecond=50 "
                                        "CommandOnEnter=x\n"),
                   c_Events);
    auto* pain = Object<CKovoTriggerModel>("Pain");
    ASSERT_NE(pain, nullptr);
    // The count goes up on each frame inside until it reaches 3.
    ASSERT_TRUE(StepsUntil([&] { return pain->GetTimesTriggered() == 1; }, 3));
    Step();
    EXPECT_EQ(pain->GetState(), CKovoTriggerModel::TS_NOT_TRIGGERED);
    EXPECT_EQ(pain->GetTimesTriggered(), 2);
    EXPECT_EQ(CountEvents("CommandOnEnter"), 0);
    Step();
    EXPECT_EQ(pain->GetState(), CKovoTriggerModel::TS_START_TRIGGERING);
    EXPECT_EQ(CountEvents("CommandOnEnter"), 1);
    Step();
    Step();
    // The recorded property changes are two of -1 each: 50 per second x 0.02 s.
    EXPECT_EQ(m_Player->Properties().m_Changed, (std::vector<float>{-1.0f, -1.0f})) << "50 per second over 20 ms";
}

TEST_F(MechanismsTest, HitModelTellsTheScriptAndSwitchesAButtonThatTakesHits)
{
    LoadWithScript(c_Hall + std::string("model Target 600 0 200 616 64 240  8 0 0  0.25\n"
                                        "entity ButtonModel Origin=\"608 32 220\" NaloName=Target "
                                        "Model=Target_model ButtonType=3 Enabled=1 SwitchOnHit=1\n"),
                   {"OnHitCommand", "SwitchOnCommand"});
    auto* target = Object<CKovoButtonModel>("Target");
    ASSERT_NE(target, nullptr);
    // A hit is told to the script at once; the switch it causes follows within five steps.
    target->OnHit(12.0f);
    EXPECT_EQ(CountEvents("OnHitCommand"), 1);
    ASSERT_TRUE(StepsUntil([&] { return CountEvents("SwitchOnCommand") == 1; }, 5));
}
