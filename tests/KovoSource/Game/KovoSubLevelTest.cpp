// The sub-level: its registry of objects and its frame stepping against the
// game clock.
#include "GameTestSupport.h"

#include "KovoNSGameObject.h"

#include "NaloException.h"

#include <gtest/gtest.h>

#include <stdexcept>

using gametest::CRecordingGO;
using gametest::FailedCheck;

namespace
{
using Steps = std::vector<std::pair<int32_t, int32_t>>;

class SubLevel : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Every test starts with a new, empty sub-level.
        m_SubLevel = MakeSubLevel();
    }
    void TearDown() override
    {
        // Exit deletes every object the sub-level still holds, so tests never delete the objects
        // they added.
        m_SubLevel->Exit();
        m_SubLevel.Release();
        GameTest::TearDown();
    }

    // The sub-level takes the object, and Exit deletes it; new objects are active unless a_Active
    // is false.
    CRecordingGO* Add(const std::string& a_Name, bool a_Active = true)
    {
        auto* go = new CRecordingGO(a_Name);
        go->SetActive(a_Active);
        m_SubLevel->AddGameObject(go);
        return go;
    }

    // The steps an object saw, as lengths, relative to a_Start.
    static Steps Relative(const CRecordingGO& a_GO, int32_t a_Start)
    {
        Steps steps;
        // Each frame call is recorded as a pair of the step's end time and its length; only the
        // end time is shifted by a_Start.
        for (const auto& call : a_GO.m_FrameCalls)
            steps.emplace_back(call.first - a_Start, call.second);
        return steps;
    }

    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
};
} // namespace

TEST_F(SubLevel, RegistryFindsByNameWithCaseAndByNaloNameWithout)
{
    CRecordingGO* door = Add("Door");
    CRecordingGO* lower = Add("door");
    auto* spark = new CRecordingGO("spark");
    spark->m_Findable = false;
    m_SubLevel->AddGameObject(spark);
    // Lookup by name is case sensitive: "Door" and "door" are different objects, and "DOOR" finds
    // nothing. An object whose m_Findable is false is never found by name.
    EXPECT_EQ(m_SubLevel->FindGameObjectByName("Door"), door);
    EXPECT_EQ(m_SubLevel->FindGameObjectByName("door"), lower);
    EXPECT_EQ(m_SubLevel->FindGameObjectByName("DOOR"), nullptr);
    EXPECT_EQ(m_SubLevel->FindGameObjectByName("spark"), nullptr);
    // GetGameObjectByName fails a check for a missing name, while FindGameObjectByName returns
    // null for one. An empty name fails a check in both.
    EXPECT_EQ(FailedCheck([&] { m_SubLevel->GetGameObjectByName("none"); }), "result");
    EXPECT_EQ(FailedCheck([&] { m_SubLevel->FindGameObjectByName(""); }), "a_Name.compare(\"\") != 0");

    // A second object of a registered name is refused and leaves nothing behind.
    auto* twin = new CRecordingGO("Door");
    twin->SetNaloName("Twin");
    // The refused twin keeps no link to the sub-level and gets no script handle, so the test still
    // owns it and deletes it.
    EXPECT_EQ(FailedCheck([&] { m_SubLevel->AddGameObject(twin); }), "! exist");
    EXPECT_FALSE(twin->TestSubLevel());
    EXPECT_EQ(twin->GetNSGameObject(), nullptr);
    delete twin;
    // Adding an object that is already in the sub-level fails a check.
    EXPECT_EQ(FailedCheck([&] { m_SubLevel->AddGameObject(door); }), "! a_GameObject->TestSubLevel()");

    // The newest object is first in the list of all objects.
    EXPECT_EQ(m_SubLevel->GetGameObjectList().Get(), spark);

    auto* bell = new CRecordingGO("bell");
    bell->SetNaloName("Church Bell");
    bell->SetGroupName("Bells");
    m_SubLevel->AddGameObject(bell);
    // NaloNames match without regard to case, and a group name counts as a known NaloName too.
    EXPECT_EQ(m_SubLevel->FindGameObjectByNaloName("church BELL"), bell);
    EXPECT_TRUE(m_SubLevel->IsKnownNaloName("CHURCH bell"));
    EXPECT_TRUE(m_SubLevel->IsKnownNaloName("bells"));
    EXPECT_FALSE(m_SubLevel->IsKnownNaloName("Organ"));
}

TEST_F(SubLevel, AnObjectWithANaloNameGetsOneHandleThatOutlivesItsLink)
{
    auto* bell = new CRecordingGO("bell");
    bell->SetNaloName("Bell");
    // Because the object has a NaloName, adding it creates a script handle at once.
    m_SubLevel->AddGameObject(bell);
    ASSERT_EQ(m_SubLevel->GetNSObjectCount(), 1);
    CKovoNSGameObject* handle = bell->GetNSGameObject();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(m_SubLevel->GetNSObject(0), handle);
    EXPECT_EQ(handle->GetGameObject(), bell);
    EXPECT_EQ(CKovoNSObject::FromScriptHandle(handle->GetScriptHandle()), handle);

    // Bound under its NaloName in the game's script environment.
    const CNSLinkTable& env = m_Game.m_ScriptEnv;
    ASSERT_EQ(env.Count(), 1);
    EXPECT_EQ(env.Get(0).GetName(), "Bell");
    EXPECT_EQ(env.Get(0).GetKind(), NSBK_CONST_OBJECT);
    // The binding's function word holds the number of the handle, which FromScriptHandle turns
    // back into the object.
    EXPECT_EQ(env.Get(0).GetFunction(), static_cast<NSWord>(handle->GetScriptHandle()));

    // Removing the object keeps its handle in the sub-level and only clears the handle's link to
    // the object, so the name stays known.
    m_SubLevel->RemoveGameObject(bell);
    delete bell;
    EXPECT_EQ(m_SubLevel->GetNSObjectCount(), 1);
    EXPECT_EQ(handle->GetGameObject(), nullptr);
    EXPECT_TRUE(m_SubLevel->IsKnownNaloName("Bell"));

    const NSHandle number = handle->GetScriptHandle();
    // Exit frees every handle, so the old number no longer resolves.
    m_SubLevel->Exit();
    EXPECT_EQ(m_SubLevel->GetNSObjectCount(), 0);
    EXPECT_EQ(CKovoNSObject::FromScriptHandle(number), nullptr);
}

TEST_F(SubLevel, TexturesAreLockedOnceAndTheReportCountsByClass)
{
    // Locks are kept per exact name: a second "water" fails, while "Water" is a separate texture.
    // Unlocking a name that was never locked fails a check.
    EXPECT_TRUE(m_SubLevel->LockTexture("water"));
    EXPECT_FALSE(m_SubLevel->LockTexture("water"));
    EXPECT_TRUE(m_SubLevel->LockTexture("Water"));
    m_SubLevel->UnlockTexture("water");
    EXPECT_TRUE(m_SubLevel->LockTexture("water"));
    EXPECT_EQ(FailedCheck([&] { m_SubLevel->UnlockTexture("lava"); }), "false | Texture was not locked !");

    std::string empty;
    m_SubLevel->MemReport(empty);
    EXPECT_EQ(empty, "Total of 0 object(s); 0 active.");
    Add("a");
    Add("b", false);
    std::string report;
    m_SubLevel->MemReport(report);
    // The class name is padded to 32 characters.
    EXPECT_EQ(report, "  2 gametest::CRecordingGO" + std::string(10, ' ') +
                          "   1 active,  0 inrange\nTotal of 2 object(s); 1 active.");
}

TEST_F(SubLevel, FrameStepsCatchUpInStepsOf125AndAtMost500)
{
    CRecordingGO* go = Add("walker");
    // The first update has no time to catch up, so every object gets one step of 0 ms.
    m_SubLevel->OnFrameCall(); // the first update: one step of 0 ms
    const int32_t start = m_SubLevel->GetUpdatedUntil();
    EXPECT_EQ(Relative(*go, start), (Steps{{0, 0}}));

    const struct
    {
        int32_t Ahead;
        Steps Expected; // end of each step relative to the previous update, and its length
    } rows[] = {
        {300, {{125, 125}, {250, 125}, {300, 50}}},
        {1000, {{625, 125}, {750, 125}, {875, 125}, {1000, 125}}},
        {130, {{125, 125}, {130, 5}}},
        {0, {{0, 0}}},
    };
    for (const auto& row : rows)
    {
        go->m_FrameCalls.clear();
        const int32_t before = m_SubLevel->GetUpdatedUntil();
        Advance(row.Ahead);
        m_SubLevel->OnFrameCall();
        EXPECT_EQ(Relative(*go, before), row.Expected) << row.Ahead;
        EXPECT_EQ(m_SubLevel->GetNrOfFrameSteps(), static_cast<int32_t>(row.Expected.size()));
        // The time the sub-level is updated until always moves by the full amount, even when the
        // steps were capped.
        EXPECT_EQ(m_SubLevel->GetUpdatedUntil(), before + row.Ahead);
        EXPECT_EQ(go->GetLastCallTime(), before + row.Ahead);
    }
    EXPECT_EQ(go->GetFirstCallTime(), start);
}

TEST_F(SubLevel, AddActivateHideAndDestroyDuringPlay)
{
    CRecordingGO* keeper = Add("keeper");
    CRecordingGO* sleeper = Add("sleeper", false);
    bool bombDeleted = false;
    CRecordingGO* bomb = Add("bomb");
    bomb->m_Deleted = &bombDeleted;
    CRecordingGO* shot = nullptr;
    // In the first step of a two-step update the bomb fires a shot and
    // destroys itself; the shot joins behind the walk and is first called in
    // the next step, where the bomb is still called too.
    bomb->m_OnFrame = [&](CRecordingGO& a_Self) {
        // The second call is the first step of the 250 ms update (125 + 125). The bomb is still
        // called in the next step, which gives 3 calls, and the shot is called only once.
        if (a_Self.m_FrameCalls.size() == 2)
        {
            shot = Add("shot");
            a_Self.Destroy();
        }
    };
    m_SubLevel->OnFrameCall();
    Advance(250);
    m_SubLevel->OnFrameCall();
    EXPECT_EQ(bomb->m_FrameCalls.size(), 3u); // still called after destroying itself
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->m_FrameCalls.size(), 1u); // not in the step it was made in
    EXPECT_EQ(keeper->m_FrameCalls.size(), 3u);
    EXPECT_TRUE(sleeper->m_FrameCalls.empty());

    m_SubLevel->OnRender();
    // A destroyed object is no longer rendered, but it is only deleted during the next
    // OnFrameCall, as the next check of bombDeleted shows.
    EXPECT_EQ(bomb->m_Renders, 0); // destroyed: no longer rendered
    EXPECT_EQ(keeper->m_Renders, 1);
    EXPECT_EQ(sleeper->m_Renders, 0);
    EXPECT_FALSE(bombDeleted);

    // Hidden and deactivated objects are neither called nor rendered.
    keeper->OnCommand("Hide", nullptr, CNSArgList());
    sleeper->SetActive(true);
    Advance(100);
    m_SubLevel->OnFrameCall();
    EXPECT_TRUE(bombDeleted);
    EXPECT_EQ(m_SubLevel->FindGameObjectByName("bomb"), nullptr);
    EXPECT_EQ(keeper->m_FrameCalls.size(), 3u);
    EXPECT_EQ(sleeper->m_FrameCalls.size(), 1u);
    m_SubLevel->OnRender();
    EXPECT_EQ(keeper->m_Renders, 1);
    EXPECT_EQ(sleeper->m_Renders, 1);
}

TEST_F(SubLevel, AnObjectLeavingTheListDuringTheWalkDoesNotStopIt)
{
    // Objects are walked newest first: c, b, a.
    CRecordingGO* a = Add("a");
    CRecordingGO* b = Add("b");
    CRecordingGO* c = Add("c");
    // c leaves the active list during its own call, and the walk still goes on to b. b deactivates
    // a and reactivates it, which puts a behind the walk, so a is not called in this step.
    c->m_OnFrame = [&](CRecordingGO& a_Self) { a_Self.SetActive(false); }; // leaves during its own call
    b->m_OnFrame = [&](CRecordingGO&) { a->SetActive(false); a->SetActive(true); }; // moves a behind the walk
    m_SubLevel->OnFrameCall();
    EXPECT_EQ(c->m_FrameCalls.size(), 1u);
    EXPECT_EQ(b->m_FrameCalls.size(), 1u);
    EXPECT_EQ(a->m_FrameCalls.size(), 0u); // re-activated behind the walk: next step
}

TEST_F(SubLevel, MinimumIntervalsSkipSteps)
{
    CRecordingGO* slow = Add("slow");
    // In the 500 ms update the steps end at 125, 250, 375 and 500. slow needs 200 ms since its
    // last call, so it is called only at 250 and 500. The recorded lengths are the step lengths,
    // not the time since its last call.
    slow->SetMinCallInterval(200);
    CRecordingGO* eager = Add("eager");
    eager->SetMinCallInterval(0);
    m_SubLevel->OnFrameCall();
    const int32_t start = m_SubLevel->GetUpdatedUntil();
    // With an interval of 0, some time must still have passed, so the 0 ms step skips eager. The
    // four steps that follow bring eager to 5 calls.
    m_SubLevel->OnFrameCall(); // 0 ms step: interval 0 needs time to pass
    EXPECT_EQ(eager->m_FrameCalls.size(), 1u);
    Advance(500);
    m_SubLevel->OnFrameCall();
    EXPECT_EQ(Relative(*slow, start), (Steps{{0, 0}, {250, 125}, {500, 125}}));
    EXPECT_EQ(eager->m_FrameCalls.size(), 5u);
}

TEST_F(SubLevel, AThrowingObjectEndsTheUpdateAndReachesTheCaller)
{
    CRecordingGO* first = Add("first");
    CRecordingGO* faulty = Add("faulty");
    faulty->m_ThrowInFrameCall = true;
    // The exception is logged in two lines and then rethrown, which ends the update. Rendering
    // also passes an exception on to its caller.
    EXPECT_THROW(m_SubLevel->OnFrameCall(), std::runtime_error);
    // The faulty object is walked first (newest first): the other is not reached.
    EXPECT_TRUE(first->m_FrameCalls.empty());
    const std::vector<std::string> lines = ErrorLogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("caught exception during CKovoGO::OnFrameCall()"), std::string::npos);
    EXPECT_NE(lines[1].find("::OnFrameCall() (name faulty)"), std::string::npos);

    faulty->m_ThrowInFrameCall = false;
    faulty->m_ThrowInRender = true;
    EXPECT_THROW(m_SubLevel->OnRender(), std::runtime_error);
}

TEST_F(SubLevel, ExitDeletesEveryObjectAndTheSubLevelCanBeUsedAgain)
{
    bool deleted[3] = {false, false, false};
    for (int i = 0; i < 3; ++i)
    {
        auto* go = new CRecordingGO("go" + std::to_string(i));
        go->m_Deleted = &deleted[i];
        if (i == 1)
            go->SetNaloName("Named");
        // Only go2 is secret, so after an update the sub-level counts 1 secret.
        go->SetIsSecret(i == 2);
        go->SetActive(true);
        m_SubLevel->AddGameObject(go);
    }
    auto* player = new CRecordingGO("player");
    m_SubLevel->AddGameObject(player);
    m_SubLevel->SetPlayer(player);
    m_SubLevel->OnFrameCall();
    EXPECT_EQ(m_SubLevel->GetNrSecrets(), 1);
    // Exit clears the player, both lists, every handle and the secret count. It sets the time
    // updated until back to -1, which lets the next OnFrameCall start again like a first update.
    // Known NaloNames survive.
    m_SubLevel->Exit();
    EXPECT_TRUE(deleted[0] && deleted[1] && deleted[2]);
    EXPECT_EQ(m_SubLevel->GetPlayer(), nullptr);
    EXPECT_FALSE(m_SubLevel->GetGameObjectList().IsValid());
    EXPECT_FALSE(m_SubLevel->GetActiveGameObjectList().IsValid());
    EXPECT_EQ(m_SubLevel->GetNSObjectCount(), 0);
    EXPECT_EQ(m_SubLevel->GetNrSecrets(), 0);
    EXPECT_EQ(m_SubLevel->GetUpdatedUntil(), -1);
    EXPECT_EQ(m_SubLevel->GetUseCount(), 1); // only the test holds it now
    EXPECT_TRUE(m_SubLevel->IsKnownNaloName("Named"));

    CRecordingGO* again = Add("go0");
    m_SubLevel->OnFrameCall();
    EXPECT_EQ(again->m_FrameCalls.size(), 1u);
}
