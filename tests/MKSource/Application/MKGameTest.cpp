// The game's own game without an engine: the hero's values, the preload
// list, the states by id and the entity-factory table.
#include "MKGame.h"
#include "MkNoObjectFactory.h"
#include "MkPlayerLimits.h"
#include "MkSubLevelSettings.h"

#include "KovoGameState_GS_NONE.h"
#include "KovoGameState_GS_PAUSE.h"

#include "NaloCompare.h"
#include "NaloTrace.h"
#include "NaloSetting.h"

#include "AssertTestSupport.h"
#include "UtilityTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class MKGameTest : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        CNaloSetting::SetDefaultIniFileName(".\\DAREVED.INI");
        m_Previous = GetNaloAssertHandler();
        SetNaloAssertHandler(kovotest::RecordingHandler);
        CMkPlayerLimits::Forget();
    }
    void TearDown() override
    {
        SetNaloAssertHandler(m_Previous);
        TempFolderTest::TearDown();
    }
    NaloAssertHandlerFunc m_Previous = nullptr;
};

// A game that registers one factory more after the table.
class CTooManyFactories : public CMKGame
{
protected:
    void DoRegisterGOFactories() override
    {
        CMKGame::DoRegisterGOFactories();
        AddGOFactory(CNaloRCPointer<CKovoGOFactory>(new CMkNoObjectFactory(CEntityName("ItemCoin"))));
    }
};

TEST_F(MKGameTest, WithoutTheTuningFileTheHeroGetsItsDefaults)
{
    CMKGame game;
    EXPECT_FLOAT_EQ(game.GetStrafeSpeed(), 25.0f);
    EXPECT_FLOAT_EQ(game.GetWalkBackwardSpeed(), 1.6f);
    EXPECT_FLOAT_EQ(game.GetDetectionRange(), 0.0f);
    EXPECT_FLOAT_EQ(game.GetSJumpMinTapTime(), 0.0f);
    EXPECT_FLOAT_EQ(game.GetSJumpMaxTapTime(), 0.0f);
    EXPECT_FLOAT_EQ(game.GetSJumpHeightFactor(), 0.0f);
    EXPECT_EQ(CMKGame::GetPreloadActorFileNames(),
              (std::vector<std::string>{"spiderg.act", "spidery.act", "spiderr.act", "batg.act", "baty.act",
                                        "batr.act", "ghostg.act", "ghosty.act", "ghostr.act"}));
}

TEST_F(MKGameTest, BadHeroValuesAreReportedAndGiveTheirDefaultOrAreClamped)
{
    kovotest::WriteFile(m_Folder / "Settings" / "GAME.INI",
                        "[Player]\r\nStrafeSpeed=fast\r\nWalkBackwardSpeed=-3\r\nDetectionRange=250\r\n");
    CMKGame game;
    EXPECT_FLOAT_EQ(game.GetStrafeSpeed(), 25.0f);
    EXPECT_FLOAT_EQ(game.GetWalkBackwardSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(game.GetDetectionRange(), 250.0f);
    const std::string errors = kovotest::ReadFile(GetErrorLogFileName());
    EXPECT_NE(errors.find("Invalid floating point number for setting StrafeSpeed"), std::string::npos) << errors;
    EXPECT_NE(errors.find("for setting WalkBackwardSpeed"), std::string::npos) << errors;
}

TEST_F(MKGameTest, TheStateFactoryMakesEveryIdAndFailsAnyOther)
{
    CMKGame game;
    for (int id = GS_NONE; id < GS_NR_STATES; ++id)
    {
        std::unique_ptr<CKovoGameState> state(game.CreateGameState(id, "state"));
        ASSERT_NE(state, nullptr) << id;
        EXPECT_EQ(state->GetState(), id);
    }
    std::unique_ptr<CKovoGameState> none(game.CreateGameState(GS_NONE, "GS_NONE"));
    EXPECT_NE(dynamic_cast<CKovoGameState_GS_NONE*>(none.get()), nullptr);
    std::unique_ptr<CKovoGameState> pause(game.CreateGameState(GS_PAUSE, "GS_PAUSE"));
    EXPECT_NE(dynamic_cast<CKovoGameState_GS_PAUSE*>(pause.get()), nullptr);
    EXPECT_ASSERTION(game.CreateGameState(8, "GS_8"), "false");
    EXPECT_ASSERTION(game.CreateGameState(-1, "GS_-1"), "false");
    std::unique_ptr<CKovoSubLevelSettings> settings = game.CreateSubLevelSettings("SubLevel1_1");
    EXPECT_NE(dynamic_cast<CMkSubLevelSettings*>(settings.get()), nullptr);
}

TEST_F(MKGameTest, ThirtySevenFactoriesAreRegisteredInByteOrderAndAThirtyEighthFails)
{
    const std::vector<std::string> expected = {
        "ButtonModel",       "CameraTrigger",     "DoorModel",         "DynamicLightEntity",
        "EffectBeamEntity",  "EffectBoltEntity",  "EffectCoronaEntity", "EffectDecalEntity",
        "EffectDripOoze",    "EffectFogEntity",   "EffectLiquid",      "EffectMusic",
        "EffectPlanetoid",   "EffectSound",       "EffectSparkEntity", "EffectSpoutEntity",
        "EffectWeatherEntity", "ElevatorModel",   "Fairy",             "FlashEffect",
        "ItemCoin",          "ItemHart",          "ItemHealth",        "ItemLife",
        "ItemMirror",        "ItemPotion",        "KovoAnyActor",      "KovoTimer",
        "ModelController",   "MovingEnemy",       "SavePoint",         "StandingEnemy",
        "TeleporterFX",      "TextureBitmapScroller", "TextureTextScroller", "Trigger",
        "World"};
    CMKGame game;
    game.RegisterGOFactories();
    ASSERT_EQ(game.GetNrGOFactories(), 37);
    for (int i = 0; i < 37; ++i)
    {
        EXPECT_EQ(game.GetGOFactory(i)->GetEntityName().GetName(), expected[static_cast<size_t>(i)]);
        if (i > 0)
            EXPECT_EQ(NaloCompareStrings(expected[static_cast<size_t>(i) - 1], expected[static_cast<size_t>(i)]), 0);
    }
    // Outside the registration the list is locked (the framework's check
    // names its list).
    EXPECT_ASSERTION(game.AddGOFactory(CNaloRCPointer<CKovoGOFactory>(new CMkNoObjectFactory(CEntityName("Extra")))),
                     "!m_GOFactories.GetIsLocked()");

    CTooManyFactories tooMany;
    EXPECT_ASSERTION(tooMany.RegisterGOFactories(), "! exist");
}
} // namespace
