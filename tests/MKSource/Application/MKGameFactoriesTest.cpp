// The game's entity-factory table as the program's start-up registers it:
// the pick-up kinds' rows read their records through the kinds' layouts.
#include "MKGame.h"

#include "MkItem.h"
#include "MkItemSettings.h"
#include "MkMovingEnemy.h"

#include "MKTargetList.h"
#include "MkAnyActor.h"
#include "MkStandingEnemy.h"
#include "MkButtonModel.h"

#include "KovoGOFactory.h"

#include "NaloFileSystem.h"

#include "UtilityTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class GameFactoriesTest : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        CNaloFileSystem::Instance()->SetBaseFolder(".");
    }
};

TEST_F(GameFactoriesTest, TheItemRowsMakeTheKindsFromTheirRecords)
{
    kovotest::WriteFile(m_Folder / "Settings" / "Items.ini", "[Coin]\r\nMScore=10\r\n");
    CMKGame game;
    game.RegisterGOFactories();
    EXPECT_EQ(game.GetNrGOFactories(), 37);
    // The items' values are read with the table, before any level loads.
    EXPECT_EQ(CMkItemSettings::Get().m_CoinScore[CMkItem::Medium], 10);
    const struct
    {
        const char* m_Class;
        const CEntityLayout* m_Layout;
    } rows[] = {
        {"ItemCoin", &CMkItem::GetSizedLayout()}, {"ItemHealth", &CMkItem::GetSizedLayout()},
        {"ItemHart", &CMkItem::GetLayout()},      {"ItemLife", &CMkItem::GetLayout()},
        {"ItemMirror", &CMkItem::GetLayout()},    {"ItemPotion", &CMkItem::GetLayout()},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_Class);
        CNaloRCPointer<CKovoGOFactory> factory = game.FindGOFactory(row.m_Class);
        ASSERT_TRUE(factory.IsNotNull());
        EXPECT_EQ(factory->GetEntityName().GetLayout(), row.m_Layout);
    }
}

TEST_F(GameFactoriesTest, TheLevelPlacedEffectRowsMakeTheirEffectsFromCheckedRecords)
{
    CMKGame game;
    game.RegisterGOFactories();
    for (const char* entityClass : {"EffectSpoutEntity", "FlashEffect", "SavePoint", "Fairy", "TeleporterFX"})
    {
        SCOPED_TRACE(entityClass);
        CNaloRCPointer<CKovoGOFactory> factory = game.FindGOFactory(entityClass);
        ASSERT_TRUE(factory.IsNotNull());
        EXPECT_NE(factory->GetEntityName().GetLayout(), nullptr);
    }
    // The spirit's class is made by nothing a level names.
    EXPECT_TRUE(game.FindGOFactory("EffectSpiritEntity").IsNull());
}

TEST_F(GameFactoriesTest, TheGameMakesButtonsAndLevelActorsOfItsOwnAndOwnsTheTargetList)
{
    IMkTargetList* before = IMkTargetList::Instance();
    {
        CMKGame game;
        // The natives and the hero reach the game's list through the seam.
        EXPECT_EQ(IMkTargetList::Instance(), &game.GetTargetList());
        EXPECT_EQ(CMkTargetList::Instance(), &game.GetTargetList());
        game.RegisterGOFactories();
        CNaloRCPointer<CKovoGOFactory> actors = game.FindGOFactory("KovoAnyActor");
        ASSERT_TRUE(actors.IsNotNull());
        // The level actor's record carries the game's fields after the framework's.
        EXPECT_EQ(actors->GetEntityName().GetLayout(), &CMkAnyActor::GetLayout());
        EXPECT_EQ(CMkAnyActor::GetLayout().RecordSize, sizeof(MkAnyActorEntity));
        CNaloRCPointer<CKovoGOFactory> buttons = game.FindGOFactory("ButtonModel");
        ASSERT_TRUE(buttons.IsNotNull());
        EXPECT_EQ(buttons->GetEntityName().GetLayout(), CMkButtonModel::GetEntityName().GetLayout());
        // The enemies' rows make them from records checked against their layout.
        CNaloRCPointer<CKovoGOFactory> standing = game.FindGOFactory("StandingEnemy");
        ASSERT_TRUE(standing.IsNotNull());
        EXPECT_EQ(standing->GetEntityName().GetLayout(), &CMkStandingEnemy::GetLayout());
        CNaloRCPointer<CKovoGOFactory> walkers = game.FindGOFactory("MovingEnemy");
        ASSERT_TRUE(walkers.IsNotNull());
        EXPECT_EQ(walkers->GetEntityName().GetLayout(), CMkMovingEnemy::GetEntityName().GetLayout());
        ASSERT_NE(walkers->GetEntityName().GetLayout(), nullptr);
        EXPECT_EQ(walkers->GetEntityName().GetLayout()->RecordSize, sizeof(MkMovingEnemyEntity));
    }
    EXPECT_EQ(IMkTargetList::Instance(), before);
}
} // namespace
