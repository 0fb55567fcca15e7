// The level script of a sub-level: a compiled script beside the world is
// loaded and linked against the real table of script methods, and its
// method calls reach the named objects and groups as commands; a missing
// script, a failed link and commands by name.
#include "WorldTestSupport.h"

#include "KovoDebugSwitches.h"
#include "KovoGlobalSettings.h"
#include "KovoNSGameObject.h"
#include "KovoNSGroupObject.h"
#include "KovoScriptMethods.h"
#include "KovoSubLevel.h"

#include "NaloDataError.h"
#include "NaloFileSystem.h"
#include "NaloPath.h"
#include "NaloSetting.h"
#include "NaloText.h"

#include "UnitBuilder/UnitBuilder.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSDiagnostics.h"
#include "NSVnt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace gametest;
using namespace worldtest;
using namespace UnitBuilder;

namespace
{
// A game whose script environment is replaced on every world load and holds
// the real script methods, as the game's own declarations make it.
class CScriptGame : public CRecordingGame
{
public:
    CNSLinkTable& GetScriptEnv() override { return *m_Env; }
    void DeclareScriptBindings() override
    {
        // Each call builds a fresh table and then reassigns m_Env, which destroys the previous
        // table, so a reference returned by GetScriptEnv before this call no longer refers to a
        // live table.
        m_Env = std::make_unique<CNSLinkTable>();
        m_Env->SetNil(NSHandle{0});
        DeclareKovoScriptMethods(*m_Env);
    }
    // Starts with an empty table so that GetScriptEnv returns a valid reference even before
    // DeclareScriptBindings has run.
    std::unique_ptr<CNSLinkTable> m_Env = std::make_unique<CNSLinkTable>();
};

class KovoSubLevelScript : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Install returns the link it replaces; TearDown puts that link back after the sub-level
        // has exited.
        m_Previous = CKovoGameLink::Install(&m_ScriptGame);
        // The two factories let CreateObjectsFromEntities build probe objects and the world object
        // from the entities in the level written below.
        m_ScriptGame.m_Factories.emplace_back(
            new CKovoGOFactoryTemplate<CCommandProbe, KovoProbeEntity>(GetProbeEntityName()));
        m_ScriptGame.m_Factories.emplace_back(
            new CKovoGOFactoryTemplate<CKovoWorld, KovoWorldEntity>(CKovoWorld::GetEntityName()));
        // With the base folder ".", file paths come out as ".\\.\\Levels\\...", which is the form
        // the missing-script message checks.
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        // g_Commands is shared by all tests, so it is emptied here; each test then sees only the
        // commands it caused.
        g_Commands.clear();
        CNSDiagnostics::Instance().Reset(false);
        WriteLevel("Test.bsp", c_Level);
    }
    void TearDown() override
    {
        // Exit is only called on a sub-level that exists, because m_SubLevel stays null if a test
        // never assigns it.
        if (m_SubLevel.IsNotNull())
            m_SubLevel->Exit();
        m_SubLevel.Release();
        CKovoGameLink::Install(m_Previous);
        GameTest::TearDown();
    }

    // OnHitCommand of any object: Lamp.Show(), door.enable(), Lamp.SwitchOn(7).
    static void WriteScript(const std::string& a_Path)
    {
        CUnitBuilder builder;
        // The class name must match the one the real methods are bound under, which the first test
        // checks, or linking reports the methods as not found.
        CNSClass* object = builder.AddClass("CKovoScriptGameObject");
        CNSMethod* show = builder.AddMethod(object, "Show", NST_INT);
        CNSMethod* enable = builder.AddMethod(object, "enable", NST_INT);
        CNSMethod* switchOn = builder.AddMethod(object, "SwitchOn", NST_INT, {{"value", NST_INT}});
        // Lamp and door are constant objects; they link by name against the NaloNames that the
        // sub-level binds in the script environment when it adds objects.
        CNSConstObject* lamp = builder.AddConstObject("Lamp", object);
        CNSConstObject* door = builder.AddConstObject("door", object);
        CNSEventHandler* onHit = builder.AddEventHandler(object, "OnHitCommand", NST_INT);
        builder.SetBody(onHit, Body(Eval(CallMethod(show, Get(lamp))), Eval(CallMethod(enable, Get(door))),
                                    Eval(CallMethod(switchOn, Get(lamp), Args(Int(7)))), Return(Int(1))));
        // An ASSERT failure here returns only from this helper; the test that called it keeps
        // running.
        ASSERT_TRUE(builder.Finish());
        std::string error;
        ASSERT_TRUE(builder.WriteFile(a_Path, error)) << error;
    }

    // The world-load steps that concern the script, without the engine's
    // actor preloading.
    void LoadWorld()
    {
        // The order matters: DeclareScriptBindings replaces the script environment before the
        // objects are created, so their NaloName bindings go into the new table. LoadScript comes
        // last so the script links against the complete table. Declaring the bindings after the
        // objects were created would throw those bindings away.
        ASSERT_TRUE(m_SubLevel->CreateWorldFromFile());
        m_ScriptGame.DeclareScriptBindings();
        ASSERT_TRUE(m_SubLevel->CreateObjectsFromEntities());
        ASSERT_TRUE(m_SubLevel->DeclareGroupObjects());
        m_SubLevel->LoadScript();
    }

    // NaloName lookup ignores case, so "lamp" would find the same object.
    CKovoGO* Find(const std::string& a_NaloName) const { return m_SubLevel->FindGameObjectByNaloName(a_NaloName); }

    // Matches a substring of any error-log line, so a check can ignore the prefix that the log
    // adds to each line.
    bool Logged(const std::string& a_Text) const
    {
        const std::vector<std::string> lines = ErrorLogLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(a_Text) != std::string::npos; });
    }

    CScriptGame m_ScriptGame;
    CKovoGameLink* m_Previous = nullptr;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
};
} // namespace

TEST(KovoScriptMethods, TheFiftyThreeMethodsAreBoundInOrderUnderTheScriptClass)
{
    CNSLinkTable table;
    DeclareKovoScriptMethods(table);
    // The exact count and the four spot-checked names pin the order of the table as well as its
    // contents.
    ASSERT_EQ(table.Count(), 53);
    EXPECT_EQ(table.Get(0).GetName(), "AddCode");
    EXPECT_EQ(table.Get(4).GetName(), "close");
    EXPECT_EQ(table.Get(12).GetName(), "GetOne");
    EXPECT_EQ(table.Get(52).GetName(), "Unlock");
    for (int32_t i = 0; i < table.Count(); ++i)
    {
        EXPECT_EQ(table.Get(i).GetKind(), NSBK_METHOD);
        EXPECT_EQ(table.Get(i).GetClassName(), "CKovoScriptGameObject");
    }
    // RespawnPlayer is a global function of the game, not a method.
    NSWord word = 0;
    // FindMember returns false for a name that is not bound under the class; NSThrowLinkErrors
    // then throws the pointer to the collected list, which is the type the check expects.
    EXPECT_THROW(
        {
            NSLinkErrors().Clear();
            if (!table.FindMember(NSBK_METHOD, "CKovoScriptGameObject", "RespawnPlayer", word))
                NSThrowLinkErrors();
        },
        CNSLinkErrorList*);
    // The link-error list is shared state, so it is cleared again to keep this test's entries out
    // of later tests.
    NSLinkErrors().Clear();
}

TEST_F(KovoSubLevelScript, TheScriptBesideTheWorldSendsItsCallsToTheNamedObjectsInOrder)
{
    // The script takes the level's stem and sits in Levels/, which is where LoadScript looks for
    // Test.bsp's script.
    WriteScript("Levels/Test.nso");
    m_SubLevel = new CKovoSubLevel("SubLevel1_1", "Test.bsp");
    LoadWorld();
    ASSERT_NE(m_SubLevel->GetNSUnit(), nullptr);
    EXPECT_TRUE(std::filesystem::exists("Levels/Test.log"));
    // Commands sent while the world loaded are dropped, so the checks below count only the three
    // calls made by the handler.
    g_Commands.clear();

    CKovoGO* lamp = Find("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->FireScriptEventNoArgs("OnHitCommand"));
    // "door" names three probes (door, Door, DOOR): the first one bound wins.
    ASSERT_EQ(g_Commands.size(), 3u);
    EXPECT_EQ(g_Commands[0], "Lamp.Show()");
    // Only the part from the '.' onward is compared, because the prefix depends on which of the
    // three probes named "door" was bound first.
    EXPECT_EQ(g_Commands[1].substr(g_Commands[1].find('.')), ".enable()");
    EXPECT_EQ(g_Commands[2], "Lamp.SwitchOn(7)");

    // Leaving drops the unit and the sounds nobody uses; the sub-level
    // loads again.
    const int removals = m_Engine.m_RemoveUnusedSounds;
    // Exit calls RemoveUnusedSounds exactly once, drops the unit and clears every script handle.
    // The second LoadWorld then shows that the same sub-level can link its script again.
    m_SubLevel->Exit();
    EXPECT_EQ(m_Engine.m_RemoveUnusedSounds, removals + 1);
    EXPECT_EQ(m_SubLevel->GetNSUnit(), nullptr);
    EXPECT_EQ(m_SubLevel->GetNSObjectCount(), 0);
    LoadWorld();
    EXPECT_NE(m_SubLevel->GetNSUnit(), nullptr);
}

TEST_F(KovoSubLevelScript, WithoutAScriptTheLevelPlaysAndFiresNoEvents)
{
    m_SubLevel = new CKovoSubLevel("SubLevel1_1", "Test.bsp");
    LoadWorld();
    EXPECT_EQ(m_SubLevel->GetNSUnit(), nullptr);
    // The path is built from the base folder ".", which gives the doubled ".\\." prefix.
    EXPECT_TRUE(Logged("Can't find script file '.\\.\\Levels\\Test.nso'"));
    ASSERT_NE(Find("Lamp"), nullptr);
    // With no unit there is no handler to run, so firing the event returns false and sends
    // nothing.
    EXPECT_FALSE(Find("Lamp")->FireScriptEventNoArgs("OnHitCommand"));
    EXPECT_TRUE(g_Commands.empty());
}

TEST_F(KovoSubLevelScript, LinkErrorsAreListedInOneReportAndEndTheRunNamingTheScript)
{
    // A method no object kind knows and a host function nobody bound: the
    // script can reach only what the game bound for it.
    CUnitBuilder builder;
    CNSClass* object = builder.AddClass("CKovoScriptGameObject");
    // FormatDisk is not one of the 53 bound methods, and no native function called System is
    // bound, so both references fail to link.
    CNSMethod* format = builder.AddMethod(object, "FormatDisk", NST_INT);
    CNSNativeFunction* system = builder.AddNativeFunction("System", NST_INT, {{"command", NST_STRING}});
    CNSEventHandler* onHit = builder.AddEventHandler(object, "OnHitCommand", NST_INT);
    builder.SetBody(onHit, Body(Eval(CallMethod(format, Get(CUnitBuilder::Self(onHit)))),
                                Eval(Call(system, Args(Str("rm")))), Return(Int(1))));
    ASSERT_TRUE(builder.Finish());
    std::string error;
    ASSERT_TRUE(builder.WriteFile("Levels/Test.nso", error)) << error;

    m_SubLevel = new CKovoSubLevel("SubLevel1_1", "Test.bsp");
    // System is reported before FormatDisk, and the message ends with the class the method was
    // looked up for.
    const std::string report = "\n\tFound several NaloScript link errors.\n"
                               "\tNaloScript Link Error 5001 : Item not found: System.\n"
                               "\tNaloScript Link Error 5001 : Item not found: CKovoScriptGameObject.FormatDisk "
                               "(for class CKovoScriptGameObject).\n";
    std::string failure;
    try
    {
        LoadWorld();
    }
    catch (const CNaloDataError& e)
    {
        // The link failure reaches the caller as a CNaloDataError thrown out of LoadWorld. The
        // test catches it so the checks below can inspect the log and the message.
        failure = e.m_Message;
    }
    // The report of the list, as the script log's readers know it.
    EXPECT_TRUE(Logged("\tFound several NaloScript link errors."));
    EXPECT_TRUE(Logged("\tNaloScript Link Error 5001 : Item not found: System."));
    // The message names the full path of the script, followed by the report flattened to a single
    // line.
    EXPECT_EQ(failure, "Level script " + NaloFullPath(".\\Levels\\Test.nso") +
                           " cannot be loaded: " + NaloOneLine(report));
    EXPECT_EQ(m_SubLevel->GetNSUnit(), nullptr);
}

TEST_F(KovoSubLevelScript, GroupHandlesReachTheMembersOfTheirTimeAndCommandsGoByName)
{
    m_SubLevel = MakeSubLevel();
    std::vector<CCommandProbe*> members;
    // All three probes join the group Guards, but only c gets a NaloName (Gamma), so only c gets
    // its own script handle.
    for (const char* name : {"a", "b", "c"})
    {
        auto* probe = new CCommandProbe(name);
        probe->SetGroupName("Guards");
        if (std::string(name) == "c")
            probe->SetNaloName("Gamma");
        // AddGroupName is called once per member with the same name. The count of 2 on the next
        // lines shows that the repeats do not create extra group objects.
        m_SubLevel->AddGroupName("Guards");
        m_SubLevel->AddGameObject(probe);
        members.push_back(probe);
    }
    ASSERT_TRUE(m_SubLevel->DeclareGroupObjects());
    // Index 0 is Gamma's handle, made when the probe was added; index 1 is the group's handle,
    // made by DeclareGroupObjects.
    ASSERT_EQ(m_SubLevel->GetNSObjectCount(), 2); // Gamma's and the group's
    auto* group = dynamic_cast<CKovoNSGroupObject*>(m_SubLevel->GetNSObject(1));
    ASSERT_NE(group, nullptr);

    // Looks up a native method by name in the table of script methods, giving null for a name the
    // table does not hold.
    const auto method = [](const char* a_Name) {
        for (const KovoScriptMethod& entry : GetKovoScriptMethods())
            if (std::string(entry.m_Name) == a_Name)
                return entry.m_Method;
        return NSNativeMethod(nullptr);
    };
    SetSwitch(GET_GLOBAL_SETTING_DebugScript(), true);
    EXPECT_EQ(method("Hide")(group->GetScriptHandle(), CNSArgList()).GetType(), NST_VOID);
    // The members are reached newest first: c (as Gamma), then b, then a.
    EXPECT_EQ(g_Commands, (std::vector<std::string>{"Gamma.Hide()", "b.Hide()", "a.Hide()"}));
    EXPECT_NE(std::find(TraceLines().begin(), TraceLines().end(),
                        "Script call CKovoGO::Hide(  ) to group Guards, member game-object Gamma (class "
                        "worldtest::CCommandProbe)"),
              TraceLines().end())
        << ::testing::PrintToString(TraceLines());

    // GetOne picks among the members whose group name is spelt exactly so.
    CKovoNSGameObject* handle = members[2]->GetNSGameObject();
    // After a and b are renamed to "GUARDS", only Gamma still spells the group name exactly, so
    // GetOne has one candidate and returns Gamma's handle. Once all three are renamed, no member
    // matches and GetOne returns void.
    members[0]->SetGroupName("GUARDS");
    members[1]->SetGroupName("GUARDS");
    const CNSVnt one = method("GetOne")(group->GetScriptHandle(), CNSArgList());
    EXPECT_EQ(one.GetType(), NST_CLASS);
    EXPECT_EQ(one.GetHandle(), handle->GetScriptHandle());
    members[2]->SetGroupName("GUARDS");
    EXPECT_EQ(method("GetOne")(group->GetScriptHandle(), CNSArgList()).GetType(), NST_VOID);
    for (CCommandProbe* member : members)
        member->SetGroupName("Guards");
    g_Commands.clear();

    // One member leaves: the handle reaches the two others.
    m_SubLevel->RemoveGameObject(members[1]);
    delete members[1];
    g_Commands.clear();
    method("StartMission")(group->GetScriptHandle(), CNSArgList(CNSVnt(int32_t{4})));
    EXPECT_EQ(g_Commands, (std::vector<std::string>{"Gamma.StartMission(4)", "a.StartMission(4)"}));

    // By name: NaloNames and group names alike, case ignored.
    g_Commands.clear();
    // "GUARDS" and "guards" both resolve to the group Guards, because names are compared without
    // case.
    EXPECT_TRUE(m_SubLevel->SendCommandByNaloName("open", nullptr, "GUARDS", false, CNSArgList()));
    EXPECT_TRUE(m_SubLevel->SendCommandByNaloName("close", nullptr, "guards", true, CNSArgList()));
    EXPECT_EQ(g_Commands, (std::vector<std::string>{"Gamma.open()", "a.open()"}));
    // An unknown name gives false, and the error names the sending object together with its class.
    EXPECT_FALSE(m_SubLevel->SendCommandByNaloName("open", members[0], "Nobody", false, CNSArgList()));
    std::vector<std::string> reports = ErrorLogLines();
    // The error may be written to the log or to the application's error list, so both sources are
    // searched.
    reports.insert(reports.end(), m_Application.m_Errors.begin(), m_Application.m_Errors.end());
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [](const std::string& line) {
        return line.find("CKovoSubLevel::SendCommandByNaloName(): ERROR a (worldtest::CCommandProbe) can't send "
                         "command open to unknown object Nobody") != std::string::npos;
    })) << ::testing::PrintToString(reports);

    // A stale handle is a failed check, not a call into freed memory.
    const NSHandle stale = group->GetScriptHandle();
    m_SubLevel->Exit();
    // After Exit the handle number no longer resolves to an object, so the call stops at the check
    // instead of running.
    EXPECT_EQ(FailedCheck([&] { method("Hide")(stale, CNSArgList()); }), "nsObj != 0");
}
