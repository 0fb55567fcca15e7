// The game's script environment and the handles: what is declared, in which
// order, declared anew; a compiled level script linked against it opening a
// door through its handle; group calls and GetOne.
#include "ScriptNativesTestSupport.h"
#include "WorldTestSupport.h"

#include "KovoDebugSwitches.h"
#include "KovoNSGroupObject.h"
#include "KovoScriptMethods.h"
#include "KovoScriptNatives.h"

#include "NaloFileSystem.h"
#include "PlatformRandom.h"

#include "UnitBuilder/UnitBuilder.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSDiagnostics.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace gametest;
using namespace nativestest;
using namespace UnitBuilder;
using worldtest::CCommandProbe;
using worldtest::g_Commands;

namespace
{
// A level whose door is a probe named Gate (doors of the world mechanisms
// do not exist yet), with the World entity that starts the script.
const char* const c_GateLevel = "room 0 0 0 256 128 256\n"
                                "start 64 40 128 0\n"
                                "class World Origin:point Name:string Text:string\n"
                                "class Probe Origin:point NaloName:string\n"
                                "entity Probe Origin=\"10 10 10\" NaloName=Gate\n"
                                "entity World Origin=\"128 64 128\" Name=Main\n";

// Each test gets a fresh ScriptGame and an empty probe command log.
class KovoScriptEnv : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        m_ScriptGame = std::make_unique<ScriptGame>();
        g_Commands.clear();
    }
    void TearDown() override
    {
        // Only tests that built a sub-level have one to exit.
        if (m_SubLevel.IsNotNull())
            m_SubLevel->Exit();
        m_SubLevel.Release();
        // The sub-level is let go first, then the game, then the base teardown.
        m_ScriptGame.reset();
        GameTest::TearDown();
    }

    // Finds a native method by exact name in the method table; gives null when no entry matches.
    static NSNativeMethod Method(const std::string& a_Name)
    {
        for (const KovoScriptMethod& entry : GetKovoScriptMethods())
            if (entry.m_Name == a_Name)
                return entry.m_Method;
        return nullptr;
    }

    // The group name is registered with the sub-level before the probe is added. Tests that remove
    // a probe delete it themselves after RemoveGameObject.
    CCommandProbe* AddProbe(const std::string& a_Name, const std::string& a_NaloName, const std::string& a_Group)
    {
        auto* probe = new CCommandProbe(a_Name);
        probe->SetNaloName(a_NaloName);
        probe->SetGroupName(a_Group);
        m_SubLevel->AddGroupName(a_Group);
        m_SubLevel->AddGameObject(probe);
        return probe;
    }

    std::unique_ptr<ScriptGame> m_ScriptGame;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
};
} // namespace

TEST_F(KovoScriptEnv, EachDeclarationMakesOneFreshTableOfTheMethodsAndFunctions)
{
    CKovoGame& game = *m_ScriptGame;
    EXPECT_FALSE(game.HasScriptEnv());
    // Before any declaration, GetScriptEnv fails its check.
    EXPECT_EQ(FailedCheck([&] { game.GetScriptEnv(); }), "m_ScriptEnv!=0");

    // With DebugScript on, each declaration writes a trace line starting with "Declare".
    SetSwitch(GET_GLOBAL_SETTING_DebugScript(), true);
    game.DeclareScriptEnv();
    std::vector<std::string> declared;
    for (const std::string& line : TraceLines())
        if (line.rfind("Declare", 0) == 0)
            declared.push_back(line);
    // 53 traced method lines, from AddCode to Unlock.
    ASSERT_EQ(declared.size(), 53u);
    EXPECT_EQ(declared.front(), "Declare method 'AddCode', class CKovoScriptGameObject");
    EXPECT_EQ(declared.back(), "Declare method 'Unlock', class CKovoScriptGameObject");

    // An object of a sub-level is gone with the next declaration.
    game.GetScriptEnv().AddConstObject("Gate", NSHandle{7});
    game.DeclareScriptEnv();
    const CNSLinkTable& table = game.GetScriptEnv();
    EXPECT_EQ(table.GetNil(), NSHandle{0});
    // 53 methods plus 32 functions: the fresh table holds only these 85, so Gate is gone.
    ASSERT_EQ(table.Count(), 53 + 32);
    std::vector<std::string> methods;
    std::vector<std::string> functions;
    for (int32_t i = 0; i < table.Count(); ++i)
    {
        const CNSBinding& binding = table.Get(i);
        if (binding.GetKind() == NSBK_METHOD)
        {
            // Every method is declared under the one class CKovoScriptGameObject; every other
            // binding must be a function.
            EXPECT_EQ(binding.GetClassName(), "CKovoScriptGameObject");
            methods.push_back(binding.GetName());
        }
        else
        {
            EXPECT_EQ(binding.GetKind(), NSBK_FUNCTION) << binding.GetName();
            functions.push_back(binding.GetName());
        }
    }
    EXPECT_EQ(methods.size(), 53u);
    // Two fixed positions pin the order in which the methods are declared.
    EXPECT_EQ(methods[16], "SetTo");
    EXPECT_EQ(methods[35], "Reset");
    EXPECT_EQ(functions,
              (std::vector<std::string>{
                  "CommunicatorEnable", "CommunicatorSay", "Say", "DebugMessage", "PlayerVisible", "LoadCommPortrait",
                  "LoadCommSounds", "SetCommPortraitAnim", "KillPlayer", "StartCutScene", "StopCutScene",
                  "CutSceneSay", "MkHide", "MkShow", "MkShowAtSpawnPoint", "MkSetSavePoint", "MkHintMotion",
                  "PlayWavSound", "MkHasAllPotions", "MkEnableSkill", "FreezeEnemies", "UnFreezeEnemies",
                  "GetGameType", "AddMission", "CompleteMission", "ShowMission", "ShowMissions", "PlayerHasKeyItem",
                  "GivePlayerKeyItem", "RespawnPlayer", "EnableWeapons", "LooseAllWeapons"}));
    // The game objects fire their events under the declared class.
    CRecordingGO object("Object");
    EXPECT_STREQ(object.GetScriptClassName(), KOVO_SCRIPT_CLASS_NAME);
}

TEST_F(KovoScriptEnv, AScriptEventOpensTheDoorThroughItsHandleWhateverCaseTheScriptUses)
{
    // With the base folder set to ".", the Gate.bsp and Levels/Gate.nso written here are found.
    CNaloFileSystem::Instance()->SetBaseFolder(".");
    CNSDiagnostics::Instance().Reset(false);
    // Probe and World factories, so both entity classes in c_GateLevel become objects. The list is
    // cleared once they are registered.
    m_ScriptGame->m_Factories.emplace_back(
        new CKovoGOFactoryTemplate<CCommandProbe, worldtest::KovoProbeEntity>(worldtest::GetProbeEntityName()));
    m_ScriptGame->m_Factories.emplace_back(
        new CKovoGOFactoryTemplate<CKovoWorld, KovoWorldEntity>(CKovoWorld::GetEntityName()));
    m_ScriptGame->RegisterGOFactories();
    m_ScriptGame->m_Factories.clear();
    worldtest::WriteLevel("Gate.bsp", c_GateLevel);

    // The script spells the class and the method its own way.
    CUnitBuilder builder;
    // The class and both methods use their own spelling. The script's names differ only in case
    // from the declared CKovoScriptGameObject, Open and GetOne.
    CNSClass* object = builder.AddClass("CKOVOscriptGAMEobject");
    CNSMethod* open = builder.AddMethod(object, "Open", NST_VOID, {{"speed", NST_INT}});
    CNSMethod* getOne = builder.AddMethod(object, "GETONE", NST_VOID);
    CNSConstObject* gate = builder.AddConstObject("gate", object);
    CNSEventHandler* onInit = builder.AddEventHandler(object, "OnInitCommand", NST_INT);
    // OnInitCommand calls Open(3) on gate, then GETONE, then returns 1.
    builder.SetBody(onInit, Body(Eval(CallMethod(open, Get(gate), Args(Int(3)))), Eval(CallMethod(getOne, Get(gate))),
                                 Return(Int(1))));
    ASSERT_TRUE(builder.Finish());
    std::string error;
    // The compiled unit is saved under the name that goes with the world file Gate.bsp.
    ASSERT_TRUE(builder.WriteFile("Levels/Gate.nso", error)) << error;

    // The steps run in this order: the world from its file, fresh bindings, the objects, the group
    // objects, then the script. InitWorldEntities then starts the script through the World entity.
    m_SubLevel = new CKovoSubLevel("SubLevel1_1", "Gate.bsp");
    ASSERT_TRUE(m_SubLevel->CreateWorldFromFile());
    CKovoGameLink::Get().DeclareScriptBindings();
    ASSERT_TRUE(m_SubLevel->CreateObjectsFromEntities());
    ASSERT_TRUE(m_SubLevel->DeclareGroupObjects());
    ASSERT_TRUE(m_SubLevel->LoadScript());
    CKovoWorld::InitWorldEntities(m_SubLevel);
    // The command is spelt as declared; GetOne to a single object is a
    // command like any other.
    EXPECT_EQ(g_Commands, (std::vector<std::string>{"Gate.open(3)", "Gate.GetOne()"}));

    // The next world's declarations hold only its own objects.
    m_SubLevel->Exit();
    // Redeclaring after Exit leaves no Gate constant.
    CKovoGameLink::Get().DeclareScriptBindings();
    NSWord word = 0;
    EXPECT_FALSE(m_ScriptGame->GetScriptEnv().Find(NSBK_CONST_OBJECT, "Gate", word));
    // Link errors are cleared so the next test starts without them.
    NSLinkErrors().Clear();
}

TEST_F(KovoScriptEnv, AGroupCallReachesEveryMemberNewestFirstAndGetOneOnlyAddressableOnes)
{
    CKovoGameLink::Get().DeclareScriptBindings();
    m_SubLevel = MakeSubLevel();
    CCommandProbe* a = AddProbe("a", "Alpha", "Guards");
    CCommandProbe* b = AddProbe("b", "Beta", "Guards");
    // x's group differs only in case, yet the group call below still reaches it.
    AddProbe("x", "", "guards"); // no NaloName, group spelt in another case
    AddProbe("c", "", "Guards"); // no NaloName
    CCommandProbe* d = AddProbe("d", "Delta", "Guards");
    // A member of another group, which the Guards call must not reach.
    AddProbe("o", "Other", "Others");
    ASSERT_TRUE(m_SubLevel->DeclareGroupObjects());
    CKovoNSGroupObject* guards = nullptr;
    // Only the group object whose name is exactly "Guards" is taken.
    for (int i = 0; i < m_SubLevel->GetNSObjectCount(); ++i)
        if (auto* group = dynamic_cast<CKovoNSGroupObject*>(m_SubLevel->GetNSObject(i)))
            if (group->GetGroupName() == "Guards")
                guards = group;
    ASSERT_NE(guards, nullptr);

    // The call returns void. Commands come newest first: d, c, x, b, a. A probe with a NaloName is
    // named by it, the others by their object name.
    EXPECT_EQ(Method("SwitchOn")(guards->GetScriptHandle(), CNSArgList(CNSVnt(int32_t{2}))).GetType(), NST_VOID);
    EXPECT_EQ(g_Commands, (std::vector<std::string>{"Delta.SwitchOn(2)", "c.SwitchOn(2)", "x.SwitchOn(2)",
                                                    "Beta.SwitchOn(2)", "Alpha.SwitchOn(2)"}));

    // GetOne picks among Delta, Beta and Alpha (members with a handle whose
    // group is spelt exactly so) with rand modulo 3; never an empty reference.
    const std::vector<CCommandProbe*> candidates = {d, b, a};
    // With the same seed twice, the first pass predicts the index of each GetOne call, one draw
    // per call. Index 0 is Delta, 1 is Beta and 2 is Alpha.
    PlatformSRand(11);
    std::vector<size_t> expected;
    for (int i = 0; i < 30; ++i)
        expected.push_back(static_cast<size_t>(PlatformRand()) % 3);
    PlatformSRand(11);
    for (size_t index : expected)
    {
        const CNSVnt one = Method("GetOne")(guards->GetScriptHandle(), CNSArgList());
        ASSERT_EQ(one.GetType(), NST_CLASS);
        EXPECT_EQ(one.GetHandle(), candidates[index]->GetNSGameObject()->GetScriptHandle());
    }

    // With one addressable member no random number is drawn.
    m_SubLevel->RemoveGameObject(a);
    delete a;
    m_SubLevel->RemoveGameObject(b);
    delete b;
    PlatformSRand(5);
    const int next = PlatformRand();
    PlatformSRand(5);
    EXPECT_EQ(Method("GetOne")(guards->GetScriptHandle(), CNSArgList()).GetHandle(),
              d->GetNSGameObject()->GetScriptHandle());
    // After the GetOne call, the next number is still the one right after the seed, so GetOne drew
    // nothing.
    EXPECT_EQ(PlatformRand(), next);
    // Without one GetOne gives Void, never a reference to nothing.
    m_SubLevel->RemoveGameObject(d);
    delete d;
    // With no member left that has a handle, GetOne gives Void.
    EXPECT_EQ(Method("GetOne")(guards->GetScriptHandle(), CNSArgList()).GetType(), NST_VOID);
}
