// A cursor actor walking to the player as the program runs it: nothing pins
// the navigation's sub-level; the framework's start-up step makes it follow
// the game's current sub-level.
#include "CursorTestSupport.h"

#include "KovoFrameworkStartup.h"
#include "KovoPlainGame.h"
#include "KovoWayPointSystem.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cursortest;

TEST_F(CursorTest, AnActorFollowsThePlayerThroughTheGraphOfTheGamesCurrentSubLevel)
{
    // The ladder with the player in its room, beside S2 (the far corner from P0).
    std::string level = c_Ladder;
    const std::string start = "start 2100 0 100";
    level.replace(level.find(start), start.size(), "start 650 0 430");
    LoadLevel(level);
    IKovoNavigationSubLevel::SetCurrent(nullptr);
    ASSERT_EQ(IKovoNavigationSubLevel::GetCurrent(), nullptr);
    {
        // A game with nothing of its own: it only holds the levels and the
        // current sub-level, as every game does.
        CKovoPlainGame game;
        CNaloRCPointer<CKovoLevel> ladder(new CKovoLevel("Level1"));
        ladder->AddSubLevel(m_SubLevel);
        game.AddLevel(ladder);
        game.SetCurrentLevel(ladder);
        game.SetCurrentSubLevel(m_SubLevel);
        {
            CKovoFrameworkStartup startup(game, nullptr);
            ASSERT_EQ(IKovoNavigationSubLevel::GetCurrent(), m_SubLevel.Get());
            CWalkingActor* actor = AddActor("P0");
            CKovoCursorMoveCommand& move = actor->GetMoveCommand();
            move.FollowGameObject(m_Player->GetReference());
            const Vec3d player = m_Player->GetPosition();
            ASSERT_TRUE(StepUntil([&] { return move.IsFinished(); }, 2000));
            const Vec3d at = actor->GetPosition();
            EXPECT_LT(std::hypot(at.x - player.x, at.z - player.z), 120.0f);
            // It walked the graph: from P0 over the ladder's links.
            EXPECT_GT(at.x, 500.0f);
            EXPECT_GT(at.z, 300.0f);
        }
        // The game releases its levels' objects when it goes: the actor leaves first.
        for (CWalkingActor* actor : m_Actors)
        {
            m_SubLevel->RemoveGameObject(actor);
            delete actor;
        }
        m_Actors.clear();
        game.SetCurrentSubLevel(CNaloRCPointer<CKovoSubLevel>());
        game.SetCurrentLevel(CNaloRCPointer<CKovoLevel>());
    }
    // The game took its links with it; the fixture's own recording ones return.
    CKovoGameLink::Install(&m_Game);
}
