// Model controllers in a generated level: the repeat modes' arithmetic and
// the events passed on the way, the target commands and their checks, a
// player who blocks a controller taking crush damage without the same
// events firing again, and the model's placing and nearness rules.
#include "MechanismsTestSupport.h"

#include "KovoModelController.h"

#include "Actor/Motion.h"
#include "World/World.h"

#include <gtest/gtest.h>

using namespace mechtest;

namespace
{
// Four controllers over 2 s paths; the crusher moves 200 units towards the
// east wall in 1 s and the player can block it.
const char* const c_Room = R"(
room 0 0 0 512 256 512
start 64 0 450 -1.5707963
model Looper 16 0 16 48 32 48  0 64 0  2
model PingPong 64 0 16 96 32 48  0 64 0  2
model Target 112 0 16 144 32 48  0 64 0  4
model Once 160 0 16 192 32 48  0 64 0  2
model Crusher 300 0 200 364 128 320  200 0 0  1
entity ModelController Origin="32 16 32" NaloName=Looper Model=Looper_model Enabled=1 RepeatMode=1
entity ModelController Origin="80 16 32" NaloName=PingPong Model=PingPong_model Enabled=1 RepeatMode=2
entity ModelController Origin="128 16 32" NaloName=Target Model=Target_model Enabled=1 RepeatMode=3
entity ModelController Origin="176 16 32" NaloName=Once Model=Once_model Enabled=1 RepeatMode=0
entity ModelController Origin="332 64 260" NaloName=Crusher Model=Crusher_model Enabled=0 RepeatMode=0 PlayerCanBlock=1 CrushDamagePerSecond=10
entity ModelController Origin="0 0 0" NaloName=Bad Model=Once_model Enabled=1 RepeatMode=7
)";

class ModelControllerTest : public MechanismsTest
{
protected:
    void SetUp() override
    {
        MechanismsTest::SetUp();
        LoadWithScript(c_Room, {"MotionCommand"});
    }
    // A missing name records a non-fatal failure that carries the name, and the call still returns
    // null. So each caller follows with ASSERT_NE before using the pointer.
    CKovoModelController* Controller(const char* a_Name)
    {
        auto* controller = Object<CKovoModelController>(a_Name);
        EXPECT_NE(controller, nullptr) << a_Name;
        return controller;
    }
    // ASSERT_TRUE inside this void helper returns only from the helper when the insert fails, and
    // the calling test goes on running. The "hit" event goes on the engine motion of the model, at
    // a_Time seconds along the path.
    static void AddEvent(CKovoModel* a_Model, float a_Time)
    {
        ASSERT_TRUE(geMotion_InsertEvent(geWorld_GetModelMotion(a_Model->GetEngineModel()), a_Time, "hit"));
    }
    // One frame of the controller alone.
    void Frame(CKovoModelController* a_Controller, int32_t a_Step)
    {
        // The clock moves before the call, so OnFrameCall sees the frame's end time. a_Step is in
        // milliseconds: 300 takes 1.9 s to 2.2 s below.
        m_Now += a_Step;
        a_Controller->OnFrameCall(m_Now, a_Step);
    }
};
} // namespace

// 1.9 s plus 300 ms gives 2.2 s on a 2 s loop, which wraps to 0.2 s. The event at 1.95 s lies
// before the end and the one at 0.1 s lies after the wrap, so both fire. The one at 1.0 s is never
// passed, which makes 2.
TEST_F(ModelControllerTest, LoopWrapsAndFiresTheEventsOnBothSidesOfTheEnd)
{
    CKovoModelController* looper = Controller("Looper");
    ASSERT_NE(looper, nullptr);
    looper->MoveToTime(1.9f);
    AddEvent(looper, 1.95f);
    AddEvent(looper, 0.1f);
    AddEvent(looper, 1.0f);
    Frame(looper, 300);
    EXPECT_NEAR(looper->GetTime(), 0.2f, 1e-5f);
    EXPECT_EQ(CountEvents("MotionCommand"), 2);
}

// Ping-pong reflects the overshoot: 2.2 s on a 2 s path turns back to 2.0 - 0.2 = 1.8 s and then
// runs backwards. The model rises 64 units over the path, so 1.8 / 2 = 0.9 of that rise puts y at
// 16 + 57.6 = 73.6.
TEST_F(ModelControllerTest, PingPongTurnsAtTheEndAndOnceStopsThere)
{
    CKovoModelController* pingPong = Controller("PingPong");
    ASSERT_NE(pingPong, nullptr);
    pingPong->MoveToTime(1.9f);
    Frame(pingPong, 300);
    EXPECT_NEAR(pingPong->GetTime(), 1.8f, 1e-5f);
    EXPECT_TRUE(pingPong->IsBackwards());
    EXPECT_NEAR(pingPong->GetPosition().y, 16.0f + 64.0f * 0.9f, 0.01f);

    CKovoModelController* once = Controller("Once");
    ASSERT_NE(once, nullptr);
    // Two 1.5 s frames would reach 3.0 s, but Once stops at the 2 s end and stays active until one
    // more frame has run.
    Frame(once, 1500);
    Frame(once, 1500);
    EXPECT_EQ(once->GetTime(), 2.0f);
    EXPECT_TRUE(once->IsActive());
    Frame(once, 20);
    EXPECT_FALSE(once->IsActive()) << "the first frame at the end switches it off";

    // RepeatMode 7 is no known mode, so the controller is marked REPEAT_INVALID and stays inactive
    // even though its entity sets Enabled=1.
    CKovoModelController* bad = Controller("Bad");
    ASSERT_NE(bad, nullptr);
    EXPECT_FALSE(bad->IsActive());
    EXPECT_EQ(bad->GetRepeatMode(), CKovoModelController::REPEAT_INVALID);
}

TEST_F(ModelControllerTest, MoveToAndSetToCheckTheirArguments)
{
    CKovoModelController* target = Controller("Target");
    ASSERT_NE(target, nullptr);
    // An int32_t argument is refused as MoveTo's time, and the target stays at -1, which stands
    // for no target.
    EXPECT_FALSE(target->OnCommand("MoveTo", nullptr, CNSArgList(CNSVnt(int32_t{2}))));
    EXPECT_EQ(target->GetTargetTime(), -1.0f);
    EXPECT_TRUE(target->OnCommand("MoveTo", nullptr, CNSArgList(CNSVnt(5.0))));
    EXPECT_EQ(target->GetTargetTime(), 4.0f) << "limited to the end time";
    // Starting from 0 s at one second per frame, the 4 s target is reached on the fourth frame.
    // The fifth frame shows that reaching it clears the target back to -1 and holds the time.
    for (int i = 0; i < 5; ++i)
        Frame(target, 1000);
    EXPECT_EQ(target->GetTime(), 4.0f);
    EXPECT_EQ(target->GetTargetTime(), -1.0f);
    EXPECT_TRUE(target->OnCommand("SetTo", nullptr, CNSArgList(CNSVnt(1.5))));
    // SetTo sets no target, so the frame leaves the time at exactly 1.5 s.
    Frame(target, 20);
    EXPECT_EQ(target->GetTime(), 1.5f) << "SetTo jumps";
    // A target below the current time turns the direction backwards, and 250 ms then take 1.5 s
    // down to 1.25 s.
    EXPECT_TRUE(target->OnCommand("MoveTo", nullptr, CNSArgList(CNSVnt(1.0))));
    EXPECT_TRUE(target->IsBackwards());
    Frame(target, 250);
    EXPECT_NEAR(target->GetTime(), 1.25f, 1e-5f);

    // Reset returns the time to 0 and the repeat mode to mode 3, taken from the Target entity.
    EXPECT_TRUE(target->OnCommand("Reset", nullptr, CNSArgList()));
    EXPECT_EQ(target->GetTime(), 0.0f);
    EXPECT_EQ(target->GetRepeatMode(), CKovoModelController::REPEAT_TO_TARGET) << "the entity's mode again";
}

TEST_F(ModelControllerTest, BlockedByThePlayerItCrushesWithoutFiringTheSameEventsAgain)
{
    // The Crusher path moves it 200 units east in 1 s from x 300..364, which would pass the east
    // wall at 512. The player at x 470, z 260 lies inside its z span 200..320, so it is pushed
    // ahead until neither can go further.
    CKovoModelController* crusher = Controller("Crusher");
    ASSERT_NE(crusher, nullptr);
    const float eye = m_Player->GetPosition().y;
    m_Player->SetPosition(Vec3d{470.0f, eye, 260.0f});
    crusher->SetActive(true);
    float last = -1.0f;
    // The lambda reports stuck only when two calls in a row see the same time above 0. Starting
    // last at -1 keeps the first call from counting.
    ASSERT_TRUE(StepsUntil(
        [&] {
            const bool stuck = crusher->GetTime() == last && crusher->GetTime() > 0.0f;
            last = crusher->GetTime();
            return stuck;
        },
        100));
    EXPECT_GT(m_Player->GetPosition().x, 480.0f) << "pushed to the wall first";
    EXPECT_LT(crusher->GetTime(), 1.0f);
    const size_t damages = m_Player->Properties().m_Changed.size();
    ASSERT_GT(damages, 0u);
    EXPECT_NEAR(m_Player->Properties().m_Changed.back(), -0.2f, 1e-4f) << "10 per second of path over 0.02 s";

    const float stuckAt = crusher->GetTime();
    // The event lies 0.01 s past the stuck time, inside the step the crusher keeps trying to take.
    AddEvent(crusher, stuckAt + 0.01f);
    for (int i = 0; i < 5; ++i)
        Step();
    // Each refused step keeps the time and fires no event, yet still adds one damage entry, five
    // in all.
    EXPECT_EQ(crusher->GetTime(), stuckAt);
    EXPECT_EQ(CountEvents("MotionCommand"), 0) << "a refused step fires nothing";
    EXPECT_EQ(m_Player->Properties().m_Changed.size(), damages + 5);

    // Freed, the step is taken and its event fires once.
    m_Player->SetPosition(Vec3d{300.0f, eye, 450.0f});
    // At z 450 the player is outside the crusher's z span 200..320, so this step goes through.
    Step();
    EXPECT_GT(crusher->GetTime(), stuckAt);
    EXPECT_EQ(CountEvents("MotionCommand"), 1);
}

TEST_F(ModelControllerTest, ModelPlacingAndNearness)
{
    CKovoModelController* looper = Controller("Looper");
    ASSERT_NE(looper, nullptr);
    const Vec3d at = looper->GetPosition();
    // y 16 matches the entity's Origin. Setting the same spot back succeeds and changes neither x
    // nor y.
    EXPECT_EQ(at.y, 16.0f);
    EXPECT_TRUE(looper->SetPosition(at));
    EXPECT_EQ(looper->GetPosition().x, at.x);
    EXPECT_EQ(looper->GetPosition().y, at.y);
    m_Player->SetPosition(Vec3d{40.0f, m_Player->GetPosition().y, 70.0f});
    // A radius of 0 never counts the player as near. For the player at x 40, z 70, a radius of 20
    // counts and 5 does not.
    EXPECT_FALSE(looper->IsPlayerNear(0.0f));
    EXPECT_TRUE(looper->IsPlayerNear(20.0f));
    EXPECT_FALSE(looper->IsPlayerNear(5.0f));
    // Without a player the model moves freely and keeps its velocity.
    EXPECT_TRUE(looper->TryMoveToTime(1.0f, 20));
    EXPECT_EQ(looper->GetVelocity().y, 0.0f) << "the player does not stand on it";
}
