// The game's on-screen messages over a started stage with a recording font:
// refusals of duplicates, quick repeats and messages outside level 1,
// expiry 5000 ms after queueing once drawn, and at most eight drawn.
#include "GameClassTestSupport.h"

#include "AssertTestSupport.h"

using namespace gameclasstest;
using statetest::Stage;

namespace
{
class KovoGameMessages : public GameClassTest
{
};

statetest::CRecordingFont& FontOf(CTestGame& a_Game)
{
    auto* font = dynamic_cast<statetest::CRecordingFont*>(a_Game.GetMessageFont().Get());
    EXPECT_NE(font, nullptr);
    return *font;
}

void MakeCurrent(CTestGame& a_Game, const std::string& a_Level, const std::string& a_SubLevel)
{
    CNaloRCPointer<CKovoLevel> level = a_Game.FindLevelByName(a_Level);
    if (level.IsNull())
    {
        level = new CKovoLevel(a_Level);
        a_Game.AddLevel(level);
    }
    CNaloRCPointer<CKovoSubLevel> subLevel = level->FindSubLevelByName(a_SubLevel);
    if (subLevel.IsNull())
    {
        subLevel = new CKovoSubLevel(a_SubLevel);
        level->AddSubLevel(subLevel);
    }
    a_Game.SetCurrentLevel(level);
    a_Game.SetCurrentSubLevel(subLevel);
}
} // namespace

TEST_F(KovoGameMessages, DuplicatesAndQuickRepeatsAreRefused)
{
    OnGame([](Stage&, CTestGame& a_Game) {
        // The very first empty text equals the empty last text.
        EXPECT_FALSE(a_Game.DisplayMessage("", false));
        EXPECT_TRUE(a_Game.DisplayMessage("Door opened", false));
        EXPECT_FALSE(a_Game.DisplayMessage("DOOR OPENED", false)); // still queued, case ignored
        statetest::Advance(1000);
        EXPECT_TRUE(a_Game.DisplayMessage("Key found", false));
        statetest::Advance(1000);
        a_Game.ShowMessages();
        EXPECT_FALSE(a_Game.DisplayMessage("Key found", false)); // still queued
        statetest::Advance(3001);
        a_Game.ShowMessages(); // the first has lived 5001 ms
        ASSERT_EQ(a_Game.GetMessages().size(), 1u);
        EXPECT_EQ(a_Game.GetMessages()[0].m_Text, "Key found");
        EXPECT_TRUE(a_Game.DisplayMessage("Door opened", false));
    });
}

TEST_F(KovoGameMessages, MessagesExpireAfterTheyWereDrawnAndEightAreDrawn)
{
    OnGame([](Stage&, CTestGame& a_Game) {
        for (int i = 0; i < 10; ++i)
        {
            EXPECT_TRUE(a_Game.DisplayMessage("Message " + std::to_string(i), false));
            statetest::Advance(10);
        }
        // Queued long before the first drawing: drawn once, then gone.
        statetest::Advance(6000);
        statetest::CRecordingFont& font = FontOf(a_Game);
        a_Game.ShowMessages();
        ASSERT_EQ(font.m_Printed.size(), 8u);
        EXPECT_EQ(font.m_Printed.front(), "Message 0");
        EXPECT_EQ(font.m_Printed.back(), "Message 7");
        // Centred, one text height (0.1) apart from 8/15 of the screen down.
        EXPECT_FLOAT_EQ(font.m_X, 0.4f);
        EXPECT_NEAR(font.m_Y, 0.53333336f + 7 * 0.1f, 1e-5f);

        font.m_Printed.clear();
        a_Game.ShowMessages();
        EXPECT_EQ(font.m_Printed, (std::vector<std::string>{"Message 8", "Message 9"}));
        a_Game.ShowMessages();
        EXPECT_TRUE(a_Game.GetMessages().empty());
    });
}

TEST_F(KovoGameMessages, FirstLevelMessagesAreShownOnlyInLevelOne)
{
    OnGame([](Stage&, CTestGame& a_Game) {
        EXPECT_ASSERTION(a_Game.DisplayMessage("Hint", true), "m_Pointer");
        MakeCurrent(a_Game, "Level1", "SubLevel1_2b");
        EXPECT_TRUE(a_Game.DisplayMessage("Hint", true));
        MakeCurrent(a_Game, "Level2", "SubLevel2_1");
        EXPECT_FALSE(a_Game.DisplayMessage("Other hint", true));
        CNaloRCPointer<CKovoLevel> level;
        CNaloRCPointer<CKovoSubLevel> subLevel;
        a_Game.AddAdHocSubLevel(level, subLevel, "x.bsp");
        a_Game.SetCurrentLevel(level);
        a_Game.SetCurrentSubLevel(subLevel);
        EXPECT_FALSE(a_Game.DisplayMessage("Other hint", true));
        EXPECT_TRUE(a_Game.DisplayMessage("Other hint", false));
    });
}
