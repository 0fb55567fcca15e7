// Command timers: the random variation of their times, and timers placed in
// a generated level that fire their events into the level's compiled script
// as the sub-level steps through 20 ms frames.
#include "KovoCommandTimer.h"

#include "KovoClock.h"
#include "KovoSubLevel.h"

#include "WorldTestSupport.h"

#include "NaloFileSystem.h"

#include "Runtime/PlatformRandom.h"
#include "UnitBuilder/UnitBuilder.h"

#include "NSCallable.h"
#include "NSDiagnostics.h"
#include "NSVnt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include <string>
#include <vector>

using namespace gametest;
using namespace worldtest;
using namespace UnitBuilder;

namespace
{
// One fired event: the name of the handler that ran and the clock time at that moment.
struct Event
{
    std::string Name;
    int32_t Time;
};
// Global so that the free function Record can append to it; cleared in SetUp.
std::vector<Event> g_Events;

// The native behind the script's Record: it stores its first argument as a string, stamped with
// MODULE_Clock's current time.
CNSVnt Record(const CNSArgList& a_Args)
{
    g_Events.push_back(Event{a_Args.at(0).GetString(), MODULE_Clock.GetTime()});
    return CNSVnt();
}

// Level text with one room, a start and the declaration of the KovoTimer fields; Load appends the
// entity lines.
const char* const c_Rooms = "room 0 0 0 256 128 256\nstart 64 40 128 0\n"
                            "class KovoTimer Origin:point NaloName:string GroupName:string StartWithLevel:int "
                            "StartDelay:float StartDelayVariation:float StartCommand:string RepeatCommand:string "
                            "RepeatCommand2:string RepeatCommand2Chance:float RepeatCommand3:string "
                            "RepeatCommand3Chance:float RepeatInterval:float RepeatIntervalVariation:float "
                            "RunTime:float RunTimeVariation:float StopCommand:string\n";

class KovoCommandTimer : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Paths such as Levels/Timer.nso below are taken relative to this base folder.
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        CNSDiagnostics::Instance().Reset(false);
        m_Game.m_ScriptEnv.SetNil(NSHandle{0});
        // Registered under the same name as the native function the script declares.
        m_Game.m_ScriptEnv.AddFunction("Record", Record);
        // Makes KovoTimer entities in the level into CKovoCommandTimer objects.
        m_Game.m_Factories.emplace_back(new CKovoGOFactoryTemplate<CKovoCommandTimer, KovoTimerEntity>(
            CKovoCommandTimer::GetEntityName()));
        g_Events.clear();
    }
    void TearDown() override
    {
        // The sub-level is exited before the reference is released.
        if (m_SubLevel.IsNotNull())
            m_SubLevel->Exit();
        m_SubLevel.Release();
        GameTest::TearDown();
    }

    // Every event handler records its own name.
    static void WriteScript(const std::string& a_Path)
    {
        // A script class CKovoScriptGameObject with a native Record(string) and one handler per
        // timer event, each of which calls Record with its own event name.
        CUnitBuilder builder;
        CNSClass* object = builder.AddClass("CKovoScriptGameObject");
        CNSNativeFunction* record = builder.AddNativeFunction("Record", NST_VOID, {{"what", NST_STRING}});
        for (const char* event : {"StartCommand", "RepeatCommand", "RepeatCommand2", "RepeatCommand3", "StopCommand"})
        {
            CNSEventHandler* handler = builder.AddEventHandler(object, event, NST_VOID);
            builder.SetBody(handler, Body(Eval(Call(record, Args(Str(event))))));
        }
        ASSERT_TRUE(builder.Finish());
        std::string error;
        ASSERT_TRUE(builder.WriteFile(a_Path, error)) << error;
    }

    // A level with the given timer entities and the script beside it, loaded.
    void Load(const std::string& a_Entities)
    {
        // The level and its script share the base name Timer.
        WriteLevel("Timer.bsp", std::string(c_Rooms) + a_Entities);
        WriteScript("Levels/Timer.nso");
        // World, objects, groups and script are set up in this order; each step must succeed.
        m_SubLevel = new CKovoSubLevel("SubLevel1_1", "Timer.bsp");
        ASSERT_TRUE(m_SubLevel->CreateWorldFromFile());
        ASSERT_TRUE(m_SubLevel->CreateObjectsFromEntities());
        ASSERT_TRUE(m_SubLevel->DeclareGroupObjects());
        ASSERT_TRUE(m_SubLevel->LoadScript());
    }
    CKovoCommandTimer* Timer(const std::string& a_NaloName) const
    {
        // Null when no object has that name or it is not a timer.
        return dynamic_cast<CKovoCommandTimer*>(m_SubLevel->FindGameObjectByNaloName(a_NaloName));
    }
    // Sub-level frames every 20 ms for a_Milliseconds.
    void Run(int32_t a_Milliseconds)
    {
        // Each frame advances the clock by 20 ms before the sub-level frame, so 8000 ms is 400
        // frames.
        for (int32_t t = 0; t < a_Milliseconds; t += 20)
        {
            Advance(20);
            m_SubLevel->OnFrameCall();
        }
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Event& event : g_Events)
            names.push_back(event.Name);
        return names;
    }

    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
};
} // namespace

TEST(KovoCommandTimerVariation, VariedTimesSpreadEvenlyAroundTheValue)
{
    // No variation for KOVOTIME_NONE, a variation of 0, a negative variation or NaN.
    EXPECT_EQ(ApplyRandomVariation(KOVOTIME_NONE, 0.5f), KOVOTIME_NONE);
    EXPECT_EQ(ApplyRandomVariation(1234, 0.0f), 1234);
    EXPECT_EQ(ApplyRandomVariation(1234, -1.0f), 1234);
    EXPECT_EQ(ApplyRandomVariation(1234, std::nanf("")), 1234);
    // Level data may ask for more than a time can hold.
    EXPECT_EQ(CKovoClock::FromSeconds(1e12f), INT32_MAX);
    EXPECT_EQ(CKovoClock::FromSeconds(-3.0f), 0);
    // 1.2345 s is truncated to 1234 ms.
    EXPECT_EQ(CKovoClock::FromSeconds(1.2345f), 1234);
    for (int i = 0; i < 100; ++i)
        EXPECT_GE(ApplyRandomVariation(INT32_MAX - 1, 1.0f), 0);
    // The first draw after seed 1 is 41: 750 + 500 · 0.0041.
    PlatformSRand(1);
    EXPECT_EQ(ApplyRandomVariation(1000, 0.25f), 752);

    struct Case
    {
        int32_t Time;
        float Variation;
        int32_t Low, High;
    };
    // A variation above 1 spreads like 1: 1000 with 7.0 stays within 0 to 2000.
    for (const Case& c : {Case{2000, 0.5f, 1000, 3000}, Case{1000, 1.0f, 0, 2000}, Case{1000, 7.0f, 0, 2000},
                          Case{0, 0.5f, 0, 1}})
    {
        // Low starts at High and high at Low, so the first draw sets both.
        int32_t low = c.High, high = c.Low;
        for (int i = 0; i < 2000; ++i)
        {
            const int32_t t = ApplyRandomVariation(c.Time, c.Variation);
            low = std::min(low, t);
            high = std::max(high, t);
        }
        EXPECT_GE(low, c.Low) << c.Time << " " << c.Variation;
        // Time 0 can only give 0, which is below the bound of 1.
        EXPECT_LT(high, c.High == c.Low ? c.High + 1 : c.High) << c.Time << " " << c.Variation;
        // For positive times, 2000 draws must come within 5% of both ends: for 2000 with 0.5,
        // below 1100 and above 2900.
        if (c.Time > 0)
        {
            EXPECT_LT(low, c.Low + (c.High - c.Low) / 20);
            EXPECT_GT(high, c.High - (c.High - c.Low) / 20);
        }
    }
}

TEST_F(KovoCommandTimer, ARunOfFiveSecondsRepeatingEverySecondFiresStartFourRepeatsAndStop)
{
    // StartWithLevel=1 makes the timer active from load; the times are in seconds.
    Load("entity KovoTimer Origin=\"10 20 30\" NaloName=Ticker GroupName=Clocks StartWithLevel=1 "
         "StartCommand=go RepeatCommand=tick RepeatInterval=1 RunTime=5 StopCommand=halt\n");
    CKovoCommandTimer* timer = Timer("Ticker");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->IsActive());
    EXPECT_EQ(timer->GetState(), CKovoCommandTimer::WAITING_TO_START);
    EXPECT_EQ(timer->GetGroupName(), "Clocks");
    // The Origin's z value of 30.
    EXPECT_EQ(timer->GetPosition().z, 30.0f);
    // Seconds become milliseconds: 1 s is 1000 and 5 s is 5000.
    EXPECT_EQ(timer->GetRepeatInterval(), 1000);
    EXPECT_EQ(timer->GetRunTime(), 5000);

    Run(8000);
    // A 5 s run at a 1 s interval gives four repeats before the stop.
    EXPECT_EQ(Names(), (std::vector<std::string>{"StartCommand", "RepeatCommand", "RepeatCommand", "RepeatCommand",
                                                 "RepeatCommand", "StopCommand"}));
    ASSERT_EQ(g_Events.size(), 6u);
    // Each gap is a little over the interval; the run ends a little after 5 s.
    for (size_t i = 1; i < 5; ++i)
    {
        EXPECT_GT(g_Events[i].Time - g_Events[i - 1].Time, 1000);
        // Frames are 20 ms apart, so each gap is at most a few frames over the interval.
        EXPECT_LE(g_Events[i].Time - g_Events[i - 1].Time, 1060);
    }
    EXPECT_GT(g_Events[5].Time - g_Events[0].Time, 5000);
    EXPECT_LE(g_Events[5].Time - g_Events[0].Time, 5060);
    // After the stop the timer is inactive and back to IDLE.
    EXPECT_FALSE(timer->IsActive());
    EXPECT_EQ(timer->GetState(), CKovoCommandTimer::IDLE);

    // Enabled again, the whole cycle runs once more.
    g_Events.clear();
    // Enable starts the whole cycle again.
    ASSERT_TRUE(timer->OnCommand("enable", nullptr, CNSArgList()));
    Run(8000);
    EXPECT_EQ(g_Events.size(), 6u);
}

TEST_F(KovoCommandTimer, ATimerWaitsForEnableAndDisableFreezesIt)
{
    // Waiter has no StartWithLevel, so it waits for enable; Silent has no interval and no
    // StartCommand.
    Load("entity KovoTimer NaloName=Waiter StartDelay=0.5 StartCommand=go RepeatCommand=tick RepeatInterval=0.2\n"
         "entity KovoTimer NaloName=Silent StartWithLevel=1 RepeatCommand=tick\n");
    CKovoCommandTimer* waiter = Timer("Waiter");
    ASSERT_NE(waiter, nullptr);
    EXPECT_FALSE(waiter->IsActive());
    Run(1000);
    // Repeat interval 0: the silent timer never repeats and never stops.
    EXPECT_TRUE(g_Events.empty());
    EXPECT_TRUE(Timer("Silent")->IsActive());
    EXPECT_EQ(Timer("Silent")->GetState(), CKovoCommandTimer::RUNNING);

    waiter->OnCommand("enable", nullptr, CNSArgList());
    // The 500 ms start delay ends within these 560 ms.
    Run(560);
    EXPECT_EQ(Names(), std::vector<std::string>{"StartCommand"});
    // Each interval counts from the frame after the one that fired: a
    // repeat 220 ms later, the next 240 ms after that; no run time.
    Run(440);
    EXPECT_EQ(Names(), (std::vector<std::string>{"StartCommand", "RepeatCommand"}));
    Run(240);
    EXPECT_EQ(g_Events.size(), 3u);
    EXPECT_EQ(g_Events[2].Time - g_Events[1].Time, 240);
    // Disabled while a repeat interval counts down.
    while (waiter->GetRepeatTimer().GetEndTime() == KOVOTIME_NONE)
        Run(20);
    const size_t before = g_Events.size();
    waiter->OnCommand("disable", nullptr, CNSArgList());
    Run(2000);
    // No event fires during 2000 ms of being disabled.
    EXPECT_EQ(g_Events.size(), before);
    // The overdue repeat fires at the first frame after enable.
    waiter->OnCommand("enable", nullptr, CNSArgList());
    Run(20);
    EXPECT_EQ(g_Events.size(), before + 1);
}

TEST_F(KovoCommandTimer, TheSecondAndThirdRepeatsFireByTheirChances)
{
    // RepeatCommand2 has chance 1 and RepeatCommand3 chance 0, with no start or stop command.
    Load("entity KovoTimer NaloName=Dice StartWithLevel=1 RepeatCommand2=a RepeatCommand2Chance=1 "
         "RepeatCommand3=b RepeatCommand3Chance=0 RepeatInterval=0.1 RunTime=2.05\n");
    Run(3000);
    int second = 0, third = 0;
    for (const Event& event : g_Events)
    {
        second += event.Name == "RepeatCommand2";
        third += event.Name == "RepeatCommand3";
    }
    EXPECT_GE(second, 12);
    // Every recorded event is either RepeatCommand2 or RepeatCommand3; no other event is set.
    EXPECT_EQ(second, static_cast<int>(g_Events.size()) - third);
    // A chance of 0 fires only on a draw of exactly 0.
    EXPECT_LE(third, 1);

    CKovoCommandTimer* dice = Timer("Dice");
    // 7 is not one of the timer's states, so the next frame fails the check.
    dice->SetStateForTest(7);
    dice->SetActive(true);
    // FailedCheck returns the text of the failed check.
    EXPECT_EQ(FailedCheck([&] { dice->OnFrameCall(MODULE_Clock.GetTime(), 20); }), "false | unknown state");
}
