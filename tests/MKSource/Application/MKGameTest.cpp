// The game's own game without an engine: the hero's values, the preload
// list, the states by id and the entity-factory table.
#include "MKGame.h"
#include "MkPlayerLimits.h"
#include "MkSubLevelSettings.h"

#include "KovoGameState_GS_NONE.h"
#include "KovoGameState_GS_PAUSE.h"
#include "KovoSubLevel.h"
#include "KovoWorld.h"

#include "LevelWriter.h"

#include "Engine/ErrorLog.h"

#include "NaloCompare.h"
#include "NaloTrace.h"
#include "NaloSetting.h"

#include "AssertTestSupport.h"
#include "UtilityTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Each test runs in its own temporary folder from TempFolderTest. For the length of the test,
// asserts go to the recording handler so EXPECT_ASSERTION can see them, and TearDown puts back the
// handler that was set before.
class MKGameTest : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        CNaloSetting::SetDefaultIniFileName(".\\DAREVED.INI");
        // The handler in place before the test is kept so TearDown can restore it; without this,
        // later tests would keep the recording handler.
        m_Previous = GetNaloAssertHandler();
        SetNaloAssertHandler(kovotest::RecordingHandler);
        // Called before each test so that no test starts with CMkPlayerLimits state left by a test
        // before it.
        CMkPlayerLimits::Forget();
    }
    void TearDown() override
    {
        SetNaloAssertHandler(m_Previous);
        TempFolderTest::TearDown();
    }
    NaloAssertHandlerFunc m_Previous = nullptr;
};

// A factory whose entities make nothing: the game has none such, a test
// only needs one more entry for the list.
class CNoObjectFactory : public CKovoGOFactory
{
public:
    explicit CNoObjectFactory(const CEntityName& a_EntityName) : CKovoGOFactory(a_EntityName) {}
    // Gives no object for any entity; the test only registers this factory and never asks it to
    // make one.
    CKovoGO* CreateFromEntity(CKovoWayPointSystem*, void*) override { return nullptr; }
};

// A game that registers one factory more after the table.
class CTooManyFactories : public CMKGame
{
protected:
    // Registers the full table first, then adds a 38th entry named ItemCoin, a name already in the
    // table; the test expects the "! exist" assertion from it.
    void DoRegisterGOFactories() override
    {
        CMKGame::DoRegisterGOFactories();
        AddGOFactory(CNaloRCPointer<CKovoGOFactory>(new CNoObjectFactory(CEntityName("ItemCoin"))));
    }
};

// No GAME.INI is written to the temporary folder, so every value checked here is a default:
// nonzero strafe and back-walk speeds, zero for detection range and the three SJump values, and
// nine preload actor files in a fixed order.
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

// Three kinds of bad input are tested. The text StrafeSpeed=fast falls back to its default 25,
// WalkBackwardSpeed=-3 ends at 0, and a difficulty of 7 becomes DIFFICULTY_HARD. All three are
// reported in the error log, while DetectionRange=250 is taken as written.
TEST_F(MKGameTest, BadHeroValuesAndDifficultyAreReportedAndGiveTheirDefaultOrAreClamped)
{
    // The INI text uses CR LF line ends and goes under Settings in the temporary folder, next to
    // Player1.ini.
    kovotest::WriteFile(m_Folder / "Settings" / "GAME.INI",
                        "[Player]\r\nStrafeSpeed=fast\r\nWalkBackwardSpeed=-3\r\nDetectionRange=250\r\n");
    kovotest::WriteFile(m_Folder / "Settings" / "Player1.ini", "[General]\r\nDifficultyLevel=7\r\n");
    CMKGame game;
    EXPECT_EQ(game.GetDifficultyLevel(), CMKGame::DIFFICULTY_HARD);
    EXPECT_FLOAT_EQ(game.GetStrafeSpeed(), 25.0f);
    EXPECT_FLOAT_EQ(game.GetWalkBackwardSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(game.GetDetectionRange(), 250.0f);
    // The game's reports go to the error log file, so each check searches its whole text for one
    // message.
    const std::string errors = kovotest::ReadFile(GetErrorLogFileName());
    EXPECT_NE(errors.find("Invalid floating point number for setting StrafeSpeed"), std::string::npos) << errors;
    EXPECT_NE(errors.find("for setting WalkBackwardSpeed"), std::string::npos) << errors;
    EXPECT_NE(errors.find("DifficultyLevel 7 of section General"), std::string::npos) << errors;
}

TEST_F(MKGameTest, TheStateFactoryMakesEveryIdAndFailsAnyOther)
{
    CMKGame game;
    // Every id from GS_NONE up to but not including GS_NR_STATES must give a state whose GetState
    // returns that same id; the unique_ptr deletes each state at the end of its pass.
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
    // Ids just outside the range, 8 and -1, reach an assertion whose expression text is "false".
    EXPECT_ASSERTION(game.CreateGameState(8, "GS_8"), "false");
    EXPECT_ASSERTION(game.CreateGameState(-1, "GS_-1"), "false");
    // Returned as a unique_ptr to the base type; its dynamic type must be the game's
    // CMkSubLevelSettings.
    std::unique_ptr<CKovoSubLevelSettings> settings = game.CreateSubLevelSettings("SubLevel1_1");
    EXPECT_NE(dynamic_cast<CMkSubLevelSettings*>(settings.get()), nullptr);
}

// The expected names are listed in ascending byte order. A NaloCompareStrings result of 0 for each
// neighbouring pair is how the test checks that order, and the table must match the list entry by
// entry.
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
    // ASSERT rather than EXPECT, since the loop below indexes 37 entries of both the table and the
    // expected list.
    ASSERT_EQ(game.GetNrGOFactories(), 37);
    for (int i = 0; i < 37; ++i)
    {
        EXPECT_EQ(game.GetGOFactory(i)->GetEntityName().GetName(), expected[static_cast<size_t>(i)]);
        if (i > 0)
        {
            EXPECT_EQ(NaloCompareStrings(expected[static_cast<size_t>(i) - 1], expected[static_cast<size_t>(i)]), 0);
        }
    }
    // Outside the registration the list is locked (the framework's check
    // names its list).
    EXPECT_ASSERTION(game.AddGOFactory(CNaloRCPointer<CKovoGOFactory>(new CNoObjectFactory(CEntityName("Extra")))),
                     "!m_GOFactories.GetIsLocked()");

    CTooManyFactories tooMany;
    EXPECT_ASSERTION(tooMany.RegisterGOFactories(), "! exist");
}

// A World class whose Origin is a string is compiled, written and loaded. Loading still succeeds,
// but no World object is made, and both logs say why: the game's error log names the class and the
// engine's log the field.
TEST_F(MKGameTest, AnEntityRecordOfAnotherShapeIsReportedByClassAndFieldAndMakesNoObject)
{
    // The world entity's origin is a text here, not a point.
    const char* const level = "room 0 0 0 256 128 256\n"
                              "start 64 40 128 0\n"
                              "class World Origin:string Name:string Text:string\n"
                              "entity World Origin=here Name=Main Text=hello\n";
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(LevelWriter::CompileLevel(level, ".", bytes, error)) << error;
    // Levels is made relative to the working directory; the sub-level below is given only the file
    // name Bad.bsp.
    std::filesystem::create_directories("Levels");
    ASSERT_TRUE(LevelWriter::WriteFileBytes("Levels/Bad.bsp", bytes, error)) << error;

    // The engine's log is emptied first, so the reading at the end finds only what this load
    // reported.
    ErrorLog_Clear();
    CMKGame game;
    game.RegisterGOFactories();
    // Factories are registered and the script environment declared before the sub-level loads, so
    // CreateObjectsFromEntities has a table to match entity classes against.
    game.DeclareScriptEnv();
    CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("SubLevel1_1", "Bad.bsp"));
    ASSERT_TRUE(subLevel->CreateWorldFromFile());
    // True even though the World record could not be read: a record of the wrong shape is reported
    // and skipped, not a failed load.
    ASSERT_TRUE(subLevel->CreateObjectsFromEntities());
    int worlds = 0;
    for (CKovoGOListIterator it = subLevel->GetGameObjectList(); it.IsValid(); it.Next())
        worlds += dynamic_cast<CKovoWorld*>(it.Get()) != nullptr ? 1 : 0;
    EXPECT_EQ(worlds, 0);
    const std::string errors = kovotest::ReadFile(GetErrorLogFileName());
    EXPECT_NE(errors.find("entities of class World do not have the fields"), std::string::npos) << errors;
    // The engine's error log names the field.
    std::string engineLog;
    for (int i = 0; i < ErrorLog_Count(); ++i)
    {
        int32_t number = 0;
        const char* text = nullptr;
        // Each entry gives a number and a text; entries with no text are left out, and the rest
        // are joined one per line.
        if (ErrorLog_Report(i, &number, &text) && text != nullptr)
            engineLog += std::string(text) + "\n";
    }
    EXPECT_NE(engineLog.find("class World: field Origin"), std::string::npos) << engineLog;
    // The sub-level made by the test itself is exited before its pointer is released.
    subLevel->Exit();
}
} // namespace
