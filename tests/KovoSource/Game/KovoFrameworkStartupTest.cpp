// The framework's start-up step over a game: its census, and the sources it
// installs of the current sub-level's missions, navigation and sound
// listener, which follow the game's current sub-level; all gone again when
// the step ends.
#include "GameClassTestSupport.h"

#include "IKovoProgramHook.h"
#include "KovoFrameworkStartup.h"
#include "KovoMissions.h"
#include "KovoPlayerGameLink.h"
#include "KovoSoundHooks.h"

#include "Engine/Xform.h"

#include <algorithm>
#include <utility>

using namespace gameclasstest;

namespace
{
class KovoFrameworkStartup : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        m_Game = std::make_unique<CTestGame>();
        m_Level = new CKovoLevel("Level1");
        m_First = new CKovoSubLevel("SubLevel1_1");
        m_Second = new CKovoSubLevel("SubLevel1_2");
        m_Level->AddSubLevel(m_First);
        m_Level->AddSubLevel(m_Second);
        m_Game->AddLevel(m_Level);
        m_Game->SetCurrentLevel(m_Level);
    }
    void TearDown() override
    {
        m_Game.reset();
        GameTest::TearDown();
    }
    std::unique_ptr<CTestGame> m_Game;
    CNaloRCPointer<CKovoLevel> m_Level;
    CKovoSubLevel* m_First = nullptr;
    CKovoSubLevel* m_Second = nullptr;
};
} // namespace

TEST_F(KovoFrameworkStartup, TheCensusListsEveryInstallAndTheStepTakesThemAwayAgain)
{
    {
        CKovoFrameworkStartup startup(*m_Game, nullptr);
        EXPECT_TRUE(startup.CheckCensus().empty());
        EXPECT_EQ(startup.GetCensus(), CKovoFrameworkStartup::GetExpectedCensus());
        for (const std::string& name : CKovoFrameworkStartup::GetExpectedCensus())
        {
            bool traced = false;
            for (const std::string& line : TraceLines())
                traced = traced || line == "Start-up installs: " + name;
            EXPECT_TRUE(traced) << name;
        }
        EXPECT_NE(CKovoPlayerGameLink::Find(), nullptr);
    }
    EXPECT_EQ(CKovoPlayerGameLink::Find(), nullptr);
    EXPECT_EQ(IKovoNavigationSubLevel::GetCurrent(), nullptr);
    EXPECT_EQ(gametest::FailedCheck([] { CKovoMissions::GetMissions(); }), "missions != NULL | CKovoMissions::GetMissions : Couldn't get missions.");
}

// What the game installed (made before the step, and in its Init after it)
// joins the census once the game's Init ran, with the count of a name that
// stands for several; one it lacks is named.
TEST_F(KovoFrameworkStartup, TheGamesInstallsJoinTheCensusWithTheirCounts)
{
    m_Game->m_Installs = {{"entity factories", 37}, {"maker", 1}, {"target list", 0}};
    CKovoFrameworkStartup startup(*m_Game, nullptr);
    EXPECT_TRUE(startup.CheckCensus().empty());
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(startup.CompleteCensus(), std::vector<std::string>{"game: target list"}) << call;
    std::vector<std::string> expected = CKovoFrameworkStartup::GetExpectedCensus();
    expected.insert(expected.end(), {"game: entity factories", "game: maker"});
    EXPECT_EQ(startup.GetCensus(), expected);
    // Each install is listed once; each check tells what it found.
    const std::vector<std::string> traced = TraceLines();
    const std::pair<const char*, long> lines[] = {{"Start-up installs: game: entity factories (37)", 1},
                                                  {"Start-up installs: game: maker", 1},
                                                  {"Start-up census: game: target list is missing", 2},
                                                  {"Start-up census: 12 of 13 installed", 2}};
    for (const auto& [line, times] : lines)
        EXPECT_EQ(std::count(traced.begin(), traced.end(), line), times) << line;
}

namespace
{
// A program's hook that records what the framework calls.
class CRecordingHook : public IKovoProgramHook
{
public:
    const char* GetHookName() const override { return "recorder"; }
    bool OnMessagePass() override
    {
        m_Calls.push_back("pass");
        return m_Quit;
    }
    void OnCreateGame() override { m_Calls.push_back("game"); }
    void OnPlayFrameBegin(int a_Done) override { m_Calls.push_back("begin " + std::to_string(a_Done)); }
    void OnPlayFrameEnd(int a_Done) override { m_Calls.push_back("end " + std::to_string(a_Done)); }
    void OnGameEnd() override { m_Calls.push_back("game end"); }
    std::vector<std::string> m_Calls;
    bool m_Quit = false;
};
} // namespace

TEST_F(KovoFrameworkStartup, TheProgramsHooksAreInTheCensusAndSeeEveryCallInOrder)
{
    CRecordingHook first;
    CRecordingHook second;
    KovoAddProgramHook(&first);
    KovoAddProgramHook(&second);
    KovoAddProgramHook(&first);
    KovoAddProgramHook(nullptr);
    {
        CKovoFrameworkStartup startup(*m_Game, nullptr);
        EXPECT_TRUE(startup.CheckCensus().empty());
        std::vector<std::string> expected = CKovoFrameworkStartup::GetExpectedCensus();
        expected.insert(expected.end(), {"program hook: recorder", "program hook: recorder"});
        EXPECT_EQ(startup.GetCensus(), expected);
        bool counted = false;
        for (const std::string& line : TraceLines())
            counted = counted || line == "Start-up census: 12 of 12 installed";
        EXPECT_TRUE(counted);
    }
    // A quit asked by one hook: every hook still sees the pass.
    second.m_Quit = true;
    EXPECT_TRUE(KovoProgramHooksMessagePass());
    second.m_Quit = false;
    EXPECT_FALSE(KovoProgramHooksMessagePass());
    KovoProgramHooksCreateGame();
    KovoProgramHooksPlayFrameBegin();
    KovoProgramHooksPlayFrameEnd();
    KovoProgramHooksPlayFrameBegin();
    EXPECT_EQ(KovoProgramHooksPlayFrames(), 2);
    KovoProgramHooksGameEnd();
    KovoRemoveProgramHook(&first);
    KovoRemoveProgramHook(&second);
    KovoProgramHooksMessagePass();
    const std::vector<std::string> calls = {"pass", "pass", "game", "begin 0", "end 0", "begin 1", "game end"};
    EXPECT_EQ(first.m_Calls, calls);
    EXPECT_EQ(second.m_Calls, calls);
    KovoProgramHooksCreateGame();
    EXPECT_EQ(KovoProgramHooksPlayFrames(), 0);
}

TEST_F(KovoFrameworkStartup, MissionsNavigationAndListenerFollowTheGamesCurrentSubLevel)
{
    CKovoFrameworkStartup startup(*m_Game, nullptr);
    // No current sub-level: nothing to navigate, no missions, no listener.
    EXPECT_EQ(IKovoNavigationSubLevel::GetCurrent(), nullptr);
    EXPECT_EQ(gametest::FailedCheck([] { CKovoMissions::GetMissions(); }), "missions != NULL | CKovoMissions::GetMissions : Couldn't get missions.");
    geWorld* world = nullptr;
    Xform camera;
    EXPECT_FALSE(KovoGetSoundListener(&world, &camera));

    m_Game->SetCurrentSubLevel(CNaloRCPointer<CKovoSubLevel>(m_First));
    EXPECT_EQ(IKovoNavigationSubLevel::GetCurrent(), m_First);
    CKovoMissions* first = CKovoMissions::GetMissions();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_First->GetMissions(), first);
    first->AddMessage(1, "Find the key card", "default", -1);
    EXPECT_EQ(CKovoMissions::GetMissions(), first);
    // A sub-level without a world has no listener either.
    EXPECT_FALSE(KovoGetSoundListener(&world, &camera));

    // Each sub-level owns its own missions.
    m_Game->SetCurrentSubLevel(CNaloRCPointer<CKovoSubLevel>(m_Second));
    EXPECT_EQ(IKovoNavigationSubLevel::GetCurrent(), m_Second);
    CKovoMissions* second = CKovoMissions::GetMissions();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetCount(), 0);
    m_Game->SetCurrentSubLevel(CNaloRCPointer<CKovoSubLevel>(m_First));
    EXPECT_EQ(CKovoMissions::GetMissions()->GetCount(), 1);

    // A sub-level set by hand (a tool, a test) still comes first.
    IKovoNavigationSubLevel::SetCurrent(m_Second);
    EXPECT_EQ(IKovoNavigationSubLevel::GetCurrent(), m_Second);
    IKovoNavigationSubLevel::SetCurrent(nullptr);
    EXPECT_EQ(IKovoNavigationSubLevel::GetCurrent(), m_First);
}
