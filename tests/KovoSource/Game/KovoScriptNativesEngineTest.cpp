// A compiled level script calls every one of the 32 natives, through the
// game's real script environment, in a generated level on the running engine
// with the real communicator and missions; each row states what its call
// left behind.
#include "ScriptNativesTestSupport.h"
#include "WorldTestSupport.h"

#include "KovoCommMessage.h"
#include "KovoCommPortrait.h"
#include "KovoCommunicator.h"
#include "KovoDebugSwitches.h"
#include "KovoMissions.h"
#include "KovoTextHooks.h"

#include "CommTestSupport.h"

#include "UnitBuilder/UnitBuilder.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSDiagnostics.h"
#include "NSOperators.h"

#include <gtest/gtest.h>

#include <functional>

using namespace nativestest;
using namespace UnitBuilder;

namespace
{
// Always answers 0. It is installed with SetKovoTextLanguageHook before the level runs.
int English()
{
    return 0;
}

// Plain functions cannot capture, so the communicator and missions in use are reached through
// these globals. Each is set while its object lives and cleared before that object goes away.
CKovoCommunicator* g_Communicator = nullptr;
CKovoCommunicator* CurrentCommunicator()
{
    return g_Communicator;
}
CKovoMissions* g_Missions = nullptr;
CKovoMissions* CurrentMissions()
{
    return g_Missions;
}

// The level: a World entity whose start-up event runs the script, and named
// points, one name in two spellings.
const char* const c_Level = "room 0 0 0 512 128 256\n"
                            "start 64 40 128 0\n"
                            "class World Origin:point Name:string Text:string\n"
                            "class EffectEndPoint Origin:point Name:string\n"
                            "entity EffectEndPoint Origin=\"100 20 30\" Name=Bridge\n"
                            "entity EffectEndPoint Origin=\"200 20 30\" Name=BRIDGE\n"
                            "entity EffectEndPoint Origin=\"5 6 7\" Name=Cave\n"
                            "entity World Origin=\"128 64 128\" Name=Main\n";

// One script call of a native: its name, the declared parameters and the
// arguments; Int results are shown with Say as "name=value".
struct Row
{
    // Rows that repeat a name share one native, declared with the parameters of the first row that
    // has that name.
    const char* m_Name;
    // For NST_INT rows the result is shown through Say; rows of any other type are only evaluated.
    int32_t m_Type;
    std::vector<Param> m_Params;
    // WriteScript moves these out, so a row list can only be written once.
    std::vector<Expr> m_Args;
};

// Builds one OnInitCommand handler on CKovoScriptGameObject that calls the rows in order, then
// writes the compiled unit to a_Path. Any NST_INT row needs a Say row somewhere in the list, since
// say stays null otherwise.
void WriteScript(std::vector<Row>& a_Rows, const std::string& a_Path)
{
    CUnitBuilder builder;
    CNSClass* object = builder.AddClass("CKovoScriptGameObject");
    CNSNativeFunction* say = nullptr;
    std::vector<CNSNativeFunction*> natives;
    for (const Row& row : a_Rows)
    {
        CNSNativeFunction* native = nullptr;
        // natives grows in step with the rows, so natives[i] belongs to row i and only earlier
        // rows are searched. A repeated name such as CommunicatorEnable or AddMission reuses the
        // earlier native instead of declaring it again.
        for (size_t i = 0; i < natives.size(); ++i)
            if (std::string(a_Rows[i].m_Name) == row.m_Name)
                native = natives[i];
        if (native == nullptr)
            native = builder.AddNativeFunction(row.m_Name, row.m_Type, row.m_Params);
        natives.push_back(native);
        if (std::string(row.m_Name) == "Say")
            say = native;
    }
    Block body = Body();
    for (size_t i = 0; i < a_Rows.size(); ++i)
    {
        // For example, GetGameType returning 1 becomes Say("GetGameType=" + "1"), which gives the
        // message "GetGameType=1".
        Expr call = Call(natives[i], std::move(a_Rows[i].m_Args));
        if (a_Rows[i].m_Type == NST_INT)
            body->Add(Eval(Call(say, Args(Bin(NSBOP_ADD, Str(std::string(a_Rows[i].m_Name) + "="),
                                              Convert(std::move(call), NST_STRING))))));
        else
            body->Add(Eval(std::move(call)));
    }
    // The handler's declared result is NST_INT, so it ends by returning 1.
    body->Add(Return(Int(1)));
    CNSEventHandler* onInit = builder.AddEventHandler(object, "OnInitCommand", NST_INT);
    builder.SetBody(onInit, std::move(body));
    // Fatal assertions here return from WriteScript only; the caller carries on.
    ASSERT_TRUE(builder.Finish());
    std::string error;
    ASSERT_TRUE(builder.WriteFile(a_Path, error)) << error;
}
} // namespace

class KovoScriptNativesEngine : public CommunicatorTest
{
protected:
    void SetUp() override
    {
        CommunicatorTest::SetUp();
        // The Text section uses Windows line ends. The GameType=1 in Player1.ini is what
        // GetGameType later reports.
        Write("Settings/LanguageEN.ini",
              "[Text]\r\nTextHello=Hello there\r\nTextBye=Goodbye\r\nTextLater=See you later\r\n");
        Write("Settings/Player1.ini", "[General]\r\nGameType=1\r\n");
        // There are two frames, Hero0001 and Hero0002, so LoadCommPortrait("Hero", 2) finds a
        // bitmap for each frame it asks for.
        Bitmap("PortraitHero0001.bmp", 32, 32, 0x00FF00);
        Bitmap("PortraitHero0002.bmp", 32, 32, 0x0000FF);
    }
};

TEST_F(KovoScriptNativesEngine, ALevelScriptCallsEveryNativeAndEachLeavesItsEffect)
{
    // The body runs inside commtest's program on the engine, and everything it sets up it also
    // takes down before it returns.
    Run([](commtest::Program&) {
        CNSDiagnostics::Instance().Reset(false);
        gametest::CRecordingApplication application;
        CKovoApplicationLink::Install(&application);
        ScriptGame game;
        SetKovoTextLanguageHook(English);
        // Only the World factory is registered, so the World entity of the level can become the
        // object whose start-up runs the script.
        game.m_Factories.emplace_back(
            new CKovoGOFactoryTemplate<CKovoWorld, KovoWorldEntity>(CKovoWorld::GetEntityName()));
        game.RegisterGOFactories();
        game.m_Factories.clear();
        RecordingLog log;
        RecordingTargetList targets(log);
        CKovoMissions missions;
        g_Missions = &missions;
        CKovoMissions::SetCurrentMissionsFunc(CurrentMissions);
        {
            // The communicator is scoped so it is destroyed at the closing brace, after the
            // function that finds it has been unset.
            CKovoCommunicator communicator;
            g_Communicator = &communicator;
            CKovoCommunicator::SetCurrentCommunicatorFunc(CurrentCommunicator);
            // The count is taken before the script runs, so the check below sees exactly what
            // LoadCommSounds(3, 4) added: sounds 3 and 4, two in all.
            const int sounds = communicator.GetSoundCount();

            std::vector<Row> rows;
            const auto add = [&rows](const char* a_Name, int32_t a_Type, std::vector<Param> a_Params,
                                     std::vector<Expr> a_Args) {
                rows.push_back(Row{a_Name, a_Type, std::move(a_Params), std::move(a_Args)});
            };
            // The rows run in this order, and the message and log checks below follow it.
            add("LoadCommPortrait", NST_VOID, {{"name", NST_STRING}, {"count", NST_INT}}, Args(Str("Hero"), Int(2)));
            add("LoadCommSounds", NST_VOID, {{"first", NST_INT}, {"last", NST_INT}}, Args(Int(3), Int(4)));
            add("SetCommPortraitAnim", NST_VOID,
                 {{"name", NST_STRING}, {"regular", NST_INT}, {"type", NST_INT}, {"time", NST_DOUBLE}},
                 Args(Str("Hero"), Int(0), Int(CPAT_ONCE), Dbl(0.25)));
            // With the communicator off, the first CommunicatorSay is refused.
            // CommunicatorEnable(7) turns it back on, so any nonzero value enables it.
            add("CommunicatorEnable", NST_VOID, {{"on", NST_INT}}, Args(Int(0)));
            add("CommunicatorSay", NST_VOID, {{"message", NST_STRING}, {"portrait", NST_STRING}, {"sound", NST_INT}},
                 Args(Str("Hello"), Str("Hero"), Int(1)));
            add("CommunicatorEnable", NST_VOID, {{"on", NST_INT}}, Args(Int(7)));
            add("CommunicatorSay", NST_VOID, {{"message", NST_STRING}, {"portrait", NST_STRING}, {"sound", NST_INT}},
                 Args(Str("Hello"), Str("Hero"), Int(1)));
            // The quotes round Welcome are removed, giving the message "Welcome".
            add("Say", NST_VOID, {{"text", NST_STRING}}, Args(Str("\"Welcome\"")));
            add("DebugMessage", NST_VOID, {{"text", NST_STRING}}, Args(Str("debug text")));
            add("PlayerVisible", NST_VOID, {{"on", NST_INT}}, Args(Int(0)));
            // In the player log this appears as OnDestroy(none, none).
            add("KillPlayer", NST_VOID, {}, Args());
            add("StartCutScene", NST_VOID, {{"fade", NST_DOUBLE}}, Args(Dbl(1.5)));
            add("StopCutScene", NST_VOID, {}, Args());
            add("CutSceneSay", NST_VOID, {{"key", NST_STRING}}, Args(Str("IntroLine1")));
            add("MkHide", NST_VOID, {}, Args());
            add("MkShow", NST_VOID, {}, Args());
            // Lower-case "bridge" still finds Bridge, whose index is lower than BRIDGE's, and the
            // log shows PlaceAt(100 70 30, 3).
            add("MkShowAtSpawnPoint", NST_VOID, {{"name", NST_STRING}, {"angle", NST_INT}}, Args(Str("bridge"), Int(3)));
            // RespawnPlayer later uses this save point, giving Respawn(5 6 7, 9).
            add("MkSetSavePoint", NST_VOID, {{"name", NST_STRING}, {"angle", NST_INT}}, Args(Str("Cave"), Int(9)));
            add("MkHintMotion", NST_VOID, {{"number", NST_INT}}, Args(Int(4)));
            add("PlayWavSound", NST_VOID, {{"file", NST_STRING}}, Args(Str("door.wav")));
            // For skill 2 the answer is 1, shown as "MkHasAllPotions=1".
            add("MkHasAllPotions", NST_INT, {{"skill", NST_INT}}, Args(Int(2)));
            // This answers 0. The log shows PlaySound(harp1.wav) right after EnableSkill(1), so
            // that sound comes with this call and not from a PlayWavSound row.
            add("MkEnableSkill", NST_INT, {{"skill", NST_INT}}, Args(Int(1)));
            add("FreezeEnemies", NST_VOID, {}, Args());
            add("UnFreezeEnemies", NST_VOID, {}, Args());
            add("GetGameType", NST_INT, {}, Args());
            // Both missions use the default portrait and sound -1. CompleteMission(1) then marks
            // the first one done.
            add("AddMission", NST_VOID,
                 {{"number", NST_INT}, {"message", NST_STRING}, {"portrait", NST_STRING}, {"sound", NST_INT}},
                 Args(Int(1), Str("Bye"), Str("default"), Int(-1)));
            add("AddMission", NST_VOID,
                 {{"number", NST_INT}, {"message", NST_STRING}, {"portrait", NST_STRING}, {"sound", NST_INT}},
                 Args(Int(2), Str("Later"), Str("default"), Int(-1)));
            add("CompleteMission", NST_VOID, {{"number", NST_INT}}, Args(Int(1)));
            add("ShowMission", NST_VOID, {{"number", NST_INT}}, Args(Int(1)));
            add("ShowMissions", NST_VOID, {}, Args());
            // Asked before and after GivePlayerKeyItem, giving PlayerHasKeyItem=0 and then
            // PlayerHasKeyItem=1.
            add("PlayerHasKeyItem", NST_INT, {{"item", NST_STRING}}, Args(Str("Red")));
            add("GivePlayerKeyItem", NST_VOID, {{"item", NST_STRING}}, Args(Str("Red")));
            add("PlayerHasKeyItem", NST_INT, {{"item", NST_STRING}}, Args(Str("Red")));
            add("RespawnPlayer", NST_VOID, {{"unused", NST_STRING}}, Args(Str("")));
            add("EnableWeapons", NST_VOID, {{"on", NST_INT}}, Args(Int(1)));
            add("LooseAllWeapons", NST_VOID, {}, Args());
            worldtest::WriteLevel("Natives.bsp", c_Level);
            WriteScript(rows, "Levels/Natives.nso");

            // The order matters: world geometry, script bindings, objects from the entities, the
            // hero with its communicator and actor as player, the sub-level made current, group
            // objects and the script. Only then does InitWorldEntities start the World object, so
            // every check below sees one complete run.
            CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("SubLevel1_1", "Natives.bsp"));
            ASSERT_TRUE(subLevel->CreateWorldFromFile());
            CKovoGameLink::Get().DeclareScriptBindings();
            ASSERT_TRUE(subLevel->CreateObjectsFromEntities());
            auto* hero = new RecordingHero(log);
            hero->m_Communicator = &communicator;
            auto* actor = new gametest::CRecordingGO("HeroActor");
            hero->m_Actor = actor;
            subLevel->AddGameObject(hero);
            subLevel->AddGameObject(actor);
            subLevel->SetPlayer(hero);
            game.Play(subLevel);
            ASSERT_TRUE(subLevel->DeclareGroupObjects());
            ASSERT_TRUE(subLevel->LoadScript());
            CKovoWorld::InitWorldEntities(subLevel);

            // The communicator: two frames of Hero with the new animation,
            // two more voices, one refused and one queued say, then the
            // missions told (the done one on request, the open ones after).
            const int portrait = communicator.FindPortrait("Hero");
            ASSERT_NE(portrait, -1);
            EXPECT_EQ(communicator.GetPortrait(portrait).GetBitmapCount(), 2);
            EXPECT_EQ(communicator.GetPortrait(portrait).GetAnimType(), CPAT_ONCE);
            // The regular argument 0 given to SetCommPortraitAnim shows up here as a random step.
            EXPECT_TRUE(communicator.GetPortrait(portrait).GetRandomStep());
            EXPECT_FLOAT_EQ(communicator.GetPortrait(portrait).GetFrameTime(), 0.25f);
            EXPECT_EQ(communicator.GetSoundCount(), sounds + 2);
            EXPECT_TRUE(communicator.GetEnabled());
            EXPECT_TRUE(communicator.GetActive());
            std::vector<std::string> told;
            for (int i = 0; i < communicator.GetMessageCount(); ++i)
                told.push_back(communicator.GetMessage(i).GetName());
            // Hello appears once, because the say sent while the communicator was off is not kept.
            EXPECT_EQ(told, (std::vector<std::string>{"Hello", "Bye", "Later"}));
            EXPECT_EQ(communicator.GetAnimator().GetQueuedCount(), 3);
            ASSERT_EQ(missions.GetCount(), 2);
            EXPECT_TRUE(missions.GetMission(0).GetDone());
            EXPECT_FALSE(missions.GetMission(1).GetDone());

            // The game's messages, with the Int results of the queries.
            EXPECT_EQ(game.Messages(), (std::vector<std::string>{"Welcome", "MkHasAllPotions=1", "MkEnableSkill=0",
                                                                 "GetGameType=1", "PlayerHasKeyItem=0",
                                                                 "PlayerHasKeyItem=1"}));
            // The player's side, in call order.
            EXPECT_EQ(log.m_Entries,
                      (std::vector<std::string>{"OnDestroy(none, none)", "CutScene.Start(1.5)", "CutScene.Stop(0)",
                                                "CutScene.Say(IntroLine1)", "PlaceAt(100 70 30, 3)",
                                                "SetRespawnPoint(5 6 7, 9)", "SetHintMotion(4)",
                                                "PlaySound(door.wav)", "HasAllPotions(2)", "EnableSkill(1)",
                                                "PlaySound(harp1.wav)", "FreezeEnemies()", "UnFreezeEnemies()",
                                                "HasKeyItem(Red)", "GiveKeyItem(Red)", "HasKeyItem(Red)",
                                                "Respawn(5 6 7, 9)", "EnableWeapons(1)", "LooseAllWeapons()"}));
            // PlayerVisible(0) cleared the hero's visible flag, while MkShow after MkHide left the
            // actor shown.
            EXPECT_FALSE(hero->IsVisible());
            EXPECT_FALSE(actor->IsHidden());

            // Teardown runs in reverse: leave the sub-level, clear the current one, and unset the
            // communicator function while the communicator still exists. The missions function and
            // the application link follow outside the scope.
            subLevel->Exit();
            game.Play(CNaloRCPointer<CKovoSubLevel>());
            CKovoCommunicator::SetCurrentCommunicatorFunc(nullptr);
            g_Communicator = nullptr;
        }
        CKovoMissions::SetCurrentMissionsFunc(nullptr);
        g_Missions = nullptr;
        CKovoApplicationLink::Install(nullptr);
    });
}
