// The sub-level change over a started stage with generated worlds: "next"
// with the results screen, leaving, loading and the intro, and the progress
// it writes; "restart" without the results; a world file outside the
// structure as the ad-hoc sub-level, and one outside the data folder
// refused; the busy flag, also when a change fails half-way.
#include "GameClassTestSupport.h"
#include "WorldTestSupport.h"

#include "AssertTestSupport.h"
#include "EngineTestSupport.h"

#include "NaloApplicationHooks.h"

#include <filesystem>

using namespace gameclasstest;
using statetest::Stage;

namespace
{
// Fixture for sub-level changes: OnPlay builds a played level to change from, and PlayerSection
// reads back the player's file, which outlives the body so tests check it after OnPlay returns.
class KovoGameSubLevelChange : public GameClassTest
{
protected:
    // Runs the body with Level1 (SubLevel1_1, SubLevel1_2) registered and
    // SubLevel1_1 loaded and played.
    void OnPlay(const std::function<void(CTestGame&, CNaloRCPointer<CKovoSubLevel>&)>& a_Body)
    {
        // Level1_1 and Level1_2 become the worlds of the two registered sub-levels; Other.bsp gets
        // the same content but no sub-level, so naming it must take the ad-hoc path.
        OnGame([&](Stage&, CTestGame& a_Game) {
            enginetest::WriteRegisteredWorldBitmaps();
            worldtest::WriteLevel("Level1_1.bsp", worldtest::c_Level);
            worldtest::WriteLevel("Level1_2.bsp", worldtest::c_Level);
            worldtest::WriteLevel("Other.bsp", worldtest::c_Level);
            CNaloRCPointer<CKovoLevel> level(new CKovoLevel("Level1"));
            CNaloRCPointer<CKovoSubLevel> first(new CKovoSubLevel("SubLevel1_1"));
            first->SetWorldFileName("Level1_1.bsp");
            CNaloRCPointer<CKovoSubLevel> second(new CKovoSubLevel("SubLevel1_2"));
            second->SetWorldFileName("Level1_2.bsp");
            level->AddSubLevel(first);
            level->AddSubLevel(second);
            a_Game.AddLevel(level);
            a_Game.SetCurrentLevel(level);
            a_Game.SetCurrentSubLevel(first);
            // The first sub-level is loaded before play so that it owns an engine world; the
            // loading hook below can then tell whether the change released it.
            first->Load();
            a_Game.SetCurrentState(GS_GAME);

            // What the loading screen and the intro find when they start.
            a_Game.State(GS_LOADING).m_OnEnter = [&a_Game, first] {
                a_Game.m_Log.push_back(std::string("old world ") +
                                       (first->FindEngineWorld() != nullptr ? "kept" : "released"));
            };
            // Logs the sub-level that is current when the intro is entered and whether its world
            // exists, which shows that loading finished before the intro ran.
            a_Game.State(GS_INTRO).m_OnEnter = [&a_Game] {
                const CNaloRCPointer<CKovoSubLevel> current = a_Game.GetCurrentSubLevel();
                a_Game.m_Log.push_back("current " + current->GetName() +
                                       (current->FindEngineWorld() != nullptr ? " loaded" : " empty"));
            };
            // Entries logged while setting up (the switch to GS_GAME) are dropped so each body
            // sees only its own change.
            a_Game.m_Log.clear();
            a_Body(a_Game, first);
        });
    }
    // The text of one section of the player's file.
    std::string PlayerSection(const std::string& a_Section) const
    {
        const std::string text = Player();
        const size_t start = text.find("[" + a_Section + "]");
        // A missing section gives an empty string, so a later find on it returns npos and the
        // caller's EXPECT_NE fails.
        if (start == std::string::npos)
            return std::string();
        // The section ends at the next '[' after its header; for "[Level1]\nA=1\n[X]" the result
        // is "[Level1]\nA=1\n", and the last section runs to the end of the text.
        const size_t end = text.find('[', start + 1);
        return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
};

// The log entries the tests compare begin with these words: fading frames of the game, state
// entries and leavings, and the two hook lines.
const std::vector<std::string> c_Steps = {"frame GS_GAME fading", "enter", "leave", "old", "current"};
} // namespace

TEST_F(KovoGameSubLevelChange, NextShowsTheResultsLeavesLoadsAndPlays)
{
    OnPlay([](CTestGame& a_Game, CNaloRCPointer<CKovoSubLevel>& a_First) {
        // The hero finished SubLevel1_1.
        auto* hero = new gametest::CRecordingGO("Hero");
        // With a player set and the sub-level marked completed, "Next" takes the results screen
        // before leaving and writes Completed=1.
        a_First->AddGameObject(hero);
        a_First->SetPlayer(hero);
        a_First->GetSubLevelSettings().SetCompleted(true);

        ASSERT_TRUE(a_Game.ChangeToSubLevel("Next"));
        EXPECT_EQ(Entries(a_Game.m_Log, c_Steps),
                  (std::vector<std::string>{"frame GS_GAME fading", "frame GS_GAME fading", "leave GS_GAME",
                                            "enter GS_RESULTS", "leave GS_RESULTS", "enter GS_LOADING",
                                            "old world released", "leave GS_LOADING", "enter GS_INTRO",
                                            "current SubLevel1_2 loaded", "leave GS_INTRO", "enter GS_GAME",
                                            "frame GS_GAME fading", "frame GS_GAME fading"}));
        EXPECT_EQ(a_Game.GetCurrentState(), GS_GAME);
        EXPECT_EQ(a_Game.GetCurrentSubLevel()->GetName(), "SubLevel1_2");
        // The busy flag is cleared once the change returns, so a later change is not refused.
        EXPECT_FALSE(CKovoGame::IsChangingSubLevel());
        // Saved for the new and the old sub-level, then the old after the results.
        EXPECT_EQ(a_Game.m_Profile.m_Calls,
                  (std::vector<std::string>{"save SubLevel1_2", "save SubLevel1_1", "save SubLevel1_1"}));
    });
    // Checked after OnPlay, on the player's file the change wrote: Level1 now points at
    // SubLevel1_2.
    const std::string level = PlayerSection("Level1");
    EXPECT_NE(level.find("CurrentSubLevel=SubLevel1_2"), std::string::npos) << level;
    EXPECT_NE(level.find("Completed=1"), std::string::npos) << level;
}

TEST_F(KovoGameSubLevelChange, RestartLoadsAgainWithoutTheResults)
{
    OnPlay([](CTestGame& a_Game, CNaloRCPointer<CKovoSubLevel>&) {
        // The keyword is taken in capitals too; restart skips GS_RESULTS and reloads the same
        // sub-level.
        ASSERT_TRUE(a_Game.ChangeToSubLevel("RESTART"));
        EXPECT_EQ(Entries(a_Game.m_Log, c_Steps),
                  (std::vector<std::string>{"frame GS_GAME fading", "frame GS_GAME fading", "leave GS_GAME",
                                            "enter GS_LOADING", "old world released", "leave GS_LOADING",
                                            "enter GS_INTRO", "current SubLevel1_1 loaded", "leave GS_INTRO",
                                            "enter GS_GAME", "frame GS_GAME fading", "frame GS_GAME fading"}));
    });
    const std::string level = PlayerSection("Level1");
    EXPECT_NE(level.find("CurrentSubLevel=SubLevel1_1"), std::string::npos) << level;
    // Nothing marked the sub-level completed here, so no Completed=1 may appear under Level1.
    EXPECT_EQ(level.find("Completed=1"), std::string::npos) << level;
}

TEST_F(KovoGameSubLevelChange, AnUnregisteredWorldFileBecomesTheAdHocSubLevel)
{
    OnPlay([](CTestGame& a_Game, CNaloRCPointer<CKovoSubLevel>&) {
        // A registered world file is found by its name, case ignored, without ".bsp".
        ASSERT_TRUE(a_Game.ChangeToSubLevel("LEVEL1_2"));
        EXPECT_EQ(a_Game.GetCurrentSubLevel()->GetName(), "SubLevel1_2");

        a_Game.m_Log.clear();
        // Other.bsp belongs to no registered sub-level, so the game makes a new ad-hoc level and
        // sub-level; the results screen is still entered before it loads.
        ASSERT_TRUE(a_Game.ChangeToSubLevel("Other.bsp"));
        EXPECT_EQ(a_Game.GetCurrentLevel()->GetName(), "ad-hoc level");
        EXPECT_EQ(a_Game.GetCurrentSubLevel()->GetName(), "ad-hoc sublevel");
        const std::vector<std::string> steps = Entries(a_Game.m_Log, {"enter GS_RESULTS", "current"});
        EXPECT_EQ(steps, (std::vector<std::string>{"enter GS_RESULTS", "current ad-hoc sublevel loaded"}));

        // Missing files fail before anything changes.
        a_Game.m_Log.clear();
        // A file that does not exist is refused before any state is left, so the log stays empty
        // and GS_GAME remains current.
        EXPECT_FALSE(a_Game.ChangeToSubLevel("Nothing.bsp"));
        EXPECT_TRUE(a_Game.m_Log.empty());
        EXPECT_EQ(a_Game.GetCurrentState(), GS_GAME);
    });
}

TEST_F(KovoGameSubLevelChange, AWorldFileOutsideTheDataFolderIsRefused)
{
    // A real file is put just outside the data folder, so a refusal comes from where it lies
    // rather than from its absence.
    std::filesystem::copy_file(m_Folder / "Bitmaps" / "fade.bmp", m_Folder.parent_path() / "Outside.bsp",
                               std::filesystem::copy_options::overwrite_existing);
    OnPlay([](CTestGame& a_Game, CNaloRCPointer<CKovoSubLevel>&) {
        const std::string outside = std::filesystem::absolute("../Outside.bsp").string();
        // The same file named three ways: relative with extension, absolute, and relative with a
        // backslash and no extension.
        for (const std::string& target : {std::string("../Outside.bsp"), outside, std::string("..\\Outside")})
        {
            EXPECT_FALSE(a_Game.ChangeToSubLevel(target)) << target;
            EXPECT_TRUE(a_Game.m_Log.empty()) << target;
            EXPECT_EQ(a_Game.GetCurrentSubLevel()->GetName(), "SubLevel1_1");
        }
        EXPECT_EQ(a_Game.GetLevelCount(), 1); // no ad-hoc level was made
    });
    // Removed so the file outside the data folder does not reach later tests.
    std::filesystem::remove(m_Folder.parent_path() / "Outside.bsp");
}

TEST_F(KovoGameSubLevelChange, OneChangeAtATimeAndAFailedOneFreesTheWay)
{
    OnPlay([](CTestGame& a_Game, CNaloRCPointer<CKovoSubLevel>&) {
        // A change asked for while one runs is refused.
        bool nested = true;
        a_Game.State(GS_RESULTS).m_OnEnter = [&] { nested = a_Game.ChangeToSubLevel("restart"); };
        enginetest::g_Traces.clear();
        ASSERT_TRUE(a_Game.ChangeToSubLevel("next"));
        EXPECT_FALSE(nested);
        EXPECT_TRUE(enginetest::Traced("Already changing to a new sublevel... Please wait."));

        // A failure half-way leaves no change under way.
        a_Game.State(GS_LOADING).m_OnEnter = [] { NALO_ASSERT_TEXT(false, "loading failed", std::string()); };
        // The assertion thrown while entering GS_LOADING passes out of ChangeToSubLevel, yet the
        // busy flag must already be released.
        EXPECT_ASSERTION(a_Game.ChangeToSubLevel("restart"), "loading failed");
        EXPECT_FALSE(CKovoGame::IsChangingSubLevel());
        // Without clearing the hook the next restart would fail the same way.
        a_Game.State(GS_LOADING).m_OnEnter = nullptr;
        EXPECT_TRUE(a_Game.ChangeToSubLevel("restart"));
        EXPECT_EQ(a_Game.GetCurrentState(), GS_GAME);
    });
}

TEST_F(KovoGameSubLevelChange, TheLastSubLevelEndsTheRunAfterTheResults)
{
    OnPlay([](CTestGame& a_Game, CNaloRCPointer<CKovoSubLevel>&) {
        int quits = 0;
        // The quit hook lambda captures nothing, so it reaches the local counter through this
        // static pointer.
        static int* s_Quits = nullptr;
        s_Quits = &quits;
        SetNaloQuitHook([](int a_Quit) { *s_Quits += a_Quit; });
        ASSERT_TRUE(a_Game.ChangeToSubLevel("next"));
        a_Game.m_Log.clear();
        // From the last sub-level "nextsave" enters only GS_RESULTS and then calls the quit hook
        // once, with no loading; the current sub-level stays SubLevel1_2.
        ASSERT_TRUE(a_Game.ChangeToSubLevel("nextsave"));
        EXPECT_EQ(quits, 1);
        EXPECT_EQ(Entries(a_Game.m_Log, {"enter", "old"}), std::vector<std::string>{"enter GS_RESULTS"});
        EXPECT_EQ(a_Game.GetCurrentSubLevel()->GetName(), "SubLevel1_2");
        SetNaloQuitHook(nullptr);
    });
    // The run's end still writes Completed=1 into the SubLevel1_2 section of the player's file.
    EXPECT_NE(PlayerSection("SubLevel1_2").find("Completed=1"), std::string::npos);
}
