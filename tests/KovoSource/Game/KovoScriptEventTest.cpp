// Script events fired at game objects run the handlers of a real compiled
// level script, built in code; a method the handler calls on the object comes
// back to it as a command.
#include "GameTestSupport.h"

#include "KovoDebugSwitches.h"
#include "KovoNSGameObject.h"
#include "KovoScriptEventNames.h"

#include "NaloSetting.h"

#include "UnitBuilder/UnitBuilder.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSOperators.h"

#include <gtest/gtest.h>

#include <memory>

using gametest::CRecordingGO;
using gametest::FailedCheck;
using namespace UnitBuilder;

namespace
{
// Record fills this with one (amount, value) pair per call, in call order. It is global because
// Record is registered as a plain function and cannot carry state. SetUp clears it so each test
// starts empty.
std::vector<std::pair<double, int32_t>> g_Recorded;

// Bound as the script's Record native. It reads argument 0 as a double and argument 1 as an int,
// matching the parameters LoadScript declares, and returns an empty value for its void result.
CNSVnt Record(const CNSArgList& a_Args)
{
    g_Recorded.emplace_back(a_Args.at(0).GetDouble(), a_Args.at(1).GetInt());
    return CNSVnt();
}

// A method called on a game object's handle becomes a command to the object.
CNSVnt Enable(NSHandle a_Object, const CNSArgList& a_Args)
{
    // The script's handle is turned back into the native wrapper. The call is passed on only when
    // both the wrapper and its game object exist, so a handle without an object does nothing.
    auto* handle = static_cast<CKovoNSGameObject*>(CKovoNSObject::FromScriptHandle(a_Object));
    if (handle != nullptr && handle->GetGameObject() != nullptr)
        handle->GetGameObject()->OnCommand("enable", nullptr, a_Args);
    // The 1 matches the NST_INT result that LoadScript declares for enable.
    return CNSVnt(int32_t{1});
}

class ScriptEvent : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        g_Recorded.clear();
        m_Game.m_ScriptEnv.SetNil(NSHandle{0});
        m_Game.m_ScriptEnv.AddFunction("Record", Record);
        m_Game.m_ScriptEnv.AddMethod("CkovoScriptGameObject", "enable", Enable);
        // The bell needs a NaloName: MissingPiecesAreReportedAndGiveFalse shows that an object
        // without one drops its events quietly.
        m_SubLevel = MakeSubLevel();
        m_Bell = new CRecordingGO("bell#0");
        m_Bell->SetNaloName("Bell");
        m_SubLevel->AddGameObject(m_Bell);
    }
    void TearDown() override
    {
        // The fixture leaves the sub-level before it drops its reference to it.
        m_SubLevel->Exit();
        m_SubLevel.Release();
        GameTest::TearDown();
    }

    // OnHitCommand (amount, value) records its arguments and enables its
    // object; Crash divides by a zero global.
    void LoadScript()
    {
        CNSDiagnostics::Instance().Reset(false);
        CUnitBuilder builder;
        CNSClass* object = builder.AddClass("CKovoScriptGameObject");
        CNSMethod* enable = builder.AddMethod(object, "enable", NST_INT);
        CNSNativeFunction* record =
            builder.AddNativeFunction("Record", NST_VOID, {{"amount", NST_DOUBLE}, {"value", NST_INT}});
        CNSVariable* zero = builder.AddGlobal("Zero", NST_INT, Int(0));
        CNSVariable* result = builder.AddGlobal("Result", NST_INT);
        // The handler's two parameters take the (1.5, 2) fired in the first test, in that order.
        // Its body then calls enable on Self, which reaches Enable above with the bell's handle.
        CNSEventHandler* onHit =
            builder.AddEventHandler(object, OnHitCommand, NST_INT, {{"amount", NST_DOUBLE}, {"value", NST_INT}});
        builder.SetBody(onHit, Body(Eval(Call(record, Args(Get(CUnitBuilder::Arg(onHit, "amount")),
                                                          Get(CUnitBuilder::Arg(onHit, "value"))))),
                                    Eval(CallMethod(enable, Get(CUnitBuilder::Self(onHit)))), Return(Int(1))));
        CNSEventHandler* crash = builder.AddEventHandler(object, "Crash", NST_VOID);
        // Zero is a global rather than a literal, so the division by zero only surfaces when Crash
        // runs.
        builder.SetBody(crash, Body(Assign(Var(result), Bin(NSBOP_IDIV, Int(1), Get(zero)))));
        // A fatal assertion in this void helper returns only from the helper, not from the test
        // that called it.
        ASSERT_TRUE(builder.Finish());
        // The bytes are kept in the fixture rather than a local, so what OpenObjectData is given
        // stays alive for the rest of the test.
        m_Bytes = builder.ObjectFile();
        auto unit = std::make_unique<CNSUnit>();
        unit->OpenObjectData(m_Bytes.data(), m_Bytes.size(), m_Game.m_ScriptEnv);
        // Until the unit is set, firing any event at the bell fails with "No script unit in
        // sublevel".
        m_SubLevel->SetNSUnit(std::move(unit));
    }

    // Gives an empty string when nothing has been logged.
    std::string LastErrorLine() const
    {
        const std::vector<std::string> lines = ErrorLogLines();
        return lines.empty() ? std::string() : lines.back();
    }

    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    CRecordingGO* m_Bell = nullptr;
    std::vector<uint8_t> m_Bytes;
};
} // namespace

TEST_F(ScriptEvent, AFiredEventRunsItsHandlerForTheObject)
{
    LoadScript();
    // The bell starts inactive, so IsActive afterwards shows that the handler's enable call
    // reached it.
    ASSERT_FALSE(m_Bell->IsActive());
    // Traces are written only while DebugScript is on. In them the argument 1.5 appears as
    // 1.500000e+00.
    SetSwitch(GET_GLOBAL_SETTING_DebugScript(), true);
    EXPECT_TRUE(m_Bell->FireScriptEvent(OnHitCommand, CNSArgList(CNSVnt(1.5), CNSVnt(int32_t{2}))));
    EXPECT_EQ(g_Recorded, (std::vector<std::pair<double, int32_t>>{{1.5, 2}}));
    EXPECT_TRUE(m_Bell->IsActive()); // the handler's method call came back as "enable"
    std::vector<std::string> traces;
    for (const std::string& line : TraceLines())
        if (line.find("event") != std::string::npos || line.find("Event") != std::string::npos)
            traces.push_back(line);
    const std::vector<std::string> expected = {
        "Trying to call script event 'OnHitCommand( 1.500000e+00, 2 )' for gametest::CRecordingGO 'bell#0' (Bell)",
        "Calling script event 'OnHitCommand' for gametest::CRecordingGO 'bell#0' (Bell)",
        "Event successfully fired.",
    };
    EXPECT_EQ(traces, expected);
}

TEST_F(ScriptEvent, MissingPiecesAreReportedAndGiveFalse)
{
    // No unit yet.
    EXPECT_FALSE(m_Bell->FireScriptEventNoArgs(OnInitCommand));
    // The part up to " : " is skipped, so only the message itself is compared.
    EXPECT_EQ(LastErrorLine().substr(LastErrorLine().find(" : ") + 3),
              "Can't call script event 'OnInitCommand' for gametest::CRecordingGO 'bell#0' (Bell) "
              "(error: No script unit in sublevel)");

    LoadScript();
    // The unit only has handlers for OnHitCommand and Crash, so PickupCommand counts as an unknown
    // event name.
    EXPECT_FALSE(m_Bell->FireScriptEventNoArgs(PickupCommand));
    EXPECT_NE(LastErrorLine().find("(error: invalid eventname)"), std::string::npos);

    // Outside a sub-level.
    CRecordingGO loose("loose");
    loose.SetNaloName("Loose");
    EXPECT_FALSE(loose.FireScriptEventNoArgs(OnHitCommand));
    EXPECT_NE(LastErrorLine().find("(error: Not in sublevel)"), std::string::npos);

    // Without a NaloName the event is dropped quietly.
    const size_t lines = ErrorLogLines().size();
    CRecordingGO anonymous("anonymous");
    EXPECT_TRUE(anonymous.FireScriptEventNoArgs(OnHitCommand));
    EXPECT_EQ(ErrorLogLines().size(), lines);
    EXPECT_TRUE(g_Recorded.empty());
}

TEST_F(ScriptEvent, AFaultInTheHandlerIsAFailedCheck)
{
    LoadScript();
    // FailedCheck returns the text of the check that failed inside the lambda.
    const std::string failed = FailedCheck([&] { m_Bell->FireScriptEventNoArgs("Crash"); });
    // rfind from position 0 returns 0 only when the text starts with the prefix.
    EXPECT_EQ(failed.rfind("false | Couldn't Fire event! Runtime Error ", 0), 0u) << failed;
    EXPECT_NE(failed.find("Integer division by zero 3013"), std::string::npos) << failed;
}
